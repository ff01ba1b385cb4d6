// The list's "Boleto" batch over the demo's titles of company 1 (database/demo/titulos_receber_boleto_tela.sql
// and titulos_receber_lote.sql), both clocks at 20/12/2026 10:00: the marks and the question, the
// print dialog shown once and the stored boletos opened after it, the refusals and failures kept
// per title, the divergence report and the clean-up. The print dialog and the report preview are
// worked by the modal driver; the desktop's programs are replaced.

#include "module/boleto/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "module/forms/U_Preview.h"
#include "module/foundation/Shell.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/grid/CxGrid.h"
#include "tests/module/boleto/EmissaoFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

using namespace quira;
using receivables::TF_Titulo_Receber_Novo_Detalhe;

namespace {

const QString kSomenteCobranca = QStringLiteral("Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!");
const QString kLiquidado = QStringLiteral("Não é permitido gerar boleto de títulos liquidados!");

class LoteLista : public test::EmissaoFixture {
protected:
    void SetUp() override
    {
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        configuracao_ = qgetenv("QUIRA_SETTINGS");
        qputenv("QUIRA_SETTINGS", (test::makeTempDir() + QStringLiteral("/none.conf")).toUtf8());
        qputenv("QUIRA_CIPHER_KEY", QStringLiteral("Chave de teste do selo: quarenta e sete letras.").toUtf8());
        const QDateTime agora = makeDateTime(QDate(2026, 12, 20), QTime(10, 0));
        banco.setServerNow(agora);
        Clock::setFixed(agora);
        iniciaAnterior_ = SetIniciaPrograma([this](const QString& programa, const QStringList& argumentos) {
            iniciados << programa + u' ' + QFileInfo(argumentos.value(argumentos.size() - 1)).fileName();
            return true;
        });
        ui::Application().SetModalDriver([](ui::TForm& f) {
            ADD_FAILURE() << "modal form not expected: " << f.objectName().toStdString();
            f.SetModalResult(ui::mrCancel);
        });
        lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(&ui::Application());
        F_Titulo_Receber_Novo = lista;
        F = lista->Detalhe();
        db::Query& q = *lista->Q_Titulo_Receber;
        q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(1);
        q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(0);
        for (const char* s : {"ABERTO", "LIQUIDADO", "VENCIDO"})
            q.ParamByName(QLatin1String(s)).SetAsString(QStringLiteral("S"));
        q.Open();
    }
    void TearDown() override
    {
        if (lista) {
            db::Query* q = lista->Q_Titulo_Receber;
            if (q->Active() && q->State() != db::dsBrowse)
                q->Cancel();
            lista->Free();
        }
        F_Titulo_Receber_Novo = nullptr;
        dialogos->Verify();
        ui::Application().SetModalDriver({});
        qunsetenv("QUIRA_CIPHER_KEY");
        qputenv("QUIRA_SETTINGS", configuracao_);
        SetIniciaPrograma(iniciaAnterior_);
        Clock::reset();
        ui::SetScriptFailureHandler({});
    }

    void marca(std::initializer_list<int> titulos)
    {
        db::Query& q = *lista->Q_Titulo_Receber;
        for (int t : titulos) {
            ASSERT_TRUE(q.Locate(QStringLiteral("CHAVE"), t)) << t;
            lista->Estado.vSelecao = true;
            q.Edit();
            q.FieldByName(QStringLiteral("CHECK"))->SetValue(1);
            q.Post();
        }
    }
    // The marked titles in the grid's order, which the batch walks.
    QList<int> ordem(std::initializer_list<int> titulos)
    {
        QList<int> r;
        for (int linha = 0; linha < lista->view_TituloReceber->RowCount(); ++linha) {
            const int t = lista->view_TituloReceber->Rows(linha).Value(QStringLiteral("CHAVE")).toInt();
            if (std::find(titulos.begin(), titulos.end(), t) != titulos.end())
                r << t;
        }
        return r;
    }
    QStringList falhas(int titulo)
    {
        return linhas(QStringLiteral("SELECT MENSAGEM FROM QUIRA_FIN.TITULO_RECEB_INCONSISTENCIA WHERE SEQUENCIAL_TITULO_RECEBER = %1 "
                                     "ORDER BY ID_TITULO_RECEB_INCONSISTENCIA")
                          .arg(titulo));
    }
    int todasFalhas() { return valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEB_INCONSISTENCIA")).toInt(); }
    // The database refuses every new failure row from now on.
    void recusaFalhas()
    {
        if (test::testDbEngine() == test::DbEngine::Postgres) {
            banco.sql().executeRaw(QStringLiteral("CREATE FUNCTION quira_fin.recusa_falha() RETURNS trigger LANGUAGE plpgsql AS"
                                                  " $$ BEGIN RAISE EXCEPTION 'falha recusada'; END $$"));
            banco.sql().executeRaw(QStringLiteral("CREATE TRIGGER recusa_falha BEFORE INSERT ON quira_fin.titulo_receb_inconsistencia "
                                                  "FOR EACH ROW EXECUTE FUNCTION quira_fin.recusa_falha()"));
        } else {
            banco.sql().executeRaw(QStringLiteral("CREATE TRIGGER RECUSA_FALHA BEFORE INSERT ON QUIRA_FIN__TITULO_RECEB_INCONSISTENCIA "
                                                  "BEGIN SELECT RAISE(ABORT, 'falha recusada'); END"));
        }
    }
    // The stored boleto of the title gets a file (the demo's rows have none).
    void comPdf(int titulo)
    {
        db::Query q;
        q.SetDatabase(&banco.dataBase());
        q.SQL().Assign({QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER_BOLETO SET BOLETO_IMPRESSO = :b, NOME_ARQUIVO = :n "
                                       "WHERE SEQUENCIAL_TITULO_RECEBER = :t")});
        q.ParamByName(QStringLiteral("b")).SetAsBlob(QByteArray("%PDF-1.4\n%%EOF\n"));
        q.ParamByName(QStringLiteral("n")).SetAsString(QStringLiteral("boleto_%1.pdf").arg(titulo));
        q.ParamByName(QStringLiteral("t")).SetAsInteger(titulo);
        q.ExecSQL();
    }
    // The batch confirmed as the user confirms it.
    void lote(const QString& pergunta = QStringLiteral("Confirma a geração dos boletos dos Títulos selecionados?"))
    {
        dialogos->ExpectMessage(ui::mtConfirmation, pergunta, ui::mrYes);
        lista->b_Boleto->Click();
    }
    // The print dialog: each title it is shown for, then `resposta` works it.
    void dialogoImpressao(const std::function<void(TF_Titulo_Receber_Novo_Detalhe_Boleto&)>& resposta)
    {
        ui::Application().SetModalDriver([this, resposta](ui::TForm& f) {
            if (dynamic_cast<TF_Preview*>(&f)) {
                ++relatorios;
                f.SetModalResult(ui::mrCancel);
                return;
            }
            auto& d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto&>(f);
            mostrados << int(d.SequencialTitulo);
            EXPECT_TRUE(d.ImpressaoBoletoPelaTelaTituloReceber);
            f.SetModalResult(ui::mrCancel);
            resposta(d);
        });
    }
    ui::grid::GridRow linhaDe(int titulo)
    {
        for (int linha = 0; linha < lista->view_TituloReceber->RowCount(); ++linha)
            if (lista->view_TituloReceber->Rows(linha).Value(QStringLiteral("CHAVE")).toInt() == titulo)
                return lista->view_TituloReceber->Rows(linha);
        ADD_FAILURE() << "no row of " << titulo;
        return lista->view_TituloReceber->Rows(0);
    }

    // The host's headless batch on the titles, its printouts kept in `pasta`; the list of the
    // fixture goes first, the job makes its own.
    int tarefa(const QStringList& titulos, const QString& pasta, QString& texto)
    {
        lista->Free();
        lista = nullptr;
        F_Titulo_Receber_Novo = nullptr;
        qputenv("QUIRA_BOLETO_FOLDER", pasta.toUtf8());
        QTextStream out(&texto);
        const int r = receivables::TarefaLoteBoletos(titulos, out);
        out.flush();
        qunsetenv("QUIRA_BOLETO_FOLDER");
        return r;
    }

    TF_Titulo_Receber_Novo* lista = nullptr;
    TF_Titulo_Receber_Novo_Detalhe* F = nullptr;
    QStringList iniciados;
    QList<int> mostrados;
    int relatorios = 0;

private:
    TIniciaPrograma iniciaAnterior_;
    QByteArray configuracao_;
};

} // namespace

TEST_F(LoteLista, WithoutMarksOnlyTheWarning)
{
    EXPECT_TRUE(lista->b_Boleto->Enabled());
    const int antes = todasFalhas();
    dialogos->ExpectMessage(ui::mtWarning, QStringLiteral("Nenhum título foi selecionado."), ui::mrOk);
    lista->b_Boleto->Click();
    EXPECT_EQ(todasFalhas(), antes);
    EXPECT_FALSE(lista->Q_Titulo_Receber->ControlsDisabled());
}

// One mark asks in the singular, two in the plural; No leaves everything as it was.
TEST_F(LoteLista, TheQuestionFollowsTheNumberOfMarks)
{
    const struct {
        std::initializer_list<int> titulos;
        const char* pergunta;
    } casos[] = {
        {{872}, "Confirma a geração do boleto do Título selecionado?"},
        {{872, 873}, "Confirma a geração dos boletos dos Títulos selecionados?"},
    };
    for (const auto& c : casos) {
        marca(c.titulos);
        dialogos->ExpectMessage(ui::mtConfirmation, QString::fromUtf8(c.pergunta), ui::mrNo);
        lista->b_Boleto->Click();
        dialogos->Verify();
        EXPECT_TRUE(falhas(872).isEmpty()) << c.pergunta;
        EXPECT_FALSE(lista->Q_Titulo_Receber->ControlsDisabled());
    }
}

// Three titles with boletos: the dialog for the first in the grid's order; its choice (view) opens
// the other two stored boletos.
TEST_F(LoteLista, TheDialogForTheFirstTitleAndTheStoredBoletosOfTheOthers)
{
    for (int t : {853, 854, 855})
        comPdf(t);
    marca({853, 854, 855});
    const QList<int> walk = ordem({853, 854, 855});
    ASSERT_EQ(walk.size(), 3);
    dialogoImpressao([&](TF_Titulo_Receber_Novo_Detalhe_Boleto& d) {
        // No new boleto pending: neither the date nor the justification can be changed.
        EXPECT_TRUE(d.edtDataBase->ReadOnly());
        lista->ImprimeVisualiza = QStringLiteral("V");
    });
    lote();
    EXPECT_EQ(mostrados, QList<int>{walk[0]});
    EXPECT_EQ(iniciados, (QStringList{QStringLiteral("xdg-open boleto_%1.pdf").arg(walk[1]), QStringLiteral("xdg-open boleto_%1.pdf").arg(walk[2])}));
    for (int t : walk)
        EXPECT_TRUE(falhas(t).isEmpty()) << t;
    EXPECT_EQ(relatorios, 0);
    EXPECT_FALSE(F->ImpressaoBoletoPelaTelaTituloReceber);
    EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe_Boleto, nullptr);
}

// A wallet title and a written-off one, both with boletos: one row each, the wallet title's older
// rows gone; after the batch the list reads them again with "Não" and the cell's button.
TEST_F(LoteLista, WalletAndWrittenOffTitlesAreRecordedAndShownNotIssued)
{
    lista->InsereInconsistencia(receivables::ChaveTituloReceber(872), receivables::MensagemInconsistencia(QStringLiteral("antiga 1")));
    lista->InsereInconsistencia(receivables::ChaveTituloReceber(872), receivables::MensagemInconsistencia(QStringLiteral("antiga 2")));
    lista->Q_Titulo_Receber->Close();
    lista->Q_Titulo_Receber->Open();
    marca({872, 873});
    lote();
    EXPECT_EQ(falhas(872), QStringList{kSomenteCobranca});
    EXPECT_EQ(falhas(873), QStringList{kLiquidado});
    for (int t : {872, 873}) {
        const ui::grid::GridRow linha = linhaDe(t);
        EXPECT_EQ(linha.AsString(QStringLiteral("GERADO")), QStringLiteral("Não")) << t;
        EXPECT_TRUE(lista->colGerado->HasCellButton(linha)) << t;
        // The marks went with the reading.
        EXPECT_NE(linha.AsString(QStringLiteral("CHECK")), QStringLiteral("1")) << t;
    }
    EXPECT_FALSE(lista->Q_Titulo_Receber->ControlsDisabled());
}

// A failure inside the print dialog is the title's; the next title gets the dialog, and the one
// after it the kept choice.
TEST_F(LoteLista, ATitleThatFailsKeepsTheErrorAndTheNextIsProcessed)
{
    for (int t : {853, 854, 855})
        comPdf(t);
    marca({853, 854, 855});
    const QList<int> walk = ordem({853, 854, 855});
    ASSERT_EQ(walk.size(), 3);
    dialogoImpressao([&](TF_Titulo_Receber_Novo_Detalhe_Boleto& d) {
        if (int(d.SequencialTitulo) == walk[0])
            throw Exception(QStringLiteral("Conta corrente sem carteira de cobrança"));
        lista->ImprimeVisualiza = QStringLiteral("I");
    });
    lote();
    EXPECT_EQ(mostrados, (QList<int>{walk[0], walk[1]}));
    EXPECT_EQ(falhas(walk[0]), QStringList{QStringLiteral("Conta corrente sem carteira de cobrança")});
    EXPECT_TRUE(falhas(walk[1]).isEmpty());
    EXPECT_TRUE(falhas(walk[2]).isEmpty());
    ASSERT_EQ(iniciados.size(), 1);
    EXPECT_TRUE(iniciados[0].endsWith(QStringLiteral("boleto_%1.pdf").arg(walk[2]))) << iniciados[0].toStdString();
    EXPECT_FALSE(iniciados[0].startsWith(QLatin1String("xdg-open"))) << iniciados[0].toStdString();
}

// A stored boleto without its file is not passed over as printed, and the failure says why.
TEST_F(LoteLista, AStoredBoletoThatCannotBeOpenedIsRecorded)
{
    marca({853, 854});
    const QList<int> walk = ordem({853, 854});
    ASSERT_EQ(walk.size(), 2);
    comPdf(walk[0]);
    dialogoImpressao([&](TF_Titulo_Receber_Novo_Detalhe_Boleto&) { lista->ImprimeVisualiza = QStringLiteral("I"); });
    lote();
    EXPECT_EQ(falhas(walk[1]), QStringList{QStringLiteral("Não foi possível imprimir o boleto gravado do título: o arquivo do boleto não foi encontrado!")});
    EXPECT_TRUE(iniciados.isEmpty());
}

// A title of an unapproved configuration brings the divergence report once, although the print
// dialog of a later title copies back that it found none: a title with a boleto (the dialog of the
// stored boletos), or a new one (the dialog of the new boletos, the stored one then opened).
TEST_F(LoteLista, AnUnapprovedTitleBringsTheDivergenceReportOnce)
{
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 1, SEQUENCIAL_CONTA_CORRENTE = 2 WHERE SEQUENCIAL_TITULO_RECEBER = 851"));
    comPdf(853);
    const struct {
        std::initializer_list<int> titulos;
        QList<int> dialogo;
        QStringList abertos;
    } casos[] = {
        {{851, 853}, {853}, {}},
        {{851, 857, 853}, {857}, {QStringLiteral("xdg-open boleto_853.pdf")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dialogo.value(0));
        mostrados.clear();
        iniciados.clear();
        relatorios = 0;
        lista->Q_Titulo_Receber->Close();
        lista->Q_Titulo_Receber->Open();
        marca(c.titulos);
        dialogoImpressao([&](TF_Titulo_Receber_Novo_Detalhe_Boleto&) {
            lista->ImprimeVisualiza = QStringLiteral("V");
            F->vErroHomologacao = false;
        });
        lote();
        EXPECT_EQ(mostrados, c.dialogo);
        EXPECT_EQ(iniciados, c.abertos);
        ASSERT_EQ(falhas(851).size(), 1);
        EXPECT_TRUE(falhas(851)[0].contains(QStringLiteral("Não está homologada"))) << falhas(851)[0].toStdString();
        EXPECT_EQ(relatorios, 1);
    }
}

// A failure of the new boletos' step reaches the caller after the clean-up.
TEST_F(LoteLista, AFailureOutsideTheTitlesLoopLeavesTheListUsable)
{
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, "
                           "SEQUENCIAL_MOVIMENTO_BANCARIO, MOEDA_RECEBIMENTO, CODIGO_TIPO_BAIXA, DATA, VALOR_BRUTO, VALOR_LIQUIDO, USUARIO) "
                           "VALUES (957, 857, 852, 1, 11, TO_DATE('15/12/2026', 'DD/MM/YYYY'), 10, 10, 'QUIRA')"));
    marca({857});
    dialogos->ExpectMessage(ui::mtConfirmation, QStringLiteral("Confirma a geração do boleto do Título selecionado?"), ui::mrYes);
    EXPECT_THROW(lista->b_BoletoClick(lista->b_Boleto), Exception);
    EXPECT_FALSE(F->ImpressaoBoletoPelaTelaTituloReceber);
    EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe_Boleto, nullptr);
    EXPECT_FALSE(lista->Q_Titulo_Receber->ControlsDisabled());
    EXPECT_TRUE(lista->Q_Titulo_Receber->Active());
}

// The database refuses the new failure row of a written-off title: its earlier rows stay with it
// (it does not turn "Sim"), and the batch stops with the database's error.
TEST_F(LoteLista, ARefusalTheDatabaseCannotRecordLeavesTheEarlierFailures)
{
    lista->InsereInconsistencia(receivables::ChaveTituloReceber(873), receivables::MensagemInconsistencia(QStringLiteral("antiga 873")));
    recusaFalhas();
    lista->Q_Titulo_Receber->Close();
    lista->Q_Titulo_Receber->Open();
    marca({873});
    dialogos->ExpectMessage(ui::mtConfirmation, QStringLiteral("Confirma a geração do boleto do Título selecionado?"), ui::mrYes);
    EXPECT_THROW(lista->b_BoletoClick(lista->b_Boleto), std::exception);
    EXPECT_EQ(falhas(873), QStringList{QStringLiteral("antiga 873")});
    EXPECT_EQ(linhaDe(873).AsString(QStringLiteral("GERADO")), QStringLiteral("Não"));
    EXPECT_FALSE(lista->Q_Titulo_Receber->ControlsDisabled());
}

// Each new title's printout has the same name: none replaces the one before it in the folder.
TEST_F(LoteLista, TheHeadlessBatchKeepsEveryNewTitlesPrintout)
{
    const QString pasta = test::makeTempDir() + QStringLiteral("/boletos");
    QString texto;
    EXPECT_EQ(tarefa({QStringLiteral("851"), QStringLiteral("857")}, pasta, texto), 0) << texto.toStdString();
    EXPECT_EQ(QDir(pasta).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Merge.pdf"), QStringLiteral("Merge_2.pdf")}))
        << texto.toStdString();
    for (const char* t : {"título 851: boleto emitido", "título 857: boleto emitido"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
}

// A batch stopped by an error (a new title with receipts) tells each title's state after the
// error: the one issued before it, the one that stopped it and the one never reached.
TEST_F(LoteLista, AHeadlessBatchStoppedByAnErrorTellsEachTitle)
{
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, "
                           "SEQUENCIAL_MOVIMENTO_BANCARIO, MOEDA_RECEBIMENTO, CODIGO_TIPO_BAIXA, DATA, VALOR_BRUTO, VALOR_LIQUIDO, USUARIO) "
                           "VALUES (957, 857, 852, 1, 11, TO_DATE('15/12/2026', 'DD/MM/YYYY'), 10, 10, 'QUIRA')"));
    QString texto;
    EXPECT_EQ(tarefa({QStringLiteral("851"), QStringLiteral("857"), QStringLiteral("872")}, test::makeTempDir(), texto), 2);
    const QStringList linhas = texto.split(u'\n', Qt::SkipEmptyParts);
    const qsizetype erro = linhas.indexOf(QRegularExpression(QStringLiteral(".*já possui histórico de recebimento.*")));
    ASSERT_GE(erro, 0) << texto.toStdString();
    EXPECT_EQ(linhas.mid(erro + 1), (QStringList{QStringLiteral("título 851: boleto emitido"), QStringLiteral("título 857: não processado"),
                                                 QStringLiteral("título 872: não processado")}))
        << texto.toStdString();
}

// Titles whose stored boletos were printed before the run stopped are told as issued, not as never
// reached (their boleto count does not grow when a stored one is printed).
TEST_F(LoteLista, AHeadlessBatchStoppedAfterPrintingStoredBoletosTellsThemIssued)
{
    for (int t : {853, 854})
        comPdf(t);
    const QList<int> walk = ordem({853, 854, 872});
    ASSERT_EQ(walk.last(), 872) << "the refused title must come last";
    recusaFalhas();
    QStringList args;
    for (int t : walk)
        args << QString::number(t);
    QString texto;
    EXPECT_EQ(tarefa(args, test::makeTempDir(), texto), 2);
    for (int t : {853, 854})
        EXPECT_TRUE(texto.contains(QStringLiteral("título %1: boleto emitido").arg(t))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("título 872: não processado"))) << texto.toStdString();
}

// The print dialog fails for a title with a stored boleto and the database refuses to record why:
// the title keeps its earlier failures and shows its boleto as not issued.
TEST_F(LoteLista, ADialogFailureTheDatabaseCannotRecordLeavesTheEarlierFailures)
{
    comPdf(853);
    lista->InsereInconsistencia(receivables::ChaveTituloReceber(853), receivables::MensagemInconsistencia(QStringLiteral("antiga 853")));
    recusaFalhas();
    lista->Q_Titulo_Receber->Close();
    lista->Q_Titulo_Receber->Open();
    marca({853});
    dialogoImpressao([](TF_Titulo_Receber_Novo_Detalhe_Boleto&) { throw Exception(QStringLiteral("Conta corrente sem carteira de cobrança")); });
    dialogos->ExpectMessage(ui::mtConfirmation, QStringLiteral("Confirma a geração do boleto do Título selecionado?"), ui::mrYes);
    EXPECT_THROW(lista->b_BoletoClick(lista->b_Boleto), std::exception);
    EXPECT_EQ(falhas(853), QStringList{QStringLiteral("antiga 853")});
    EXPECT_EQ(linhaDe(853).AsString(QStringLiteral("GERADO")), QStringLiteral("Não"));
}
