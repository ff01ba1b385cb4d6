// The receivable-title record screen on a private X display, over the demo database with both
// clocks at 10/03/2025 09:00: its creation, what each showing shows, the access rules, save,
// close, the title refresh and the invoice check. The list's row is a query of the test holding
// the list's columns the screen reads.

#include "module/goods_returns/U_DevolucaoMercadoriaAssistente.h"
#include "module/receivables/AcessoTituloReceber.h"
#include "module/receivables/U_Acompanhamento_Titulo_Receber.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/db/UpdateSql.h"
#include "tests/module/receivables/InstrucaoTestSupport.h"
#include "tests/module/receivables/LinhaDaListaDoDetalhe.h"
#include "tests/platform/ui/DisplayTestSupport.h"

#include <QPointer>
#include <deque>
#include <functional>

namespace quira::test {
namespace {

using namespace quira::receivables;

// Initialised at namespace scope, so RequestDisplay runs during static initialisation, before a
// case or a fixture of this file comes into being.
const bool onDisplay = RequestDisplay();

// The fixture puts a hand-made list around the real form: q holds the row with cached updates, ds
// and regras serve it, and the two search callbacks just note that they were called. A case
// usually runs abre or novo, then mostra, its checks, esconde and q.Cancel. What happens meanwhile
// is collected in rastro (SQL statements), erros (exceptions given to the application's handler)
// and pesquisas (list reloads).
class DetalheTest : public ui::test::DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it is asked for again here.
        // TearDown still runs after a skip; F is then null and its delete does nothing.
        if (IsSkipped())
            return;
        // The clock is fixed before the form and its rows exist, so whatever asks Clock during
        // creation or a showing gets the same moment.
        Clock::setFixed(Agora);
        // The handler captures this fixture and the application object outlives it, so TearDown
        // has to take the handler away again.
        ui::Application().OnException = [this](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); };
        sessao.sql().setTrace([this](const QString& s) { rastro << s; });
        ConfiguraUpd_Titulo_Receber(upd);
        q.SetDatabaseName(DataBaseName);
        q.SQL().Assign(LinhaDaListaDoDetalhe());
        // With cached updates a posted row waits in q until it is applied through upd. That is
        // what lets the failed-save case find its row still there and save it again.
        q.SetCachedUpdates(true);
        q.SetUpdateObject(&upd);
        ds.SetDataSet(&q);
        // The rules are made without a screen and bound to q first; criaTela hands them the form
        // once there is one. The fixture owns them and the form gets a raw pointer, so the form
        // must be deleted before regras.
        regras = std::make_unique<RegrasTituloReceber>(estado, nullptr);
        regras->liga(q);
        // Title 1 of the demo, typed in by hand and not under approval; cases change what they test.
        executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET MANUAL = 0 WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
        // Cleared as a common starting point; the case about the cooperative sets it to 3 itself
        // before it builds its form.
        executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET CODIGO_COOPERATIVA = NULL"));
        // Comes last because creation already reads settings: the origin items, for one, are
        // checked right after creation with no showing in between. A case that changes such a
        // setting calls criaTela again.
        criaTela();
    }
    void TearDown() override
    {
        // Goes first, while q, ds, regras and estado still live, because the form holds plain
        // pointers to them that it got through lista.
        delete F;
        ui::Application().OnException = nullptr;
        // rastro is declared after sessao and so is destroyed before it. A statement traced while
        // the session closes would otherwise be appended to a dead list.
        sessao.sql().setTrace({});
        Clock::reset();
        DisplayTest::TearDown();
    }

    void criaTela()
    {
        // The old form goes before the new one is made. Deleting a form nulls the global pointers
        // of its companions, as the creation case checks, so two forms at once would compete for
        // the same globals. On the first call F is null and nothing is deleted.
        delete F;
        ListaDoDetalhe lista;
        lista.Q_Titulo_Receber = &q;
        lista.DS_Titulo_Receber = &ds;
        lista.Estado = &estado;
        lista.Regras = regras.get();
        lista.Pesquisa = [this] { pesquisas << QStringLiteral("B_Pesquisa"); };
        // Stands in for the list's reload on open titles and keeps the number it was given, for
        // example "Abertos:000851", so a case can tell this call from the plain search above.
        lista.PesquisaAbertos = [this](const QString& t) { pesquisas << QStringLiteral("Abertos:") + t; };
        F = ui::TForm::Create<TF_Titulo_Receber_Novo_Detalhe>(nullptr, lista);
        // Must follow each creation; without it the rules would still point at the form deleted at
        // the top of this method.
        regras->setTela(F);
    }

    // The list's row of a stored title in edit, as the change button leaves it.
    void abre(int chave)
    {
        // Closed first so that the new key takes effect on the next Open; this also ends whatever
        // row the previous call had open.
        q.Close();
        q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
        q.Open();
        // A fatal assertion returns only from this helper. The calling case goes on with an empty
        // q, so the first failure reported is the one to read.
        ASSERT_FALSE(q.IsEmpty()) << chave;
        // Leaves q in dsEdit, the state the close and refresh cases expect to find unchanged
        // later.
        q.Edit();
    }
    void novo()
    {
        q.Close();
        // The query is opened with -1 for the sake of its columns, not to find a title; Insert
        // then starts the new row.
        q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(-1);
        q.Open();
        q.Insert();
    }
    void mostra()
    {
        F->Show();
        // Show returns at once, so the pending events are run here before a case looks at
        // visibility, focus or colours.
        QCoreApplication::processEvents();
    }
    // Hides the window without going through Close, so a case can end a showing with edits pending
    // and no question to answer.
    void esconde() { F->hide(); }
    db::Field* campo(const char* n) { return q.FieldByName(QLatin1String(n)); }
    // A new title every rule accepts: MERCADO BOA VISTA, services revenue, 100,00.
    void preencheNovo(const QString& numero = QStringLiteral("DET 1"))
    {
        // Cases that store or type a second title in the same run pass another number. CHAVE is
        // not set here: it is already filled once the new title is showing, and the cases read it
        // from the row.
        campo("NUMERO_TITULO")->SetAsString(numero);
        campo("CODIGO_CLIENTE")->SetAsInteger(201);
        campo("CODIGO_EMPENHO")->SetAsInteger(3102);
        campo("ID_ESPECIE_COBRANCA")->SetAsInteger(2);
        // Both due dates are Friday 14/03/2025, four days after the fixed clock.
        campo("DATA_VENCIMENTO_ORIGINAL")->SetAsDateTime(makeDateTime(QDate(2025, 3, 14)));
        campo("DATA_VENCIMENTO")->SetAsDateTime(makeDateTime(QDate(2025, 3, 14)));
        campo("VALOR")->SetAsFloat(100);
    }
    // The transaction statements of the trace.
    QStringList transacoes() const
    {
        QStringList l;
        for (const QString& s : rastro) {
            const QString t = s.trimmed().toUpper();
            // COMMIT and ROLLBACK must be the whole statement, while BEGIN may be followed by more
            // words, which stay in the result. Comparing with a bare "BEGIN" therefore also checks
            // that nothing followed it. Case and outer spaces do not matter: " commit " counts as
            // "COMMIT".
            if (t == QLatin1String("COMMIT") || t == QLatin1String("ROLLBACK") || t.startsWith(QLatin1String("BEGIN")))
                l << t;
        }
        return l;
    }
    // A new title with an observation of day 10 and value 150,00; gives its key.
    double novoComObservacao()
    {
        novo();
        mostra();
        preencheNovo();
        // The observation is appended but not posted, so it is still in insert state when the case
        // presses save or closes. Posting it is part of what the cases test.
        F->Q_Observacao->Append();
        F->Q_Observacao->FieldByName(QStringLiteral("DIA"))->SetAsString(QStringLiteral("10"));
        F->Q_Observacao->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(150);
        return campo("CHAVE")->AsFloat();
    }
    qint64 conta(const QString& s) { return sessao.numero(s); }
    QStringList escritas() const
    {
        QStringList l;
        for (const QString& s : rastro) {
            const QString t = s.trimmed().toUpper();
            // Judged by the first word alone, so DDL and queries are left out. The text is upper
            // case and cut to 60 characters, so a case can only look for words near the start:
            // "INSERT INTO QUIRA_FIN.TITULO_RECEBER_OBSERVACAO" takes 47 and fits.
            if (t.startsWith(QLatin1String("INSERT")) || t.startsWith(QLatin1String("UPDATE")) || t.startsWith(QLatin1String("DELETE")))
                l << t.left(60);
        }
        return l;
    }
    // Runs on the traced session, so cases clear rastro after their own preparing statements and
    // just before the step they want to observe.
    void executa(const QString& s) { sessao.executa(s); }

    // A control's state in the rules' words.
    static QString estadoDe(ui::TControl* edit, ui::TControl* botao)
    {
        // Disabled is asked first and wins: an edit that is both disabled and read-only reads
        // "desabilitado". The full word joins edit, colour and button, for example
        // "fechado/cinza-botao"; without a button the last part is left out.
        QString s;
        if (!edit->Enabled())
            s = QStringLiteral("desabilitado");
        else if (SomenteLeitura(edit))
            s = QStringLiteral("fechado");
        else
            s = QStringLiteral("aberto");
        // Only three colours have a word of their own. Any other one reads "/marca", so that word
        // means "none of the rules' colours" and not exactly the marker colour.
        if (edit->Color() == ui::clWindow)
            s += QStringLiteral("/branco");
        else if (edit->Color() == ui::clBtnFace)
            s += QStringLiteral("/cinza");
        else if (edit->Color() == ui::clMenu)
            s += QStringLiteral("/menu");
        else
            s += QStringLiteral("/marca");
        if (botao)
            s += botao->Enabled() ? QStringLiteral("+botao") : QStringLiteral("-botao");
        return s;
    }
    // Gives null when the form has no component of that name or when it is not a control. Callers
    // use the result directly, so the names in the access table must exist on the form.
    ui::TControl* controle(const QString& nome) { return dynamic_cast<ui::TControl*>(F->FindComponent(nome)); }

    // Members are destroyed from the last to the first, so the session, declared first, outlives
    // the query, the update statements and the rules that work on it.
    Sessao sessao;
    ui::TScopedDialogs dialogos;
    db::Query q;
    db::UpdateSql upd;
    db::DataSource ds;
    EstadoListaTituloReceber estado;
    std::unique_ptr<RegrasTituloReceber> regras;
    // Starts null because criaTela deletes it before its first assignment. A case that deletes the
    // form itself must set it to null again, or TearDown deletes it twice.
    TF_Titulo_Receber_Novo_Detalhe* F = nullptr;
    QStringList rastro;
    // Holds only what reached the application's handler. An exception thrown under a Click made by
    // the test comes straight back to the test instead, as the failed-save case shows.
    QStringList erros;
    QStringList pesquisas;
};

// A colour unlike window, button face and menu. Put on a control beforehand, it shows afterwards
// whether a rule painted that control or left it alone.
const ui::TColor marca = ui::TColor::FromRgb(1, 2, 3);

// ---------------------------------------------------------------------------------------------
// Creation

TEST_F(DetalheTest, CreationBuildsTheOriginItemsFromTheAcademicSettingAndTheHiddenWizard)
{
    EXPECT_EQ(F->Caption(), QStringLiteral("Detalhes do Título a Receber"));
    EXPECT_EQ(F->AdrockDBRadioGroup1->Items(),
              (QStringList{"Diversos", "Previsões", "Faturamento", "Contrato", "Adiantamento", "Conversão"}));
    // Values run parallel to Items: the caption at a position and the letter at the same position
    // belong together, so an item added to one list must be added to the other at the same place.
    EXPECT_EQ(F->AdrockDBRadioGroup1->Values(), (QStringList{"D", "P", "F", "T", "A", "O"}));
    ASSERT_NE(F_DevolucaoMercadoriaAssistente, nullptr);
    EXPECT_EQ(F_DevolucaoMercadoriaAssistente, F->Assistente());
    EXPECT_FALSE(F_DevolucaoMercadoriaAssistente->titulo_devolucao);
    // The wizard exists as soon as the form does but is not on the screen, so its return flag can
    // be read and set without showing it.
    EXPECT_FALSE(F_DevolucaoMercadoriaAssistente->isVisible());
    EXPECT_FALSE(F->ImpressaoBoletoPelaTelaTituloReceber);
    EXPECT_FALSE(F->vErroHomologacao);
    EXPECT_EQ(F->PageControl1->PageCount(), 12);
    EXPECT_EQ(F->b_parcela->Caption(), QStringLiteral("G&erar Parcelas"));
    EXPECT_EQ(F->B_EnviarAprovacao->Hint(), QStringLiteral("Enviar para Aprovação"));

    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET UTILIZA_ACADEMICO = 1"));
    criaTela();
    EXPECT_EQ(F->AdrockDBRadioGroup1->Items(),
              (QStringList{"Diversos", "Previsões", "Faturamento", "Contrato", "Adiantamento", "Mensalidades", "Conversão"}));
    // With the academic setting, "Mensalidades" with "M" goes in at position 5 of both lists and
    // moves "Conversão" from 5 to 6. Positions 0 to 4 stay as they were.
    EXPECT_EQ(F->AdrockDBRadioGroup1->Values(), (QStringList{"D", "P", "F", "T", "A", "M", "O"}));

    // The screen releases its companions and their single instances.
    EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe_Instrucao, F->Instrucao());
    delete F;
    // Set to null so that the delete in TearDown finds nothing left to release.
    F = nullptr;
    EXPECT_EQ(F_DevolucaoMercadoriaAssistente, nullptr);
    EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe_Instrucao, nullptr);
}

TEST_F(DetalheTest, ThreeShowingsLeaveOneFollowUpScreen)
{
    abre(1);
    for (int i = 0; i < 3; ++i) {
        mostra();
        esconde();
    }
    int acompanhamentos = 0;
    // Counts the follow-up screens among the form's direct children. Were a new one made at each
    // showing, three would be found here.
    for (QObject* o : F->children())
        if (dynamic_cast<TF_Acompanhamento_Titulo_Receber*>(o))
            ++acompanhamentos;
    EXPECT_EQ(acompanhamentos, 1);
    EXPECT_EQ(F_Acompanhamento_Titulo_Receber, F->Acompanhamento());
}

// ---------------------------------------------------------------------------------------------
// Show

TEST_F(DetalheTest, ShowSetsLabelsTabsAndPanelsFromTheSettings)
{
    // preparo runs before the form is built, prepara on the finished form before its row is
    // opened, and confere during the showing. None of these cases needs prepara; an empty function
    // tests false and is skipped.
    struct Caso {
        const char* nome;
        QStringList preparo;
        int titulo;
        std::function<void(TF_Titulo_Receber_Novo_Detalhe&)> prepara;
        std::function<void(TF_Titulo_Receber_Novo_Detalhe&)> confere;
    };
    const QList<Caso> casos = {
        {"conta contábil", {}, 1, nullptr,
         [](auto& f) {
             // The plain case is the contrast for the ones below: the tabs, the panel and the
             // currency controls found hidden here are expected visible there once their settings
             // or title data change.
             EXPECT_EQ(f.Label4->Caption(), QStringLiteral("Conta Contábil"));
             EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Emissão"));
             EXPECT_EQ(f.Label32->Caption(), QStringLiteral("22.333.444/0001-81"));
             EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheet1);
             EXPECT_FALSE(f.TabSheet4->TabVisible());
             EXPECT_FALSE(f.TabSheet3->TabVisible());
             EXPECT_FALSE(f.TabSheet7->TabVisible());
             EXPECT_FALSE(f.Panel8->Visible());
             EXPECT_FALSE(f.DBTextMoeda1->Visible());
             EXPECT_FALSE(f.Label45->Visible());
         }},
        {"empenho, sem espécie padrão, cooperativa, lucros e perdas",
         {"UPDATE QUIRA.CONFIG_QUIRA SET PLANO_CONTAS_UNIFICADO = 0, CODIGO_COOPERATIVA = 3, CONTROLA_LUCRO_PERDA = 1",
          "UPDATE QUIRA_FIN.PARAMETROS SET CODIGO_ESPECIE_COBRANCA = NULL WHERE CODIGO_EMPRESA = 1",
          "UPDATE QUIRA_FIN.TITULO_RECEBER SET SEQ_CONTA_CORRESPONDENTE = 1 WHERE SEQUENCIAL_TITULO_RECEBER = 1"},
         1, nullptr,
         [](auto& f) {
             // The three statements are in force together, so this case checks their joint result.
             // Against the plain case both captions change, and TabSheet3, TabSheet7 and Panel8
             // turn visible.
             EXPECT_EQ(f.Label4->Caption(), QStringLiteral("Empenho"));
             EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Movimento"));
             EXPECT_TRUE(f.TabSheet3->TabVisible());
             EXPECT_TRUE(f.TabSheet7->TabVisible());
             EXPECT_TRUE(f.Panel8->Visible());
         }},
        {"negociação com um borderô",
         {"INSERT INTO QUIRA_FIN.CARTEIRA (CODIGO_CARTEIRA, DESCRICAO) VALUES (990, 'Simples')",
          "UPDATE QUIRA_FIN.ESPECIE_COBRANCA SET CODIGO_CARTEIRA = 990",
          "INSERT INTO QUIRA_FIN.BORDERO (SEQUENCIAL_BORDERO, CODIGO_EMPRESA, DATA, CODIGO_BANCO) "
          "VALUES (990, 1, TO_DATE('01/03/2025', 'DD/MM/YYYY'), 341)",
          "UPDATE QUIRA_FIN.TITULO_RECEBER SET SEQUENCIAL_BORDERO = 990, ID_ESPECIE_COBRANCA = 1 WHERE SEQUENCIAL_TITULO_RECEBER = 1"},
         1, nullptr,
         [](auto& f) { EXPECT_TRUE(f.TabSheet4->TabVisible()); }},
        {"título em dólar",
         {"UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_INDICE = 2 WHERE SEQUENCIAL_TITULO_RECEBER = 1"}, 1, nullptr,
         [](auto& f) {
             // The foreign controls follow the title's own index: CODIGO_INDICE 2 shows them with
             // "US$", while the plain case, with the index untouched, hides them.
             EXPECT_TRUE(f.DBTextMoeda1->Visible());
             EXPECT_TRUE(f.DBTextMoeda2->Visible());
             EXPECT_TRUE(f.Label45->Visible());
             EXPECT_TRUE(f.pCotacao->Visible());
             EXPECT_EQ(f.lbMoedaEstrangeira->Caption(), QStringLiteral("US$"));
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const QString& s : c.preparo)
            executa(s);
        // Built after the statements, so settings read at creation are as much in force as those
        // read at a showing.
        criaTela();
        if (c.prepara)
            c.prepara(*F);
        abre(c.titulo);
        mostra();
        c.confere(*F);
        esconde();
        q.Cancel();
        // Puts back the settings and title columns the cases changed, so each starts from the same
        // base. The borderô and the collection species of the negotiation case stay on title 1, so
        // a new case that needs that tab hidden belongs before it.
        executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET PLANO_CONTAS_UNIFICADO = 1, CODIGO_COOPERATIVA = NULL, CONTROLA_LUCRO_PERDA = 0"));
        executa(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET CODIGO_ESPECIE_COBRANCA = 1"));
        executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SEQ_CONTA_CORRESPONDENTE = NULL, CODIGO_INDICE = 1 "
                               "WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    }
    // An exception caught by the application's handler does not stop a showing, so it would pass
    // unnoticed without this check.
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// R3

TEST_F(DetalheTest, TheColumnFollowsStateOriginAndRight)
{
    // A null right is written as an empty QVariant, which must give the same column as "0".
    struct Caso {
        bool inserindo;
        const char* origem;
        QVariant direito;
        ColunaAcesso coluna;
    };
    // The rows show which condition wins. A new title is Novo whatever its origin or right; then
    // 'F' and 'M' are locked and 'P' is a forecast even with the right "1"; for the other origins
    // tried the right alone decides.
    const Caso casos[] = {
        {true, "F", "1", ColunaAcesso::Novo},       {true, "D", {}, ColunaAcesso::Novo},
        {false, "F", "1", ColunaAcesso::Travado},   {false, "M", "1", ColunaAcesso::Travado},
        {false, "P", "1", ColunaAcesso::Previsao},  {false, "D", "0", ColunaAcesso::SemDireito},
        {false, "D", {}, ColunaAcesso::SemDireito}, {false, "T", "1", ColunaAcesso::ComDireito},
        {false, "D", "1", ColunaAcesso::ComDireito},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ColunaDoTitulo(c.inserindo, QLatin1String(c.origem), c.direito), c.coluna) << c.origem;
}

TEST_F(DetalheTest, EachColumnSetsEachControlAndLeavesTheUnchangedOnesAlone)
{
    // Five columns by two replication values give ten passes over the whole table, each from the
    // same starting state.
    const QList<ColunaAcesso> colunas = {ColunaAcesso::Novo, ColunaAcesso::Travado, ColunaAcesso::Previsao,
                                         ColunaAcesso::SemDireito, ColunaAcesso::ComDireito};
    for (bool replicacao : {false, true}) {
        for (ColunaAcesso coluna : colunas) {
            // Every control starts enabled, writable, in a colour of its own, its button disabled.
            for (const LinhaAcesso& l : TabelaAcesso()) {
                for (const QString& e : l.edits) {
                    controle(e)->SetEnabled(true);
                    DefineSomenteLeitura(controle(e), false);
                    controle(e)->SetColor(marca);
                }
                // Starting disabled makes "+botao" proof that a rule enabled the button. The
                // reverse is weaker: "-botao" is also what an untouched button shows.
                if (!l.botao.isEmpty())
                    controle(l.botao)->SetEnabled(false);
            }
            NotasAcesso notas;
            notas.replicacaoDados = replicacao;
            AplicaAcesso(*F, coluna, notas);
            for (const LinhaAcesso& l : TabelaAcesso()) {
                // The expected state comes from the same table that AplicaAcesso reads, so this
                // case proves that states are carried out on the controls. Whether the table
                // itself says the right thing is for the notes case and the showing case.
                const EstadoAcesso esperado = EstadoDaLinha(l, coluna, notas);
                for (const QString& e : l.edits) {
                    SCOPED_TRACE(QStringLiteral("%1 coluna %2 replicação %3").arg(e).arg(int(coluna)).arg(replicacao).toStdString());
                    ui::TControl* botao = l.botao.isEmpty() ? nullptr : controle(l.botao);
                    const QString real = estadoDe(controle(e), botao);
                    const QString b = botao ? QStringLiteral("+botao") : QString();
                    const QString semBotao = botao ? QStringLiteral("-botao") : QString();
                    switch (esperado) {
                    case EstadoAcesso::Aberto: EXPECT_EQ(real, QStringLiteral("aberto/branco") + b); break;
                    case EstadoAcesso::Fechado: EXPECT_EQ(real, QStringLiteral("fechado/cinza") + semBotao); break;
                    // An unchanged line keeps all three starting marks: writable, the marker
                    // colour and the disabled button. A rule that merely repainted the edit would
                    // fail here.
                    case EstadoAcesso::Inalterado: EXPECT_EQ(real, QStringLiteral("aberto/marca") + semBotao); break;
                    // Differs from Aberto in the button alone: the edit opens white while its
                    // button stays disabled.
                    case EstadoAcesso::EditAbertoSoBotao: EXPECT_EQ(real, QStringLiteral("aberto/branco") + semBotao); break;
                    case EstadoAcesso::Desabilitado: EXPECT_EQ(real, QStringLiteral("desabilitado/cinza") + semBotao); break;
                    // EstadoDaLinha must have turned a setting-dependent line into a concrete
                    // state, because there is no control state to compare this value with.
                    case EstadoAcesso::Configuracao: ADD_FAILURE() << "unresolved setting"; break;
                    }
                }
            }
        }
    }
}

TEST_F(DetalheTest, TheNotesOfTheTable)
{
    // Finds the first table line of a field and resolves it for the column and notes. A name
    // missing from the table fails the case; the value returned afterwards merely gives the
    // comparison something to work with.
    auto estado = [](const char* campoNome, ColunaAcesso coluna, NotasAcesso notas) {
        for (const LinhaAcesso& l : TabelaAcesso())
            if (l.campo == QLatin1String(campoNome))
                return EstadoDaLinha(l, coluna, notas);
        ADD_FAILURE() << campoNome;
        return EstadoAcesso::Inalterado;
    };
    using C = ColunaAcesso;
    using E = EstadoAcesso;
    // Note 1: the company is open on a new title whatever the setting; a stored one follows it.
    EXPECT_EQ(estado("CODIGO_EMPRESA", C::Novo, {true, false, false}), E::Aberto);
    // The flags in the braces go by position: the setting of note 1, the missing default species
    // of note 2, and the invoiced title from the outside system. A field put between them in
    // NotasAcesso would shift the meaning of these lists.
    EXPECT_EQ(estado("CODIGO_EMPRESA", C::ComDireito, {true, false, false}), E::Fechado);
    EXPECT_EQ(estado("CODIGO_EMPRESA", C::Travado, {false, false, false}), E::Aberto);
    // Note 2: without a default collection species the interest and species close...
    EXPECT_EQ(estado("MORA_DIARIA", C::Travado, {}), E::Inalterado);
    EXPECT_EQ(estado("MORA_DIARIA", C::Travado, {false, true, false}), E::Fechado);
    EXPECT_EQ(estado("ID_ESPECIE_COBRANCA", C::Travado, {false, true, false}), E::Fechado);
    EXPECT_EQ(estado("CODIGO_CLIENTE", C::Travado, {false, true, false}), E::Fechado);
    // ...and an invoiced title from the outside system opens client, agent, species and interest.
    for (const char* c : {"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE", "ID_ESPECIE_COBRANCA", "MORA_DIARIA"})
        EXPECT_EQ(estado(c, C::Travado, {false, true, true}), E::Aberto) << c;
    // The opening covers just the four fields of the loop above; the value stays closed with the
    // very same flags.
    EXPECT_EQ(estado("VALOR", C::Travado, {false, true, true}), E::Fechado);
    // Only the locked column has the note.
    EXPECT_EQ(estado("MORA_DIARIA", C::SemDireito, {false, true, true}), E::Fechado);
}

TEST_F(DetalheTest, AShowingAppliesTheColumnOfTheStoredTitleAndTheUserRight)
{
    struct Caso {
        const char* origem;
        const char* direito;   // null: NULL
        const char* numero;    // the number edit's state
        const char* cliente;
    };
    // For a forecast the number opens while the client and its button stay closed. For origin 'D'
    // a right of "0" and a missing right must look the same.
    const Caso casos[] = {
        {"F", "1", "fechado/cinza", "fechado/cinza-botao"},
        {"M", "1", "fechado/cinza", "fechado/cinza-botao"},
        {"P", "1", "aberto/branco", "fechado/cinza-botao"},
        {"D", "0", "fechado/cinza", "fechado/cinza-botao"},
        {"D", nullptr, "fechado/cinza", "fechado/cinza-botao"},
        {"D", "1", "aberto/branco", "aberto/branco+botao"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.origem) + (c.direito ? c.direito : "null"));
        executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET ORIGEM = '%1', MANUAL = 0 WHERE SEQUENCIAL_TITULO_RECEBER = 1")
                    .arg(QLatin1String(c.origem)));
        // NULL has its own statement because the pattern puts its argument between quotes and
        // would store a text instead.
        executa(c.direito ? QStringLiteral("UPDATE QUIRA_RH.FUNCIONARIO SET ALTERAR_TITULO = '%1' WHERE USERNAME = 'QUIRA'")
                                .arg(QLatin1String(c.direito))
                          : QStringLiteral("UPDATE QUIRA_RH.FUNCIONARIO SET ALTERAR_TITULO = NULL WHERE USERNAME = 'QUIRA'"));
        // The fine is named by no column but "new": an earlier state stays.
        F->DBEdit5->SetColor(marca);
        // The same form serves all the cases, so each showing must also undo the one before: after
        // 'P' left the number open, 'D' without the right has to close it again.
        abre(1);
        mostra();
        EXPECT_EQ(estadoDe(F->DBEdit1, nullptr), QLatin1String(c.numero));
        EXPECT_EQ(estadoDe(F->DBEdit2, F->b_cliente), QLatin1String(c.cliente));
        EXPECT_EQ(F->DBEdit5->Color(), marca);
        esconde();
        q.Cancel();
    }
    // A new title opens everything, the fine included.
    novo();
    mostra();
    EXPECT_EQ(estadoDe(F->DBEdit1, nullptr), QStringLiteral("aberto/branco"));
    // The fine still carries the marker colour from the loop, so white here proves that the column
    // of a new title painted it.
    EXPECT_EQ(estadoDe(F->DBEdit5, nullptr), QStringLiteral("aberto/branco"));
    EXPECT_EQ(estadoDe(F->DBEdit2, F->b_cliente), QStringLiteral("aberto/branco+botao"));
    esconde();
    q.Cancel();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// The other rules of a showing

TEST_F(DetalheTest, InstructionsLockTheDiscountAndTheLocalCompany)
{
    // The first showing, without instructions, finds both edits enabled. The locks seen in the
    // second showing can then be put down to the two instructions inserted in between.
    abre(1);
    mostra();
    EXPECT_TRUE(F->DBEdit7->Enabled());
    EXPECT_TRUE(F->DBEdit11->Enabled());
    esconde();
    q.Cancel();
    // The codes are looked up by the field they modify, so the case does not depend on particular
    // numbers in the demo; MIN picks one where several exist.
    const double t = sessao.numero(QStringLiteral("SELECT MIN(CODIGO_INSTRUCAO_COBRANCA) FROM QUIRA_FIN.INSTRUCAO_COBRANCA WHERE CAMPO_MODIFICACAO = 'T'"));
    const double l = sessao.numero(QStringLiteral("SELECT MIN(CODIGO_INSTRUCAO_COBRANCA) FROM QUIRA_FIN.INSTRUCAO_COBRANCA WHERE CAMPO_MODIFICACAO = 'L'"));
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, "
                           "SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, COMPLEMENTO) VALUES (9001, %1, 1, SYSDATE, 1, '.')").arg(t));
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, "
                           "SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, COMPLEMENTO) VALUES (9002, %1, 1, SYSDATE, 1, '.')").arg(l));
    abre(1);
    mostra();
    // These locks paint in the menu colour, while the access table closes in button grey, so the
    // expected word also tells which of the two rules acted last.
    EXPECT_EQ(estadoDe(F->DBEdit7, nullptr), QStringLiteral("desabilitado/menu"));
    EXPECT_FALSE(F->DBDateEdit4->Enabled());
    EXPECT_EQ(F->DBDateEdit4->Color(), ui::clMenu);
    EXPECT_EQ(estadoDe(F->DBEdit11, F->b_Local), QStringLiteral("desabilitado/menu-botao"));
    // Instructions are stored with 'T' but asked for with "t", so the comparison ignores case. A
    // letter that no instruction of the title carries gives false.
    EXPECT_TRUE(F->PossuiInstrucaoCampo(QStringLiteral("t")));
    EXPECT_FALSE(F->PossuiInstrucaoCampo(QStringLiteral("X")));
    esconde();
    q.Cancel();
}

TEST_F(DetalheTest, DiscountDateBankOfACollectionSpeciesAndCurrencyAfterReceipts)
{
    // R2: a discount of 0 clears its date, which turns read-only.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET DESCONTO = 0, DATA_DESCONTO = TO_DATE('01/03/2025', 'DD/MM/YYYY'), "
                           "ORIGEM = 'D', ID_ESPECIE_COBRANCA = 1, BANCO_CORRESPONDENTE = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, "
                           "VALOR_LIQUIDO, MOEDA_RECEBIMENTO) VALUES (990, 1, 10, 1)"));
    abre(1);
    mostra();
    // The date 01/03/2025 stored above is cleared in the open row by the showing itself. The
    // Cancel below drops that change, so nothing is written.
    EXPECT_TRUE(campo("DATA_DESCONTO")->IsNull());
    EXPECT_TRUE(F->DBDateEdit4->ReadOnly());
    // R4: a species of kind CO without a correspondent bank.
    EXPECT_FALSE(F->DBEdit27->Enabled());
    EXPECT_FALSE(F->b_banco->Enabled());
    EXPECT_EQ(F->DBEdit27->Color(), ui::clBtnFace);
    // R9: the title has receipts.
    esconde();
    q.Cancel();
    // With origin 'D' and the right granted the title falls in the column with full rights, so the
    // disabled currency edit is owed to the receipt and not to the access column.
    executa(QStringLiteral("UPDATE QUIRA_RH.FUNCIONARIO SET ALTERAR_TITULO = '1' WHERE USERNAME = 'QUIRA'"));
    abre(1);
    mostra();
    EXPECT_EQ(estadoDe(F->DBEdit13, F->b_indice), QStringLiteral("desabilitado/cinza-botao"));
    esconde();
    q.Cancel();
}

TEST_F(DetalheTest, OriginItemsOfANewAndAStoredTitle)
{
    novo();
    mostra();
    QStringList habilitados;
    // Gathers the captions of the enabled items rather than testing positions, so the academic
    // item would not upset the check if it were there.
    for (int i = 0; i < F->AdrockDBRadioGroup1->ItemCount(); ++i)
        if (F->AdrockDBRadioGroup1->ItemEnabled(i))
            habilitados << F->AdrockDBRadioGroup1->Items().at(i);
    EXPECT_EQ(habilitados, (QStringList{"Diversos", "Previsões"}));
    esconde();
    q.Cancel();
    abre(1);
    mostra();
    // Once stored, a title keeps its origin: not a single item may be enabled.
    for (int i = 0; i < F->AdrockDBRadioGroup1->ItemCount(); ++i)
        EXPECT_FALSE(F->AdrockDBRadioGroup1->ItemEnabled(i)) << i;
    esconde();
    q.Cancel();
}

TEST_F(DetalheTest, TheFirstOpenEditTakesTheFocus)
{
    novo();
    mostra();
    // Qt grants focus only in an active window and through events, so both steps are needed before
    // the active control can be read.
    F->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(F->ActiveControl(), static_cast<ui::TControl*>(F->DBEdit11));
    esconde();
    q.Cancel();
    // Now the two first candidates for the focus are closed, one disabled and one read-only. This
    // showing has no expectation of its own; it fails only if an exception escapes.
    F->HabilitaEmpresaLocal(false);
    DefineSomenteLeitura(F->DBEdit30, true);
    mostra();
    esconde();
}

TEST_F(DetalheTest, LoadListTitleAndApprovalStates)
{
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SEQUENCIAL_ROMANEIO = 7 WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    abre(1);
    mostra();
    // The load list disables the origin, the client, the local company and the company together
    // with their buttons, whatever the access column would allow.
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{F->AdrockDBRadioGroup1, F->DBEdit2, F->b_cliente, F->DBEdit11,
                                                                F->b_Local, F->DBEdit30, F->b_empresa})
        EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    EXPECT_EQ(F->DBEdit2->Color(), ui::clBtnFace);
    esconde();
    q.Cancel();

    // R16 and R17.
    executa(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET OBRIG_APROV_RECEBER_MANUAIS = 1 WHERE CODIGO_EMPRESA = 1"));
    executa(QStringLiteral("UPDATE QUIRA_RH.FUNCIONARIO SET ALTERAR_TITULO = '1' WHERE USERNAME = 'QUIRA'"));
    // travado is the expected read-only state of the number edit; the other members are the look
    // of the status text and of the approval button.
    struct Caso {
        const char* situacao;
        ui::TColor texto;
        ui::TColor fundo;
        const char* rotulo;
        const char* botao;
        const char* dica;
        bool travado;
    };
    // 'N', 'A' and 'R' lock the title and offer the way back to editing; 'P' leaves it open and
    // offers sending. Only 'R' changes the label, to "Reprovação".
    const Caso casos[] = {
        {"N", ui::clBlack, ui::clYellow, "Aprovação", "Retornar Edição", "Retornar Enviar Título Edição", true},
        {"A", ui::clWhite, ui::TColor::FromRgb(0, 158, 15), "Aprovação", "Retornar Edição", "Retornar Enviar Título Edição", true},
        {"R", ui::clWhite, ui::clRed, "Reprovação", "Retornar Edição", "Retornar Enviar Título Edição", true},
        {"P", ui::clWhite, ui::TColor::FromRgb(43, 121, 228), "Aprovação", "Enviar Aprovação", "Enviar Título para Aprovação", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        // The load list is taken off so that its locks do not mix in. MANUAL is 1 because approval
        // concerns titles typed in by hand, which SetUp had switched off for title 1.
        executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SEQUENCIAL_ROMANEIO = NULL, MANUAL = 1, ORIGEM = 'D', "
                               "SITUACAO_APROVACAO = '%1' WHERE SEQUENCIAL_TITULO_RECEBER = 1")
                    .arg(QLatin1String(c.situacao)));
        abre(1);
        mostra();
        EXPECT_TRUE(F->B_EnviarAprovacao->Visible());
        EXPECT_TRUE(F->pnlSituacaoAprovacao->Visible());
        EXPECT_EQ(F->DBText_DESCRICAO_SITUACAO->FontColor(), c.texto);
        EXPECT_EQ(F->DBText_DESCRICAO_SITUACAO->Color(), c.fundo);
        EXPECT_EQ(F->Label36->Caption(), QString::fromUtf8(c.rotulo));
        EXPECT_EQ(F->B_EnviarAprovacao->Caption(), QString::fromUtf8(c.botao));
        EXPECT_EQ(F->B_EnviarAprovacao->Hint(), QString::fromUtf8(c.dica));
        // R17: locked (the number closes even with the right).
        EXPECT_EQ(SomenteLeitura(F->DBEdit1), c.travado);
        esconde();
        q.Cancel();
    }
    // Without the company's obligation both are hidden.
    executa(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET OBRIG_APROV_RECEBER_MANUAIS = 0"));
    // The title is still a manual one in state 'P', which showed both controls a moment ago, so
    // only the company's setting can be what hides them.
    abre(1);
    mostra();
    EXPECT_FALSE(F->B_EnviarAprovacao->Visible());
    EXPECT_FALSE(F->pnlSituacaoAprovacao->Visible());
    esconde();
    q.Cancel();
}

TEST_F(DetalheTest, ASupplierAuthorisationLeavesOnlyViewAndSend)
{
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SUPPLIER_CODIGO_AUTORIZACAO = 'AUT-1' WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    abre(1);
    mostra();
    QStringList habilitados;
    // The captions are collected in the order of this list, so the expected list must keep that
    // order too.
    for (ui::TButton* b : {F->btnVisualizaBoleto, F->btnEnvia, F->btnNovoBoleto, F->btnComplementar, F->btnSubstituirBoleto})
        if (b->Enabled())
            habilitados << b->Caption();
    EXPECT_EQ(habilitados, (QStringList{"Visualiza", "Envia"}));
    esconde();
    q.Cancel();
}

TEST_F(DetalheTest, TheOriginChange)
{
    novo();
    mostra();
    campo("CODIGO_CLIENTE")->SetAsInteger(201);
    // The index is set by the program and so can also reach "Faturamento" below, an item a new
    // title does not offer to the user. Positions 0 to 2 are the same with and without the
    // academic item.
    F->AdrockDBRadioGroup1->SetItemIndex(1);   // "Previsões"
    EXPECT_TRUE(campo("CODIGO_CLIENTE")->IsNull());
    EXPECT_FALSE(F->Label40->Visible());
    F->AdrockDBRadioGroup1->SetItemIndex(2);   // "Faturamento"
    EXPECT_TRUE(F->Label40->Visible());
    EXPECT_TRUE(F->DBText26->Visible());
    // Puts the bank edit in a recognisable state by hand. Going back to "Diversos" must copy it:
    // the account edit takes the enabled state and colour of the bank edit, and its button follows
    // the edit.
    F->DBEdit27->SetEnabled(false);
    F->DBEdit27->SetColor(ui::clBtnFace);
    F->AdrockDBRadioGroup1->SetItemIndex(0);
    EXPECT_EQ(F->DBEdit17->Enabled(), F->DBEdit27->Enabled());
    EXPECT_EQ(F->DBEdit17->Color(), F->DBEdit27->Color());
    EXPECT_EQ(F->b_conta_corrente->Enabled(), F->DBEdit17->Enabled());
    esconde();
    q.Cancel();
}

// ---------------------------------------------------------------------------------------------
// Save

TEST_F(DetalheTest, SaveStoresTheTitleAndItsObservationInOneTransaction)
{
    const double chave = novoComObservacao();
    // Drops the statements of opening and filling, so the trace holds those of the save alone.
    rastro.clear();
    F->B_Grava->Click();
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_FALSE(F->isVisible());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(chave)), 1);
    // The day lands in OBSERVACAO1 and the value in OBSERVACAO4; joined in the query, the two are
    // compared in a single step as "10|150".
    EXPECT_EQ(sessao.texto(QStringLiteral("SELECT OBSERVACAO1 || '|' || OBSERVACAO4 FROM QUIRA_FIN.TITULO_RECEBER_OBSERVACAO "
                                          "WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(chave)),
              QStringLiteral("10|150"));
    // The title first, then its observation, in the one transaction the save opened.
    const QStringList w = escritas();
    // -1 means not found. The observation is tested first because the title's table name is also
    // the beginning of the observation's; the other way round an observation could be taken for
    // the title.
    int titulo = -1, observacao = -1;
    for (int i = 0; i < w.size(); ++i) {
        if (w[i].contains(QLatin1String("TITULO_RECEBER_OBSERVACA")))
            observacao = i;
        else if (titulo < 0 && w[i].startsWith(QLatin1String("INSERT")) && w[i].contains(QLatin1String("QUIRA_FIN.TITULO_RECEBER")))
            titulo = i;
    }
    // Needed beside the next check: with no title found, -1, an observation at position 0 would
    // pass as coming later.
    EXPECT_GE(titulo, 0) << w.join('\n').toStdString();
    EXPECT_GT(observacao, titulo) << w.join('\n').toStdString();
    // Exactly one BEGIN and one COMMIT: a second transaction for the observation, or a rollback on
    // the way, would change the list.
    EXPECT_EQ(transacoes(), (QStringList{QStringLiteral("BEGIN"), QStringLiteral("COMMIT")})) << rastro.join('\n').toStdString();
}

TEST_F(DetalheTest, AFailedSaveStoresNothingAndKeepsTheScreenAndTheRows)
{
    const double chave = novoComObservacao();
    campo("NUMERO_TITULO")->Clear();   // the database refuses a title without a number
    try {
        // The exception comes back through Click to the caller. A plain try is used because the
        // message must name the refused column; getting past the click is itself the failure.
        F->B_Grava->Click();
        ADD_FAILURE() << "saved";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("NUMERO_TITULO"))) << e.what();
    }
    EXPECT_TRUE(F->isVisible());
    // The row has not gone back to browsing, so what the user typed is still there to be
    // corrected.
    EXPECT_NE(q.State(), db::dsBrowse);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(chave)), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER_OBSERVACAO WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(chave)), 0);
    // Both still wait in their caches: with the number the same save stores both.
    EXPECT_TRUE(F->Q_Observacao->UpdatesPending());
    // Emptied so that the assertion after the second save speaks only of that save.
    erros.clear();
    campo("NUMERO_TITULO")->SetAsString(QStringLiteral("DET 2"));
    F->B_Grava->Click();
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER_OBSERVACAO WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(chave)), 1);
}

TEST_F(DetalheTest, ATitleWithoutObservationStoresNoneAndTheReturnModeClosesWithoutTheQuestion)
{
    novo();
    mostra();
    preencheNovo();
    const double chave = campo("CHAVE")->AsFloat();
    F->B_Grava->Click();
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    // No observation was appended this time, so the save must not store an empty one for the
    // title.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER_OBSERVACAO WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(chave)), 0);

    // The wizard's own transaction holds the return's title.
    F->Assistente()->titulo_devolucao = true;
    novo();
    mostra();
    preencheNovo(QStringLiteral("DEV 1"));
    const double devolucao = campo("CHAVE")->AsFloat();
    // The test opens the transaction in the wizard's place, and the trace is cleared after it, so
    // this BEGIN is not among the statements judged below.
    sessao.base().StartTransaction();
    rastro.clear();
    F->B_Grava->Click();
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    // The form closed although no answer to a question had been prepared.
    EXPECT_FALSE(F->isVisible());
    // In the returns mode the save writes inside the caller's transaction and leaves it open; the
    // empty list below shows that it neither began nor ended one. The commit belongs to the
    // caller, here the test.
    EXPECT_TRUE(sessao.base().InTransaction());
    EXPECT_TRUE(transacoes().isEmpty()) << rastro.join('\n').toStdString();
    sessao.base().Commit();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(devolucao)), 1);
    // Switched back, because the save would otherwise go on expecting a caller's transaction.
    F->Assistente()->titulo_devolucao = false;
}

// ---------------------------------------------------------------------------------------------
// Close

TEST_F(DetalheTest, CloseAsksAndACancelledCloseLeavesTheListAlone)
{
    const QString pergunta = QStringLiteral("Dados alterados. Deseja gravar o registro?");
    abre(1);
    mostra();
    // Set by hand to the state that generating instalments leaves behind: the flag and the number
    // by which the list is to be searched after the close.
    F->gerou_parcela = 1;
    F->numero = QStringLiteral("000851");
    campo("VALOR")->SetAsFloat(2200);
    // Any other text will do; the point is that a close that goes through restores the caption and
    // a cancelled one comes before that.
    F->LbNacional->SetCaption(QStringLiteral("Liquidado (R$) "));
    dialogos->ExpectMessage(pergunta, ui::mrCancel);
    F->Close();
    EXPECT_TRUE(F->isVisible());
    // Cancel must stop the close before its side effects: no reload of the list, the row still in
    // edit and the typed 2200 kept.
    EXPECT_TRUE(pesquisas.isEmpty());
    EXPECT_EQ(q.State(), db::dsEdit);
    EXPECT_DOUBLE_EQ(campo("VALOR")->AsFloat(), 2200);

    dialogos->ExpectMessage(pergunta, ui::mrNo);
    F->Close();
    EXPECT_FALSE(F->isVisible());
    // The whole list is compared, so the reload on open titles ran once and the plain search did
    // not run as well. It runs after No too, since the instalments exist whatever becomes of the
    // edit.
    EXPECT_EQ(pesquisas, QStringList{QStringLiteral("Abertos:000851")});
    EXPECT_EQ(F->LbNacional->Caption(), QStringLiteral("Liquidado"));
    EXPECT_EQ(F->lbMoedaNacional->Caption(), QStringLiteral("Moeda Nacional"));
    // 2100 is the value stored before the edit, so No threw the typed 2200 away. TO_CHAR makes
    // this a comparison of texts, with no rounding to allow for.
    EXPECT_EQ(sessao.texto(QStringLiteral("SELECT TO_CHAR(VALOR) FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1")),
              QStringLiteral("2100"));

    abre(1);
    mostra();
    campo("VALOR")->SetAsFloat(2300);
    dialogos->ExpectMessage(pergunta, ui::mrYes);
    F->Close();
    EXPECT_FALSE(F->isVisible());
    EXPECT_EQ(sessao.texto(QStringLiteral("SELECT TO_CHAR(VALOR) FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1")),
              QStringLiteral("2300"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Yes to the close question saves what the save button saves: the title and its observation.
TEST_F(DetalheTest, YesToTheCloseQuestionStoresTheObservationWithTheTitle)
{
    abre(1);
    mostra();
    // The title and the observation are both changed, so one Yes has two rows to store.
    campo("VALOR")->SetAsFloat(2300);
    F->Q_Observacao->Append();
    F->Q_Observacao->FieldByName(QStringLiteral("DIA"))->SetAsString(QStringLiteral("12"));
    F->Q_Observacao->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(75);
    dialogos->ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrYes);
    rastro.clear();
    F->Close();
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_FALSE(F->isVisible());
    EXPECT_EQ(sessao.texto(QStringLiteral("SELECT TO_CHAR(VALOR) FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1")),
              QStringLiteral("2300"));
    EXPECT_EQ(sessao.texto(QStringLiteral("SELECT OBSERVACAO1 || '|' || OBSERVACAO4 FROM QUIRA_FIN.TITULO_RECEBER_OBSERVACAO "
                                          "WHERE SEQUENCIAL_TITULO_RECEBER = 1")),
              QStringLiteral("12|75"));
    // The close must go the way of the save button, with one transaction around both rows.
    EXPECT_EQ(transacoes(), (QStringList{QStringLiteral("BEGIN"), QStringLiteral("COMMIT")})) << rastro.join('\n').toStdString();
}

TEST_F(DetalheTest, AnObservationTypedOnAnUnchangedTitleIsAskedForOnClose)
{
    // Only the observation changed: the close still asks, Yes stores it, No leaves the table as it was.
    for (const ui::TModalResult resposta : {ui::mrNo, ui::mrYes}) {
        SCOPED_TRACE(resposta == ui::mrYes ? "Yes" : "No");
        abre(1);
        mostra();
        F->Q_Observacao->Append();
        F->Q_Observacao->FieldByName(QStringLiteral("DIA"))->SetAsString(QStringLiteral("12"));
        F->Q_Observacao->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(75);
        dialogos->ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), resposta);
        F->Close();
        ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
        EXPECT_FALSE(F->isVisible());
        // No has to come before Yes in the loop. The row that Yes stores stays in the table, so in
        // the other order the count after No would be 1 and not 0.
        EXPECT_EQ(sessao.texto(QStringLiteral("SELECT TO_CHAR(COUNT(*)) FROM QUIRA_FIN.TITULO_RECEBER_OBSERVACAO "
                                              "WHERE SEQUENCIAL_TITULO_RECEBER = 1")),
                  resposta == ui::mrYes ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// ---------------------------------------------------------------------------------------------
// Title refresh

TEST_F(DetalheTest, RefreshReadsTheTitleWithoutWritingIt)
{
    abre(1);
    // Kept for comparison: the modify statement must read the same after a refresh, whether it
    // went through or failed.
    const QString modifica = upd.ModifySQL().Text();
    sessao.base().StartTransaction();
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TO_DATE('15/04/2031', 'DD/MM/YYYY') "
                           "WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    rastro.clear();
    // The new due date is not committed yet; the refresh sees it because it reads on the same
    // session.
    F->RecarregaTituloReceber(false);
    EXPECT_EQ(campo("DATA_VENCIMENTO")->AsDateTime().date(), QDate(2031, 4, 15));
    const QStringList w = escritas();
    // The two writes allowed both go to the helper table CLAUSULA_IN, a delete and then an insert.
    // A third one, or one to the title, would mean that the refresh wrote the row it was to read.
    ASSERT_EQ(w.size(), 2) << w.join('\n').toStdString();
    EXPECT_TRUE(w[0].startsWith(QLatin1String("DELETE")) && w[0].contains(QLatin1String("CLAUSULA_IN"))) << w[0].toStdString();
    EXPECT_TRUE(w[1].startsWith(QLatin1String("INSERT INTO QUIRA.CLAUSULA_IN"))) << w[1].toStdString();
    EXPECT_EQ(upd.ModifySQL().Text(), modifica);
    // The refresh leaves the row in edit, so the user can go on typing.
    EXPECT_EQ(q.State(), db::dsEdit);
    sessao.base().Rollback();

    // A failing refresh still gives the modify statement back.
    q.Cancel();
    abre(1);
    executa(QStringLiteral("DROP TABLE QUIRA.CLAUSULA_IN"));
    // With the helper table gone, the refresh cannot get past its use of it. The statement and the
    // edit state must be given back on this path as well.
    EXPECT_ANY_THROW(F->RecarregaTituloReceber(false));
    EXPECT_EQ(upd.ModifySQL().Text(), modifica);
    EXPECT_EQ(q.State(), db::dsEdit);
    q.Cancel();

    // A title not yet stored: nothing changes.
    novo();
    rastro.clear();
    // The row is still being inserted, so there is no stored title to read; no write is made and
    // the state stays dsInsert.
    F->AtualizaTituloReceber();
    EXPECT_TRUE(escritas().isEmpty());
    EXPECT_EQ(q.State(), db::dsInsert);
    q.Cancel();
}

// A refresh failing after it read the title inside the caller's transaction: the caller rolls
// back, and the row must not keep the values of the undone transaction as the user's own edit,
// or the next save writes them.
TEST_F(DetalheTest, ARefreshFailingAfterItsReadGivesTheRowItsValuesBack)
{
    abre(1);
    mostra();
    // The user's pending edit, which differs from both the stored value and the 9999 written
    // below, so the source of any value found later is plain.
    campo("VALOR")->SetAsFloat(2200);
    const QString modifica = upd.ModifySQL().Text();
    sessao.base().StartTransaction();
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET VALOR = 9999 WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    // The trigger refuses only the insert into the helper table, so the delete before it still
    // works and the refresh fails later than with the dropped table of the case above.
    test::addRefusingTrigger(sessao.sql(), QStringLiteral("TRG_RECUSA_CLAUSULA"), QStringLiteral("QUIRA.CLAUSULA_IN"), QStringLiteral("INSERT"),
                             QStringLiteral("recusada"));
    EXPECT_ANY_THROW(F->RecarregaTituloReceber(false));
    sessao.base().Rollback();
    EXPECT_EQ(upd.ModifySQL().Text(), modifica);
    EXPECT_EQ(q.State(), db::dsEdit);
    EXPECT_DOUBLE_EQ(campo("VALOR")->AsFloat(), 2200);
    // The save is the real proof: had 9999 stayed in the row, it would now be written to the table
    // although its transaction was undone.
    F->B_Grava->Click();
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(sessao.texto(QStringLiteral("SELECT TO_CHAR(VALOR) FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1")),
              QStringLiteral("2200"));
}

// ---------------------------------------------------------------------------------------------
// Invoice authorisation

TEST_F(DetalheTest, ABoletoWaitsForTheAuthorisedInvoice)
{
    EXPECT_NO_THROW(F->VerificaSituacaoNota(1));   // no invoice
    // The invoice is reached in steps: title 1 to relation 9077, from there to outgoing note 9077,
    // and from that to invoice 77, whose situation decides. 'A' lets the boleto through.
    executa(QStringLiteral("INSERT INTO QUIRA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, NUMERO_DOCUMENTO) VALUES (77, 'A', '4521')"));
    executa(QStringLiteral("INSERT INTO QUIRA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL) "
                           "VALUES (9077, 1, 4521, 77)"));
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB, "
                           "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (9077, 1, 9077)"));
    EXPECT_NO_THROW(F->VerificaSituacaoNota(1));
    executa(QStringLiteral("UPDATE QUIRA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 77"));
    // In this mode the refusal must be an exception with its text, for the caller to report, and
    // not a dialog.
    F->ImpressaoBoletoPelaTelaTituloReceber = true;
    try {
        F->VerificaSituacaoNota(1);
        ADD_FAILURE() << "accepted";
    } catch (const EAbort&) {
        // Handlers are tried in order, so EAbort stands first; a silent abort is then reported as
        // such and not judged by its message.
        ADD_FAILURE() << "silent in batch mode";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Só é possível visualizar o boleto se a Nota Fiscal 4521 estiver Autorizada!"));
    }
    F->ImpressaoBoletoPelaTelaTituloReceber = false;
    // Outside that mode the same refusal is shown as an error dialog with a longer text, and
    // EAbort then ends the action without a second message.
    dialogos->ExpectMessage(ui::mtError,
                            QStringLiteral("Só é possível visualizar o boleto se a Nota Fiscal 4521 estiver Autorizada! Por favor, verifique!"),
                            ui::mrOk);
    EXPECT_THROW(F->VerificaSituacaoNota(1), EAbort);
    // Confirms that the prepared message was really shown; the EAbort alone would not prove it.
    dialogos->Verify();
}

TEST_F(DetalheTest, ReceiptSummaryCurrencyLines)
{
    // linha1 and linha2 are the visibility of the two foreign lines; topo and altura are the
    // position of Label19 and the height of Panel4 that make room for them.
    struct Caso {
        const char* nome;
        QStringList preparo;
        bool linha1, linha2;
        const char* legenda1;
        const char* legenda2;
        int topo, altura;
    };
    // In the case of the receipts in two foreign currencies, currency 1, the real, gets no line,
    // and EUR (3) comes before US$ (2): the lines follow the receipts and not the currency codes.
    // A single foreign receipt fills the first line only, and the second keeps its plain caption.
    const QList<Caso> casos = {
        {"sem moeda estrangeira", {"UPDATE QUIRA.CONFIG_QUIRA SET MOEDA_ESTRANGEIRA1 = NULL, CONTA_MOEDA_INTERNACIONAL = 0"},
         false, false, "Liquidado", "Liquidado", 58, 74},
        {"moedas da configuração", {"UPDATE QUIRA.CONFIG_QUIRA SET CONTA_MOEDA_INTERNACIONAL = 0"},
         true, true, "Liquidado (US$) ", "Liquidado (EUR) ", 76, 93},
        {"dois recebimentos",
         {"UPDATE QUIRA.CONFIG_QUIRA SET CONTA_MOEDA_INTERNACIONAL = 1",
          "INSERT INTO QUIRA_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_MOVIMENTO_BANCARIO, MOEDA_RECEBIMENTO) VALUES (901, 1, 5, 3)",
          "INSERT INTO QUIRA_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_MOVIMENTO_BANCARIO, MOEDA_RECEBIMENTO) VALUES (902, 1, 7, 2)",
          "INSERT INTO QUIRA_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_MOVIMENTO_BANCARIO, MOEDA_RECEBIMENTO) VALUES (903, 1, 6, 1)"},
         true, true, "Liquidado (EUR) ", "Liquidado (US$) ", 87, 104},
        {"um recebimento",
         {"UPDATE QUIRA.CONFIG_QUIRA SET CONTA_MOEDA_INTERNACIONAL = 1", "INSERT INTO QUIRA_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_MOVIMENTO_BANCARIO, MOEDA_RECEBIMENTO) VALUES (901, 1, 5, 2)"},
         true, false, "Liquidado (US$) ", "Liquidado", 73, 87},
        {"nenhum recebimento", {"UPDATE QUIRA.CONFIG_QUIRA SET CONTA_MOEDA_INTERNACIONAL = 1"}, false, false, "Liquidado", "Liquidado", 60, 80},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from the same settings and without receipts of title 1, then adds its
        // own statements.
        executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET MOEDA_ESTRANGEIRA1 = 2, CONTA_MOEDA_INTERNACIONAL = NULL"));
        executa(QStringLiteral("DELETE FROM QUIRA_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
        for (const QString& sql : c.preparo)
            executa(sql);
        // A new form each time, so that Top and Height start from the form's own layout and not
        // from the last showing.
        criaTela();
        abre(1);
        mostra();
        EXPECT_EQ(F->LbEstrangeira1->Visible(), c.linha1);
        EXPECT_EQ(F->LbEstrangeira2->Visible(), c.linha2);
        EXPECT_EQ(F->LbEstrangeira1->Caption(), QString::fromUtf8(c.legenda1));
        EXPECT_EQ(F->LbEstrangeira2->Caption(), QString::fromUtf8(c.legenda2));
        EXPECT_EQ(F->Label19->Top(), c.topo);
        EXPECT_EQ(F->Panel4->Height(), c.altura);
        EXPECT_EQ(F->lbMoedaNacional->Caption(), QStringLiteral("Moeda Nacional (R$) "));
        // A title in reais: the quotation and foreign panels stay hidden.
        EXPECT_FALSE(F->pCotacao->Visible());
        EXPECT_FALSE(F->pMoedaEstrangeira->Visible());
        esconde();
        q.Cancel();
    }
}

TEST_F(DetalheTest, NumberOfAnIntegratedTitleEmitterAccountAndIssueDate)
{
    // R5: a locked 'F' title brought in by the outside integration may have its number changed.
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET CALCULO_FATURAMENTO = 'METODO_C', UTILIZA_EMITENTE_TITULO = 0, "
                           "CONTA_CORRENTE_TITULO_RECEBER = 0"));
    // Origin 'F' puts the title in the locked column, where the number is normally closed. The
    // integration's record number is what opens it in the check below.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET ORIGEM = 'F', NUMERO_RECNO_DATAFLEX = 44 WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    abre(1);
    mostra();
    EXPECT_EQ(estadoDe(F->DBEdit1, nullptr), QStringLiteral("aberto/branco"));
    EXPECT_FALSE(F->DBEdit17->Visible());   // R7
    EXPECT_FALSE(F->lbContaCorrente->Visible());
    // R15: a stored title's issue date is closed.
    EXPECT_EQ(estadoDe(F->AdrockDBDateTimeEdit1, nullptr), QStringLiteral("desabilitado/cinza"));
    esconde();
    q.Cancel();

    // R6 on "Diversos", R7 with the setting, R15 on a new title within the window.
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET UTILIZA_EMITENTE_TITULO = 1, CONTA_CORRENTE_TITULO_RECEBER = 1"));
    novo();
    mostra();
    // A new title starts on "Diversos", so the emitter opens with its setting alone and no origin
    // has to be chosen.
    EXPECT_EQ(estadoDe(F->DBEdit14, F->b_emitente), QStringLiteral("aberto/branco+botao"));
    EXPECT_TRUE(F->DBEdit17->Visible());
    EXPECT_TRUE(F->DBText27->Visible());
    EXPECT_EQ(estadoDe(F->AdrockDBDateTimeEdit1, nullptr), QStringLiteral("aberto/branco"));
    esconde();
    q.Cancel();
    // Only the emitter setting changes between these two showings, so the edit and its button, now
    // disabled, depend on it.
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET UTILIZA_EMITENTE_TITULO = 0"));
    novo();
    mostra();
    EXPECT_EQ(estadoDe(F->DBEdit14, F->b_emitente), QStringLiteral("desabilitado/cinza-botao"));
    esconde();
    q.Cancel();
}

// The list's reload after instalments, as a confirmed close with gerou_parcela runs it.
TEST_F(DetalheTest, AfterInstalmentsTheListReloadsOnOpenTitlesByNumber)
{
    // Here the real list screen is built and makes its own detail form, so the callback called
    // below is the list's and not the recording one of the fixture.
    auto* lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(nullptr);
    TF_Titulo_Receber_Novo_Detalhe* detalhe = lista->Detalhe();
    ASSERT_TRUE(detalhe);
    EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe, detalhe);
    // The filters are set away from what the reload needs, so the checks below prove that it sets
    // them itself.
    lista->CheckBox2->SetChecked(true);
    lista->CheckBox3->SetChecked(true);
    lista->ComboBox1->SetItemIndex(3);
    // Called by hand so that the case does not rest on SetItemIndex raising the change event.
    lista->ComboBox1Change(lista->ComboBox1);
    detalhe->Lista().PesquisaAbertos(QStringLiteral("DET-06"));
    EXPECT_TRUE(lista->CheckBox1->Checked());
    EXPECT_FALSE(lista->CheckBox2->Checked());
    EXPECT_FALSE(lista->CheckBox3->Checked());
    EXPECT_EQ(lista->ComboBox1->Text(), QStringLiteral("Numero Titulo"));
    EXPECT_EQ(lista->ComboBox2->Text(), QStringLiteral("Contendo"));
    EXPECT_EQ(lista->Word_Search->Text(), QStringLiteral("DET-06"));
    ASSERT_TRUE(lista->Q_Titulo_Receber->Active());
    int abertos = 0;
    for (lista->Q_Titulo_Receber->First(); !lista->Q_Titulo_Receber->Eof(); lista->Q_Titulo_Receber->Next()) {
        EXPECT_TRUE(lista->Q_Titulo_Receber->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString().contains(QLatin1String("DET-06")));
        EXPECT_TRUE(lista->Q_Titulo_Receber->FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull());
        ++abertos;
    }
    // An empty result would skip the loop and its checks, so at least one title must have been
    // found.
    EXPECT_GT(abertos, 0);
    // The list releases its detail form, whose global pointer must be null afterwards.
    delete lista;
    EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe, nullptr);
}



// "Adiciona" of the observations tab names the title: a title being typed is stored first and
// stays in edit; in the wizard's returns mode its transaction stores both at the end.
TEST_F(DetalheTest, AddingAnObservationStoresATitleBeingTypedFirst)
{
    for (const bool devolucao : {false, true}) {
        SCOPED_TRACE(devolucao);
        novo();
        mostra();
        preencheNovo(devolucao ? QStringLiteral("DET OBS 2") : QStringLiteral("DET OBS 1"));
        const double chave = campo("CHAVE")->AsFloat();
        // The flag is set just around the click, so the showing before it and the clean-up after
        // it run in the ordinary mode.
        F->Assistente()->titulo_devolucao = devolucao;
        F->b_add_pagar->Click();
        F->Assistente()->titulo_devolucao = false;
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(chave)),
                  devolucao ? 0 : 1);
        // Ordinarily the title is stored at once and goes on in edit. In the returns mode it stays
        // an unsaved insert, and the count above is 0.
        EXPECT_EQ(q.State(), devolucao ? db::dsInsert : db::dsEdit);
        EXPECT_EQ(F->Q_Observacao->State(), db::dsInsert);
        // The observation must carry the key of the title in both modes, even when that title is
        // not yet in the database.
        EXPECT_EQ(F->Q_Observacao->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat(), chave);
        // The observation is dropped before the title whose key it carries, and both before the
        // next pass starts a new title on the same form.
        F->Q_Observacao->Cancel();
        q.Cancel();
        esconde();
    }
}

} // namespace
} // namespace quira::test
