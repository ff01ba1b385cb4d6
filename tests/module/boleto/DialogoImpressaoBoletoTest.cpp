// The boleto print dialog over the receivable-title list on the demo titles (801 Itaú with its
// own generation, 804 and 812 through the registration service ('PM' and 'PA'), 805 through the
// outside component, 806 with a changed sealed configuration), both clocks at 17/12/2026 10:00:
// the show, the input checks, the base-date rule, both roads in single and batch use, the failures
// a batch records, the e-mail button and the one-click guard. Every message box is scripted and
// no program is started: the shell's starter records what would run.

#include "module/boleto/U_EdocImpressaoBoleto.h"
#include "module/boleto/U_PlugBoleto.h"
#include "module/boleto/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "module/foundation/Shell.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/module/boleto/EmissaoFixture.h"
#include "tests/module/boleto/RespostasPlugBoleto.h"
#include "tests/support/SamplePdf.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestHttpService.h"

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QWidget>
#include <utility>

using namespace quira;
using namespace quira::test::plugboleto;
using test::HttpAnswer;

namespace {

const QString kSemDataBase = QStringLiteral("ATENÇÃO: É necessário informar a Data Base. Por favor verifique.");
const QString kCurta = QStringLiteral("ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.");
// The e-mail button checks the justification with its own wording. Messages are compared character
// by character, so this constant and the one above cannot be merged.
const QString kCurtaEnvio = QStringLiteral("ATENÇÃO: Ajustificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.");
const QString kAntesDoVencimento = QStringLiteral("A Data Base não pode ser menor que a data de vencimento!");
const QString kAntesDeHoje = QStringLiteral("A Data Base não pode ser menor que a data corrente!");
const QString kGerada = QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!");
const QString kSemEmail = QStringLiteral(
    "Não foi possível gerar a notificação. Verifique se o email do destinatário para o tipo Financeiro está preenchido!");
const QString kSelo = QStringLiteral("Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!");
// Names the account as well as the component, since whether the component is used is a setting of
// the account.
const QString kComponente = QStringLiteral("O componente externo de boletos (CobreBemX.ContaCorrente) não está disponível neste"
                                           " sistema; a conta 85310-4 está configurada para usá-lo.");
const QString kSemNossoNumero = QStringLiteral("O nosso número do título 000854 não foi gerado: o boleto não foi enviado ao serviço "
                                               "de registro de boletos.");
const QString kJustificativa = QStringLiteral("Segunda via pedida");
const QString kLonga = QStringLiteral("ATENÇÃO: A justificativa deverá conter no máximo 400 caracteres. Por favor verifique.");

// Puts the dialog over the real title list with the outside world replaced: the registration
// service is a local HTTP server, programs are recorded instead of started, and message boxes must
// be announced before they appear. Tests call abre, fill the inputs with preenche, press buttons
// through clica, then compare tables, requests and recorded programs.
class DialogoBoleto : public test::EmissaoFixture {
protected:
    void SetUp() override
    {
        // A box that was not announced, or an announced one that did not come, is reported through
        // this handler and fails the test.
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        configuracao_ = qgetenv("QUIRA_SETTINGS");
        // Points the settings at a file in a new temporary directory, so the settings of the
        // machine running the test have no influence. The former value is put back in TearDown.
        qputenv("QUIRA_SETTINGS", (test::makeTempDir() + QStringLiteral("/none.conf")).toUtf8());
        qputenv("QUIRA_CIPHER_KEY", QStringLiteral("Chave de teste do selo: quarenta e sete letras.").toUtf8());
        const QDateTime agora = makeDateTime(QDate(2026, 12, 17), QTime(10, 0));
        banco.setServerNow(agora);
        Clock::setFixed(agora);
        // Stands in for starting the viewer or the printer. The line is recorded before aoIniciar
        // runs, so the hook can count the current start, and it runs inside the click that caused
        // it. True tells the caller that the program started.
        iniciaAnterior_ = SetIniciaPrograma([this](const QString& programa, const QStringList& argumentos) {
            iniciados << (QStringList{programa} + argumentos).join(u' ');
            if (aoIniciar)
                aoIniciar();
            return true;
        });
        // Removes the waits between calls to the service. The road still makes the same requests,
        // just without the delay.
        pausaAnterior_ = boleto::SetPausaPlugBoleto([](int) {});
        // A modal form opened along the way would block the test, so it is answered with cancel.
        ui::Application().SetModalDriver([](ui::TForm& f) { f.SetModalResult(ui::mrCancel); });
        // Account 81 stays out of homologation here: its warning belongs to the seal's own tests.
        executa(QStringLiteral("DELETE FROM QUIRA_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = 81"));
        executa(QStringLiteral("UPDATE QUIRA_RH.FUNCIONARIO SET MODO_EMISSAO_DOCUMENTO_EDOC = NULL"));
        // Registration and printing have separate addresses. Both lead to the same local server,
        // so its request log shows the whole exchange in order.
        qputenv("QUIRA_SERVICO_BOLETO_URL", servico.baseUrl().toUtf8());
        qputenv("QUIRA_SERVICO_BOLETO_URL_IMPRESSAO", servico.baseUrl().toUtf8());
        qputenv("QUIRA_SERVICO_BOLETO_CNPJ_SH", "11222333000181");
        qputenv("QUIRA_SERVICO_BOLETO_TOKEN_SH", "0123456789abcdef0123456789abcdef");
        lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(&ui::Application());
        // The forms reach one another through global pointers, which have to be set by hand
        // because the test creates the list itself.
        F_Titulo_Receber_Novo = lista;
    }
    void TearDown() override
    {
        // The dialog goes before the list, which was given as its owner when it was created. The
        // global pointers and hooks are reset afterwards, since they outlive this test object and
        // some of them capture it.
        fechaDialogo();
        if (lista)
            lista->Free();
        F_Titulo_Receber_Novo = nullptr;
        // Boxes announced but not shown are reported here at the latest. The failure handler is
        // therefore removed last.
        dialogos->Verify();
        for (const char* n : {"QUIRA_SERVICO_BOLETO_URL", "QUIRA_SERVICO_BOLETO_URL_IMPRESSAO", "QUIRA_SERVICO_BOLETO_CNPJ_SH",
                              "QUIRA_SERVICO_BOLETO_TOKEN_SH", "QUIRA_CIPHER_KEY"})
            qunsetenv(n);
        qputenv("QUIRA_SETTINGS", configuracao_);
        ui::Application().SetModalDriver({});
        boleto::SetPausaPlugBoleto(pausaAnterior_);
        SetIniciaPrograma(iniciaAnterior_);
        Clock::reset();
        ui::SetScriptFailureHandler({});
    }

    // The list on the one title, then the dialog as the boleto tab opens it, shown.
    TF_Titulo_Receber_Novo_Detalhe_Boleto& abre(int titulo, bool lote = false)
    {
        // Frees the dialog of an earlier call, so a reference returned by that call is dead from
        // here on.
        fechaDialogo();
        db::Query& q = *lista->Q_Titulo_Receber;
        q.Close();
        q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(1);
        q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(titulo);
        // Asks for open, settled and overdue titles alike, so a title is found by its key whatever
        // its situation.
        for (const char* s : {"ABERTO", "LIQUIDADO", "VENCIDO"})
            q.ParamByName(QLatin1String(s)).SetAsString(QStringLiteral("S"));
        q.Open();
        EXPECT_FALSE(q.IsEmpty()) << titulo;
        dialogo = ui::TForm::Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(lista);
        F_Titulo_Receber_Novo_Detalhe_Boleto = dialogo;
        // The title and the mode are set before Show, because showing fills the inputs from them.
        dialogo->setSequencialTitulo(titulo);
        // A batch starts with the date, value and justification inputs enabled. For a single
        // title, false means that the company gives no discounts on the boleto, which leaves the
        // date and the value open for editing.
        if (lote) {
            dialogo->ImpressaoBoletoPelaTelaTituloReceber = true;
            dialogo->HabilitaDesabilitaComponentes(true);
        } else {
            dialogo->habilitaOpcaoValorDocumento(false);
        }
        dialogo->Show();
        return *dialogo;
    }
    void fechaDialogo()
    {
        // May be called with no dialog open, as abre and TearDown do. Clearing the pointer keeps a
        // second call from freeing it twice.
        if (dialogo)
            dialogo->Free();
        dialogo = nullptr;
    }
    // The user's click: a silent stop ends it quietly, as the application's handler would.
    static void clica(ui::TControl* botao)
    {
        // EAbort is how the dialog stops without a message of its own. Other exceptions pass
        // through and fail the test.
        try {
            botao->Click();
        } catch (const EAbort&) {
        }
    }
    void preenche(const QDate& data, const QString& justificativa)
    {
        // An invalid date stands for an empty field, which is how the cases express a missing base
        // date.
        if (data.isValid())
            dialogo->edtDataBase->SetDate(data);
        else
            dialogo->edtDataBase->Clear();
        dialogo->mmJustificativa->SetText(justificativa);
    }
    int conta(const QString& tabela, int titulo)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SEQUENCIAL_TITULO_RECEBER = %2").arg(tabela).arg(titulo)).toInt();
    }
    int boletos(int titulo) { return conta(QStringLiteral("QUIRA_FIN.TITULO_RECEBER_BOLETO"), titulo); }
    QStringList inconsistencias(int titulo)
    {
        return linhas(QStringLiteral("SELECT MENSAGEM FROM QUIRA_FIN.TITULO_RECEB_INCONSISTENCIA WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                          .arg(titulo));
    }
    // CHAVE is text, because the notification table serves records of many kinds, so the title's
    // number is quoted and the table name is part of the condition.
    int notificacoes(int titulo)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA.NOTIFICACAO WHERE TABELA = 'QUIRA_FIN.TITULO_RECEBER' AND CHAVE = '%1'")
                         .arg(titulo))
            .toInt();
    }
    // Gives "." while no our number has been drawn for the title.
    QString nossoNumero(int titulo)
    {
        return valor(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                         .arg(titulo))
            .toString();
    }
    // The service registers id a1 and hands back its boleto and the print batch.
    void servicoResponde()
    {
        // The answers follow the order of the calls: the batch is posted and returns id a1, the
        // state of a1 is asked for, a print job is requested and returns p1, and p1 is fetched as
        // a PDF. An answer missing here would stop the road at that step.
        servico.on("POST", kLote, HttpAnswer{200, sucesso(QStringLiteral("a1"))});
        servico.on("GET", kBoletos, HttpAnswer{200, situacao({QStringLiteral("a1")})});
        servico.on("POST", kImpressao, HttpAnswer{200, protocolo(QStringLiteral("p1"))});
        QFile pdf(test::pdfWithPages(test::makeTempDir(), QStringLiteral("servico"), 1));
        EXPECT_TRUE(pdf.open(QIODevice::ReadOnly));
        servico.on("GET", kImpressao + QStringLiteral("/p1"), HttpAnswer{200, pdf.readAll(), "application/pdf"});
    }

    test::TestHttpService servico;
    TF_Titulo_Receber_Novo* lista = nullptr;
    TF_Titulo_Receber_Novo_Detalhe_Boleto* dialogo = nullptr;
    // One entry per start, the program first and its arguments after it, separated by blanks.
    QStringList iniciados;
    // Runs while the click that started a program is still in progress. Tests that let it capture
    // local variables clear it before those are used for anything else.
    std::function<void()> aoIniciar;

private:
    QByteArray configuracao_;
    TIniciaPrograma iniciaAnterior_;
    boleto::TPausaPlugBoleto pausaAnterior_;
};

} // namespace

TEST_F(DialogoBoleto, ShowFillsTheChoicesAndLaysTheToolbarWithoutAGap)
{
    // The setting is changed before the dialog is opened again, as it is read when the dialog is
    // shown.
    for (int enviar : {0, 1}) {
        SCOPED_TRACE(enviar);
        executa(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = %1 WHERE CODIGO_EMPRESA = 1").arg(enviar));
        TF_Titulo_Receber_Novo_Detalhe_Boleto& d = abre(801);
        EXPECT_EQ(d.Caption(), QStringLiteral("Impressão Boleto"));
        EXPECT_EQ(d.edtDataBase->Date(), QDate(2026, 12, 17));
        EXPECT_TRUE(d.mmJustificativa->Text().isEmpty());
        EXPECT_EQ(d.rdgValorDocumento->ItemIndex(), 0);
        EXPECT_FALSE(d.B_Exportar->Visible());
        EXPECT_EQ(d.B_Envia->Visible(), enviar == 1);
        EXPECT_EQ(d.B_Envia->Enabled(), enviar == 1);
        // Each visible button has to begin where the one before it ends. With the e-mail button
        // hidden, the separator follows the print button directly, so the left neighbour depends
        // on the setting.
        EXPECT_EQ(d.B_Visualiza->Left(), 0);
        EXPECT_EQ(d.B_Imprime->Left(), d.B_Visualiza->Left() + d.B_Visualiza->Width());
        const ui::TControl* antes = enviar == 1 ? static_cast<ui::TControl*>(d.B_Envia) : d.B_Imprime;
        if (enviar == 1)
            EXPECT_EQ(d.B_Envia->Left(), d.B_Imprime->Left() + d.B_Imprime->Width());
        EXPECT_EQ(d.ToolButton1->Left(), antes->Left() + antes->Width());
        EXPECT_EQ(d.B_Sair->Left(), d.ToolButton1->Left() + d.ToolButton1->Width());
        EXPECT_EQ(d.B_Envia->Caption(), QStringLiteral("&Envia"));
        EXPECT_EQ(d.B_Envia->Hint(), QStringLiteral("Enviar E-mail"));
    }

    // The company gives its discounts on the boleto: no date and no value to choose.
    TF_Titulo_Receber_Novo_Detalhe_Boleto& d = abre(801);
    // True locks the date and the value: the date is emptied, made read-only, taken out of the tab
    // order and greyed. Emptiness is accepted as blank text or as an invalid date.
    d.habilitaOpcaoValorDocumento(true);
    EXPECT_TRUE(d.edtDataBase->Text().trimmed().isEmpty() || !d.edtDataBase->Date().isValid());
    EXPECT_TRUE(d.edtDataBase->ReadOnly());
    EXPECT_FALSE(d.edtDataBase->TabStop());
    EXPECT_EQ(d.edtDataBase->Color(), ui::clBtnFace);
    EXPECT_FALSE(d.rdgValorDocumento->Enabled());
    d.HabilitaDesabilitaComponentes(false);
    EXPECT_FALSE(d.mmJustificativa->Enabled());
    // Undoes both locks, the one for discounts and the batch one, and fills in today's date again.
    d.HabilitaDesabilitaComponentes(true);
    EXPECT_EQ(d.edtDataBase->Date(), QDate(2026, 12, 17));
    EXPECT_FALSE(d.edtDataBase->ReadOnly());
    EXPECT_EQ(d.edtDataBase->Color(), ui::clWindow);
    EXPECT_TRUE(d.rdgValorDocumento->Enabled());
    EXPECT_TRUE(d.mmJustificativa->Enabled());
    // Key list 10 holds the title alone.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 10")), QStringList{QStringLiteral("801")});
}

TEST_F(DialogoBoleto, InputChecksRunOnlyWhileTheDateIsEditable)
{
    struct Caso {
        QDate data;
        QString justificativa;
        QString aviso;
    };
    // Each case breaks one rule and keeps the other: ten characters without a date, then a valid
    // date with nine characters, one too few.
    const Caso recusados[] = {
        {QDate(), QStringLiteral("1234567890"), kSemDataBase},
        {QDate(2026, 12, 17), QStringLiteral("123456789"), kCurta},
    };
    // A batch gets the same warning box as a single title. Wrong input concerns the whole run, so
    // it is not recorded against the title.
    for (bool lote : {false, true}) {
        for (const Caso& c : recusados) {
            SCOPED_TRACE(c.aviso.toStdString() + (lote ? " (batch)" : ""));
            TF_Titulo_Receber_Novo_Detalhe_Boleto& d = abre(801, lote);
            preenche(c.data, c.justificativa);
            dialogos->ExpectMessage(ui::mtWarning, c.aviso, ui::mrOk);
            clica(d.B_Imprime);
            dialogos->Verify();
            // The dialog stays open with its choices enabled so that the input can be corrected,
            // even in a batch, which otherwise closes it.
            EXPECT_TRUE(d.Visible());
            EXPECT_TRUE(d.rdgValorDocumento->Enabled());
        }
    }
    EXPECT_EQ(boletos(801), 0);
    EXPECT_TRUE(inconsistencias(801).isEmpty());
    EXPECT_TRUE(iniciados.isEmpty());

    // Ten characters pass.
    TF_Titulo_Receber_Novo_Detalhe_Boleto& d = abre(801);
    preenche(QDate(2026, 12, 17), QStringLiteral("1234567890"));
    clica(d.B_Imprime);
    EXPECT_EQ(boletos(801), 1);

    // A batch without pending new boletos: no date, no memo, no check.
    TF_Titulo_Receber_Novo_Detalhe_Boleto& e = abre(801, true);
    // Disabling the inputs makes the date read-only, and the checks depend on that state. The
    // boleto is therefore generated with an empty justification, and the dialog closes as in other
    // batches.
    e.HabilitaDesabilitaComponentes(false);
    clica(e.B_Imprime);
    EXPECT_EQ(boletos(801), 2);
    EXPECT_FALSE(e.Visible());
}

TEST_F(DialogoBoleto, UpdatedValueAsksForABaseDateFromTheDueDateOrToday)
{
    struct Caso {
        QString vencimento;
        QDate preenchida, recusada;
        QString mensagem;
    };
    // The date filled in is the later of the due date and today. For a title due on the 20th that
    // is the 20th; for one due on the 10th it is today, the 17th. The refused date lies one day
    // before it, and the message names the limit that was crossed.
    const Caso casos[] = {
        {QStringLiteral("20/12/2026"), QDate(2026, 12, 20), QDate(2026, 12, 19), kAntesDoVencimento},
        {QStringLiteral("10/12/2026"), QDate(2026, 12, 17), QDate(2026, 12, 16), kAntesDeHoje},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.vencimento.toStdString());
        executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET DATA_VENCIMENTO_ORIGINAL = TO_DATE('%1', 'DD/MM/YYYY')"
                               " WHERE SEQUENCIAL_TITULO_RECEBER = 801")
                    .arg(c.vencimento));
        TF_Titulo_Receber_Novo_Detalhe_Boleto& d = abre(801);
        // A date that neither rule would produce, so it is plain whether a choice has overwritten
        // it.
        d.edtDataBase->SetDate(QDate(2026, 1, 1));
        d.rdgValorDocumento->SetItemIndex(1);
        EXPECT_EQ(d.edtDataBase->Date(), QDate(2026, 1, 1));   // only the updated value fills the date
        d.rdgValorDocumento->SetItemIndex(2);
        EXPECT_EQ(d.edtDataBase->Date(), c.preenchida);
        preenche(c.recusada, kJustificativa);
        // This rule speaks through an information box, unlike the warnings of the input checks,
        // and it comes after them: the justification has to be valid for it to be reached.
        dialogos->ExpectMessage(ui::mtInformation, c.mensagem, ui::mrOk);
        clica(d.B_Visualiza);
        dialogos->Verify();
        EXPECT_TRUE(d.rdgValorDocumento->Enabled());
    }
    EXPECT_EQ(boletos(801), 0);
    EXPECT_TRUE(iniciados.isEmpty());
}

TEST_F(DialogoBoleto, OwnRoadGeneratesOnceThenReopensTheStoredBoleto)
{
    TF_Titulo_Receber_Novo_Detalhe_Boleto& d = abre(801);
    preenche(QDate(2026, 12, 17), kJustificativa);
    clica(d.B_Visualiza);
    // Tells that this dialog made the boleto itself. On the service road it stays false although a
    // boleto is stored.
    EXPECT_TRUE(d.getNovoBoletoGerado());
    EXPECT_FALSE(d.Geracao()->Imprimir);
    EXPECT_EQ(lista->ImprimeVisualiza, QStringLiteral("V"));
    EXPECT_EQ(lista->ImpressaoBoletoDataBase, makeDateTime(QDate(2026, 12, 17)));
    EXPECT_EQ(lista->ImpressaoBoletoJustificativa, kJustificativa);
    EXPECT_EQ(lista->ImpressaoBoletoValorDocumento, 0);
    EXPECT_EQ(linhas(QStringLiteral("SELECT ORIGEM, JUSTIFICATIVA, VALOR_BOLETO FROM QUIRA_FIN.TITULO_RECEBER_BOLETO"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = 801")),
              QStringList{QStringLiteral("M|") + kJustificativa + QStringLiteral("|1234,5")});
    ASSERT_EQ(iniciados.size(), 1);
    EXPECT_TRUE(iniciados[0].startsWith(QStringLiteral("xdg-open ")) && iniciados[0].endsWith(QStringLiteral("Merge.pdf")))
        << iniciados[0].toStdString();
    // Once a boleto is stored the value can no longer be chosen, since later clicks reopen that
    // boleto. The dialog stays open to view, print or send it.
    EXPECT_FALSE(d.rdgValorDocumento->Enabled());
    EXPECT_TRUE(d.Visible());
    const QString numero = nossoNumero(801);

    // Again in the same dialog: the stored boleto, no new number and no new row.
    clica(d.B_Visualiza);
    // Two further starts, one viewer and one printer, against a single row and an unchanged our
    // number. The print flag follows the latest click, so it has turned from V to I.
    clica(d.B_Imprime);
    EXPECT_EQ(boletos(801), 1);
    EXPECT_EQ(nossoNumero(801), numero);
    ASSERT_EQ(iniciados.size(), 3);
    EXPECT_TRUE(iniciados[1].startsWith(QStringLiteral("xdg-open "))) << iniciados[1].toStdString();
    EXPECT_TRUE(iniciados[2].startsWith(QStringLiteral("lp "))) << iniciados[2].toStdString();
    EXPECT_EQ(lista->ImprimeVisualiza, QStringLiteral("I"));
    EXPECT_TRUE(d.Geracao()->Imprimir);

    // A batch gets a new boleto for each title it prints, and closes the dialog each time.
    for (int vez = 1; vez <= 2; ++vez) {
        // The first boleto does not count for a batch, so the rows grow to two and then three.
        TF_Titulo_Receber_Novo_Detalhe_Boleto& b = abre(801, true);
        preenche(QDate(2026, 12, 17), kJustificativa);
        clica(b.B_Imprime);
        EXPECT_TRUE(b.getNovoBoletoGerado());
        EXPECT_FALSE(b.Visible());
        EXPECT_EQ(boletos(801), 1 + vez);
    }
    EXPECT_FALSE(F_Titulo_Receber_Novo_Detalhe->vErroHomologacao);
}

TEST_F(DialogoBoleto, TheServiceRoadRegistersAndStoresWithoutTheOwnGeneration)
{
    struct Caso {
        int titulo;
        bool visualizar;
        const char* programa;
    };
    // One title is viewed and the other printed, so the two kinds of registration and both buttons
    // are covered in two passes.
    for (const Caso& c : {Caso{804, true, "xdg-open "}, Caso{812, false, "lp "}}) {
        SCOPED_TRACE(c.titulo);
        // Requests and starts are collected for the whole test, so they are emptied for each pass.
        servico.clearRequests();
        iniciados.clear();
        servicoResponde();
        TF_Titulo_Receber_Novo_Detalhe_Boleto& d = abre(c.titulo);
        // This name hides the fixture's member lista, which is why the list form is reached
        // through its global pointer below.
        db::Query& lista = *F_Titulo_Receber_Novo_Detalhe->qryTituloReceberBoleto;
        // The boleto tab's list of stored boletos follows the list's current title.
        ASSERT_TRUE(F_Titulo_Receber_Novo->Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), c.titulo));
        preenche(QDate(2026, 12, 17), kJustificativa);
        clica(c.visualizar ? d.B_Visualiza : d.B_Imprime);

        EXPECT_FALSE(d.getNovoBoletoGerado());
        EXPECT_NE(nossoNumero(c.titulo), QStringLiteral("."));
        // The stored name is made of a prefix, the day of the fixed clock and the id given by the
        // service.
        EXPECT_EQ(linhas(QStringLiteral("SELECT NOME_ARQUIVO, ORIGEM, JUSTIFICATIVA FROM QUIRA_FIN.TITULO_RECEBER_BOLETO"
                                        " WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                             .arg(c.titulo)),
                  QStringList{QStringLiteral("pb_17-12-2026_a1.pdf|M|") + kJustificativa});
        // The tab's query is open and already shows the new row, so the dialog refreshed it after
        // storing.
        ASSERT_TRUE(lista.Active());
        EXPECT_EQ(lista.FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString(), QStringLiteral("pb_17-12-2026_a1.pdf"));
        ASSERT_EQ(iniciados.size(), 1);
        EXPECT_TRUE(iniciados[0].startsWith(QLatin1String(c.programa)) && iniciados[0].endsWith(QStringLiteral("MARVOLTEPlugBoleto.pdf")))
            << iniciados[0].toStdString();
        EXPECT_FALSE(d.rdgValorDocumento->Enabled());
        // Closed so that the next pass cannot find it open from this one.
        lista.Close();
    }

    // An our number that cannot be drawn: the error box, or in a batch the title's inconsistency;
    // nothing reaches the service.
    executa(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = 'X' WHERE CODIGO_BANCO = 341"));
    // The loop above has already given 804 a number. Setting it back to "." forces a new draw,
    // which the bank's unknown numbering type then makes fail.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '.' WHERE SEQUENCIAL_TITULO_RECEBER = 804"));
    servico.clearRequests();
    TF_Titulo_Receber_Novo_Detalhe_Boleto& d = abre(804);
    preenche(QDate(2026, 12, 17), kJustificativa);
    dialogos->ExpectMessage(ui::mtError, kSemNossoNumero, ui::mrOk);
    clica(d.B_Visualiza);
    dialogos->Verify();
    EXPECT_TRUE(d.Visible());
    TF_Titulo_Receber_Novo_Detalhe_Boleto& b = abre(804, true);
    preenche(QDate(2026, 12, 17), kJustificativa);
    // No box is announced here: in a batch one would fail the test, as the refusal belongs in the
    // title's inconsistencies.
    clica(b.B_Visualiza);
    EXPECT_EQ(inconsistencias(804), QStringList{kSemNossoNumero});
    EXPECT_FALSE(b.Visible());
    EXPECT_TRUE(servico.requests().isEmpty());
}

TEST_F(DialogoBoleto, ABatchRecordsEachRefusalOnTheTitleAndCloses)
{
    struct Caso {
        int titulo;
        QString mensagem;
        bool divergencia;
    };
    // The seal's title comes first on purpose. The flag it raises has to be false again after the
    // second title, which fails for a different reason.
    for (const Caso& c : {Caso{806, kSelo, true}, Caso{805, kComponente, false}}) {
        SCOPED_TRACE(c.titulo);
        TF_Titulo_Receber_Novo_Detalhe_Boleto& d = abre(c.titulo, true);
        preenche(QDate(2026, 12, 17), kJustificativa);
        // A changed seal shows its warning even in a batch, and the refusal is recorded as well.
        // The missing component is recorded without a box.
        if (c.divergencia)
            dialogos->ExpectMessageContaining(QStringLiteral("chave de homologação"), ui::mrOk);
        clica(d.B_Imprime);
        dialogos->Verify();
        EXPECT_EQ(inconsistencias(c.titulo), QStringList{c.mensagem});
        EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe->vErroHomologacao, c.divergencia);
        EXPECT_FALSE(d.Visible());
        EXPECT_EQ(boletos(c.titulo), 0);
    }

    // Outside a batch the user sees the refusal in an error box; nothing is recorded.
    TF_Titulo_Receber_Novo_Detalhe_Boleto& d = abre(805);
    preenche(QDate(2026, 12, 17), kJustificativa);
    dialogos->ExpectMessage(ui::mtError, kComponente, ui::mrOk);
    clica(d.B_Imprime);
    dialogos->Verify();
    // Still the single row left by the batch above.
    EXPECT_EQ(inconsistencias(805).size(), 1);
    EXPECT_TRUE(d.Visible());
}

TEST_F(DialogoBoleto, SendQueuesThePayersEmail)
{
    // After a generation: the stored boleto goes to the payer.
    TF_Titulo_Receber_Novo_Detalhe_Boleto& d = abre(801);
    preenche(QDate(2026, 12, 17), kJustificativa);
    clica(d.B_Visualiza);
    // Counted beforehand, so that notifications already present for the title do not disturb the
    // result.
    const int antes = notificacoes(801);
    dialogos->ExpectMessage(ui::mtInformation, kGerada, ui::mrOk);
    clica(d.B_Envia);
    dialogos->Verify();
    EXPECT_EQ(notificacoes(801), antes + 1);

    // Before one: its own checks, whatever the date edit's state, then one boleto and one e-mail.
    TF_Titulo_Receber_Novo_Detalhe_Boleto& e = abre(801);
    // Locks and empties the date. The print button would skip its checks in this state, but the
    // e-mail button keeps them, so the missing date is reported first and the short justification
    // next.
    e.habilitaOpcaoValorDocumento(true);
    e.mmJustificativa->SetText(kJustificativa);
    dialogos->ExpectMessage(ui::mtWarning, kSemDataBase, ui::mrOk);
    clica(e.B_Envia);
    preenche(QDate(2026, 12, 17), QStringLiteral("123456789"));
    dialogos->ExpectMessage(ui::mtWarning, kCurtaEnvio, ui::mrOk);
    clica(e.B_Envia);
    dialogos->Verify();
    // Still the first boleto: sending it reused the stored one, and the two refused clicks made
    // none.
    EXPECT_EQ(boletos(801), 1);
    e.mmJustificativa->SetText(kJustificativa);
    dialogos->ExpectMessage(ui::mtInformation, kGerada, ui::mrOk);
    clica(e.B_Envia);
    dialogos->Verify();
    EXPECT_TRUE(e.getNovoBoletoGerado());
    // With no boleto generated in this dialog yet, sending first makes one and then queues the
    // e-mail.
    EXPECT_EQ(boletos(801), 2);
    EXPECT_EQ(notificacoes(801), antes + 2);

    // A payer without a financial address gets nothing, and the user is told.
    executa(QStringLiteral("UPDATE QUIRA_VEN.ENTIDADE_EMAIL SET TIPO_MAIL = 'CP' WHERE TIPO_MAIL = 'FI'"));
    dialogos->ExpectMessage(ui::mtError, kSemEmail, ui::mrOk);
    clica(e.B_Envia);
    dialogos->Verify();
    // The box is an error here, and the count of notifications is unchanged.
    EXPECT_EQ(notificacoes(801), antes + 2);

    // A company that sends no boletos by e-mail: the button is hidden and does nothing.
    executa(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 0 WHERE CODIGO_EMPRESA = 1"));
    TF_Titulo_Receber_Novo_Detalhe_Boleto& f = abre(801);
    // Calls the handler directly, as a hidden button cannot be pressed. No box is announced, so
    // the handler has to return before doing anything visible.
    f.B_EnviaClick(f.B_Envia);
    EXPECT_EQ(boletos(801), 2);
}

TEST_F(DialogoBoleto, ASecondClickWhileOneRunsDoesNothing)
{
    TF_Titulo_Receber_Novo_Detalhe_Boleto& d = abre(801);
    preenche(QDate(2026, 12, 17), kJustificativa);
    // The user clicks both buttons again while the first view is still opening its file.
    aoIniciar = [&d] {
        // These clicks run nested inside the first one, while it is still starting the viewer.
        // Without the guard they would start programs of their own and enter this hook again and
        // again.
        clica(d.B_Visualiza);
        clica(d.B_Imprime);
    };
    clica(d.B_Visualiza);
    // Cleared before the last click, which is meant to run without others inside it.
    aoIniciar = nullptr;
    EXPECT_EQ(boletos(801), 1);
    EXPECT_EQ(iniciados.size(), 1);
    // The guard has to be released when the work ends, otherwise the dialog would ignore the user
    // from then on.
    EXPECT_FALSE(d.BotaoClicado);
    // Once it has ended, the next click runs.
    clica(d.B_Imprime);
    ASSERT_EQ(iniciados.size(), 2);
    EXPECT_TRUE(iniciados[1].startsWith(QStringLiteral("lp ")));
}


TEST_F(DialogoBoleto, AJustificationLongerThanTheBoletoKeepsIsRefusedBeforeAnythingIsDrawnOrSent)
{
    // The stored boleto keeps 400 characters of justification; one more used to be refused only
    // when the boleto was stored, after the our number was drawn (and, on the service road, after
    // the title was registered and its print batch opened), so the boleto was lost.
    const QString longa = QString(401, u'j');
    // The own generation and the service road are both tried, as each draws its number and stores
    // its boleto in its own way.
    for (int titulo : {801, 812}) {
        SCOPED_TRACE(titulo);
        // The service is ready to answer, so a request slipping through would be served and show
        // up in the log instead of failing for lack of an answer.
        servicoResponde();
        servico.clearRequests();
        const QString numero = nossoNumero(titulo);
        TF_Titulo_Receber_Novo_Detalhe_Boleto& d = abre(titulo);
        // The limit stops typing, but a text set by code passes it, which is how 401 characters
        // get as far as the check.
        EXPECT_EQ(d.mmJustificativa->MaxLength(), 400);
        preenche(QDate(2026, 12, 17), longa);
        dialogos->ExpectMessage(ui::mtWarning, kLonga, ui::mrOk);
        clica(d.B_Visualiza);
        dialogos->Verify();
        // The number is compared with the one read before the click: the refusal has to come
        // before the draw, since a drawn number is not given back.
        EXPECT_EQ(nossoNumero(titulo), numero);
        EXPECT_EQ(boletos(titulo), 0);
        EXPECT_TRUE(servico.requests().isEmpty());
        EXPECT_TRUE(iniciados.isEmpty());
        EXPECT_TRUE(d.rdgValorDocumento->Enabled());
    }
    // The e-mail button stores its boleto too.
    executa(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1 WHERE CODIGO_EMPRESA = 1"));
    const int avisos = notificacoes(801);
    TF_Titulo_Receber_Novo_Detalhe_Boleto& e = abre(801);
    preenche(QDate(2026, 12, 17), longa);
    dialogos->ExpectMessage(ui::mtWarning, kLonga, ui::mrOk);
    clica(e.B_Envia);
    dialogos->Verify();
    EXPECT_EQ(boletos(801), 0);
    EXPECT_EQ(notificacoes(801), avisos);

    // Exactly 400 characters are stored as typed.
    TF_Titulo_Receber_Novo_Detalhe_Boleto& f = abre(801);
    // Cut to the limit itself, to show that 400 is still accepted.
    preenche(QDate(2026, 12, 17), longa.left(400));
    clica(f.B_Visualiza);
    EXPECT_EQ(linhas(QStringLiteral("SELECT JUSTIFICATIVA FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 801")),
              QStringList{longa.left(400)});
}

TEST_F(DialogoBoleto, ABatchRecordsARefusalLongerThanTheListKeepsCutToItsWidth)
{
    // A refusal of 2100 characters used to fail the list's own insert: the title's failure went
    // unrecorded and the batch stopped on the list's column error with the dialog open.
    const QString recusa = QStringLiteral("boleto recusado ") + QString(2084, u'x');
    // The trigger refuses the insert of the boleto, so the failure comes at the storing step with
    // a message the database supplies. Its length is 16 + 2084 = 2100 characters.
    test::addRefusingTrigger(banco.sql(), QStringLiteral("recusa_boleto"), QStringLiteral("QUIRA_FIN.TITULO_RECEBER_BOLETO"),
                             QStringLiteral("INSERT"), recusa);
    TF_Titulo_Receber_Novo_Detalhe_Boleto& d = abre(801, true);
    preenche(QDate(2026, 12, 17), kJustificativa);
    clica(d.B_Imprime);
    const QStringList gravadas = inconsistencias(801);
    ASSERT_EQ(gravadas.size(), 1);
    // The list keeps 2000 characters. The cut falls at the end, so the beginning, which says what
    // happened, is still readable.
    EXPECT_EQ(gravadas[0].size(), 2000);
    EXPECT_TRUE(gravadas[0].startsWith(QStringLiteral("boleto recusado xxx"))) << gravadas[0].left(60).toStdString();
    EXPECT_FALSE(d.Visible());
    EXPECT_EQ(boletos(801), 0);
    test::dropRefusingTrigger(banco.sql(), QStringLiteral("recusa_boleto"), QStringLiteral("QUIRA_FIN.TITULO_RECEBER_BOLETO"));
}

namespace {

// A press and release of the mouse on a button, as the window system queues them.
void cliqueNaFila(ui::TControl* botao)
{
    // Both events go to the middle of the button and wait in Qt's queue, which takes ownership of
    // them, until events are processed. That differs from clica, which runs the handler at once.
    // On release no button is held any more, hence NoButton.
    QWidget* w = botao->Widget();
    const QPointF dentro(w->width() / 2.0, w->height() / 2.0);
    const QPointF tela = w->mapToGlobal(dentro);
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, dentro, dentro, tela, Qt::LeftButton, Qt::LeftButton,
                                                   Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, dentro, dentro, tela, Qt::LeftButton, Qt::NoButton,
                                                   Qt::NoModifier));
}

} // namespace

TEST_F(DialogoBoleto, AClickMadeWhileTheWorkRunsIsNotRunAfterIt)
{
    // Work that looks at no event while it runs (the stored boleto sent to the printer, the
    // service's pauses) leaves the user's second click, a double click's second press, in the
    // queue; it was taken once the guard had been released, and the boleto was printed twice.
    TF_Titulo_Receber_Novo_Detalhe_Boleto& d = abre(801);
    preenche(QDate(2026, 12, 17), kJustificativa);
    // Generates the boleto first, so the clicks that follow reopen the stored one and differ only
    // in the program they start.
    clica(d.B_Visualiza);
    ASSERT_EQ(iniciados.size(), 1);
    for (ui::TControl* botao : {static_cast<ui::TControl*>(d.B_Imprime), static_cast<ui::TControl*>(d.B_Visualiza)}) {
        // Lets the hook queue one click per pass. Otherwise a queued click that did run would
        // queue the next and the event loop would not come to rest.
        bool uma = true;
        aoIniciar = [&] {
            if (std::exchange(uma, false))
                cliqueNaFila(botao);
        };
        clica(botao);
        // Gives a click left in the queue its chance to run. One start per pass on top of the
        // first makes three; clicks that survived the guard would make five.
        QCoreApplication::processEvents();
    }
    aoIniciar = nullptr;
    ASSERT_EQ(iniciados.size(), 3) << iniciados.join(u'\n').toStdString();
    EXPECT_TRUE(iniciados[1].startsWith(QStringLiteral("lp "))) << iniciados[1].toStdString();
    EXPECT_TRUE(iniciados[2].startsWith(QStringLiteral("xdg-open "))) << iniciados[2].toStdString();
    // A click made after the work has ended runs.
    cliqueNaFila(d.B_Imprime);
    // The same queued click, posted with no work in progress, has to get through. Otherwise the
    // test above would also pass with a button that had stopped reacting.
    QCoreApplication::processEvents();
    ASSERT_EQ(iniciados.size(), 4) << iniciados.join(u'\n').toStdString();
    EXPECT_TRUE(iniciados[3].startsWith(QStringLiteral("lp "))) << iniciados[3].toStdString();
    EXPECT_EQ(boletos(801), 1);

    // The service road: one registration and one print batch.
    servicoResponde();
    // The hook below relies on this: the list holds exactly one entry during the first start, so a
    // second start would not queue another click.
    iniciados.clear();
    TF_Titulo_Receber_Novo_Detalhe_Boleto& e = abre(812);
    preenche(QDate(2026, 12, 17), kJustificativa);
    aoIniciar = [&] {
        if (iniciados.size() == 1)
            cliqueNaFila(e.B_Visualiza);
    };
    clica(e.B_Visualiza);
    QCoreApplication::processEvents();
    aoIniciar = nullptr;
    int inclusoes = 0;
    // Counts just the posts to the batch address, as the road also asks for states and print
    // files. A comparison that holds adds one.
    for (const test::HttpRequestRecord& r : servico.requests())
        inclusoes += r.method == "POST" && r.path == kLote;
    EXPECT_EQ(inclusoes, 1);
    EXPECT_EQ(boletos(812), 1);
    EXPECT_EQ(iniciados.size(), 1) << iniciados.join(u'\n').toStdString();
}
