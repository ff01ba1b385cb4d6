// The boleto print dialog as a user reaches it in the host: the main window's "Impressão Boleto"
// (beside "Títulos a Receber"), the title's key asked for, then the dialog over the list on that
// title; a justification typed and "Visualiza" opens the boleto with the desktop's PDF viewer:
// demo title 801 through the own generation, 804 through a local registration service (whose
// fixed waits make that case take about 11 seconds). Both clocks at 17/12/2026 10:00; no program
// is started, the shell's starter records it.

#include "erp/HostSession.h"
#include "erp/MainWindow.h"
#include "module/foundation/Shell.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/module/boleto/RespostasPlugBoleto.h"
#include "tests/support/SamplePdf.h"
#include "tests/erp/HostTestDatabase.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestHttpService.h"

#include <QAction>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>
#include <memory>

using namespace quira;

namespace {

// Both tests script the title's key under this exact prompt, so a change in the host's wording is
// followed here once.
const QString kPergunta = QStringLiteral("Chave do título a receber:");
// The order counts: the service test fills these by index, 0 and 1 with the local server's
// address, 2 with the CNPJ and 3 with the token. TearDown clears the variables by walking this
// same array, so a name added here is also unset.
const char* const kServico[] = {"QUIRA_SERVICO_BOLETO_URL", "QUIRA_SERVICO_BOLETO_URL_IMPRESSAO", "QUIRA_SERVICO_BOLETO_CNPJ_SH",
                                "QUIRA_SERVICO_BOLETO_TOKEN_SH"};

// Builds a complete host on a temporary database and plays the user through a modal driver. A test
// only scripts the key question and the messages, triggers `entry`, and then reads what was left
// behind: the forms shown in `vistos`, the programs asked for in `iniciados` and the stored rows
// through `linhas`.
class HostBoletoPrint : public ::testing::Test {
protected:
    // The clock and the environment are set before the session is created, so whatever its start
    // reads already has the test's values.
    void SetUp() override
    {
        Clock::setFixed(agora_);
        qputenv("QUIRA_CIPHER_KEY", QStringLiteral("Chave de teste do selo: quarenta e sete letras.").toUtf8());
        const QString work = test::makeTempDir();
        qputenv("QUIRA_SETTINGS", (work + QStringLiteral("/none.conf")).toUtf8());
        erp::HostOptions options;
        database_ = std::make_unique<test::HostTestDatabase>(work);
        database_->applyTo(options);
        options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
        session_ = std::make_unique<erp::HostSession>(options, out_);
        session_->start();
        // The server clock captures a copy of the time rather than the fixture, so the stored
        // function does not depend on this object's lifetime.
        const QDateTime agora = agora_;
        session_->database().Handle()->setServerClock([agora] { return agora; });
        // Program and arguments are joined by blanks into one entry, which is why the tests look
        // for the prefix "xdg-open " and the file's ending. The replaced starter is kept for
        // TearDown to put back.
        anterior_ = SetIniciaPrograma([this](const QString& programa, const QStringList& argumentos) {
            iniciados << (QStringList{programa} + argumentos).join(u' ');
            return true;
        });
        window_ = std::make_unique<erp::MainWindow>(*session_);
        entry = window_->entryAction(QStringLiteral("Financeiro/Contas a Receber"), QStringLiteral("Impressão Boleto"));
        // The user types the justification in the dialog and clicks "Visualiza".
        ui::Application().SetModalDriver([this](ui::TForm& form) {
            // Recorded before anything is clicked. A form opened by the click below enters this
            // driver again while the outer call is still running, so `vistos` lists the outer form
            // first.
            vistos << form.ClassName();
            if (form.ClassName() == QLatin1String("TF_Titulo_Receber_Novo_Detalhe_Boleto")) {
                // Read before the justification and the click, so it shows the field as the dialog
                // opened.
                dataEditavel = !form.FindComponentAs<ui::TDateEdit>(QStringLiteral("edtDataBase"))->ReadOnly();
                form.FindComponentAs<ui::TMemo>(QStringLiteral("mmJustificativa"))->SetText(QStringLiteral("Boleto de teste"));
                try {
                    form.FindComponentAs<ui::TSpeedButton>(QStringLiteral("B_Visualiza"))->Click();
                } catch (...) {
                    // Sends a failed click to the application's handler, as for a real user,
                    // instead of letting the exception leave the driver and skip the Close below.
                    ui::Application().HandleException(form.Widget());
                }
            }
            // Runs for every form, including those with no branch of their own such as the
            // our-number message, so that each modal call can return.
            form.Close();
        });
    }
    void TearDown() override
    {
        // Checks the script left by the test body, so a test need not end with its own Verify.
        dialogs->Verify();
        // The driver captures this fixture, as does the starter replaced below; neither may
        // outlive it.
        ui::Application().SetModalDriver({});
        // The window was built on a reference to the session and so goes first; the session itself
        // is destroyed later with the members.
        window_.reset();
        SetIniciaPrograma(anterior_);
        for (const char* n : kServico)
            qunsetenv(n);
        qunsetenv("QUIRA_CIPHER_KEY");
        qunsetenv("QUIRA_SETTINGS");
        Clock::reset();
    }
    // Gives one string per row with the columns in SELECT order, joined by "|": two columns become
    // "pb_17-12-2026_a1.pdf|Boleto de teste". No rows give an empty list, so comparing with a
    // one-element list fails on a missing row and on a duplicate alike.
    QStringList linhas(const QString& sql)
    {
        db::Query q;
        q.SetDatabase(&session_->database());
        q.SQL().Add(sql);
        q.Open();
        QStringList r;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList c;
            for (int i = 0; i < q.FieldCount(); ++i)
                c << q.Fields(i)->AsString();
            r << c.join(u'|');
        }
        return r;
    }

    // Declared first and therefore destroyed last: the scripted dialogs are in place before SetUp
    // runs and stay until the session is gone.
    ui::TScopedDialogs dialogs;
    QAction* entry = nullptr;
    QStringList vistos, iniciados;
    // Starts false, so the test's expectation also fails if the driver never reached the boleto
    // dialog.
    bool dataEditavel = false;

private:
    const QDateTime agora_ = makeDateTime(QDate(2026, 12, 17), QTime(10, 0));
    QString log_;
    // Writes into `log_`, which must be declared before it.
    QTextStream out_{&log_};
    // Declared before the session so that it is destroyed after it.
    std::unique_ptr<test::HostTestDatabase> database_;
    std::unique_ptr<erp::HostSession> session_;
    std::unique_ptr<erp::MainWindow> window_;
    TIniciaPrograma anterior_;
};

// Triggers the same entry twice, with a known and then an unknown key. The checks at the end cover
// both runs, so anything the second one opened or started would show as an extra element.
TEST_F(HostBoletoPrint, ImpressaoBoletoAsksForTheTitleAndViewsItsNewBoleto)
{
    ASSERT_TRUE(entry && entry->isEnabled());
    // The demo's collection account is still being homologated: each boleto warns.
    dialogs->ExpectInput(kPergunta, QStringLiteral("801"));
    dialogs->ExpectMessage(ui::mtWarning, QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"), ui::mrOk);
    entry->trigger();
    // Closes the script of the first run before the second one's answers are added, so a leftover
    // is reported against the right key.
    dialogs->Verify();

    // An unknown key is named, and nothing opens.
    dialogs->ExpectInput(kPergunta, QStringLiteral("9999"));
    dialogs->ExpectMessage(ui::mtWarning, QStringLiteral("Título a receber não encontrado: 9999"), ui::mrOk);
    entry->trigger();

    // The dialog, and inside it the run's our-number range message of the demo's nearly used-up account.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_Boleto"), QStringLiteral("TF_MensagemNossoNumero")}));
    EXPECT_TRUE(dataEditavel);   // the demo company lets the user choose the boleto's value
    // Still one after both triggers: key 9999 started no viewer.
    ASSERT_EQ(iniciados.size(), 1);
    EXPECT_TRUE(iniciados[0].startsWith(QStringLiteral("xdg-open ")) && iniciados[0].endsWith(QStringLiteral(".pdf")))
        << iniciados[0].toStdString();
    EXPECT_EQ(linhas(QStringLiteral("SELECT JUSTIFICATIVA FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 801")),
              QStringList{QStringLiteral("Boleto de teste")});
}

// The local server plays the whole exchange: the batch is answered with id a1, the query reports
// on a1, the print request returns protocol p1, and p1 delivers a one-page PDF. The id can then be
// followed into the stored file name and the title's own row.
TEST_F(HostBoletoPrint, ATitleOfAServiceAccountGoesThroughTheRegistrationService)
{
    using namespace test::plugboleto;
    test::TestHttpService servico;
    servico.on("POST", kLote, test::HttpAnswer{200, sucesso(QStringLiteral("a1"))});
    servico.on("GET", kBoletos, test::HttpAnswer{200, situacao({QStringLiteral("a1")})});
    servico.on("POST", kImpressao, test::HttpAnswer{200, protocolo(QStringLiteral("p1"))});
    QFile pdf(test::pdfWithPages(test::makeTempDir(), QStringLiteral("servico"), 1));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    servico.on("GET", kImpressao + QStringLiteral("/p1"), test::HttpAnswer{200, pdf.readAll(), "application/pdf"});
    // Set after SetUp has already started the session, so the test relies on these being read when
    // the boleto is made. One address serves for both URLs because the server tells the requests
    // apart by method and path.
    qputenv(kServico[0], servico.baseUrl().toUtf8());
    qputenv(kServico[1], servico.baseUrl().toUtf8());
    qputenv(kServico[2], "11222333000181");
    qputenv(kServico[3], "0123456789abcdef0123456789abcdef");

    dialogs->ExpectInput(kPergunta, QStringLiteral("804"));
    entry->trigger();

    // Only the dialog this time: unlike title 801, neither the homologation warning nor the
    // our-number message is expected.
    EXPECT_EQ(vistos, QStringList{QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_Boleto")});
    ASSERT_EQ(iniciados.size(), 1);
    EXPECT_TRUE(iniciados[0].startsWith(QStringLiteral("xdg-open ")) && iniciados[0].endsWith(QStringLiteral("MARVOLTEPlugBoleto.pdf")))
        << iniciados[0].toStdString();
    // The stored name joins the fixed clock's day, 17-12-2026, and the service's id a1; it differs
    // from the name of the file handed to the viewer.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NOME_ARQUIVO, JUSTIFICATIVA FROM QUIRA_FIN.TITULO_RECEBER_BOLETO"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = 804")),
              QStringList{QStringLiteral("pb_17-12-2026_a1.pdf|Boleto de teste")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT ID_INTEGRACAO_PLUGBOLETO FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 804")),
              QStringList{QStringLiteral("a1")});
}

} // namespace
