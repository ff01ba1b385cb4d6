// The payment receipts of the payable list on a small fixture (server and workstation clocks at
// 17/12/2026): the layouts' pages as laid out, the date asked for the layouts of one day's
// payments, the refusals, and the host's job writing a receipt to a PDF.

#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnv.h"

#include "database/Database.h"
#include "module/forms/U_Preview.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_DataPagamento.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Page.h"
#include "platform/ui/grid/DBGrid.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace quira::test {
namespace {

// Used both for the workstation clock and for the session's server clock, so a date printed from
// either one is 17 de DEZEMBRO de 2026.
const QDateTime Agora(QDate(2026, 12, 17), QTime(10, 0));

// The literals with accents are UTF-8; reading them as Latin-1 would turn each accented letter
// into two characters and no comparison with a page's text would match.
QString u(const char* t) { return QString::fromUtf8(t); }

// Rows every test starts from: one company, one user allowed to see payables, and LAYOUT_B as the
// receipt layout until layout() changes it. Supplier 102 is of TIPO_PESSOA 'F', which gives a
// receipt with the 11-digit number format beside the 14-digit one. TIPO_BAIXA 1 is of TIPO 'B' and
// 2 of TIPO 'N'; tests move payments from 1 to 2 to make them stop counting for a receipt.
const char* Fixture = R"SQL(
INSERT INTO QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, TIPO_PESSOA, CGC, INSCRICAO_ESTADUAL, ENDERECO, NUMERO, CIDADE, UF, CEP, FAX, CODIGO_INDICE)
  VALUES (1, 'Quira Alimentos', 'J', '11222333000181', '110042490114', 'Rua das Flores', '10', 'Campinas', 'SP', '13000-000', '(19) 3333-4444', 1);
INSERT INTO QUIRA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('QUIRA', 1);
INSERT INTO QUIRA.CONFIG_QUIRA (MOEDA_NACIONAL, RECIBO_TITULO_PAGAR, IMPRIME_RECIBO_PAGAR) VALUES (1, 1, 'LAYOUT_B');
INSERT INTO QUIRA_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR) VALUES (1, 'Maria', 'QUIRA', 1);
INSERT INTO QUIRA_FIN.PARAMETROS (CODIGO_EMPRESA, ALTERA_TITULO_PAGAR, DIAS_VENCIMENTO_FUTURO_PAGAR) VALUES (1, 0, 30);
INSERT INTO QUIRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO QUIRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DUP', 'Duplicata');
INSERT INTO QUIRA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO_USUARIO, ID_ESPECIE_TITULO, USUARIO) VALUES (1, 1, 'QUIRA');
INSERT INTO QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC, ENDERECO, NUMERO, CIDADE, UF)
  VALUES (101, 'Aços Paulista Ltda', 'J', '44555666000181', 'Av. do Aço', '500', 'São Paulo', 'SP');
INSERT INTO QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC, CIDADE, UF) VALUES (102, 'João da Silva', 'F', '12345678909', 'Jundiaí', 'SP');
INSERT INTO QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC) VALUES (103, 'Seis Pagamentos Ltda', 'J', '44555666000181');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itaú');
INSERT INTO QUIRA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (1, 341, 1234);
INSERT INTO QUIRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, SEQUENCIAL_AGENCIA, NUMERO_CONTA) VALUES (1, 1, 1, '12345');
INSERT INTO QUIRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO_BAIXA, DESCRICAO, TIPO, PAGAR) VALUES (1, 'Crédito em conta', 'Crédito em conta', 'B', 1);
INSERT INTO QUIRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO_BAIXA, DESCRICAO, TIPO, PAGAR) VALUES (2, 'Cancelamento', 'Cancelamento', 'N', 1);
)SQL";

// One payable to insert. The settlement date `baixa` is DD/MM/YYYY text for TO_DATE, and null
// leaves the title unsettled however much was paid on it.
struct Titulo {
    int chave;
    int fornecedor;
    const char* numero;
    double valor;
    const char* baixa;
};
// 1: 101 paid 600 of 1000 on 10/12; 2: 102 settled by 500 on 12/12; 3: 101 settled on 15/12 by
// its only payment that day; 4: 102 paid on 15/12, settled on 16/12; 5 and 6: 103, six payments on
// 16/12 (100, 100, 100; 50, 60, 70), five with remarks.
const Titulo Titulos[] = {
    {1, 101, "NF 100", 1000, nullptr}, {2, 102, "NF 200", 500, "12/12/2026"}, {3, 101, "NF 300", 300, "15/12/2026"},
    {4, 102, "NF 400", 400, "16/12/2026"}, {5, 103, "NF 5", 600, nullptr},    {6, 103, "NF 6", 600, nullptr},
};
// One payment to insert; `titulo` is a `chave` of the table above, and a null `observacao` is
// stored as a null remark.
struct Pagamento {
    int titulo;
    const char* data;
    double valor;
    const char* observacao;
};
// The order is part of the fixture: SetUp numbers the rows from 1, and that number becomes the
// payment's key, its bank movement's key and the document text. The first payment of title 5 is
// the fifth row, hence the TED 5 expected in the layout C test. Adding a row in the middle shifts
// those texts.
const Pagamento Pagamentos[] = {
    {1, "10/12/2026", 600, nullptr}, {2, "12/12/2026", 500, nullptr}, {3, "15/12/2026", 300, nullptr}, {4, "15/12/2026", 400, nullptr},
    {5, "16/12/2026", 100, "obs 1"}, {5, "16/12/2026", 100, "obs 2"}, {5, "16/12/2026", 100, "obs 3"},
    {6, "16/12/2026", 50, "obs 4"},  {6, "16/12/2026", 60, "obs 5"},  {6, "16/12/2026", 70, nullptr},
};

// Builds the database and clocks for each test but not the list itself: a test may first choose a
// layout, then calls mostra(), seleciona() and recibo() in that order, and checks the returned
// pages.
class ReciboPagarTest : public ui::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        database::registerPackages();
        // Fixed before the database and the list exist, so nothing built afterwards can pick up
        // the real day.
        Clock::setFixed(Agora);
        banco_ = createTestDatabase(TestContent::Schema);
        db::Session& c = banco_->session();
        c.executeScript(QString::fromUtf8(Fixture));
        for (const Titulo& t : Titulos)
            c.execute(QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, "
                                     "NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, "
                                     "VALOR, ORIGEM, USUARIO_CRIACAO, DATA_BAIXA) VALUES (:k, 1, 1, :f, :n, 1, 1, TO_DATE('01/12/2026', 'DD/MM/YYYY'), "
                                     "TO_DATE('20/12/2026', 'DD/MM/YYYY'), TO_DATE('20/12/2026', 'DD/MM/YYYY'), :v, 'D', 'QUIRA', TO_DATE(:b, 'DD/MM/YYYY'))"),
                      {{QStringLiteral("k"), db::Value::integer(t.chave)},
                       {QStringLiteral("f"), db::Value::integer(t.fornecedor)},
                       {QStringLiteral("n"), db::Value::text(QString::fromLatin1(t.numero))},
                       {QStringLiteral("v"), db::Value::real(t.valor)},
                       {QStringLiteral("b"), t.baixa ? db::Value::text(QString::fromLatin1(t.baixa)) : db::Value::null()}});
        // Counts the payments so that each gets a key from its position, starting at 1.
        int id = 0;
        for (const Pagamento& p : Pagamentos) {
            ++id;
            // The bank movement goes in first because the payment inserted next refers to it by
            // the same id. The payment forms printed on a receipt take their document number from
            // here.
            c.execute(QStringLiteral("INSERT INTO QUIRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, "
                                     "CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, DATA, VALOR) VALUES (:id, 1, 'TED', :doc, TO_DATE(:d, 'DD/MM/YYYY'), :v)"),
                      {{QStringLiteral("id"), db::Value::integer(id)},
                       {QStringLiteral("doc"), db::Value::text(QStringLiteral("TED %1").arg(id))},
                       {QStringLiteral("d"), db::Value::text(QString::fromLatin1(p.data))},
                       {QStringLiteral("v"), db::Value::real(p.valor)}});
            // The one amount fills both the net and the gross value, so these fixtures cannot tell
            // which of the two a receipt prints.
            c.execute(QStringLiteral("INSERT INTO QUIRA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_LIQUIDO, "
                                     "VALOR_BRUTO, SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_TIPO_BAIXA, OBSERVACAO) "
                                     "VALUES (:id, :t, TO_DATE(:d, 'DD/MM/YYYY'), :v, :v, :id, 1, :o)"),
                      {{QStringLiteral("id"), db::Value::integer(id)},
                       {QStringLiteral("t"), db::Value::integer(p.titulo)},
                       {QStringLiteral("d"), db::Value::text(QString::fromLatin1(p.data))},
                       {QStringLiteral("v"), db::Value::real(p.valor)},
                       {QStringLiteral("o"), p.observacao ? db::Value::text(QString::fromLatin1(p.observacao)) : db::Value::null()}});
        }
        // The rows above are written through the database's own session; the screens work through
        // this second one, opened as the user whom the fixture gives access to the company and the
        // document kind.
        sessao_ = banco_->openSessionAs(QStringLiteral("QUIRA"));
        sessao_->setServerClock([] { return Agora; });
        // The list is created without being handed a session, so this alias has to be attached
        // before mostra().
        base_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base_->Attach(sessao_.get());
    }
    void TearDown() override
    {
        // Null when a test failed before mostra(). The list is freed while its connection is still
        // up; then the alias goes before the session it is attached to, and the session before its
        // database.
        if (lista)
            lista->Free();
        lista = nullptr;
        base_.reset();
        sessao_.reset();
        banco_.reset();
        // The fixed time is global state and would otherwise leak into the tests that run next.
        Clock::reset();
        UiTest::TearDown();
    }

    void layout(const char* nome)
    {
        // There is no WHERE because the fixture has a single configuration row. Tests also call
        // this with the list already open and expect the next click on the receipt button to
        // follow the new layout.
        sessao_->execute(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET IMPRIME_RECIBO_PAGAR = :l"), {{QStringLiteral("l"), db::Value::text(QLatin1String(nome))}});
    }

    void mostra()
    {
        lista = ui::TForm::Create<TF_Titulo_Pagar>(nullptr);
        lista->Show();
        // The three boxes are set before the search handler runs so that its result takes them
        // into account; the tests rely on both settled and unsettled titles being in the grid.
        lista->CheckBox1->SetChecked(true);
        lista->CheckBox2->SetChecked(true);
        lista->CheckBox3->SetChecked(true);
        lista->B_PesquisaClick(nullptr);
    }

    // Selects the titles in the grid, the last one current.
    void seleciona(std::initializer_list<int> chaves)
    {
        // Adds to the selection without clearing it, so a test that wants only its own titles
        // clears SelectedRows first. After seleciona({2, 1}) both are selected and title 1 is
        // current.
        for (int k : chaves) {
            // A failed assertion leaves only this helper; the calling test goes on with whatever
            // was selected so far.
            ASSERT_TRUE(lista->Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), k));
            lista->DBGrid1->SelectedRows().SetCurrentRowSelected(true);
        }
    }

    // Clicks "&Recibo"; the preview's pages, or none when no preview was shown. `data` answers the
    // payment-date dialog (an invalid date: Cancel).
    report::Document recibo(std::optional<QDate> data = std::nullopt, QDate* proposta = nullptr)
    {
        // Filled by the driver while B_ReciboClick is running. It stays at zero pages if the click
        // ends in a message or in a cancelled dialog, which is how the tests recognise a refusal.
        report::Document doc;
        // Modal forms cannot wait for a person here, so this callback answers each one as it
        // opens. Whatever is not the preview is taken to be the payment-date dialog and cast
        // without a check; a click that opened some third form would break that.
        ui::Application().SetModalDriver([&](ui::TForm& f) {
            if (f.Name() == QStringLiteral("F_Preview")) {
                // The pages are copied out before Close, since the viewer belongs to the form that
                // is going away.
                doc = static_cast<TF_Preview&>(f).ppViewer1->document();
                f.Close();
                return;
            }
            auto& dialogo = static_cast<TF_Titulo_Pagar_DataPagamento&>(f);
            // Read before the answer overwrites it, so the caller sees the date the dialog offered
            // by itself.
            if (proposta)
                *proposta = dialogo.data_pagamento->Date();
            // No date and an invalid date both end in Cancel. A layout that does not ask for a
            // date never gets here, so calling recibo() without arguments is enough for it.
            if (data && data->isValid()) {
                dialogo.data_pagamento->SetDate(*data);
                dialogo.B_OKClick(dialogo.B_OK);
            } else {
                dialogo.B_CancelaClick(dialogo.B_Cancela);
            }
        });
        lista->B_ReciboClick(lista->B_Recibo);
        // The callback holds references to this function's locals and must not outlive the call.
        ui::Application().SetModalDriver({});
        return doc;
    }

    static QStringList textos(const report::Page& p)
    {
        // Keeps the order of the page's items and drops those that are not text. Each item stays
        // one string, so a multi-line block has to be compared with its line breaks.
        QStringList t;
        for (const report::PageItem& i : p.items)
            if (i.kind == report::PageItem::Kind::Text)
                t << i.text();
        return t;
    }
    // The texts with a wrapped line read as one (the closing sentences).
    static QStringList frases(const report::Page& p)
    {
        // Where a long sentence wraps depends on the layout's width; joining the lines lets a test
        // compare the sentence itself.
        QStringList t;
        for (const QString& x : textos(p))
            t << QString(x).replace(u'\n', u' ').trimmed();
        return t;
    }

    // Holds the messages a test expects; they are registered before the click that raises them.
    ui::TScopedDialogs dialogos;
    TF_Titulo_Pagar* lista = nullptr;
    // Members are destroyed from the last to the first, so even without TearDown the alias would
    // go before the session and the session before the database.
    std::unique_ptr<TestDatabase> banco_;
    std::unique_ptr<db::Session> sessao_;
    std::unique_ptr<db::Database> base_;
};

// Two titles of two suppliers must give one page per supplier, with both copies on that page. The
// amount is what was paid, not the title's value: title 1 is worth 1.000 and its page says 600.
TEST_F(ReciboPagarTest, LayoutBPrintsTwoCopiesPerSupplierWithWhatWasPaidToIt)
{
    mostra();
    EXPECT_TRUE(lista->B_Recibo->Visible());
    // Title 2 is selected first so that title 1 ends up current, which is the opposite of the
    // suppliers' order being the selection order.
    seleciona({2, 1});
    const report::Document doc = recibo();
    ASSERT_EQ(doc.pageCount(), 2);
    // Ordered by the supplier's name: Aços (101) first, paid 600 of its 1.000; João (102) 500.
    const QStringList aco = textos(doc.page(0)), joao = textos(doc.page(1));
    // What both pages share; a count of 2 means once in each copy.
    for (const QStringList& t : {aco, joao}) {
        EXPECT_EQ(t.count(u("1ª Via")), 1);
        EXPECT_EQ(t.count(u("2ª Via")), 1);
        EXPECT_EQ(t.count(u("DECLARO, para os devidos fins de direito, ter recebido da firma")), 2);
        EXPECT_EQ(t.count(QStringLiteral("Quira Alimentos")), 4);   // the header's company and the firm, twice
        EXPECT_EQ(t.count(QStringLiteral("17 de DEZEMBRO de 2026")), 2);
        EXPECT_TRUE(t.contains(QStringLiteral("11.222.333/0001-81")));
        EXPECT_TRUE(t.contains(QStringLiteral("110.042.490.114")));
        EXPECT_TRUE(t.contains(QStringLiteral("(19) 3333-4444")));
    }
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(frases(doc.page(p)).count(u("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais tendo a receber.")), 2);
    // Twice in each of the two copies, and once per copy in words.
    EXPECT_EQ(aco.count(QStringLiteral("600,00")), 4);
    EXPECT_EQ(aco.count(QStringLiteral("(seiscentos reais)")), 2);
    EXPECT_TRUE(aco.contains(QStringLiteral("44.555.666/0001-81")));
    EXPECT_TRUE(aco.contains(QStringLiteral("NF 100")));
    EXPECT_EQ(joao.count(QStringLiteral("500,00")), 4);
    EXPECT_EQ(joao.count(QStringLiteral("(quinhentos reais)")), 2);
    EXPECT_TRUE(joao.contains(QStringLiteral("123.456.789-09")));
    // The selection is kept and the current row is the one that was current.
    EXPECT_EQ(lista->Q_TituloPagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsInteger(), 1);
    // Printing walks over the list's query; the grid must be connected to it again afterwards.
    EXPECT_FALSE(lista->Q_TituloPagar->ControlsDisabled());
}

// Titles 5 and 6 belong to one supplier and share the day 16/12, so their six payments go into one
// receipt. The detail columns have room for four lines, but the sum still counts everything: 100 +
// 100 + 100 + 50 + 60 + 70 = 480.
TEST_F(ReciboPagarTest, LayoutCListsTheDaysPaymentsWithTheirRemarksAndSum)
{
    layout("LAYOUT_C");
    mostra();
    seleciona({6, 5});
    QDate proposta;
    const report::Document doc = recibo(QDate(2026, 12, 16), &proposta);
    EXPECT_EQ(proposta, QDate(2026, 12, 16));   // the title's latest payment
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList t = textos(doc.page(0));
    // All six payments are in this amount, although only 350 of it is listed below.
    EXPECT_EQ(t.count(QStringLiteral("480,00")), 4);
    EXPECT_EQ(t.count(u("(quatrocentos e oitenta reais)")), 2);
    // Neither title has a settlement date, so the receipt speaks of a partial payment.
    EXPECT_EQ(t.count(u("referente ao pagamento parcial do(s):")), 2);
    // Four of the six descriptions, four of the five remarks beside their titles.
    const QString formas = u("Crédito em conta Nº TED 5 do Banco 341 - Itaú no valor de R$100,00\n"
                             "Crédito em conta Nº TED 6 do Banco 341 - Itaú no valor de R$100,00\n"
                             "Crédito em conta Nº TED 7 do Banco 341 - Itaú no valor de R$100,00\n"
                             "Crédito em conta Nº TED 8 do Banco 341 - Itaú no valor de R$50,00");
    EXPECT_EQ(t.count(formas), 2) << t.join(QStringLiteral(" | ")).toStdString();
    // The fifth remark, obs 5, falls outside the four lines.
    EXPECT_EQ(t.count(QStringLiteral("obs 1\nobs 2\nobs 3\nobs 4")), 2);
    // The titles line up with the remarks beside them: NF 5 stands at obs 1, the two blank lines
    // at obs 2 and obs 3, and NF 6 at obs 4, the first payment of title 6.
    EXPECT_EQ(t.count(QStringLiteral("Título No. NF 5:\n \n \nTítulo No. NF 6:")), 2) << t.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(t.count(u("Através das formas de pagamento:")), 2);
}

// Both titles were paid in full on 15/12, so the amount cannot decide. Title 3 was settled that
// same day and reads total; title 4 was settled on 16/12, a day after the date asked for, and
// reads partial.
TEST_F(ReciboPagarTest, LayoutCSaysTotalOrPartialByTheSettlementDay)
{
    layout("LAYOUT_C");
    mostra();
    struct Caso {
        int titulo;
        const char* referencia;
    } casos[] = {{3, "referente ao pagamento total do(s):"}, {4, "referente ao pagamento parcial do(s):"}};
    for (const Caso& c : casos) {
        // Without this the second case would still have the first title selected.
        lista->DBGrid1->SelectedRows().Clear();
        seleciona({c.titulo});
        const QStringList t = textos(recibo(QDate(2026, 12, 15)).page(0));
        EXPECT_EQ(t.count(u(c.referencia)), 2) << c.titulo;
        // The receipt carries the chosen payment date, not the clock's 17/12.
        EXPECT_EQ(t.count(QStringLiteral("15 de DEZEMBRO de 2026")), 2) << c.titulo;
    }
}

// Title 1 has 600 of 1.000 paid and no settlement, so its receipt must not give full discharge;
// title 2 is settled and its receipt does.
TEST_F(ReciboPagarTest, LayoutFClosesByTheSettlementAndListsThePaymentForms)
{
    layout("LAYOUT_F");
    mostra();
    struct Caso {
        int titulo;
        const char* fecho;
    } casos[] = {{1, "Por ser verdade, firmo o presente recibo."},
                 {2, "Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais tendo a receber."}};
    for (const Caso& c : casos) {
        lista->DBGrid1->SelectedRows().Clear();
        seleciona({c.titulo});
        const report::Document doc = recibo();
        // The texts of all pages are put together, so the counts hold however the two copies are
        // spread over pages.
        QStringList t;
        for (const report::Page& p : doc.pages)
            t << frases(p);
        EXPECT_EQ(t.count(u(c.fecho)), 2) << c.titulo << " " << t.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(t.count(u("2ª Via")), 1);
        EXPECT_EQ(t.count(u("DECLARO, para os devidos fins de direito, ter recebido da empresa")), 2);
        EXPECT_EQ(t.count(QStringLiteral("Campinas - SP")), 2);
    }
    // Title 2's payment as its four texts.
    bool achou = false;
    // Clicks again with title 2 still selected from the loop's last case. The loop is bound to a
    // member of the returned document, which keeps that temporary alive until the loop ends.
    for (const report::Page& p : recibo().pages)
        for (const QString& x : textos(p))
            achou = achou || (x.startsWith(u("Tipo: Crédito em conta")) && x.contains(QStringLiteral("Documento: (TED) TED 2"))
                              && x.contains(QStringLiteral("Data: 12/12/2026")) && x.contains(QStringLiteral("Valor : 500,00")));
    // The extra receipt in the message is produced only when the check fails.
    EXPECT_TRUE(achou) << recibo().texts().join(QStringLiteral(" | ")).toStdString();
}

// A date out of range is treated as if none had been given: layout B prints the clock's day
// instead, while the layouts that look up payments by date refuse.
TEST_F(ReciboPagarTest, ADateOutsideTheWindowIsNoDate)
{
    mostra();
    seleciona({1});
    // One day before 1970, and 3651 days after the clock's day, which is 15/12/2036.
    for (const QDate& d : {QDate(1969, 12, 31), QDate(2026, 12, 17).addDays(3651)}) {
        // Layout B opens no dialog, so the date is put straight into the dialog object the list
        // holds.
        lista->F_DataPagamento()->data_pagamento->SetDate(d);
        const QStringList t = textos(recibo().page(0));
        EXPECT_EQ(t.count(QStringLiteral("17 de DEZEMBRO de 2026")), 2) << d.toString().toStdString();
    }
    // Layouts C and D then find no payment for the title.
    for (const char* l : {"LAYOUT_C", "LAYOUT_D"}) {
        layout(l);
        (*dialogos).ExpectMessage(u("Não existe pagamento para o título NF 100!"));
        // The date is a valid QDate, so the helper confirms it with OK; the refusal comes from the
        // list, not from a cancelled dialog. The loop runs this for each of the two layouts.
        EXPECT_EQ(recibo(QDate(1969, 12, 31)).pageCount(), 0) << l;
    }
}

// Goes through the cases in which the button gives no receipt, on one open list. Each step builds
// on the selection and data left by the one before, so their order matters.
TEST_F(ReciboPagarTest, RefusalsAndTheHiddenButton)
{
    mostra();
    (*dialogos).ExpectMessage(u("ATENÇÃO: É necessário selecionar o(s) Título(s) !"));
    // Nothing has been selected yet; having a current row is not enough.
    EXPECT_EQ(recibo().pageCount(), 0);
    // The current row must be among the selected ones.
    seleciona({1});
    // Moves to title 2 without selecting it, leaving title 1 as the whole selection.
    lista->Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 2);
    (*dialogos).ExpectMessage(u("ATENÇÃO: É necessário selecionar o(s) Título(s) !"));
    EXPECT_EQ(recibo().pageCount(), 0);

    // Layout D: a title without a payment of a kind of payables has no date; Cancel stops.
    layout("LAYOUT_D");
    // Title 1 keeps its payment row, but under the TIPO 'N' kind, which does not count.
    sessao_->execute(QStringLiteral("UPDATE QUIRA_FIN.PAGAMENTO_TITULO SET CODIGO_TIPO_BAIXA = 2 WHERE SEQUENCIAL_TITULO_PAGAR = 1"));
    lista->DBGrid1->SelectedRows().Clear();
    seleciona({1});
    (*dialogos).ExpectMessage(u("Não existe Pagamento nesta data!"));
    EXPECT_EQ(recibo().pageCount(), 0);
    // Added to the selection, not replacing it: title 1 stays selected while title 2 becomes
    // current, and the date proposed follows the current title.
    seleciona({2});
    EXPECT_EQ(recibo(QDate()).pageCount(), 0);   // cancelled
    const report::Document d = recibo(QDate(2026, 12, 12));
    // Title 1 has no payment that counts, so only the supplier of title 2 gets a page.
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_TRUE(textos(d.page(0)).contains(u("referente ao pagamento total do(s):")));

    // Another layout: one receipt per title.
    layout("LAYOUT_A");
    lista->DBGrid1->SelectedRows().Clear();
    seleciona({1, 2});
    const report::Document a = recibo();
    QStringList t;
    for (const report::Page& p : a.pages)
        t << textos(p);
    // Once for each title, where the layouts above print two copies.
    EXPECT_EQ(t.count(QStringLiteral("R E C I B O")), 2);
    // This layout states the title's value: 1.000 for title 1, not the 600 paid.
    EXPECT_TRUE(t.contains(QStringLiteral("(mil reais)")));
    EXPECT_TRUE(t.contains(QStringLiteral("Recebemos de QUIRA ALIMENTOS")));

    // The new setting is checked on a freshly created list. The pointer is cleared so that
    // TearDown cannot free the old form again.
    lista->Free();
    lista = nullptr;
    sessao_->execute(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET RECIBO_TITULO_PAGAR = 0"));
    mostra();
    EXPECT_FALSE(lista->B_Recibo->Visible());
}

// Runs the receipt from an argument list, the output path first and then the title keys, with no
// list opened by the test. The exit codes checked are 0 for a written file, 1 for a receipt that
// was refused and 2 for arguments that name no usable title.
TEST_F(ReciboPagarTest, TheHostsJobWritesTheReceipt)
{
    // The folder and the PDF in it are removed when this goes out of scope.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("recibo.pdf"));
    QString saida;
    QTextStream out(&saida);
    EXPECT_EQ(ReciboPagar({pdf, QStringLiteral("1"), QStringLiteral("2")}, out), 0) << saida.toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    // The text is read back with the pdftotext program, so the test needs it on the path; the "-"
    // sends the text to standard output.
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Also false when the program could not be started.
    ASSERT_TRUE(texto.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(texto.readAllStandardOutput()).contains(u("DECLARO, para os devidos fins de direito, ter recebido da firma")));

    // C on the proposed date; a title without payments of payables refused with exit 1.
    layout("LAYOUT_C");
    // Nothing answers a dialog here, so the job has to take the proposed date itself, the 16/12 of
    // title 5.
    EXPECT_EQ(ReciboPagar({pdf, QStringLiteral("5")}, out), 0) << saida.toStdString();
    sessao_->execute(QStringLiteral("UPDATE QUIRA_FIN.PAGAMENTO_TITULO SET CODIGO_TIPO_BAIXA = 2 WHERE SEQUENCIAL_TITULO_PAGAR = 1"));
    saida.clear();
    (*dialogos).ExpectMessage(u("Não existe Pagamento nesta data!"));
    EXPECT_EQ(ReciboPagar({pdf, QStringLiteral("1")}, out), 1);
    // A key that no title has, a key that is not a number, and no key at all.
    EXPECT_EQ(ReciboPagar({pdf, QStringLiteral("99")}, out), 2);
    EXPECT_EQ(ReciboPagar({pdf, QStringLiteral("x")}, out), 2);
    EXPECT_EQ(ReciboPagar({pdf}, out), 2);
}

} // namespace
} // namespace quira::test
