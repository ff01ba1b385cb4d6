// The check request of the payable list: the print dialog, the selected titles printed, and the
// titles marked only once the printing succeeded; the host's job writing it to a PDF.

#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnv.h"

#include "database/Database.h"
#include "module/payables/U_Relatorio_Solicitacao_Cheque.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Page.h"
#include "platform/report/ReportErrors.h"
#include "platform/ui/grid/DBGrid.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace quira::test {
namespace {

// Runs the check-request button and the PedidoCheque job against a database holding three titles,
// and judges them by what was printed and by which titles carry PEDIDO_CHEQUE = 1. The printer is
// a replaceable function, so SetUp puts in a stub that records the document and the chosen
// printer, or throws when recusa_ is set. Tests select rows, script the printer dialog, call the
// click handler and then read the database through marcados(). The workstation clock and the
// session's server clock share one fixed moment, because the late interest on the printout depends
// on the day.
const QDateTime Agora(QDate(2026, 12, 17), QTime(10, 0));

// The due dates lie on both sides of the fixed day: title 1 fell due ten days before it, title 2
// falls due three days after it. The expected texts are worked out from these rows, for example
// 1000 + 500 = 1.500,00, so a changed amount or date changes the assertions too.
const char* Fixture = R"SQL(
INSERT INTO QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Quira Alimentos', 1);
INSERT INTO QUIRA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('QUIRA', 1);
INSERT INTO QUIRA.CONFIG_QUIRA (MOEDA_NACIONAL, RECIBO_TITULO_PAGAR) VALUES (1, 1);
INSERT INTO QUIRA_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR) VALUES (1, 'Maria', 'QUIRA', 1);
INSERT INTO QUIRA_FIN.PARAMETROS (CODIGO_EMPRESA, ALTERA_TITULO_PAGAR, DIAS_VENCIMENTO_FUTURO_PAGAR) VALUES (1, 0, 30);
INSERT INTO QUIRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO QUIRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DUP', 'Duplicata');
INSERT INTO QUIRA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO_USUARIO, ID_ESPECIE_TITULO, USUARIO) VALUES (1, 1, 'QUIRA');
INSERT INTO QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (101, 'Aços Paulista Ltda');
INSERT INTO QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (102, 'Cordeiro S.A.');
INSERT INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO,
  CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, MORA_DIARIA, DESCONTO, ORIGEM, USUARIO_CRIACAO)
  VALUES (1, 1, 1, 101, 'NF 1', 1, 1, TO_DATE('01/12/2026', 'DD/MM/YYYY'), TO_DATE('07/12/2026', 'DD/MM/YYYY'), 1000, 1.5, 2, 'D', 'QUIRA');
INSERT INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO,
  CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, MORA_DIARIA, DESCONTO, ORIGEM, USUARIO_CRIACAO)
  VALUES (2, 1, 1, 102, 'NF 2', 1, 1, TO_DATE('01/12/2026', 'DD/MM/YYYY'), TO_DATE('20/12/2026', 'DD/MM/YYYY'), 500, 1, 0, 'D', 'QUIRA');
INSERT INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO,
  CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, ORIGEM, USUARIO_CRIACAO)
  VALUES (3, 1, 1, 102, 'NF 3', 1, 1, TO_DATE('01/12/2026', 'DD/MM/YYYY'), TO_DATE('22/12/2026', 'DD/MM/YYYY'), 300, 'D', 'QUIRA');
)SQL";

class SolicitacaoChequeTest : public ui::test::UiTest {
protected:
    // The order matters: the rows go in before the user's session is opened, the session is
    // attached to base_ before the form is created, and the real printer function is saved before
    // it is replaced. Ticking the three state boxes lists open, settled and overdue titles alike,
    // so seleciona can find the fixture's keys.
    void SetUp() override
    {
        UiTest::SetUp();
        database::registerPackages();
        Clock::setFixed(Agora);
        banco_ = createTestDatabase(TestContent::Schema);
        banco_->session().executeScript(QString::fromUtf8(Fixture));
        sessao_ = banco_->openSessionAs(QStringLiteral("QUIRA"));
        sessao_->setServerClock([] { return Agora; });
        base_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base_->Attach(sessao_.get());
        impressoraOriginal_ = ImpressoraSolicitacaoCheque();
        // The refusal comes before the recording, so a refused job leaves impressos_ and
        // impressoras_ untouched.
        ImpressoraSolicitacaoCheque() = [this](const report::Document& d, const ui::TPrintSetup& setup) {
            if (recusa_)
                throw report::EPrinterError(QStringLiteral("A impressora recusou o trabalho."));
            impressos_ << d;
            impressoras_ << setup.printer;
        };
        lista = ui::TForm::Create<TF_Titulo_Pagar>(nullptr);
        lista->Show();
        lista->CheckBox1->SetChecked(true);
        lista->CheckBox2->SetChecked(true);
        lista->CheckBox3->SetChecked(true);
        lista->B_PesquisaClick(nullptr);
    }
    void TearDown() override
    {
        // The stub captures this fixture, so the saved function goes back before the fixture
        // disappears. The form is freed next, and base_ is reset before sessao_ because it was
        // attached to the session's raw pointer.
        ImpressoraSolicitacaoCheque() = impressoraOriginal_;
        if (lista)
            lista->Free();
        lista = nullptr;
        base_.reset();
        sessao_.reset();
        banco_.reset();
        Clock::reset();
        UiTest::TearDown();
    }
    // Locate moves the cursor and the selection is set on the row it lands on, so the cursor ends
    // on the last key given. A failed ASSERT_TRUE returns from this helper alone; the calling test
    // goes on.
    void seleciona(std::initializer_list<int> chaves)
    {
        for (int k : chaves) {
            ASSERT_TRUE(lista->Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), k));
            lista->DBGrid1->SelectedRows().SetCurrentRowSelected(true);
        }
    }
    // Reads the stored marks in key order, so a selection made as 2, 1 is still reported as "1,2".
    // The result is an empty string when no title is marked.
    QString marcados()
    {
        QStringList m;
        auto st = sessao_->prepare(QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR FROM QUIRA_FIN.TITULO_PAGAR WHERE PEDIDO_CHEQUE = 1 "
                                                  "ORDER BY SEQUENCIAL_TITULO_PAGAR"));
        while (st->step())
            m << QString::number(st->column(0).type == db::ValueType::Float ? qint64(st->column(0).f) : st->column(0).i);
        return m.join(u',');
    }

    ui::TScopedDialogs dialogos;
    TF_Titulo_Pagar* lista = nullptr;
    QList<report::Document> impressos_;
    QStringList impressoras_;
    bool recusa_ = false;
    ImpressoraSolicitacao impressoraOriginal_;
    std::unique_ptr<TestDatabase> banco_;
    std::unique_ptr<db::Session> sessao_;
    std::unique_ptr<db::Database> base_;
};

TEST_F(SolicitacaoChequeTest, PrintedTitlesAreMarkedAfterThePrint)
{
    // The button is hidden under this configuration, so the test calls its click handler directly.
    EXPECT_FALSE(lista->b_solicitacao->Visible());
    seleciona({2, 1});
    ui::TPrintSetup escolha;
    escolha.printer = QStringLiteral("Tesouraria");
    (*dialogos).ExpectPrinterSetup(escolha);
    lista->b_solicitacaoClick(lista->b_solicitacao);
    ASSERT_EQ(impressos_.size(), 1);
    EXPECT_EQ(impressoras_, QStringList{QStringLiteral("Tesouraria")});
    EXPECT_EQ(marcados(), QStringLiteral("1,2"));
    const QStringList t = impressos_[0].texts();
    for (const char* x : {"Solicitação de Cheque", "NF 1", "Aços Paulista Ltda", "07/12/2026", "1.000,00", "NF 2", "Cordeiro S.A.", "500,00",
                          "1.500,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << x;
    // Ten days late at 1,50 a day; 2 % of 1.000,00; NF 2 not yet due has no late interest.
    EXPECT_TRUE(t.contains(QStringLiteral("15,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("20,00")));
    EXPECT_FALSE(t.contains(QStringLiteral("NF 3")));
    EXPECT_EQ(lista->Q_TituloPagar->RecNo(), 1);   // back on the first row
}

TEST_F(SolicitacaoChequeTest, AFailedOrCancelledPrintMarksNothing)
{
    seleciona({1, 2});
    recusa_ = true;
    (*dialogos).ExpectPrinterSetup(ui::TPrintSetup{});
    // The printer's exception must travel through the handler to the caller; because marking comes
    // after printing, the database still shows no marked title.
    EXPECT_THROW(lista->b_solicitacaoClick(lista->b_solicitacao), report::EPrinterError);
    EXPECT_EQ(marcados(), QString());

    recusa_ = false;
    (*dialogos).ExpectPrinterSetup(std::nullopt);
    lista->b_solicitacaoClick(lista->b_solicitacao);
    // Still empty after both attempts: the refusing stub threw before recording, and a cancelled
    // dialog (std::nullopt) must not reach the printer at all.
    EXPECT_TRUE(impressos_.isEmpty());
    EXPECT_EQ(marcados(), QString());

    // No selected row: nothing printed or marked.
    lista->DBGrid1->SelectedRows().Clear();
    (*dialogos).ExpectPrinterSetup(ui::TPrintSetup{});
    lista->b_solicitacaoClick(lista->b_solicitacao);
    EXPECT_TRUE(impressos_.isEmpty());
    EXPECT_EQ(marcados(), QString());
}

TEST_F(SolicitacaoChequeTest, TheHostsJobWritesThePdfAndMarks)
{
    // This test needs a real PDF, so the recording stub is taken out again.
    ImpressoraSolicitacaoCheque() = impressoraOriginal_;
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("pedido.pdf"));
    QString saida;
    QTextStream out(&saida);
    EXPECT_EQ(PedidoCheque({pdf, QStringLiteral("3"), QStringLiteral("2")}, out), 0) << saida.toStdString();
    EXPECT_EQ(marcados(), QStringLiteral("2,3"));
    QProcess texto;
    // pdftotext with "-" writes the text to standard output. The tool must be on the path,
    // otherwise the wait below fails and the test stops there.
    texto.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(texto.readAllStandardOutput()).contains(QString::fromUtf8("Solicitação de Cheque")));
    // An unknown title or a bad key: nothing written or marked.
    EXPECT_EQ(PedidoCheque({pasta.filePath(QStringLiteral("b.pdf")), QStringLiteral("1"), QStringLiteral("99")}, out), 2);
    EXPECT_EQ(PedidoCheque({pdf, QStringLiteral("x")}, out), 2);
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("b.pdf"))));
    // Title 1 exists in the fixture but was asked for together with the unknown 99, so one bad key
    // refuses the whole list and the earlier marks stay as they were.
    EXPECT_EQ(marcados(), QStringLiteral("2,3"));
}

} // namespace
} // namespace quira::test
