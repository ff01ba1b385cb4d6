// The instruction record screen, the observation viewer, the follow-up record and the keys of the
// collection instruction screen's detail dialog in real modal message loops on a private X
// display, over the demo database with both clocks at 10/03/2025 09:00. The user's part runs from
// queued events, one scripted step each time a modal form is in front.

#include "module/foundation/C_PesquisaGlobal.h"
#include "module/receivables/InstrucaoCobranca.h"
#include "module/receivables/U_Acompanhamento_Titulo_Receber.h"
#include "module/receivables/U_Instrucao_Titulo.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "platform/base/Clock.h"
#include "platform/db/MemoryDataset.h"
#include "platform/db/UpdateSql.h"
#include "tests/module/receivables/InstrucaoTestSupport.h"
#include "tests/platform/ui/DisplayTestSupport.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalUser.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <deque>
#include <functional>

namespace quira::test {
namespace {

// Evaluated during static initialization, before main and so before any fixture is built. Each
// test asserts it first, so a run without the display fails there with a plain cause.
const bool onDisplay = RequestDisplay();

// The steps in order, one on each modal form in front (the screen tests' modal driver).
class Passos {
public:
    // Needs at least one step, since the callback takes the front of the queue without checking.
    // The callback returns true once the queue is empty, that is, after the last step has run.
    explicit Passos(std::deque<std::function<void(ui::TForm&)>> passos)
        : passos_(std::move(passos)), usuario_([this](ui::TForm& frente) {
              // The step is moved out and removed before it runs, so if it opens another modal
              // form, that form meets the next step and not this one again.
              auto passo = std::move(passos_.front());
              passos_.pop_front();
              passo(frente);
              return passos_.empty();
          })
    {
    }
    // Zero after the modal call returns shows that each scripted step found a form; without this
    // check, assertions inside a step that never ran would go unnoticed.
    size_t restantes() const { return passos_.size(); }

private:
    // Declared before usuario_, whose callback uses it: the queue is built first and destroyed
    // last.
    std::deque<std::function<void(ui::TForm&)>> passos_;
    Usuario usuario_;
};

// Both clocks pinned, an error reaching the application's handler fails the test.
class TelaReceber : public ui::test::DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        // A skip in the base SetUp only returns from that function, so each level has to test for
        // it before going on.
        if (IsSkipped())
            return;
        Clock::setFixed(Agora);
        // An exception thrown inside a modal loop's event does not unwind to the test body, so it
        // is caught here and reported as a failure.
        ui::Application().OnException = [](QObject*, const std::exception& e) { ADD_FAILURE() << e.what(); };
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a skipped SetUp, so these resets must also work
        // when nothing was set.
        ui::Application().OnException = nullptr;
        Clock::reset();
        DisplayTest::TearDown();
    }

    Sessao sessao;
    ui::TScopedDialogs dialogos;
};

// Plays the part of the title screen around the instruction record screen: it owns the instruction
// query, supplies the defaults of a new row and holds the title row. A test calls abre to choose
// the title, puts tituloTela in insert or edit state, then calls NovoRegistro or AlteraRegistro on
// F, which blocks while the scripted steps act on the form.
class InstrucaoTelas : public TelaReceber {
protected:
    void SetUp() override
    {
        TelaReceber::SetUp();
        if (IsSkipped())
            return;
        // The lookup form is reached through a global pointer, so it has to exist before F3 is
        // pressed in the code box.
        ui::Application().CreateForm(F_PesquisaGlobal);
        receivables::ConfiguraQ_Instrucao(Q_Instrucao, Upd_Instrucao);
        // The instructions tab's defaults of a new row.
        Q_Instrucao.AfterInsert = [this](db::Dataset& q) {
            q.FieldByName(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"))->SetAsFloat(ProximoSequencial(QStringLiteral("quira_fin.sq_instrucao_titulo")));
            // titulo is read when the row is inserted, not when the handler is set, so the new row
            // belongs to the title last given to abre.
            q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetAsFloat(titulo);
            q.FieldByName(QStringLiteral("USUARIO"))->SetAsInteger(CodigoUsuarioBanco());
            // The default carries the server's time, 09:00 here; the test on a new title relies on
            // the record screen removing it.
            q.FieldByName(QStringLiteral("DATA"))->SetAsDateTime(DataServidor());
            q.FieldByName(QStringLiteral("DATA_CRIACAO"))->SetAsDateTime(DataServidor());
        };
        tituloTela.AddField(QStringLiteral("CHAVE"), db::FieldType::Integer);
        tituloTela.CreateDataSet();
        // One posted row leaves the dataset in browse state; each test then moves it to insert or
        // edit, the state on which the date of a new instruction depends.
        tituloTela.Append();
        tituloTela.FieldByName(QStringLiteral("CHAVE"))->SetAsInteger(7);
        tituloTela.Post();
        F = ui::TForm::Create<TF_Titulo_Receber_Novo_Detalhe_Instrucao>(&ui::Application());
        F->TituloMainTable = &tituloTela;
    }
    void TearDown() override
    {
        TelaReceber::TearDown();
        // The pointer is global and outlives the fixture; clearing it keeps the next test from
        // finding this test's form.
        F_PesquisaGlobal = nullptr;
    }
    // Sets titulo along with the query's parameter, so the rows listed and the rows inserted
    // belong to the same title. The query is closed first because the new parameter takes effect
    // on opening.
    void abre(double chaveTitulo)
    {
        titulo = chaveTitulo;
        Q_Instrucao.Close();
        Q_Instrucao.ParamByName(QStringLiteral("SEQUENCIAL")).SetAsFloat(chaveTitulo);
        Q_Instrucao.Open();
    }
    db::Field* campo(const char* nome) { return Q_Instrucao.FieldByName(QLatin1String(nome)); }
    // Reads the stored row, not the dataset, and joins its columns into one string so that a
    // single comparison notices a change in any of them. NVL shows a missing remessa or retorno
    // number as '-'.
    QString linha(double chave)
    {
        return sessao.texto(QStringLiteral("SELECT CODIGO_INSTRUCAO_COBRANCA || '|' || SEQUENCIAL_TITULO_RECEBER || '|' || "
                                           "TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS') || '|' || USUARIO || '|' || COMPLEMENTO || '|' || "
                                           "OBSERVACAO || '|' || TO_CHAR(DATA_CRIACAO, 'DD/MM/YYYY HH24:MI:SS') || '|' || "
                                           "NVL(TO_CHAR(SEQUENCIAL_REMESSA), '-') || '|' || NVL(TO_CHAR(SEQUENCIAL_RETORNO), '-') "
                                           "FROM QUIRA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = %1")
                                .arg(chave));
    }
    // Leaves the code box for the complement box, as the user's Tab does.
    void saiDoCodigo(const QString& codigo)
    {
        // The box must hold the focus first, or moving to the complement would not count as
        // leaving it. When the code is refused, the focus ends up back here and not in DBEdit2.
        F->DBEdit1->SetFocus();
        F->DBEdit1->SetText(codigo);
        F->DBEdit2->SetFocus();
    }
    // Names come in the fixed order of this list, whatever the tab order, so expected lists must
    // be written in the same order.
    QStringList habilitados()
    {
        QStringList l;
        for (ui::TControl* c : std::initializer_list<ui::TControl*>{F->DBDateEdit1, F->DBEdit1, F->b_instrucao, F->DBText3,
                                                                    F->DBEdit2, F->DBMemo1})
            if (c->Enabled())
                l << c->Name();
        return l;
    }

    db::Query Q_Instrucao;
    db::UpdateSql Upd_Instrucao;
    db::MemoryDataset tituloTela;   // the record screen's title row
    double titulo = 0;
    TF_Titulo_Receber_Novo_Detalhe_Instrucao* F = nullptr;
};

TEST_F(InstrucaoTelas, AnExistingInstructionOpensWithOnlyTheObservationEditableAndItsSaveChangesTheObservationAlone)
{
    ASSERT_TRUE(onDisplay);
    ui::test::Watchdog watchdog;
    abre(1);
    // Row 2 is one of title 1's instructions; AlteraRegistro works on the query's current row.
    ASSERT_TRUE(Q_Instrucao.Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), 2));
    tituloTela.Edit();
    const QString antes = linha(2);
    QStringList vistos;
    // The step runs while AlteraRegistro below is blocked in the form's modal loop, so what it
    // sees is kept in locals and checked afterwards.
    Passos u({[&](ui::TForm& frente) {
        ASSERT_EQ(&frente, F);
        EXPECT_EQ(frente.Caption(), QStringLiteral("Detalhes Instrução"));
        vistos = habilitados();
        campo("OBSERVACAO")->SetAsString(QStringLiteral("Abatimento confirmado pelo banco"));
        F->B_Grava->click();
    }});
    F->AlteraRegistro(&Q_Instrucao);
    EXPECT_EQ(u.restantes(), 0u);
    EXPECT_EQ(vistos, QStringList{QStringLiteral("DBMemo1")});
    // The expected row is the old one with just the observation replaced, so a change to any other
    // column fails here.
    EXPECT_EQ(linha(2), QString(antes).replace(QStringLiteral("Abatimento acordado por telefone"),
                                                QStringLiteral("Abatimento confirmado pelo banco")));
    // If the old text were not in the row, the replace would change nothing and the check above
    // would pass on an unsaved row; this rules that out.
    EXPECT_NE(linha(2), antes);
}

TEST_F(InstrucaoTelas, ANewInstructionOnANewTitleTakesTheServersDateWithoutTimeInALockedBox)
{
    ASSERT_TRUE(onDisplay);
    ui::test::Watchdog watchdog;
    abre(7);
    tituloTela.Append();   // the title itself is being inserted
    QDateTime data;
    QStringList vistos;
    QString foco;
    Passos u({[&](ui::TForm&) {
                   // Read before the step changes anything: it is the date the screen itself set
                   // on opening.
                   data = campo("DATA")->AsDateTime();
                   vistos = habilitados();
                   foco = F->ActiveControl() ? F->ActiveControl()->Name() : QString();
                   saiDoCodigo(QStringLiteral("9"));
                   campo("COMPLEMENTO")->SetAsString(QStringLiteral("5"));
                   campo("OBSERVACAO")->SetAsString(QStringLiteral("Protestar em cinco dias"));
                   F->B_Grava->click();
               }});
    F->NovoRegistro(&Q_Instrucao);
    EXPECT_EQ(u.restantes(), 0u);
    // Compared as the field reads it, whatever the zone.
    EXPECT_EQ(data.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), QStringLiteral("10/03/2025 00:00:00"));
    // Of the six controls only DBDateEdit1 is missing, which is the locked date box.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("DBEdit1"), QStringLiteral("b_instrucao"), QStringLiteral("DBText3"),
                                   QStringLiteral("DBEdit2"), QStringLiteral("DBMemo1")}));
    EXPECT_EQ(foco, QStringLiteral("DBEdit1"));
    // USUARIO_CRIACAO is not among the defaults set by the fixture, so its value shows that the
    // save path fills it.
    EXPECT_EQ(sessao.texto(QStringLiteral("SELECT TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS') || '|' || COMPLEMENTO || '|' || USUARIO_CRIACAO "
                                          "FROM QUIRA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = 7")),
              QStringLiteral("10/03/2025 00:00:00|5|QUIRA"));
}

TEST_F(InstrucaoTelas, OnAnEditedTitleTheDateBoxIsLockedWithTheRowsDate)
{
    ASSERT_TRUE(onDisplay);
    ui::test::Watchdog watchdog;
    abre(7);
    // The one difference from the new title's case is the title's state: in edit the row keeps the
    // server's 09:00 instead of midnight.
    tituloTela.Edit();
    QDateTime data;
    // Starts as true so that a step that never ran cannot satisfy the EXPECT_FALSE.
    bool dataHabilitada = true;
    // Leaving with an unsaved new row asks first; No discards it, and the count of 0 at the end
    // confirms that.
    dialogos->ExpectMessage(ui::mtConfirmation, QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
    Passos u({[&](ui::TForm&) {
        data = campo("DATA")->AsDateTime();
        dataHabilitada = F->DBDateEdit1->Enabled();
        F->B_Sair->click();
    }});
    F->NovoRegistro(&Q_Instrucao);
    EXPECT_EQ(u.restantes(), 0u);
    EXPECT_EQ(data.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), QStringLiteral("10/03/2025 09:00:00"));
    EXPECT_FALSE(dataHabilitada);
    EXPECT_EQ(sessao.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = 7")), 0);
}

TEST_F(InstrucaoTelas, TheCodeBoxChecksTheCodeSetsTheComplementAndOffersOnlyCodesTheUserMayGive)
{
    ASSERT_TRUE(onDisplay);
    ui::test::Watchdog watchdog;
    abre(7);
    tituloTela.Edit();
    QString focoAposOculto, codigoAposOculto, mascara, descricao, complementoAposLimpar, focoNoNovo;
    QStringList oferecidos;
    QString descricaoEscolhida, complementoEscolhido;
    bool complementoSomenteLeitura = false;
    // The focus matters at the moment of saving, and the new button moves on to another row
    // afterwards, so it is captured as the row is posted.
    Q_Instrucao.BeforePost = [&](db::Dataset&) { focoNoNovo = F->ActiveControl() ? F->ActiveControl()->Name() : QString(); };
    // Two dialogs in this order: the refusal of code 7 in the first step, and the question about
    // the second, unsaved row when the last step leaves.
    dialogos->ExpectMessage(ui::mtError, QStringLiteral("A instrução de cobrança informada não é válida."), ui::mrOk);
    dialogos->ExpectMessage(ui::mtConfirmation, QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
    Passos u({
        [&](ui::TForm&) {
            // A code the title screen does not offer: refused, focus back, the code kept.
            saiDoCodigo(QStringLiteral("7"));
            focoAposOculto = F->ActiveControl() ? F->ActiveControl()->Name() : QString();
            codigoAposOculto = campo("CODIGO_INSTRUCAO_COBRANCA")->AsString();
            // A date code: its mask and its description.
            saiDoCodigo(QStringLiteral("2"));
            mascara = F->DBEdit2->EditMask();
            descricao = campo("DESCRICAO")->AsString();
            // Gives the complement a value, so that finding it empty after the code is cleared
            // means something.
            campo("COMPLEMENTO")->SetAsString(QStringLiteral("15/04/2030"));
            // Clearing the code empties the complement.
            saiDoCodigo(QString());
            complementoAposLimpar = campo("COMPLEMENTO")->AsString();
            // F3 opens the lookup.
            F->DBEdit1->SetFocus();
            PressKey(ui::test::FocusTarget(F), Qt::Key_F3);
        },
        [&](ui::TForm& frente) {
            // The lookup runs in its own modal loop in front of the record screen, so it uses up a
            // step of its own.
            ASSERT_EQ(&frente, F_PesquisaGlobal);
            db::Query& lista = *F_PesquisaGlobal->Query;
            for (lista.First(); !lista.Eof(); lista.Next())
                oferecidos << lista.FieldByName(QStringLiteral("Código"))->AsString();
            // Code 6 takes no typed complement: the screen fills in "." and makes the field
            // read-only, as the next step checks.
            ASSERT_TRUE(lista.Locate(QStringLiteral("Código"), 6));
            F_PesquisaGlobal->B_OK->click();
        },
        [&](ui::TForm& frente) {
            ASSERT_EQ(&frente, F);
            descricaoEscolhida = campo("DESCRICAO")->AsString();
            complementoEscolhido = campo("COMPLEMENTO")->AsString();
            complementoSomenteLeitura = campo("COMPLEMENTO")->ReadOnly();
            // The new button focuses the code box before it saves.
            F->DBMemo1->SetFocus();
            // Saves the row with code 6 and starts another one, which is why a further step has to
            // leave the form.
            F->B_Novo->click();
        },
        [&](ui::TForm&) { F->B_Sair->click(); },
    });
    F->NovoRegistro(&Q_Instrucao);
    EXPECT_EQ(u.restantes(), 0u);
    EXPECT_EQ(focoAposOculto, QStringLiteral("DBEdit1"));
    EXPECT_EQ(codigoAposOculto, QStringLiteral("7"));
    EXPECT_EQ(mascara, QStringLiteral("99/99/0000"));
    EXPECT_EQ(descricao, QStringLiteral("Prorrogar Vencimento"));
    EXPECT_TRUE(complementoAposLimpar.isEmpty()) << complementoAposLimpar.toStdString();
    // Codes 1 to 9 without 7, the same code the box refused when it was typed.
    QStringList esperados{"1", "2", "3", "4", "5", "6", "8", "9"};
    // The lookup's own order is not under test; sorting as text matches numeric order because each
    // code has one digit.
    std::sort(oferecidos.begin(), oferecidos.end());
    EXPECT_EQ(oferecidos, esperados);
    EXPECT_EQ(descricaoEscolhida, QStringLiteral("Pedido de Baixa"));
    EXPECT_EQ(complementoEscolhido, QStringLiteral("."));
    EXPECT_TRUE(complementoSomenteLeitura);
    EXPECT_EQ(focoNoNovo, QStringLiteral("DBEdit1"));
    // Code and complement come from the stored row and the description from its own table, so this
    // proves the choice made in the lookup was saved.
    EXPECT_EQ(sessao.texto(QStringLiteral("SELECT IT.CODIGO_INSTRUCAO_COBRANCA || '|' || IT.COMPLEMENTO || '|' || IC.DESCRICAO "
                                          "FROM QUIRA_FIN.INSTRUCAO_TITULO IT JOIN QUIRA_FIN.INSTRUCAO_COBRANCA IC "
                                          "ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA WHERE IT.SEQUENCIAL_TITULO_RECEBER = 7")),
              QStringLiteral("6|.|Pedido de Baixa"));
}

TEST_F(InstrucaoTelas, TheObservationViewerShowsAScrollBarFrom501CharactersAndSairCloses)
{
    ASSERT_TRUE(onDisplay);
    ui::test::Watchdog watchdog;
    abre(4);
    db::DataSource fonte;
    fonte.SetDataSet(&Q_Instrucao);
    QList<Qt::ScrollBarPolicy> barras;
    // Both sides of the limit, with two line breaks in each text: 498 + 2 = 500 and 499 + 2 = 501.
    // Ignoring the breaks would count 499 in the second and show no bar; counting each as two
    // would make the first 502 and show one.
    for (int tamanho : {500, 501}) {
        Q_Instrucao.Edit();
        // Line breaks count as the characters they are stored as.
        campo("OBSERVACAO")->SetAsString(QString(tamanho - 2, u'x') + QStringLiteral("\n\n"));
        auto* viewer = new TF_Titulo_Receber_Novo_Observacao_Instrucao(&ui::Application(), &fonte);
        viewer->DBMemo1->SetReadOnly(true);
        Passos u({[&](ui::TForm& frente) {
            ASSERT_EQ(&frente, viewer);
            barras << viewer->DBMemo1->verticalScrollBarPolicy();
            EXPECT_EQ(viewer->B_OK->Caption(), QStringLiteral("&Sair"));
            EXPECT_FALSE(viewer->B_Cancela->Visible());
            EXPECT_EQ(viewer->Caption(), QStringLiteral("Observação Instrução"));
            viewer->B_OK->click();
        }});
        viewer->ShowModal();
        EXPECT_EQ(u.restantes(), 0u);
        EXPECT_FALSE(viewer->isVisible());
        // The viewer is bound to the query through fonte, so it goes before the edit is cancelled
        // and before fonte leaves scope.
        delete viewer;
        // Drops the test text, so the second pass starts from the stored row and nothing reaches
        // the table.
        Q_Instrucao.Cancel();
    }
    EXPECT_EQ(barras, (QList<Qt::ScrollBarPolicy>{Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn}));
}

// The collection instruction screen's detail dialog in its own modal loop: Esc cancels and Insert
// accepts what was typed, each only while its button is enabled.
TEST_F(TelaReceber, TheDetailDialogsInsertAndEscFollowItsButtons)
{
    ASSERT_TRUE(onDisplay);
    ui::test::Watchdog watchdog;
    ui::Application().CreateForm(F_Instrucao_Titulo);
    TF_Instrucao_Titulo* tela = F_Instrucao_Titulo;
    tela->Show();
    tela->Edit_Instrucao->SetText(QStringLiteral("9"));
    // The exit handler is called directly, as the text was set without the focus ever entering the
    // box.
    tela->Edit_InstrucaoExit(tela->Edit_Instrucao);
    tela->ComboBox1->SetItemIndex(tela->ComboBox1->Items().indexOf(QStringLiteral("Favorecido")));
    tela->B_Pesquisa->Click();
    // Adding needs a title in the list; without one no dialog would open and the steps would never
    // run.
    ASSERT_GE(tela->Q_Titulo->RecordCount(), 1);
    // Keys go to whatever holds the focus inside the given form, as real typing would, so the
    // dialog's own key handling is exercised.
    const auto tecla = [](ui::TForm& f, int k, const QString& texto = {}) { PressKey(ui::test::FocusTarget(&f), k, Qt::NoModifier, texto); };
    QString foco;
    bool abertoSemOK = false, abertoSemCancela = false;
    Passos u({
        [&](ui::TForm& f) {
            ASSERT_EQ(&f, F_Instrucao_Titulo_Detalhe);
            tecla(f, Qt::Key_Escape);
        },
        [&](ui::TForm& f) {
            auto& d = static_cast<TF_Instrucao_Titulo_Detalhe&>(f);
            foco = d.ActiveControl() ? d.ActiveControl()->Name() : QString();
            // The box opens with a proposed text; emptying it makes the complement exactly the
            // typed 5.
            d.DBEdit1->SetText(QString());
            tecla(d, Qt::Key_5, QStringLiteral("5"));
            // With OK disabled, Insert must leave the dialog open; the same is then tried with Esc
            // and a disabled Cancel. Both buttons are enabled again before the Insert that is
            // meant to close it.
            d.B_OK->SetEnabled(false);
            tecla(d, Qt::Key_Insert);
            abertoSemOK = d.isVisible();
            d.B_Cancela->SetEnabled(false);
            tecla(d, Qt::Key_Escape);
            abertoSemCancela = d.isVisible();
            d.B_OK->SetEnabled(true);
            d.B_Cancela->SetEnabled(true);
            tecla(d, Qt::Key_Insert);
        },
    });
    // Meets the first step, which presses Esc: no instruction is added and the total stays at
    // 0,00. The second click further down meets the other step.
    tela->b_adiciona->Click();
    EXPECT_TRUE(tela->Q_Instrucao->IsEmpty());
    EXPECT_EQ(tela->Label6->Caption(), QStringLiteral("0,00"));
    tela->b_adiciona->Click();
    EXPECT_EQ(u.restantes(), 0u);
    EXPECT_EQ(foco, QStringLiteral("DBEdit1"));
    EXPECT_TRUE(abertoSemOK);
    EXPECT_TRUE(abertoSemCancela);
    ASSERT_EQ(tela->Q_Instrucao->RecordCount(), 1);
    EXPECT_EQ(tela->Q_Instrucao->FieldByName(QStringLiteral("COMPLEMENTO"))->AsString(), QStringLiteral("5"));
    EXPECT_FALSE(F_Instrucao_Titulo_Detalhe->isVisible());
    tela->Free();
}

// ---------------------------------------------------------------------------------------------

class AcompanhamentoTela : public TelaReceber {
protected:
    void SetUp() override
    {
        TelaReceber::SetUp();
        if (IsSkipped())
            return;
        // Only the comment and the next date are written. The OLD_ prefix binds the key as it was
        // when the row was read.
        Upd_Comentario.ModifySQL().Assign({
            QStringLiteral("UPDATE QUIRA_FIN.COMENTARIO_TITULO_RECEBER SET COMENTARIO = :COMENTARIO,"),
            QStringLiteral("       DATA_PROX_OCORRENCIA = :DATA_PROX_OCORRENCIA"),
            QStringLiteral(" WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER"),
        });
        Q_Comentario.SetDatabaseName(DataBaseName);
        Q_Comentario.SQL().Assign({QStringLiteral("SELECT * FROM QUIRA_FIN.COMENTARIO_TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1 "
                                                  "ORDER BY ID_COMENTARIO_TITULO_RECEBER")});
        // With cached updates an edited row is written by the statement in Upd_Comentario when the
        // updates are applied, not by the post itself.
        Q_Comentario.SetCachedUpdates(true);
        Q_Comentario.SetUpdateObject(&Upd_Comentario);
        Q_Comentario.Open();
        F = ui::TForm::Create<TF_Acompanhamento_Titulo_Receber>(&ui::Application());
    }
    struct Visto {
        bool marcado;
        bool habilitada;
        ui::TColor cor;
        // QList's comparison needs this; the defaulted form compares all three members.
        bool operator==(const Visto&) const = default;
    };
    // Aggregate initialization: the values must stay in the order in which Visto declares its
    // members.
    Visto visto() const
    {
        return {F->cbProxAcompanhamento->Checked(), F->DBEDATA_PROX_OCORRENCIA->Enabled(), F->DBEDATA_PROX_OCORRENCIA->Color()};
    }

    db::Query Q_Comentario;
    db::UpdateSql Upd_Comentario;
    TF_Acompanhamento_Titulo_Receber* F = nullptr;
};

TEST_F(AcompanhamentoTela, TheBoxFollowsTheNextDateAndUntickingKeepsTheStoredDate)
{
    ASSERT_TRUE(onDisplay);
    ui::test::Watchdog watchdog;
    QList<Visto> vistos;
    // Comment 1 has no next date; ticking opens the date box.
    Passos sem({[&](ui::TForm& frente) {
        ASSERT_EQ(&frente, F);
        EXPECT_EQ(frente.Caption(), QStringLiteral("Acompanhamento de Cobrança"));
        EXPECT_EQ(F->DBRichEdit1->ClassName(), QStringLiteral("TDBRichEdit"));
        vistos << visto();
        F->cbProxAcompanhamento->click();
        vistos << visto();
        // No dialog is scripted, so ticking the box and leaving must not raise the question about
        // changed data.
        F->B_Sair->click();
    }});
    // The query is ordered by comment number and still on its first row, which is comment 1.
    F->AlteraRegistro(&Q_Comentario);
    EXPECT_EQ(sem.restantes(), 0u);
    EXPECT_EQ(vistos, (QList<Visto>{{false, false, ui::clBtnFace}, {true, true, ui::clWindow}}));

    // Comment 2 follows up on 15/03/2025: unticked and saved, the date stays.
    vistos.clear();
    ASSERT_TRUE(Q_Comentario.Locate(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"), 2));
    Passos com({[&](ui::TForm&) {
        vistos << visto();
        F->cbProxAcompanhamento->click();
        vistos << visto();
        // Gives the save something to write; the new comment in the table proves that it took
        // place, and so that the date was kept by a real save.
        Q_Comentario.FieldByName(QStringLiteral("COMENTARIO"))->SetAsString(QStringLiteral("Pagamento prometido para sexta."));
        F->B_Grava->click();
    }});
    F->AlteraRegistro(&Q_Comentario);
    EXPECT_EQ(com.restantes(), 0u);
    EXPECT_EQ(vistos, (QList<Visto>{{true, true, ui::clWindow}, {false, false, ui::clBtnFace}}));
    // Read from the table, since the screen's box is unticked and locked by now and says nothing
    // about the stored date.
    EXPECT_EQ(sessao.texto(QStringLiteral("SELECT TO_CHAR(DATA_PROX_OCORRENCIA, 'DD/MM/YYYY') || '|' || COMENTARIO "
                                          "FROM QUIRA_FIN.COMENTARIO_TITULO_RECEBER WHERE ID_COMENTARIO_TITULO_RECEBER = 2")),
              QStringLiteral("15/03/2025|Pagamento prometido para sexta."));
}

} // namespace
} // namespace quira::test
