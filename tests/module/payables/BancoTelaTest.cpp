// The bank register as a user works it, list and record screen: a new bank's defaults and its
// first remittance number, the code field's look-up, the lock of a bank with an approved boleto
// configuration, the check-position dialogs, the statement histories and the financial products.
// Fixture: Itaú 341 (its account 10 approved), Bradesco 237 (its account 20 is the correspondent
// account of Sicredi's account 30, approved), Banco do Brasil 1 (no account; product 1 linked),
// a credit and a debit history. On the engine QUIRA_DB_ENGINE names.

#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QColor>

#include "database/Database.h"
#include "module/foundation/C_PesquisaGlobal.h"
#include "module/payables/U_Banco.h"
#include "module/payables/U_Banco_Detalhe.h"
#include "module/payables/U_Banco_Detalhe_Extrato_Bancario.h"
#include "module/payables/U_Detalhe_Banco_Cheque_Ano.h"
#include "module/payables/U_Detalhe_Banco_Cheque_Valores.h"
#include "module/payables/U_Detalhe_Banco_Cheque_Vencimento.h"
#include "module/payables/U_TipoCodBar.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/grid/DBGrid.h"
#include "module/payables/U_Copia_Config_Boleto.h"

namespace quira::test {
namespace {

// For literals with accents, which are UTF-8 in this source.
QString u(const char* t) { return QString::fromUtf8(t); }

// Parents come before the rows that refer to them. Bank 1 carries values that differ from a new
// bank's defaults, so a column reset by a save shows up. Bank 341 has two barcode types: 100 is
// its default, and 101 is not but owns two layout rows. Bank 1 starts without types, and the four
// banks are counted by one test.
const char* Fixture = R"SQL(
INSERT INTO QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Quira Alimentos', 1);
INSERT INTO QUIRA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('QUIRA', 1);
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, HOME_PAGE) VALUES (341, 'Itaú Unibanco S.A.', 'www.itau.com.br');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Banco Bradesco S.A.');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (748, 'Banco Cooperativo Sicredi S.A.');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, NUMERO_INICIAL_REMESSA_PAGFOR, QUANTIDADE_CHEQUES, LINHA_VALOR, COLUNA_VALOR, ANO_QUANTIDADE_CASAS,
  IMPRESSAO_OITAVOS, COLUNA_VALOR_CHEQUE2, TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO, TAXA, CEP)
  VALUES (1, 'Banco do Brasil S.A.', 7, 1, 2, 58, 4, 1, 124, 'C', 5000, 1.5, '01310-100');
INSERT INTO QUIRA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (1, 341, 1500);
INSERT INTO QUIRA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (2, 237, 200);
INSERT INTO QUIRA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (3, 748, 300);
INSERT INTO QUIRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, SEQUENCIAL_AGENCIA, NUMERO_CONTA) VALUES (10, 1, 1, '7001');
INSERT INTO QUIRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, SEQUENCIAL_AGENCIA, NUMERO_CONTA) VALUES (20, 1, 2, '539');
INSERT INTO QUIRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, SEQUENCIAL_AGENCIA, NUMERO_CONTA, SEQ_CONTA_CORRESPONDENTE)
  VALUES (30, 1, 3, '632', 20);
INSERT INTO QUIRA_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO) VALUES (1, 1, 10, 1);
INSERT INTO QUIRA_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO) VALUES (2, 1, 30, 1);
INSERT INTO QUIRA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, TIPO) VALUES ('CRE', 'Crédito', 'C');
INSERT INTO QUIRA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, TIPO) VALUES ('DEB', 'Débito', 'D');
INSERT INTO QUIRA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, HISTORICO, DESCRICAO, CODIGO_ESPECIE_MOVIMENTO) VALUES (10, 'Cobrança', 'CREDITO COBRANCA', 'CRE');
INSERT INTO QUIRA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, HISTORICO, DESCRICAO, CODIGO_ESPECIE_MOVIMENTO) VALUES (20, 'Tarifa', 'TARIFA BANCARIA', 'DEB');
INSERT INTO QUIRA_FIN.PRODUTO_FINANCEIRO (ID_PRODUTO_FINANCEIRO, DESCRICAO) VALUES (1, 'DESCONTO DE DUPLICATAS');
INSERT INTO QUIRA_FIN.PRODUTO_FINANCEIRO (ID_PRODUTO_FINANCEIRO, DESCRICAO) VALUES (2, 'CONTA GARANTIDA');
INSERT INTO QUIRA_FIN.PRODUTO_FINANCEIRO (ID_PRODUTO_FINANCEIRO, DESCRICAO) VALUES (3, 'APLICACAO CDB');
INSERT INTO QUIRA_FIN.BANCO_PRODUTO_FINANCEIRO (ID_BANCO_PRODUTO_FINANCEIRO, ID_PRODUTO_FINANCEIRO, CODIGO_BANCO) VALUES (1, 1, 1);
INSERT INTO QUIRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (100, 341, 'Boleto Itaú', 1);
INSERT INTO QUIRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (101, 341, 'Concessionária', 0);
INSERT INTO QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO)
  VALUES (1, 101, 341, 1, 'Moeda', 'MOEDA', 4, 1, 0);
INSERT INTO QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO)
  VALUES (2, 101, 341, 2, 'Valor', 'VALOR_DOCUMENTO', 10, 10, 0);
)SQL";

// Opens the list screen over a fresh database for each test. Tests reach the record screen through
// abre, set fields through campo and read the stored result through valor.
class BancoTest : public ui::test::UiTest {
protected:
    // Built from the bottom up: the schema, its rows, a session, the named database over that
    // session, and then the lookup forms and the list screen that work on it.
    void SetUp() override
    {
        UiTest::SetUp();
        database::registerPackages();
        banco_ = createTestDatabase(TestContent::Schema);
        banco_->session().executeScript(QString::fromUtf8(Fixture));
        sessao_ = banco_->openSessionAs(QStringLiteral("QUIRA"));
        base_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base_->Attach(sessao_.get());
        ui::Application().CreateForm(F_PesquisaGlobal);
        ui::Application().CreateForm(F_PesquisaGlobal5);
        lista = ui::TForm::Create<TF_Banco>(nullptr);
        lista->Show();
    }
    // The driver goes first, because abre can return early on a failed assertion and leave one
    // that refers to its locals. The rest is released in the reverse order of SetUp: the screen
    // before the database object, that object before the session attached to it, and the session
    // before the test database.
    void TearDown() override
    {
        ui::Application().SetModalDriver(nullptr);
        if (lista)
            lista->Free();
        lista = nullptr;
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal5 = nullptr;
        base_.reset();
        sessao_.reset();
        banco_.reset();
        UiTest::TearDown();
    }
    // Reads one value as text. A database null becomes "<null>", so it cannot be mistaken for an
    // empty text. The query runs on the session the screens use.
    QString valor(const QString& s)
    {
        const db::Value v = sessao_->queryValue(s);
        switch (v.type) {
        case db::ValueType::Null: return QStringLiteral("<null>");
        case db::ValueType::Integer: return QString::number(v.i);
        case db::ValueType::Float: return QString::number(v.f, 'g', 12);
        default: return v.s;
        }
    }
    // The record screen edits the current row of the list's Q_Banco, so setting a field here is
    // the same as changing it on the open screen, without passing through the control's own
    // events.
    db::Field* campo(const char* nome) { return lista->Q_Banco->FieldByName(QLatin1String(nome)); }

    // Shows the record screen (on a new bank, or on bank `codigo` for change) and runs `naTela`
    // while it is shown; a form it opens in turn goes to `aninhada`. What `naTela` leaves unsaved
    // is dropped when it returns.
    void abre(int codigo, const std::function<void(TF_Banco_Detalhe&)>& naTela)
    {
        // Fetched before the driver is set, so the driver can tell the record screen from the
        // forms opened out of it.
        TF_Banco_Detalhe* d = lista->F_Detalhe();
        bool visto = false;
        // The same driver is entered again while naTela runs, once for each form that the record
        // screen opens modally. The address comparison separates the two levels.
        ui::Application().SetModalDriver([&](ui::TForm& form) {
            if (&form != d) {
                if (aninhada)
                    aninhada(form);
                // A nested form that the callback left open is closed here, so a callback which
                // only inspects a dialog needs no closing code.
                if (form.isVisible())
                    form.Close();
                return;
            }
            visto = true;
            naTela(*d);
            if (d->isVisible()) {
                // The pending edit is dropped before the close, so the form has no unsaved bank
                // data left when it goes.
                forms::CancelPendingEdit(lista->Q_Banco);
                d->Close();
            }
        });
        // Zero stands for a new bank; any other code must exist in the list.
        if (codigo == 0) {
            lista->B_NovoClick(nullptr);
        } else {
            // A failed assertion leaves abre only, not the calling test, and in that case the
            // driver stays set until TearDown.
            ASSERT_TRUE(lista->Q_Banco->Locate(QStringLiteral("CODIGO_BANCO"), codigo));
            lista->B_AlteraClick(nullptr);
        }
        // The checks of a test sit inside naTela. Without this one, a screen that did not open
        // would let them be skipped unnoticed.
        EXPECT_TRUE(visto);
        ui::Application().SetModalDriver(nullptr);
        // Nested callbacks capture locals of naTela by reference, so none may survive into the
        // next call.
        aninhada = nullptr;
    }

    // Expected dialogs are queued here before the action that raises them, each with the answer
    // the user would give.
    ui::TScopedDialogs dialogos;
    TF_Banco* lista = nullptr;
    // Handles forms opened from the record screen. When it is empty, such a form is just closed.
    std::function<void(ui::TForm&)> aninhada;
    // Declared in this order so that destruction also runs from the database object to its session
    // and then to the test database, should TearDown not have released them.
    std::unique_ptr<TestDatabase> banco_;
    std::unique_ptr<db::Session> sessao_;
    std::unique_ptr<db::Database> base_;
};

// Each case creates one bank: an empty start number and a typed 0 are both stored as 1, while 25
// is kept as typed.
TEST_F(BancoTest, ANewBankGetsTheDefaultsAndItsFirstRemittanceNumberNeverBelowOne)
{
    struct Caso {
        int codigo;
        const char* inicial;   // typed into "Número Inícial Remessa"
        const char* gravado;
    };
    for (const Caso c : {Caso{900, "", "1"}, Caso{901, "0", "1"}, Caso{902, "25", "25"}}) {
        // The defaults are copied out while the screen is open and before anything is typed, then
        // compared once it has closed.
        QStringList padroes;
        bool editavel = false;
        QString ispb;
        abre(0, [&](TF_Banco_Detalhe& d) {
            // Null is written out as "<null>", which separates a column that gets no default from
            // one that defaults to 0. Both kinds are in the list.
            for (const char* col : {"BANCO_CORRESPONDENTE", "TIPO_NUMERACAO_BOLETO", "NUMERO_DOCUMENTO_BOLETO", "QUANTIDADE_CHEQUES",
                                    "LARGURA", "IMPRESSAO_OITAVOS", "LINHA_VALOR", "COLUNA_ANO_CHEQUE3", "ANO_QUANTIDADE_CASAS",
                                    "DESCRICAO_VENCIMENTO", "LEIAUTE_PAGFOR", "NUMERO_INICIAL_REMESSA_PAGFOR", "LINHA_VENCIMENTO",
                                    "DIGITO_IMPRESSORA_CHEQUE", "CODIGO_ISPB"})
                padroes << QString::fromLatin1(col) + u'=' + (campo(col)->IsNull() ? QStringLiteral("<null>") : campo(col)->AsString());
            editavel = !d.DBEdit1->ReadOnly() && !d.DBEdit2->ReadOnly() && d.DBCheckBox1->Enabled();
            // The ISPB takes digits only, at most eight.
            d.PageControl1->SetActivePage(d.TabSheet1);
            d.DBEdit_ISPB->SetFocus();
            // The letters and the dash are dropped, leaving 1 to 9. The ninth digit no longer
            // fits, so the field ends with 12345678. Keys go through the focused control because
            // the filter acts on key presses, which setting the field directly would bypass.
            for (const QChar ch : QStringLiteral("1a2B3-456789"))
                PressKey(ui::test::FocusTarget(&d), ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_A, Qt::NoModifier, QString(ch));
            ispb = d.DBEdit_ISPB->Text();
            campo("CODIGO_BANCO")->SetAsInteger(c.codigo);
            d.DBEdit2->SetFocus();   // leaving the code empties the name of an unknown code
            campo("NOME")->SetAsString(QStringLiteral("Banco Novo"));
            campo("NUMERO_INICIAL_REMESSA_PAGFOR")->SetAsString(QString::fromLatin1(c.inicial));
            d.B_GravaClick(nullptr);
        });
        // The due date text ends with a space, which is why two spaces stand before
        // LEIAUTE_PAGFOR. The order follows the column list above.
        EXPECT_EQ(padroes.join(u' '), QStringLiteral("BANCO_CORRESPONDENTE=0 TIPO_NUMERACAO_BOLETO=B NUMERO_DOCUMENTO_BOLETO=T "
                                                     "QUANTIDADE_CHEQUES=0 LARGURA=0 IMPRESSAO_OITAVOS=0 LINHA_VALOR=0 COLUNA_ANO_CHEQUE3=0 "
                                                     "ANO_QUANTIDADE_CASAS=4 DESCRICAO_VENCIMENTO=BOM PARA  LEIAUTE_PAGFOR=CNAB 240 "
                                                     "NUMERO_INICIAL_REMESSA_PAGFOR=1 LINHA_VENCIMENTO=<null> "
                                                     "DIGITO_IMPRESSORA_CHEQUE=<null> CODIGO_ISPB=<null>"));
        EXPECT_TRUE(editavel);
        EXPECT_EQ(ispb, QStringLiteral("12345678"));
        // One string holds the start number, the due date text with its trailing space, the
        // document number type and the filtered ISPB, so the defaults are checked as stored and
        // not just as shown.
        EXPECT_EQ(valor(QStringLiteral("SELECT NUMERO_INICIAL_REMESSA_PAGFOR || '|' || DESCRICAO_VENCIMENTO || '|' || NUMERO_DOCUMENTO_BOLETO || '|' || CODIGO_ISPB "
                                       "FROM QUIRA_FIN.BANCO WHERE CODIGO_BANCO = %1").arg(c.codigo)),
                  QString::fromLatin1(c.gravado) + QStringLiteral("|BOM PARA |T|12345678"))
            << c.inicial;
    }
}

TEST_F(BancoTest, AChangeWritesTheEditedColumnsAndCarriesTheOthersAsTheyWere)
{
    // Only the web page and LINHA_VALOR change, the latter from 2 to 3. Every other column
    // compared below still has to hold its fixture value, such as 7 for the start number and 58
    // for the value column.
    abre(1, [&](TF_Banco_Detalhe& d) {
        d.DBEdit3->SetFocus();
        campo("HOME_PAGE")->SetAsString(QStringLiteral("www.bb.com.br"));
        campo("LINHA_VALOR")->SetAsInteger(3);
        d.B_GravaClick(nullptr);
    });
    // The rate is read times ten: 1.5 comes back as 15, so the expected text does not depend on
    // how a decimal fraction is written.
    EXPECT_EQ(valor(QStringLiteral("SELECT HOME_PAGE || '|' || LINHA_VALOR || '|' || COLUNA_VALOR || '|' || IMPRESSAO_OITAVOS || '|' || "
                                   "COLUNA_VALOR_CHEQUE2 || '|' || TIPO_NUMERACAO_BOLETO || '|' || NUMERO_BOLETO || '|' || TAXA * 10 || '|' || CEP || '|' || "
                                   "NUMERO_INICIAL_REMESSA_PAGFOR FROM QUIRA_FIN.BANCO WHERE CODIGO_BANCO = 1")),
              QStringLiteral("www.bb.com.br|3|58|1|124|C|5000|15|01310-100|7"));
}

TEST_F(BancoTest, LeavingTheCodeFillsNameAndWebPageOfThatBankOrEmptiesThem)
{
    QStringList vistos;
    abre(0, [&](TF_Banco_Detalhe& d) {
        // 341 is a stored bank and 999 is not. Both fields are filled before each round, so that a
        // look-up which did nothing would leave the typed words behind and be noticed.
        for (int codigo : {341, 999}) {
            campo("NOME")->SetAsString(QStringLiteral("digitado"));
            campo("HOME_PAGE")->SetAsString(QStringLiteral("digitada"));
            campo("CODIGO_BANCO")->SetAsInteger(codigo);
            // The exit handler is called directly here. The test after this one goes through real
            // focus changes.
            d.DBEdit1Exit(d.DBEdit1);
            vistos << campo("NOME")->AsString() + u'|' + campo("HOME_PAGE")->AsString();
        }
    });
    // The known code yields its name and web page; the unknown one empties both, leaving just the
    // separator.
    EXPECT_EQ(vistos, (QStringList{u("Itaú Unibanco S.A.|www.itau.com.br"), QStringLiteral("|")}));
    // Still the four banks of the fixture: a look-up from a new record stores nothing, and abre
    // drops the unsaved row.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.BANCO")), QStringLiteral("4"));
}

TEST_F(BancoTest, LeavingTheCodeUnchangedKeepsTheNameAndWebPageTyped)
{
    // A new bank: the unknown code empties the name once; the name typed afterwards stays when the
    // focus passes through the code again and when the bank is saved from the code field.
    abre(0, [&](TF_Banco_Detalhe& d) {
        d.DBEdit1->SetFocus();
        campo("CODIGO_BANCO")->SetAsInteger(905);
        d.DBEdit2->SetFocus();
        campo("NOME")->SetAsString(QStringLiteral("Banco Novo"));
        d.DBEdit3->SetFocus();
        campo("HOME_PAGE")->SetAsString(QStringLiteral("www.novo.com.br"));
        // The focus enters the code, leaves it and enters it again with 905 unchanged. The save
        // then starts from the code field, so whatever leaving that field does must not empty the
        // typed name either.
        d.DBEdit1->SetFocus();
        d.DBEdit2->SetFocus();
        d.DBEdit1->SetFocus();
        d.B_GravaClick(nullptr);
    });
    EXPECT_EQ(valor(QStringLiteral("SELECT NOME || '|' || HOME_PAGE FROM QUIRA_FIN.BANCO WHERE CODIGO_BANCO = 905")),
              QStringLiteral("Banco Novo|www.novo.com.br"));
    // A stored bank: a changed name is kept while the code stays; a changed code brings that bank's.
    QString nomeMantido, nomeDoOutro;
    // The typed name lacks the "S.A." of the stored one, so a needless second look-up would put
    // the stored name back and fail the first check. Changing the code to 341 must still replace
    // it.
    abre(1, [&](TF_Banco_Detalhe& d) {
        d.DBEdit2->SetFocus();
        campo("NOME")->SetAsString(QStringLiteral("Banco do Brasil"));
        d.DBEdit1->SetFocus();
        d.DBEdit2->SetFocus();
        nomeMantido = campo("NOME")->AsString();
        d.DBEdit1->SetFocus();
        campo("CODIGO_BANCO")->SetAsInteger(341);
        d.DBEdit2->SetFocus();
        nomeDoOutro = campo("NOME")->AsString();
    });
    EXPECT_EQ(nomeMantido, QStringLiteral("Banco do Brasil"));
    EXPECT_EQ(nomeDoOutro, u("Itaú Unibanco S.A."));
}

TEST_F(BancoTest, CodeNameAndCorrespondentFlagAreLockedOnABankWithAnApprovedBoletoConfiguration)
{
    // 341: its own account approved; 237: its account is the correspondent account of an approved
    // one; 748: its account approved; 1: no account.
    for (const auto& [codigo, travado] : std::initializer_list<std::pair<int, bool>>{{341, true}, {237, true}, {748, true}, {1, false}}) {
        // The states are copied out because the controls belong to the screen and are compared
        // only after it has closed.
        bool codigoSomenteLeitura = false, nomeSomenteLeitura = false, marcaHabilitada = false;
        ui::TColor cor;
        abre(codigo, [&](TF_Banco_Detalhe& d) {
            codigoSomenteLeitura = d.DBEdit1->ReadOnly();
            nomeSomenteLeitura = d.DBEdit2->ReadOnly();
            marcaHabilitada = d.DBCheckBox1->Enabled();
            cor = d.DBEdit1->Color();
        });
        EXPECT_EQ(codigoSomenteLeitura, travado) << codigo;
        EXPECT_EQ(nomeSomenteLeitura, travado) << codigo;
        EXPECT_EQ(marcaHabilitada, !travado) << codigo;
        // The colour follows the lock: a locked code field has the menu colour, an open one the
        // window colour.
        EXPECT_EQ(cor, travado ? ui::clMenu : ui::clWindow) << codigo;
    }
}

TEST_F(BancoTest, APositionTypedAndLeftByTheExitButtonIsInTheBankRowAndSavedWithIt)
{
    QString texto;
    bool dialogoVisto = false;
    abre(1, [&](TF_Banco_Detalhe& d) {
        // The cast also checks that the right dialog came up. A failed assertion here leaves only
        // this callback, so dialogoVisto stays false and the test fails at its end as well.
        aninhada = [&](ui::TForm& form) {
            auto* f = dynamic_cast<TF_Detalhe_Banco_Cheque_Valores*>(&form);
            ASSERT_TRUE(f);
            dialogoVisto = true;
            EXPECT_EQ(f->Caption(), QStringLiteral("Detalhes do Valor..."));
            // The dialog starts with the bank's stored line, 2 in the fixture.
            EXPECT_EQ(f->SpinLinha->Text(), QStringLiteral("2"));
            f->SpinLinha->SetFocus();
            f->SpinLinha->SetText(QStringLiteral("17"));   // typed, not left yet
            // Calling the handler directly keeps the focus in the spin field, so no exit event has
            // passed the text on. The button's own code has to get the 17 into the bank row.
            f->B_SairClick(f->B_Sair);
        };
        d.B_Valor->Click();
        // Read before the save, to show that the dialog writes into the open bank row. The query
        // at the end then shows that the row's save stored it and left the column at 58.
        texto = campo("LINHA_VALOR")->AsString();
        d.B_GravaClick(nullptr);
    });
    EXPECT_TRUE(dialogoVisto);
    EXPECT_EQ(texto, QStringLiteral("17"));
    EXPECT_EQ(valor(QStringLiteral("SELECT LINHA_VALOR || '|' || COLUNA_VALOR FROM QUIRA_FIN.BANCO WHERE CODIGO_BANCO = 1")), QStringLiteral("17|58"));
}

TEST_F(BancoTest, ANewBankOpensTheYearDialogWithFourDigitsAndTheDueDateDialogWithItsText)
{
    // The question marks tell a field that was not read from one that is empty, since empty is the
    // expected result for line and column.
    QString ano, descricao, linha = QStringLiteral("?"), coluna = QStringLiteral("?");
    abre(0, [&](TF_Banco_Detalhe& d) {
        aninhada = [&](ui::TForm& form) {
            // One callback serves both dialogs and picks its branch by type. It closes neither,
            // which is left to the driver.
            if (auto* a = dynamic_cast<TF_Detalhe_Banco_Cheque_Ano*>(&form))
                ano = a->DBLookupComboBox1->Text();
            if (auto* v = dynamic_cast<TF_Detalhe_Banco_Cheque_Vencimento*>(&form)) {
                descricao = v->DBEdit1->Text();
                linha = v->SpinLinha->Text();
                coluna = v->SpinColuna->Text();
            }
        };
        d.B_Ano->Click();
        d.B_Vencimento->Click();
    });
    // The default of 4 digits has to be found in the combo's list, which shows it with its
    // pattern.
    EXPECT_EQ(ano, QStringLiteral("4 - AAAA"));
    EXPECT_EQ(descricao, QStringLiteral("BOM PARA "));
    // A new bank has no due date line yet, and its null appears as an empty field, not as 0.
    EXPECT_EQ(linha, QString());
    EXPECT_EQ(coluna, QString());
}

TEST_F(BancoTest, StatementHistoriesCheckTheKindOfEachHistoryAndNeedTheStatementText)
{
    db::Field* c = nullptr;
    abre(1, [&](TF_Banco_Detalhe& d) {
        aninhada = [&](ui::TForm& form) {
            auto* e = dynamic_cast<TF_Banco_Detalhe_Extrato_Bancario*>(&form);
            ASSERT_TRUE(e);
            db::Query* h = d.Q_HistConcBanco;
            // A new history row starts with the statement update on and search form 0. Both values
            // are stored unchanged and come back in the final query.
            EXPECT_EQ(h->FieldByName(QStringLiteral("ATUALIZA_EXTRATO"))->AsInteger(), 1);
            EXPECT_EQ(h->FieldByName(QStringLiteral("FORMA_BUSCA_HIST_BANCARIO"))->AsInteger(), 0);
            // Pairs each field with its exit handler as a member pointer, so one loop can drive
            // the credit and the debit field.
            struct Caso {
                ui::TDBEdit* edit;
                void (TF_Banco_Detalhe_Extrato_Bancario::*saida)(QObject*);
                int codigo;
                const char* recusa;   // null: accepted
            };
            // 20 is a debit history and is refused in the credit field, 10 is a credit history and
            // is refused in the debit field, and 77 does not exist. The last row puts 10 into the
            // credit field, where it is accepted and remains for the save.
            const Caso casos[] = {
                {e->DBEdit2, &TF_Banco_Detalhe_Extrato_Bancario::DBEdit2Exit, 20, "Histórico Bancário não é do tipo 'Crédito'."},
                {e->DBEdit3, &TF_Banco_Detalhe_Extrato_Bancario::DBEdit3Exit, 10, "Histórico Bancário não é do tipo 'Débito'."},
                {e->DBEdit2, &TF_Banco_Detalhe_Extrato_Bancario::DBEdit2Exit, 77, "Histórico Bancário Inexistente."},
                {e->DBEdit2, &TF_Banco_Detalhe_Extrato_Bancario::DBEdit2Exit, 10, nullptr},
            };
            for (const Caso& k : casos) {
                k.edit->Field()->SetAsInteger(k.codigo);
                if (k.recusa) {
                    dialogos->ExpectMessage(ui::mtInformation, u(k.recusa), ui::mrOk);
                    EXPECT_THROW((e->*k.saida)(k.edit), EAbort) << k.recusa;
                    // A refusal also keeps the user in the field that caused it.
                    EXPECT_EQ(e->ActiveControl(), k.edit) << k.recusa;
                    k.edit->Field()->Clear();   // the user empties the refused code
                } else {
                    (e->*k.saida)(k.edit);
                }
            }
            EXPECT_EQ(h->FieldByName(QStringLiteral("DESC_HIST_CRE"))->AsString(), QStringLiteral("CREDITO COBRANCA"));
            // Only a credit history: the debit field emptied empties its description.
            h->FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO_DEB"))->Clear();
            e->DBEdit3Exit(e->DBEdit3);
            // The statement text is still empty, so the save is refused and the dialog stays open.
            // Filling the text below is all that the second attempt needs.
            dialogos->ExpectMessage(ui::mtInformation, u("Campo descrição precisa ser preenchido."), ui::mrOk);
            EXPECT_THROW(e->B_GravaClick(e->B_Grava), EAbort);
            EXPECT_TRUE(e->isVisible());
            h->FieldByName(QStringLiteral("HISTORICO_CORRESPONDENTE"))->SetAsString(QStringLiteral("COBRANCA"));
            e->B_GravaClick(e->B_Grava);
        };
        d.B_AdicionaExtrato->Click();
        // The description is looked up again once the dialog has closed, since the bank's own
        // history list has to show it too.
        c = d.Q_HistConcBanco->FieldByName(QStringLiteral("DESC_HIST_CRE"));
        EXPECT_EQ(c->AsString(), QStringLiteral("CREDITO COBRANCA"));
    });
    // The debit history was refused and cleared, so it is stored as null and NVL turns it into a
    // dash. The row therefore reads bank 1, its text, search form 0, credit history 10, no debit
    // history, update 1.
    EXPECT_EQ(valor(QStringLiteral("SELECT CODIGO_BANCO || '|' || HISTORICO_CORRESPONDENTE || '|' || FORMA_BUSCA_HIST_BANCARIO || '|' || "
                                   "CODIGO_HISTORICO_BANCARIO || '|' || NVL(TO_CHAR(CODIGO_HISTORICO_BANCARIO_DEB), '-') || '|' || ATUALIZA_EXTRATO "
                                   "FROM QUIRA_FIN.HISTORICO_CONCILIACAO_EXTRATO")),
              QStringLiteral("1|COBRANCA|0|10|-|1"));
}

TEST_F(BancoTest, AHistoryAddedToAnUnsavedBankSavesTheBankFirstAndStaysWhenTheBankIsThenCancelled)
{
    abre(0, [&](TF_Banco_Detalhe& d) {
        campo("CODIGO_BANCO")->SetAsInteger(905);
        // Leaving the code runs the look-up, which empties the name for the unknown 905. The name
        // is therefore set after the focus has moved.
        d.DBEdit2->SetFocus();
        campo("NOME")->SetAsString(QStringLiteral("Banco Novo"));
        aninhada = [&](ui::TForm& form) {
            auto* e = dynamic_cast<TF_Banco_Detalhe_Extrato_Bancario*>(&form);
            ASSERT_TRUE(e);
            // At the moment the history dialog is open, the bank can already be read from its
            // table, so the history has a stored bank to refer to.
            EXPECT_EQ(valor(QStringLiteral("SELECT NOME FROM QUIRA_FIN.BANCO WHERE CODIGO_BANCO = 905")), QStringLiteral("Banco Novo"));
            d.Q_HistConcBanco->FieldByName(QStringLiteral("HISTORICO_CORRESPONDENTE"))->SetAsString(QStringLiteral("TARIFA"));
            d.Q_HistConcBanco->FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO_DEB"))->SetAsInteger(20);
            e->B_GravaClick(e->B_Grava);
        };
        d.B_AdicionaExtrato->Click();
        // The bank is stored by now, so the record has gone from insert to edit. A cancel from
        // here drops later changes but not the bank itself.
        EXPECT_EQ(lista->Q_Banco->State(), db::dsEdit);
        // Left unsaved on purpose: abre cancels it, and the final query must still find the
        // earlier name together with the history.
        campo("NOME")->SetAsString(QStringLiteral("Descartado"));
    });
    EXPECT_EQ(valor(QStringLiteral("SELECT B.NOME || '|' || H.HISTORICO_CORRESPONDENTE || '|' || H.CODIGO_HISTORICO_BANCARIO_DEB "
                                   "FROM QUIRA_FIN.BANCO B JOIN QUIRA_FIN.HISTORICO_CONCILIACAO_EXTRATO H ON H.CODIGO_BANCO = B.CODIGO_BANCO "
                                   "WHERE B.CODIGO_BANCO = 905")),
              QStringLiteral("Banco Novo|TARIFA|20"));
}

TEST_F(BancoTest, TheProductLookupOffersOnlyUnlinkedProductsAndLinksAreWrittenAtOnce)
{
    QStringList oferecidos;
    abre(1, [&](TF_Banco_Detalhe& d) {
        aninhada = [&](ui::TForm& form) {
            // The lookup must come up in the shared form that SetUp created, not in one of its
            // own.
            ASSERT_EQ(&form, F_PesquisaGlobal5);
            db::Query& q = *F_PesquisaGlobal5->Query;
            // Product 1 is already linked to the bank, so 2 and 3 should be left. The loop ends
            // past the last row, which is why the wanted product is located again afterwards.
            for (q.First(); !q.Eof(); q.Next())
                oferecidos << q.Fields(0)->AsString();
            ASSERT_TRUE(q.Locate(u("Código"), 3));
            F_PesquisaGlobal5->B_OK->Click();
        };
        d.B_AdicionaProdutoClick(nullptr);
        // Checked while the bank screen is still open and nothing has been saved there, which
        // shows that the link does not wait for the bank's save.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.BANCO_PRODUTO_FINANCEIRO WHERE CODIGO_BANCO = 1 AND ID_PRODUTO_FINANCEIRO = 3")),
                  QStringLiteral("1"));
        EXPECT_EQ(d.Q_ProdutoFinanceiro->FieldByName(QStringLiteral("DESCRICAO"))->AsString(), QStringLiteral("APLICACAO CDB"));
        // A cancelled lookup adds nothing.
        aninhada = [&](ui::TForm&) { F_PesquisaGlobal5->B_Cancela->Click(); };
        d.B_AdicionaProdutoClick(nullptr);
        // The fixture's link and the one just added; the cancelled lookup made no third.
        EXPECT_EQ(d.Q_ProdutoFinanceiro->RecordCount(), 2);
        // The first link, removed after the question.
        ASSERT_TRUE(d.Q_ProdutoFinanceiro->Locate(QStringLiteral("ID_PRODUTO_FINANCEIRO"), 1));
        // The first answer is No and must leave the row in place and current, because the second
        // call deletes the same row without locating it again.
        dialogos->ExpectMessage(ui::mtConfirmation, QStringLiteral("Deseja excluir o registro ?"), ui::mrNo);
        d.B_ExcluiProdutoClick(nullptr);
        dialogos->ExpectMessage(ui::mtConfirmation, QStringLiteral("Deseja excluir o registro ?"), ui::mrYes);
        d.B_ExcluiProdutoClick(nullptr);
    });
    oferecidos.sort();   // the lookup sets no order
    EXPECT_EQ(oferecidos, (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    // One link remains, and it is the one to product 3 that was added above.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) || '|' || MIN(ID_PRODUTO_FINANCEIRO) FROM QUIRA_FIN.BANCO_PRODUTO_FINANCEIRO WHERE CODIGO_BANCO = 1")),
              QStringLiteral("1|3"));
}

TEST_F(BancoTest, OneDefaultBarcodeTypePerBank)
{
    QStringList vistos;
    abre(341, [&](TF_Banco_Detalhe& d) {
        aninhada = [&](ui::TForm& form) {
            ASSERT_EQ(&form, d.F_Tipo);
            d.F_Tipo->Chk_Padrao->SetChecked(true);
            // Type 100 already is the default of bank 341, so marking 101 as well is refused. The
            // return leaves the form open for the driver to close. For type 100 the branch is
            // skipped and the save goes through.
            if (d.Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->AsInteger() == 101) {
                dialogos->ExpectMessage(ui::mtInformation,
                                        u("Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco."), ui::mrOk,
                                        u(".:: Informação ::."));
                EXPECT_THROW(d.F_Tipo->B_GravaClick(d.F_Tipo->B_Grava), EAbort);
                EXPECT_TRUE(d.F_Tipo->isVisible());
                vistos << QStringLiteral("101 refused");
                return;
            }
            d.F_Tipo->B_GravaClick(d.F_Tipo->B_Grava);
            vistos << QStringLiteral("saved");
        };
        ASSERT_TRUE(d.Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), 101));
        d.B_Modifica->Click();
        // The bank's default type itself may be saved again as the default.
        ASSERT_TRUE(d.Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), 100));
        d.B_Modifica->Click();
    });
    // The only type of a bank may be its default.
    abre(1, [&](TF_Banco_Detalhe& d) {
        // Bank 1 has no types in the fixture, so the first one added finds no other default in its
        // way.
        aninhada = [&](ui::TForm&) {
            d.Q_TipoCodBar->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("Boleto BB"));
            d.F_Tipo->Chk_Padrao->SetChecked(true);
            d.F_Tipo->B_GravaClick(d.F_Tipo->B_Grava);
            vistos << QStringLiteral("saved");
        };
        d.B_Adiciona->Click();
    });
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("101 refused"), QStringLiteral("saved"), QStringLiteral("saved")}));
    // The refused mark on 101 left no trace: 100 is still the default of the bank.
    EXPECT_EQ(valor(QStringLiteral("SELECT CODIGO_BANCO || ':' || ID_TIPO_CODBAR || '=' || CODIGO_BARRA_PADRAO FROM QUIRA_FIN.TIPO_CODBAR "
                                   "WHERE CODIGO_BARRA_PADRAO = 1 AND CODIGO_BANCO = 341")),
              QStringLiteral("341:100=1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCRICAO || '=' || CODIGO_BARRA_PADRAO FROM QUIRA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 1")),
              QStringLiteral("Boleto BB=1"));
}

TEST_F(BancoTest, ATypeWithLayoutsIsDeletedWithThemInOneTransactionOrNotAtAll)
{
    const QString campos = QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 101");
    const QString tipos = QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = 101");
    const QString pergunta = QStringLiteral("Existem registros de campos para esse tipo de CodBar.\rDeseja excluir eles para poder continuar?");
    struct Caso {
        int primeira;     // the answer about the layouts
        int segunda;      // the base's question (0: not asked)
        bool recusada;    // the database refuses the type's delete
        const char* restam;
    };
    // The order matters, since all cases share type 101 and its two layouts. The first three must
    // leave both untouched, written as 2|1, and only the last removes them, giving 0|0.
    for (const Caso c : {Caso{ui::mrNo, 0, false, "2|1"}, Caso{ui::mrYes, ui::mrNo, false, "2|1"}, Caso{ui::mrYes, ui::mrYes, true, "2|1"},
                         Caso{ui::mrYes, ui::mrYes, false, "0|0"}}) {
        // The trigger lets the layouts go and refuses the type itself. If the layouts were deleted
        // in a transaction of their own, the count would read 0|1 instead of 2|1.
        if (c.recusada)
            addRefusingTrigger(*sessao_, QStringLiteral("TR_RECUSA_TIPO"), QStringLiteral("QUIRA_FIN.TIPO_CODBAR"), QStringLiteral("DELETE"),
                               QStringLiteral("tipo em uso"));
        abre(341, [&](TF_Banco_Detalhe& d) {
            ASSERT_TRUE(d.Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), 101));
            dialogos->ExpectMessage(ui::mtConfirmation, pergunta, c.primeira, u(".:: Confirmação ::."));
            // The second question comes only after a Yes to the first, so the case with No expects
            // a single dialog.
            if (c.segunda)
                dialogos->ExpectMessage(ui::mtConfirmation, QStringLiteral("Deseja excluir registro?"), c.segunda);
            // The kind of error is left open; what counts is that it reaches the caller and that
            // the rows are still there.
            if (c.recusada)
                EXPECT_ANY_THROW(d.B_ExcluiClick(nullptr));
            else
                d.B_ExcluiClick(nullptr);
        });
        // Removed before the next case, which deletes the same type and has to succeed.
        if (c.recusada)
            dropRefusingTrigger(*sessao_, QStringLiteral("TR_RECUSA_TIPO"), QStringLiteral("QUIRA_FIN.TIPO_CODBAR"));
        EXPECT_EQ(valor(campos) + u'|' + valor(tipos), QString::fromLatin1(c.restam)) << c.primeira << ' ' << c.segunda << ' ' << c.recusada;
    }
    // Without a type: the warning, nothing asked.
    abre(237, [&](TF_Banco_Detalhe& d) {
        dialogos->ExpectMessage(ui::mtWarning, u("Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"), ui::mrOk,
                                u(".:: Advertência ::."));
        EXPECT_THROW(d.B_ExcluiClick(nullptr), EAbort);
    });
}

TEST_F(BancoTest, DefaultTypesAreDrawnPureBlueAndTheCopyButtonOpensTheCopyDialogOnTheType)
{
    QStringList cores;
    QString origem;
    abre(341, [&](TF_Banco_Detalhe& d) {
        for (d.Q_TipoCodBar->First(); !d.Q_TipoCodBar->Eof(); d.Q_TipoCodBar->Next()) {
            // The cell is built for the grid's current row, which has to follow the dataset as the
            // loop moves it. The draw handler is then called directly, without painting the grid.
            ui::grid::GridCellDraw cell{d.DBGrid1->gridModel()->row(d.DBGrid1->gridModel()->currentRow())};
            d.DBGrid1DrawColumnCell(cell);
            cores << d.Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->AsString() + u'=' + cell.TextColor.ToQColor().name();
        }
        ASSERT_TRUE(d.Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), 101));
        aninhada = [&](ui::TForm& form) {
            auto* c = dynamic_cast<TF_Copia_Config_Boleto*>(&form);
            ASSERT_TRUE(c);
            // The source is read while the copy dialog is open: the bank and type codes it was
            // given, then the two captions that show them to the user.
            origem = QStringLiteral("%1/%2 %3 | %4").arg(c->codigoBancoOrigem).arg(c->idTipoCodBarOrigem).arg(c->L_BancoOrigem->Caption(),
                                                                                                           c->L_TipoCodBarOrigem->Caption());
        };
        d.B_Copia->Click();
        // Opening and closing the copy dialog must not move the type list to another row.
        EXPECT_EQ(d.Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->AsInteger(), 101);
    });
    // The default type 100 gets blue text, and the other type keeps black.
    EXPECT_EQ(cores, (QStringList{QStringLiteral("100=#0000ff"), QStringLiteral("101=#000000")}));
    EXPECT_EQ(origem, u("341/101 341 - Itaú Unibanco S.A. | 101 - Concessionária"));
}

TEST_F(BancoTest, TwoWorkstationsMarkingADefaultTypeOfOneBankAtOnceStoreOnlyOne)
{
    // Workstation B stores its default type of bank 1 after this screen found none and before it
    // writes its own: the later save is refused and nothing of it is stored.
    std::unique_ptr<db::Session> outra = banco_->openSessionAs(QStringLiteral("QUIRA"));
    bool recusada = false;
    abre(1, [&](TF_Banco_Detalhe& d) {
        aninhada = [&](ui::TForm&) {
            d.Q_TipoCodBar->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("Boleto A"));
            d.F_Tipo->Chk_Padrao->SetChecked(true);
            // The screen's own check is kept and called first in the wrapper. It finds no default
            // type and passes, and only then does the other session store one. This places the
            // second insert exactly between the check and the write.
            const db::Dataset::NotifyEvent verifica = d.Q_TipoCodBar->BeforePost;
            d.Q_TipoCodBar->BeforePost = [&](db::Dataset& ds) {
                verifica(ds);
                // Begin and commit enclose the insert, so the other row is final before the
                // screen's post continues.
                outra->begin();
                EXPECT_EQ(outra->queryValue(QStringLiteral("SELECT COUNT(1) FROM QUIRA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 1 AND CODIGO_BARRA_PADRAO = 1")).i, 0);
                outra->execute(QStringLiteral("INSERT INTO QUIRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) "
                                              "VALUES (500, 1, 'Boleto B', 1)"));
                outra->commit();
            };
            // The check has already passed, so the refusal has to come from the write itself. It
            // is caught here and noted, which lets the callback go on and restore the handler.
            try {
                d.F_Tipo->B_GravaClick(d.F_Tipo->B_Grava);
            } catch (const std::exception&) {
                recusada = true;
            }
            // The wrapper refers to locals of this callback, so the original handler is put back
            // before they go out of scope.
            d.Q_TipoCodBar->BeforePost = verifica;
            // The refused record is still open with its changes, so closing the form asks whether
            // to save. The answer is No, because a Yes would try the same write again.
            dialogos->ExpectMessage(ui::mtConfirmation, QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
        };
        d.B_Adiciona->Click();
    });
    EXPECT_TRUE(recusada);
    // Nothing of the refused save is left; the type stored by the other session is the one the
    // bank keeps.
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCRICAO FROM QUIRA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 1")), QStringLiteral("Boleto B"));
}

} // namespace
} // namespace quira::test
