// The payment instructions of a payable on a small fixture: supplier 101 with a registered Itaú
// account and PIX key, supplier 102 as a favoured party with an entity account, banks with and
// without a remittance layout, title 1 (1.000,00, due 31/12/2026) without instructions and title 2
// with supplier 102 as its favoured party. The record screen is opened through the list as a user
// does; the modality screen is driven on the record screen's instruction query.

#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/KeyInput.h"
#include "tests/support/TestEnv.h"

#include "database/Database.h"
#include "module/payables/InstrucoesPagamento.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/ServerRoutines.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira::test {
namespace {

using db::sqlite::SqliteConnection;

// One instant serves both clocks: SetUp fixes the process clock to it and conecta gives it to the
// session as the server clock. Dates worked out on either side therefore agree, and the fixture's
// titles, due on 31/12/2026, are 14 days from falling due on whatever day the tests run.
const QDateTime Agora(QDate(2026, 12, 17), QTime(10, 0));
// Decodes the literal as UTF-8, where an accented letter such as ã takes two bytes but becomes one
// character, so the expected messages match the screens' texts character for character.
QString u(const char* t) { return QString::fromUtf8(t); }

// The tests depend on details of these rows. User CAIXA differs from QUIRA by NO_UPDATE = 1, which
// makes records open for viewing. Bank 260 has no layout columns at all, while bank 999 has a
// layout but matches no tab. Bank 237 starts with PAGFOR and some tests switch it to CNAB 240.
// Account 7 belongs to title 2's favoured party, and batch 1 at the end is where instrucao() hangs
// its returned items. Changing a value here means checking the numbers expected further down.
const char* Fixture = R"SQL(
INSERT INTO QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE, CGC, TIPO_PESSOA) VALUES (1, 'Quira Alimentos', 1, '11.222.333/0001-81', 'J');
INSERT INTO QUIRA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('QUIRA', 1);
INSERT INTO QUIRA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('CAIXA', 1);
INSERT INTO QUIRA.CONFIG_QUIRA (MOEDA_NACIONAL, MOEDA_ESTRANGEIRA1, APROVACAO_PAGAMENTO) VALUES (1, 2, 0);
INSERT INTO QUIRA_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR) VALUES (1, 'Maria', 'QUIRA', 1);
INSERT INTO QUIRA_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR, NO_UPDATE) VALUES (2, 'Carlos', 'CAIXA', 1, 1);
INSERT INTO QUIRA_FIN.PARAMETROS (CODIGO_EMPRESA, ALTERA_TITULO_PAGAR, DIAS_VENCIMENTO_FUTURO_PAGAR) VALUES (1, 1, 60);
INSERT INTO QUIRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO QUIRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (2, 'TIT', 'Título');
INSERT INTO QUIRA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO_USUARIO, ID_ESPECIE_TITULO, USUARIO) VALUES (1, 2, 'QUIRA');
INSERT INTO QUIRA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO_USUARIO, ID_ESPECIE_TITULO, USUARIO) VALUES (2, 2, 'CAIXA');
INSERT INTO QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA,
  CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_CORRENTE, TIPO_CONTA, TIPO_CHAVE, CHAVE_PIX)
  VALUES (101, 'Aços Paulista Ltda', 'J', '11.222.333/0001-81', 341, 1234, '5', '5678', '9', '2', '02', 'PAGA@ACOS.COM');
INSERT INTO QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC) VALUES (102, 'Cordeiro S.A.', 'J', '04.252.011/0001-10');
INSERT INTO QUIRA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA,
  CONTA_CORRENTE, DIGITO_CONTA_CORRENTE, TIPO_PESSOA, CNPJ_CPF) VALUES (7, 900, 237, '321', '0', '4455', '6', 'J', '04.252.011/0001-10');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (1, 'Banco do Brasil', 'CNAB 240', 'Gera Remessa');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (33, 'Santander', 'CNAB 240', 'Gera Remessa');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (41, 'Banrisul', 'CNAB 240', 'Gera Remessa');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (237, 'Bradesco', 'PAGFOR', 'Gera Remessa');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (341, 'Itaú', 'CNAB 240', 'Gera Remessa');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (356, 'Real', 'CNAB 240', 'Gera Remessa');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (399, 'HSBC', 'HSBC', 'Gera Remessa');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (409, 'Unibanco', 'UNIBANCO', 'Gera Remessa');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (422, 'Safra', 'SAFRA', 'Gera Remessa');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (637, 'Sofisa', 'CNAB 240', 'Gera Remessa');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (745, 'Citibank', 'CITIBANK', 'Gera Remessa');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (756, 'Sicoob', 'CNAB 240', 'Gera Remessa');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (260, 'Nu Pagamentos');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (999, 'Sem Aba', 'CNAB 240', 'Gera Remessa');
INSERT INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO,
  SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, ORIGEM, USUARIO_CRIACAO)
  VALUES (1, 1, 1, 101, 'NF-1', 2, 1, TO_DATE('01/12/2026', 'DD/MM/YYYY'), TO_DATE('31/12/2026', 'DD/MM/YYYY'),
          TO_DATE('31/12/2026', 'DD/MM/YYYY'), 1000, 'D', 'QUIRA');
INSERT INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, CODIGO_FAVORECIDO,
  ID_CONTA_CORRENTE_ENTIDADE, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL,
  VALOR, ORIGEM, USUARIO_CRIACAO)
  VALUES (2, 1, 1, 101, 102, 7, 'NF-2', 2, 1, TO_DATE('01/12/2026', 'DD/MM/YYYY'), TO_DATE('31/12/2026', 'DD/MM/YYYY'),
          TO_DATE('31/12/2026', 'DD/MM/YYYY'), 500, 'D', 'QUIRA');
INSERT INTO QUIRA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (1, 341, 1234);
INSERT INTO QUIRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, SEQUENCIAL_AGENCIA, NUMERO_CONTA) VALUES (1, 1, 1, '123');
INSERT INTO QUIRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, CODIGO_EMPRESA, SEQUENCIAL_CONTA_CORRENTE, DATA_PAGAMENTO) VALUES (1, 1, 1, TO_DATE('10/12/2026', 'DD/MM/YYYY'));
)SQL";

// Holds two connections to one database file: conexao_ loads the fixture, and sessao_ is the
// logged-in user's session on which the screens, sql() and valor() work. A test usually prepares
// rows with sql() or instrucao(), calls abre to run its checks inside the record screen while that
// is shown, and reads the stored result with valor() afterwards. The modal driver is global
// application state, so abre and TearDown both clear it.
class InstrucaoTest : public ui::test::UiTest {
protected:
    // The base class is set up first and torn down last. The fixture script runs before conecta,
    // since the user's session and the rights looked up for QUIRA depend on rows it inserts.
    void SetUp() override
    {
        UiTest::SetUp();
        database::registerPackages();
        Clock::setFixed(Agora);
        path_ = makeTempDir() + QStringLiteral("/instrucao.db");
        conexao_ = database::openDatabase(path_);
        conexao_->executeScript(QString::fromUtf8(Fixture));
        conecta(QStringLiteral("QUIRA"));
        // Collects the messages of exceptions that reach the application handler. An Exception
        // carries its text as a QString; other exceptions offer what(), read as UTF-8. The lambda
        // captures this, so it must be removed before the fixture object goes away.
        ui::Application().OnException = [this](QObject*, const std::exception& e) {
            const auto* known = dynamic_cast<const Exception*>(&e);
            erros << (known ? known->message() : QString::fromUtf8(e.what()));
        };
    }
    // Goes from the outside in: first the two global callbacks, then the form that uses the
    // queries, then the database object, and last the connections. Freeing a connection earlier
    // would leave base_ holding a pointer to a destroyed session.
    void TearDown() override
    {
        ui::Application().OnException = nullptr;
        ui::Application().SetModalDriver(nullptr);
        if (lista)
            lista->Free();
        lista = nullptr;
        base_.reset();
        sessao_.reset();
        conexao_.reset();
        Clock::reset();
        UiTest::TearDown();
    }
    // Logs in as another user, also in the middle of a test. The list form is freed and set to
    // null because its queries belong to the old session; the next abre sees the null and builds a
    // new list. It must not be called from inside abre, whose record screen comes from that same
    // list.
    void conecta(const QString& usuario)
    {
        if (lista)
            lista->Free();
        lista = nullptr;
        // base_ was given a raw pointer to the old session, so it has to go before the assignment
        // to sessao_ destroys that session.
        base_.reset();
        db::sqlite::OpenOptions o;
        o.user = usuario;
        sessao_ = database::openDatabase(path_, o);
        // Without this the database side would use the real date while the screens use Agora.
        sessao_->setServerClock([] { return Agora; });
        base_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        // Attach receives a plain pointer; sessao_ keeps the ownership and must outlive base_.
        base_->Attach(sessao_.get());
    }
    // Runs on the session that the screens use, so their queries can see the change at once. A
    // query that is already open keeps the rows it has read until it is closed and opened again,
    // which is why several tests do that after calling this.
    void sql(const QString& s) { sessao_->executeScript(s); }
    // Reads a single value as text on the user's session. A null comes back as "<null>", so a test
    // can tell a cleared column from an empty text or a zero.
    QString valor(const QString& s)
    {
        const db::Value v = sessao_->queryValue(s);
        return v.isNull() ? QStringLiteral("<null>") : db::sqlite::textArgument(v);
    }

    // Opens title `chave` from the list for change (or for viewing when the list's company does
    // not let it change) and runs `naTela` on the record screen while it is shown.
    void abre(int chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& naTela)
    {
        // The list is built on the first call and reused by later calls under the same user;
        // conecta sets it back to null.
        if (!lista) {
            lista = ui::TForm::Create<TF_Titulo_Pagar>(nullptr);
            F_Titulo_Pagar = lista;
            lista->Show();
        }
        lista->CheckBox1->SetChecked(true);
        lista->CheckBox2->SetChecked(true);
        lista->CheckBox3->SetChecked(true);
        lista->B_PesquisaClick(nullptr);
        // The search above has to run first, because Locate looks for the title among the rows
        // found. A failed ASSERT leaves this helper but not the calling test, whose later checks
        // would still run and fail on their own account.
        ASSERT_TRUE(lista->Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave));
        TF_Titulo_Pagar_Detalhe* d = lista->F_Detalhe();
        bool visto = false;
        // The driver must be in place before the click below, which does not return until the
        // record screen has closed. It acts when that screen is shown and ignores other forms. A
        // test may install a driver of its own from inside naTela to handle the modality screen;
        // by then this one has already been called for the record screen.
        ui::Application().SetModalDriver([&](ui::TForm& form) {
            if (&form != d)
                return;
            visto = true;
            naTela(*d);
            // If naTela left an instruction or the title in insert or edit state, it is dropped,
            // the instruction before its title, so that the screen closes without an unsaved
            // record. Whatever a test wants to keep must therefore be stored before naTela
            // returns.
            if (d->Q_Titulo_Modalidade->State() != db::dsBrowse)
                d->Q_Titulo_Modalidade->Cancel();
            if (lista->Q_TituloPagar->State() != db::dsBrowse)
                lista->Q_TituloPagar->Cancel();
            form.Close();
        });
        lista->B_AlteraClick(nullptr);
        // If the record screen never opened, none of the checks in naTela would have run and the
        // test would pass without testing anything.
        EXPECT_TRUE(visto);
        // The driver refers to locals of this call (visto, d and naTela), so it must not stay
        // installed after the return. This also removes a driver that the test put in its place.
        ui::Application().SetModalDriver(nullptr);
    }
    // The modality screen is reached through its global pointer, which must be set by then; the
    // tests call this from inside abre, while the record screen is open.
    TF_Titulo_Pagar_Detalhe_Modalidade& tela() { return *F_Titulo_Pagar_Detalhe_Modalidade; }

    // A new instruction of the record screen's list, as "Ad&iciona" starts it, on `banco`.
    db::Query* nova(TF_Titulo_Pagar_Detalhe& d, int banco)
    {
        // Insert brings the defaults of a new instruction, such as the remaining value. The row
        // stays in insert state and the caller has to store it with grava or cancel it. Setting
        // the bank here does not run the screen's handler for leaving the bank box, so a test that
        // needs the bank's tab calls DBEdit2Exit as well.
        db::Query* m = d.Q_Titulo_Modalidade;
        m->Insert();
        m->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->SetAsInteger(banco);
        return m;
    }
    // Posts and stores the instruction; `recusa` is the message that must refuse it instead.
    void grava(db::Query* m, const QString& recusa = {})
    {
        // The expected message is queued before Post because the box is answered while Post runs.
        // A refusal ends in EAbort and leaves the row in insert or edit state with its values, so
        // the caller can correct a field and call grava again without a new Edit, or cancel.
        if (!recusa.isEmpty()) {
            dialogos->ExpectMessage(recusa, ui::mrOk);
            EXPECT_THROW(m->Post(), EAbort) << recusa.toStdString();
            return;
        }
        // Post runs the checks and keeps the row in the query, ApplyUpdates sends it to the
        // database, and CommitUpdates then clears the mark of pending changes. All three are
        // needed before valor() can find the row and UpdatesPending is false.
        m->Post();
        m->ApplyUpdates();
        m->CommitUpdates();
    }
    // Writes an instruction for Itaú, form 01, straight into the table, passing by the checks that
    // run when a screen posts one. It has to be called before the query that should show the row
    // is opened. Without retorno the instruction belongs to no batch.
    void instrucao(int id, int titulo, double v, const char* retorno = nullptr)
    {
        sql(QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, "
                           "CODIGO_BANCO_MODALIDADE, MODALIDADE_PAGAMENTO, VALOR) VALUES (%1, %2, 341, '01', %3);")
                .arg(id).arg(titulo).arg(v));
        // Puts the instruction into batch 1 with the given return code. The id is used twice, as
        // the item's own key and as the link to the instruction: instrucao(503, 1, 100, "R")
        // yields the values (503, 1, 1, 503, 100, 'R').
        if (retorno)
            sql(QStringLiteral("INSERT INTO QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, "
                               "SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR, RETORNO) VALUES (%1, 1, %2, %1, %3, '%4');")
                    .arg(id).arg(titulo).arg(v).arg(QLatin1String(retorno)));
    }

    // Answers the message boxes the code under test opens. The texts and buttons are queued before
    // the action that causes them, in the order in which they will appear.
    ui::TScopedDialogs dialogos;
    // Not held by a smart pointer: conecta and TearDown free it by hand and set it to null, and
    // both must do so before the session it reads from is closed.
    TF_Titulo_Pagar* lista = nullptr;
    QStringList erros;
    QString path_;
    // These three are declared in the order in which they depend on each other. Members are
    // destroyed in reverse, so base_ would go first, then sessao_, then conexao_, the same order
    // that TearDown follows explicitly.
    std::unique_ptr<SqliteConnection> conexao_;
    std::unique_ptr<SqliteConnection> sessao_;
    std::unique_ptr<db::Database> base_;
};

// Rounds to two decimals, with ties going to the even cent. 0.125 is 12.5 cents and goes down to
// 12, while 0.375 is 37.5 cents and goes up to 38. 999.995 is 99999.5 cents; the even neighbour is
// 100000, so the result carries over to 1000.00.
TEST(ArredondaValor, HalvesGoToTheEvenCent)
{
    const struct {
        double valor, esperado;
    } casos[] = {{0.125, 0.12}, {0.375, 0.38}, {0.135, 0.14}, {1000.004, 1000.0}, {999.995, 1000.0}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(ArredondaValor(2, c.valor), c.esperado) << c.valor;
}

// Covers the default value of a new instruction, the limit on the sum of instructions and the
// check of the slip amount. The three rows are written before abre so that the screen's queries
// already count them when they open.
TEST_F(InstrucaoTest, ValueStartsAtWhatLiveInstructionsLeaveAndMayNotPassTheTitle)
{
    instrucao(501, 1, 400);
    instrucao(502, 1, 200);
    instrucao(503, 1, 100, "R");
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        // 1.000,00 updated, 600,00 live, 100,00 rejected: a new instruction starts at 400,00.
        db::Query* m = nova(d, 341);
        EXPECT_EQ(m->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 400.0);
        // The form of a new instruction starts as 01 together with its description, although the
        // test has set nothing but the bank.
        EXPECT_EQ(m->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->AsString(), QStringLiteral("01"));
        EXPECT_EQ(m->FieldByName(QStringLiteral("DESCRICAO_MODALIDADE"))->AsString(), u("Crédito Conta Corrente"));
        EXPECT_EQ(m->FieldByName(QStringLiteral("TIPO_CONTA"))->AsString(), QStringLiteral("2"));   // the supplier's
        EXPECT_EQ(m->FieldByName(QStringLiteral("CODIGO_INDICE"))->AsInteger(), 1);
        EXPECT_EQ(m->FieldByName(QStringLiteral("PAGAMENTO_FGTS"))->AsInteger(), 0);
        // 600,00 + 400,00 is exactly 1.000,00, so reaching the title's value is allowed; the
        // refusal starts above it.
        grava(m);
        // With the others' 600,00 live, changing it to 500,00 passes the net value 1.000,00; 400,00 does not.
        m->Edit();
        // The row's own stored 400,00 must not be counted a second time. The sum is 600,00 +
        // 500,00 = 1.100,00, which is too much, and with 400,00 it is back at 1.000,00.
        m->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(500);
        grava(m, u("O valor a pagar não pode ser maior que o valor do título!"));
        // The refused row is still in edit state, so the value can be corrected without another
        // Edit.
        m->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(400);
        grava(m);
        // A slip amount equal to none of the title's values is refused; the face value passes.
        ASSERT_TRUE(m->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 502));
        m->Edit();
        // The slip amount is compared with the title's values and not with the instruction's own
        // 200,00. 900 equals neither the face value nor an open value, since nothing has been paid
        // on this title, and 1000 equals the face value.
        m->FieldByName(QStringLiteral("VALOR_DOCUMENTO"))->SetAsFloat(900);
        grava(m, u("Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!"));
        m->FieldByName(QStringLiteral("VALOR_DOCUMENTO"))->SetAsFloat(1000);
        grava(m);
    });
    // Read after the screen has closed, so this proves that the corrected slip amount reached the
    // table and not just the query.
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR_DOCUMENTO FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = 502")),
              QStringLiteral("1000"));
}

// A payment of 50,00 linked to no instruction leaves 1.000,00 - 50,00 = 950,00 open. A slip of
// 950,00 differs from the face value and must pass because it equals the open value. Together with
// the refusal of 900,00 in the test above, this fixes both amounts that a slip may match.
TEST_F(InstrucaoTest, SlipEqualToTheOpenValueButNotTheFaceValuePasses)
{
    sql(QStringLiteral("INSERT INTO QUIRA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_LIQUIDO, "
                       "VALOR_BRUTO, ESTORNO, ID_TITULO_PAGAR_MODALIDADE) VALUES (1, 1, TO_DATE('10/12/2026', 'DD/MM/YYYY'), 50, 50, 0, NULL);"));
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        db::Query* m = nova(d, 341);
        // Kept well below what is open, so that the limit on the instruction's value cannot
        // influence the result and the slip check alone decides.
        m->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(100);
        m->FieldByName(QStringLiteral("VALOR_DOCUMENTO"))->SetAsFloat(950);
        grava(m);
    });
}

// Each case: the instruction's bank and form, what else it carries, the refusal (empty: stored),
// and what the stored row then holds.
struct Caso {
    // Shown in the failure trace, as many cases share the same assertions.
    const char* nome;
    int banco;
    const char* modalidade;
    // Field names with the values to set, applied in this order after the bank, the form and the
    // value. They can therefore overwrite a default, and an empty QVariant clears a field that the
    // defaults have filled.
    QList<std::pair<const char*, QVariant>> campos;
    QString recusa;
    // Column names with the text expected in the stored row, where "<null>" stands for a column
    // that must be empty. It is read for accepted cases; a refused case leaves no row to look at.
    QList<std::pair<const char*, QString>> guardado;
};

// Runs the checks made on posting over a table of banks and forms, all on one opened title.
// Several cases come in pairs that differ in one value, so that a failure points to the rule
// itself and not to the rest of the row.
TEST_F(InstrucaoTest, ChecksBeforeAnInstructionIsStored)
{
    // The document key is judged by its length without outer blanks: 12 characters are refused,
    // while " 12345678901 " passes with 11. The 14 letters "abcdefghijklmn" pass as well, so this
    // check does not ask for digits.
    const QString cpfPix = u("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\nFavor verificar.");
    // Some rules show in the pairs: form 01 at Santander drops the barcode that form 11 keeps, and
    // HSBC's 01 wants an account in the same bank where 03 wants another bank. The two "Bradesco
    // 31" cases are instructions of bank 341 paid to an account at 237, so there the supplier's
    // bank matters. The digit expected for branch 12 agrees with a modulus 11 sum: 2 × 2 + 1 × 3 =
    // 7 and 11 - 7 = 4.
    const Caso casos[] = {
        {"Santander 01 loses its barcode", 33, "01", {{"CODIGO_BARRA_BOLETO", QStringLiteral("23790000000000000000000000000000000000000000")}},
         {}, {{"CODIGO_BARRA_BOLETO", QStringLiteral("<null>")}}},
        {"Santander 11 keeps it", 33, "11", {{"CODIGO_BARRA_BOLETO", QStringLiteral("23790000000000000000000000000000000000000000")}},
         {}, {{"CODIGO_BARRA_BOLETO", QStringLiteral("23790000000000000000000000000000000000000000")}}},
        {"HSBC 01 to a bank-1 account", 399, "01", {{"CODIGO_BANCO_FORNECEDOR", 1}},
         u("Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco"), {}},
        {"HSBC 03 to an HSBC account", 399, "03", {{"CODIGO_BANCO_FORNECEDOR", 399}},
         u("Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes"), {}},
        {"HSBC 01 to HSBC", 399, "01", {{"CODIGO_BANCO_FORNECEDOR", 399}}, {}, {{"CODIGO_BANCO_FORNECEDOR", QStringLiteral("399")}}},
        {"Unibanco 02 to a bank-1 account", 409, "02", {{"CODIGO_BANCO_FORNECEDOR", 1}},
         u("Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!."), {}},
        {"Bradesco 31 with a dash in the account", 341, "31",
         {{"CODIGO_BANCO_FORNECEDOR", 237}, {"CONTA_CORRENTE_FORNECEDOR", QStringLiteral("1234-5")}},
         u("Atenção! A Conta Corrente informada(1234-5) possui caracteres especiais. Verifique o cadastro de Entidades!"), {}},
        {"Bradesco 31 digits computed", 341, "31",
         {{"CODIGO_BANCO_FORNECEDOR", 237}, {"CODIGO_AGENCIA_FORNECEDOR", 12}, {"CONTA_CORRENTE_FORNECEDOR", QStringLiteral("12345")}},
         {}, {{"DIGITO_AGENCIA_FORNECEDOR", QStringLiteral("4")}}},
        {"Bradesco PIX 45 account type 1 stored 01", 237, "45",
         {{"TIPO_CHAVE", QStringLiteral("04")}, {"CHAVE_PIX", QStringLiteral("ABC")}, {"TIPO_CONTA", QStringLiteral("1")},
          {"FINALIDADE_DOC", QStringLiteral("01")}},
         {}, {{"TIPO_CONTA", QStringLiteral("01")}}},
        {"Bradesco PIX 45 without account type", 237, "45",
         {{"TIPO_CHAVE", QStringLiteral("04")}, {"CHAVE_PIX", QStringLiteral("ABC")}, {"TIPO_CONTA", QVariant()}, {"FINALIDADE_DOC", QStringLiteral("01")}},
         u("Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 45.\nFavor Verificar!"), {}},
        {"PIX key of 12 characters", 341, "45",
         {{"TIPO_CHAVE", QStringLiteral("03")}, {"CHAVE_PIX", QStringLiteral("123456789012")}, {"FINALIDADE_DOC", QStringLiteral("20")}}, cpfPix, {}},
        {"PIX key of 11 characters", 341, "45",
         {{"TIPO_CHAVE", QStringLiteral("03")}, {"CHAVE_PIX", QStringLiteral(" 12345678901 ")}, {"FINALIDADE_DOC", QStringLiteral("20")}}, {}, {}},
        {"PIX key of 14 characters", 341, "45",
         {{"TIPO_CHAVE", QStringLiteral("03")}, {"CHAVE_PIX", QStringLiteral("abcdefghijklmn")}, {"FINALIDADE_DOC", QStringLiteral("20")}}, {}, {}},
        {"PIX e-mail without at", 341, "45",
         {{"TIPO_CHAVE", QStringLiteral("02")}, {"CHAVE_PIX", QStringLiteral("x.com")}, {"FINALIDADE_DOC", QStringLiteral("20")}},
         u("O padrão do Tipo Chave E-mail está incorreto\nFavor verificar."), {}},
        {"PIX kind without key", 341, "45", {{"TIPO_CHAVE", QStringLiteral("01")}, {"CHAVE_PIX", QVariant()}},
         u("O tipo de chave está marcado, necessário informar a chave pix."), {}},
        {"Itaú QR code without purpose", 341, "47", {{"PIX_QRCODE", QStringLiteral("000201")}, {"FINALIDADE_DOC", QVariant()}},
         u("Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47.\nFavor Verificar!"), {}},
        {"Sicoob bill without barcode", 756, "11", {}, u("Atenção! É obrigatório o preenchimento do código de barras. Por favor verique."), {}},
        {"Sicoob clears the social-security code", 756, "01", {{"NUMERO_REFERENCIA_TRIBUTO", QStringLiteral("77")}}, {},
         {{"NUMERO_REFERENCIA_TRIBUTO", QStringLiteral("<null>")}, {"CODIGO_BANCO", QStringLiteral("756")}}},
    };
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            db::Query* m = nova(d, c.banco);
            m->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->SetAsString(QLatin1String(c.modalidade));
            // Replaces the default, which would be all that is left of the title. At 10,00 each
            // the eight accepted cases add up to 80,00, far from the limit of 1.000,00, so no case
            // is refused because of the ones before it.
            m->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(10);
            for (const auto& [campo, v] : c.campos)
                m->FieldByName(QLatin1String(campo))->SetValue(v);
            grava(m, c.recusa);
            if (!c.recusa.isEmpty()) {
                // A refusal must leave the typed row open for correction. The Cancel after it
                // matters as well, because the next case starts with a new Insert on the same
                // query.
                EXPECT_EQ(m->State(), db::dsInsert);
                m->Cancel();
                continue;
            }
            // The key is taken from the row after it was stored, so the query below reads exactly
            // this case's row among those that earlier cases left behind.
            const QString id = m->FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"))->AsString();
            // TO_CHAR turns numeric and text columns alike into text, which lets one comparison
            // serve them all: the bank column gives "756" and a cleared column gives "<null>".
            for (const auto& [campo, esperado] : c.guardado)
                EXPECT_EQ(valor(QStringLiteral("SELECT TO_CHAR(%1) FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = %2")
                                    .arg(QLatin1String(campo), id)),
                          esperado)
                    << campo;
        }
    });
}

// The check depends on a setting that the fixture leaves out, so it is switched on before the
// title is opened. The cases cover a wrong digit, a correct document of each kind, a missing
// document with a name, and a row where name and document are both empty.
TEST_F(InstrucaoTest, FavouredPartyDocumentIsCheckedWhenTheInstallationAsks)
{
    sql(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET VALIDAR_CNPJ_CPF = 1;"));
    // For 11.222.333/0001-81 the weighted sum behind the last digit is 120; 120 mod 11 is 10 and
    // 11 - 10 = 1, so the ending 81 is right and 82 is refused. An empty document is refused for
    // the person "Ana", but passes for a company whose name is empty too.
    const struct {
        const char* nome;
        const char* documento;
        const char* pessoa;
        QString recusa;
    } casos[] = {
        {"Aços", "11.222.333/0001-82", "J", u("CNPJ do Favorecido inválido !")},
        {"Aços", "11.222.333/0001-81", "J", {}},
        {"", "", "J", {}},
        {"Ana", "", "F", u("CPF do Favorecido inválido !")},
        {"Ana", "529.982.247-25", "F", {}},
    };
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.documento);
            db::Query* m = nova(d, 341);
            m->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(10);
            m->FieldByName(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"))->SetAsString(QLatin1String(c.nome));
            m->FieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO"))->SetAsString(QLatin1String(c.documento));
            m->FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO"))->SetAsString(QLatin1String(c.pessoa));
            grava(m, c.recusa);
            // Accepted rows are already stored and need no Cancel; a refused one is still open and
            // would be in the way of the next Insert.
            if (!c.recusa.isEmpty())
                m->Cancel();
        }
    });
}

// The payment of 200,00 names no instruction, so it counts as settled outside them and the
// portfolio value becomes 1.000,00 - 200,00 = 800,00. The same title is opened twice, first by a
// user who may only view it and then by one who may change it, and the column in the table is
// compared after each.
TEST_F(InstrucaoTest, PortfolioValueIsWrittenOnlyWhenTheTitleIsOpenedForChange)
{
    sql(QStringLiteral("INSERT INTO QUIRA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_LIQUIDO, "
                       "VALOR_BRUTO, ESTORNO) VALUES (1, 1, TO_DATE('10/12/2026', 'DD/MM/YYYY'), 200, 200, 0);"));
    // For viewing (the user may not change records): the value is computed, nothing is written.
    conecta(QStringLiteral("CAIXA"));
    const QString antes = valor(QStringLiteral("SELECT TO_CHAR(VALOR_CARTEIRA) FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1"));
    // The empty function is intended: opening and closing the screen is the whole action under
    // test.
    abre(1, [&](TF_Titulo_Pagar_Detalhe&) {});
    EXPECT_EQ(valor(QStringLiteral("SELECT TO_CHAR(VALOR_CARTEIRA) FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1")), antes);
    // If the column already held 800, the check after the second opening would prove nothing.
    EXPECT_NE(antes, QStringLiteral("800"));
    // For change: 1.000,00 due less 200,00 settled outside instructions, and the title saved.
    conecta(QStringLiteral("QUIRA"));
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_TRUE(d.SpeedButton1->Enabled());
        // Read while the screen is still open and before the test has saved anything, so it is the
        // opening for change that writes the value.
        EXPECT_EQ(valor(QStringLiteral("SELECT TO_CHAR(VALOR_CARTEIRA) FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1")),
                  QStringLiteral("800"));
        // Instructions covering the 800,00 leave nothing to add.
        db::Query* m = nova(d, 341);
        m->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(800);
        grava(m);
        // The row was stored through the query; closing and opening it again makes the screen work
        // out afresh what is left. 800,00 - 800,00 is zero, so the button for adding is switched
        // off.
        d.Q_Titulo_Modalidade->Close();
        d.Q_Titulo_Modalidade->Open();
        EXPECT_FALSE(d.SpeedButton1->Enabled());
    });
}

// Goes through the banks on one unsaved instruction, changing the bank and leaving the bank box
// each time, as a user who corrects the bank would. Every switch must hide the tab of the bank
// before it.
TEST_F(InstrucaoTest, EachBankShowsExactlyItsTab)
{
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        TF_Titulo_Pagar_Detalhe_Modalidade& t = tela();
        // NovoRegistro and AlteraRegistro receive the query as an argument. A test that calls the
        // screen's handlers directly, without showing the screen, has to assign the query itself.
        t.MainTable = d.Q_Titulo_Modalidade;
        db::Query* m = nova(d, 1);
        // The order matters for bank 237: its layout is changed in the table for the CNAB 240 case
        // and stays changed, so the case with the older layout has to come first. Bank 999 has an
        // empty tab name because no tab is expected for it.
        const struct {
            int banco;
            const char* aba;
            const char* leiaute;
        } casos[] = {{1, "TabBrasil", nullptr},       {33, "TabSantander", nullptr}, {41, "tabBanrisul", nullptr},
                     {341, "TabItau", nullptr},        {356, "TabReal", nullptr},     {399, "TabHSBC", nullptr},
                     {409, "TabUnibanco", nullptr},    {422, "tabSafra", nullptr},    {637, "tabSofisa", nullptr},
                     {745, "TabCitibank", nullptr},    {756, "TbSSicoob", nullptr},   {237, "TabBradesco", nullptr},
                     {237, "TabBradescoCNAB240", "CNAB 240"}, {999, "", nullptr}};
        for (const auto& c : casos) {
            SCOPED_TRACE(c.banco);
            if (c.leiaute)
                sql(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 240' WHERE CODIGO_BANCO = 237;"));
            m->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->SetAsInteger(c.banco);
            t.DBEdit2Exit(t.DBEdit2);
            // Gathers all the visible tabs instead of asking for the expected one, so a second tab
            // left open by an earlier bank also fails the comparison.
            QStringList visiveis;
            for (ui::TTabSheet* a : t.AbasBanco())
                if (a->TabVisible())
                    visiveis << a->objectName();
            // An empty name, as with bank 999, stands for an empty list: no tab may show at all.
            EXPECT_EQ(visiveis, c.aba[0] ? QStringList{QLatin1String(c.aba)} : QStringList{});
        }
        EXPECT_EQ(t.TabBradescoCNAB240->Caption(), QStringLiteral("Bradesco"));
        // Bank 260 has no electronic-payment layout: the error and no tab.
        m->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->SetAsInteger(260);
        dialogos->ExpectMessage(u("Banco não Localizado! Por favor, verifique!"), ui::mrOk);
        // The bank before this one had its tab open, so the loop below also proves that a failed
        // lookup hides what was visible.
        EXPECT_THROW(t.DBEdit2Exit(t.DBEdit2), EAbort);
        for (ui::TTabSheet* a : t.AbasBanco())
            EXPECT_FALSE(a->TabVisible()) << a->objectName().toStdString();
        // 756 opens the view lists with 756; bank 1 afterwards leaves them there.
        m->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->SetAsInteger(756);
        t.DBEdit2Exit(t.DBEdit2);
        m->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->SetAsInteger(1);
        t.DBEdit2Exit(t.DBEdit2);
        EXPECT_EQ(t.Q_ModalidadePagFor->ParamByName(QStringLiteral("codigo_banco")).AsInteger(), 756);
        EXPECT_EQ(t.Q_ModalidadePagFor->RecordCount(), 10);
        m->Cancel();
    });
}

// A new Banrisul PIX transfer takes the key and its kind from the title's supplier; the account
// is locked unless that kind is "Dados Bancários" (05).
TEST_F(InstrucaoTest, ANewBanrisulPixTakesTheSuppliersKey)
{
    // The two kinds give opposite results for the account box, locked for 02 and open for 05,
    // while the key, the clearing code and the emptied account are the same for both.
    for (const char* tipo : {"02", "05"}) {
        SCOPED_TRACE(tipo);
        // Changed before the title is opened, so that the screen reads the new kind from the
        // supplier's row.
        sql(QStringLiteral("UPDATE QUIRA_MAT.FORNECEDOR SET TIPO_CHAVE = '%1' WHERE CODIGO_FORNECEDOR = 101;").arg(QLatin1String(tipo)));
        abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
            TF_Titulo_Pagar_Detalhe_Modalidade& t = tela();
            db::Query* m = d.Q_Titulo_Modalidade;
            // Takes over from the driver that abre installed, which is already running at this
            // point. NovoRegistro below shows the modality screen and returns once this function
            // has closed it.
            ui::Application().SetModalDriver([&](ui::TForm& form) {
                m->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->SetAsInteger(41);
                m->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->SetAsString(QStringLiteral("45"));
                // An account is filled in on purpose; without it the later check that the field is
                // null could pass although nothing had been cleared.
                m->FieldByName(QStringLiteral("CONTA_CORRENTE_FORNECEDOR"))->SetAsString(QStringLiteral("5678"));
                t.MostraTabBanco();
                EXPECT_EQ(m->FieldByName(QStringLiteral("CHAVE_PIX"))->AsString(), QStringLiteral("PAGA@ACOS.COM"));
                EXPECT_EQ(m->FieldByName(QStringLiteral("TIPO_CHAVE"))->AsString(), QLatin1String(tipo));
                EXPECT_EQ(m->FieldByName(QStringLiteral("CODIGO_COMPENSACAO"))->AsString(), QStringLiteral("009"));
                EXPECT_TRUE(m->FieldByName(QStringLiteral("CONTA_CORRENTE_FORNECEDOR"))->IsNull());
                EXPECT_EQ(t.C<ui::TDBEdit>("edtBanrisulContaCorrenteFornecedor")->ReadOnly(), QLatin1String(tipo) != QLatin1String("05"));
                // The row is dropped before the screen closes, so nothing is stored and the second
                // kind starts from a title without instructions.
                m->Cancel();
                form.Close();
            });
            t.NovoRegistro(m);
        });
    }
}

// Follows the account through the ways of opening the modality screen. A new instruction is filled
// from the supplier's register, an existing one keeps what it has, a PIX by key loses the account,
// and a title with a favoured party shows that party's account locked.
TEST_F(InstrucaoTest, ShowingTakesTheSupplierAccountAndLocksAFavouredPartysOne)
{
    instrucao(601, 1, 100);
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        TF_Titulo_Pagar_Detalhe_Modalidade& t = tela();
        db::Query* m = d.Q_Titulo_Modalidade;
        // A new instruction takes the supplier's registered account.
        ui::Application().SetModalDriver([&](ui::TForm& form) {
            EXPECT_EQ(m->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"))->AsInteger(), 341);
            EXPECT_EQ(m->FieldByName(QStringLiteral("CONTA_CORRENTE_FORNECEDOR"))->AsString(), QStringLiteral("5678"));
            EXPECT_EQ(m->FieldByName(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"))->AsString(), QStringLiteral("5"));
            // On title 1 the account shown is the supplier's own, so writing it back to the
            // register is offered. Title 2 below is the opposite case.
            EXPECT_TRUE(t.B_AtualizaCadForn->Enabled());
            m->Cancel();
            form.Close();
        });
        t.NovoRegistro(m);
        // An existing one keeps its own (none: the query shows the supplier's, not stored).
        sql(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = 1, CONTA_CORRENTE_FORNECEDOR = '42' "
                           "WHERE ID_TITULO_PAGAR_MODALIDADE = 601;"));
        // The row was changed by SQL behind the query's back; reopening is what brings the new
        // bank and account into it.
        m->Close();
        m->Open();
        ui::Application().SetModalDriver([&](ui::TForm& form) {
            EXPECT_EQ(m->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"))->AsInteger(), 1);
            EXPECT_EQ(m->FieldByName(QStringLiteral("CONTA_CORRENTE_FORNECEDOR"))->AsString(), QStringLiteral("42"));
            // A PIX transfer by key is paid to the key: bank and account go.
            m->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->SetAsString(QStringLiteral("45"));
            // The form was changed after the screen had been shown, so the rules for showing are
            // run again by hand to apply those of the new form.
            t.FormShow(&t);
            EXPECT_TRUE(m->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"))->IsNull());
            EXPECT_TRUE(m->FieldByName(QStringLiteral("CONTA_CORRENTE_FORNECEDOR"))->IsNull());
            m->Cancel();
            form.Close();
        });
        // Edits the row the query stands on. That is instruction 601, the one instruction stored
        // for this title, as the new one above was cancelled.
        t.AlteraRegistro(m);
    });
    abre(2, [&](TF_Titulo_Pagar_Detalhe& d) {
        TF_Titulo_Pagar_Detalhe_Modalidade& t = tela();
        db::Query* m = d.Q_Titulo_Modalidade;
        ui::Application().SetModalDriver([&](ui::TForm& form) {
            // The bank is chosen after the screen is already up, hence the second run of FormShow
            // to apply the rules of Itaú's tab.
            m->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->SetAsInteger(341);
            t.FormShow(&t);
            // The account belongs to favoured party 102 and not to supplier 101, so it must not be
            // offered for the supplier's register. The checks that follow cover the same lock on
            // an edit, a radio group and a search button.
            EXPECT_FALSE(t.B_AtualizaCadForn->Enabled());
            auto* conta = t.C<ui::TDBEdit>("dbCcFornItau");
            EXPECT_TRUE(conta->ReadOnly());
            EXPECT_EQ(conta->Color(), ui::clBtnFace);
            EXPECT_TRUE(t.C<ui::TDBRadioGroup>("rgTipoPessoaFavItau")->ReadOnly());
            EXPECT_FALSE(t.C<ui::TSpeedButton>("psqBancoItau1")->Enabled());
            m->Cancel();
            form.Close();
        });
        t.NovoRegistro(m);
    });
}

// The same button writes either the PIX key or the bank account, depending on the form of the
// instruction. The steps build on each other in the supplier's row: the account written under form
// 01 is what the final check expects to find untouched.
TEST_F(InstrucaoTest, SupplierRegisterTakesTheKeyOrTheAccount)
{
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        TF_Titulo_Pagar_Detalhe_Modalidade& t = tela();
        t.MainTable = d.Q_Titulo_Modalidade;
        db::Query* m = nova(d, 341);
        const QString pergunta = u("Confirma a atualização dos dados referente \n a banco, agência e conta-corrente no cadastro do fornecedor?");
        // Itaú 45: the key, silently.
        m->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->SetAsString(QStringLiteral("45"));
        m->FieldByName(QStringLiteral("TIPO_CHAVE"))->SetAsString(QStringLiteral("04"));
        // The key contains a quote, which would end a literal if the text were pasted into the
        // SQL. It must arrive in the column character for character.
        m->FieldByName(QStringLiteral("CHAVE_PIX"))->SetAsString(QStringLiteral("X'; DELETE FROM X --"));
        // For a key the question is the one box expected; the notice "Dados atualizados!" belongs
        // to the account update below.
        dialogos->ExpectMessage(pergunta, ui::mrYes);
        t.B_AtualizaCadFornClick(nullptr);
        EXPECT_EQ(valor(QStringLiteral("SELECT CHAVE_PIX FROM QUIRA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 101")),
                  QStringLiteral("X'; DELETE FROM X --"));
        // Itaú 01: the account, with the notice.
        m->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->SetAsString(QStringLiteral("01"));
        m->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"))->SetAsInteger(1);
        m->FieldByName(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"))->SetAsInteger(4321);
        m->FieldByName(QStringLiteral("CONTA_CORRENTE_FORNECEDOR"))->SetAsString(QStringLiteral("777"));
        // The account digit is text, and a letter such as X must survive the trip to the register.
        m->FieldByName(QStringLiteral("DIGITO_CONTA_FORNECEDOR"))->SetAsString(QStringLiteral("X"));
        // Two boxes in the order in which they appear: first the question, then the notice after
        // the write.
        dialogos->ExpectMessage(pergunta, ui::mrYes).ExpectMessage(u("Dados atualizados!"), ui::mrOk);
        t.B_AtualizaCadFornClick(nullptr);
        EXPECT_EQ(valor(QStringLiteral("SELECT CODIGO_BANCO || '/' || CODIGO_AGENCIA || '/' || CONTA_CORRENTE_FORNECEDOR || '-' || "
                                       "DIGITO_CONTA_CORRENTE FROM QUIRA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 101")),
                  QStringLiteral("1/4321/777-X"));
        // No: nothing.
        dialogos->ExpectMessage(pergunta, ui::mrNo);
        // Answering no writes nothing and shows no further box. The row still holds the same
        // account, so what is tested here is that no notice follows.
        t.B_AtualizaCadFornClick(nullptr);
        m->Cancel();
    });
    // A user without the update right is refused and nothing is written.
    conecta(QStringLiteral("CAIXA"));
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        TF_Titulo_Pagar_Detalhe_Modalidade& t = tela();
        t.MainTable = d.Q_Titulo_Modalidade;
        db::Query* m = nova(d, 341);
        // A bank other than the one in the register, so that a write which slipped through would
        // show in the last check.
        m->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"))->SetAsInteger(33);
        // The question comes before the check of the right, so the refused user sees both boxes
        // and the call ends in EAbort.
        dialogos->ExpectMessage(u("Confirma a atualização dos dados referente \n a banco, agência e conta-corrente no cadastro do fornecedor?"), ui::mrYes)
            .ExpectMessage(u("Atenção! Usuário sem permissão para esta operação."), ui::mrOk);
        EXPECT_THROW(t.B_AtualizaCadFornClick(nullptr), EAbort);
        m->Cancel();
    });
    // Bank 1 comes from the account update made as QUIRA. Neither the answer no nor CAIXA's
    // attempt with bank 33 may have changed it.
    EXPECT_EQ(valor(QStringLiteral("SELECT CODIGO_BANCO FROM QUIRA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 101")), QStringLiteral("1"));
}

// A QR-code instruction has no key to copy: the supplier's registered key stays.
TEST_F(InstrucaoTest, SupplierUpdateFromAQrCodeKeepsTheRegisteredKey)
{
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        TF_Titulo_Pagar_Detalhe_Modalidade& t = tela();
        t.MainTable = d.Q_Titulo_Modalidade;
        db::Query* m = nova(d, 341);
        // Form 47 pays by the code text, so the instruction's own key fields are not what it is
        // paid with. Copying them as for form 45 could overwrite the register.
        m->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->SetAsString(QStringLiteral("47"));
        m->FieldByName(QStringLiteral("PIX_QRCODE"))->SetAsString(QStringLiteral("000201XYZ"));
        dialogos->ExpectMessage(u("Confirma a atualização dos dados referente \n a banco, agência e conta-corrente no cadastro do fornecedor?"), ui::mrYes);
        t.B_AtualizaCadFornClick(nullptr);
        m->Cancel();
    });
    // Kind and key are read as one text, so losing either of them changes the result. The expected
    // text is the pair from the fixture.
    EXPECT_EQ(valor(QStringLiteral("SELECT TIPO_CHAVE || '/' || CHAVE_PIX FROM QUIRA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 101")),
              QStringLiteral("02/PAGA@ACOS.COM"));
}

// Walks through three refusals on a single row, each time repairing what the message before
// complained about: clearing code 009 with a form that is not PIX, then form 45 without a kind,
// then a kind without a key.
TEST_F(InstrucaoTest, BanrisulPixBoxes)
{
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        TF_Titulo_Pagar_Detalhe_Modalidade& t = tela();
        t.MainTable = d.Q_Titulo_Modalidade;
        db::Query* m = nova(d, 41);
        const QString via = QStringLiteral("\"Transferências via PIX\"");
        m->FieldByName(QStringLiteral("CODIGO_COMPENSACAO"))->SetAsString(QStringLiteral("009"));
        dialogos->ExpectMessage(ui::mtInformation, u("Atenção: Somente é permitido PIX para Forma de Lançamento = ") + via, ui::mrOk,
                                u(".:: Opção Não Disponível ::."));
        // This is the modality screen's own Grava, with checks that come before the row is posted,
        // and not the fixture's helper grava.
        EXPECT_THROW(t.Grava(), EAbort);
        // The kind and key are still empty here because MostraTabBanco was not run; that method
        // would have filled them from the supplier and hidden the next two refusals.
        m->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->SetAsString(QStringLiteral("45"));
        dialogos->ExpectMessage(u("Atenção: para Forma de Lançamento = ") + via + u(" é obrigatório o campo \"Tipo PIX\" prenchido! Por favor verifique"),
                                ui::mrOk);
        EXPECT_THROW(t.Grava(), EAbort);
        m->FieldByName(QStringLiteral("TIPO_CHAVE"))->SetAsString(QStringLiteral("01"));
        dialogos->ExpectMessage(u("Atenção: para Forma de Lançamento = ") + via + u(" é obrigatório o campo \"CHAVE PIX\" prenchido! Por favor verifique"),
                                ui::mrOk);
        EXPECT_THROW(t.Grava(), EAbort);
        // After three refusals the row is still the unsaved insertion, with nothing posted in
        // between.
        EXPECT_EQ(m->State(), db::dsInsert);
        m->Cancel();
    });
}

// Chooses every item of the nine lists and checks that the handler stores the item's code and its
// text. The items come from the screen's own table, so the test needs no copy of them; the total
// at the end guards against items that go missing.
TEST_F(InstrucaoTest, EveryFormOfPostingStoresItsCode)
{
    // Each list with a bank that shows it. Bank 237 appears twice, because its older and its CNAB
    // 240 layout have separate lists, and for it the layout is written to the table before the
    // instruction is started.
    const struct {
        const char* lista;
        int banco;
        const char* leiaute;
    } listas[] = {{"DBComboBox1", 237, "PAGFOR"},        {"DBComboBox2", 399, nullptr},          {"dbFormaLancamento", 1, nullptr},
                  {"dbFormaLancamentoReal", 356, nullptr}, {"dbFormaLancamentoUnb", 409, nullptr}, {"dbFormaLancamentoCtb", 745, nullptr},
                  {"dbFormaLancamentoItau", 341, nullptr}, {"dbFormaLancamentoSantander", 33, nullptr},
                  {"DBCBFormaLancamentoBradesco", 237, "CNAB 240"}};
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        TF_Titulo_Pagar_Detalhe_Modalidade& t = tela();
        t.MainTable = d.Q_Titulo_Modalidade;
        int contados = 0;
        for (const auto& l : listas) {
            SCOPED_TRACE(l.lista);
            if (l.leiaute)
                sql(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET LEIAUTE_PAGFOR = '%1' WHERE CODIGO_BANCO = 237;").arg(QLatin1String(l.leiaute)));
            db::Query* m = nova(d, l.banco);
            // Run before the list is used, as it sets up the tab for the bank and layout just
            // chosen.
            t.DBEdit2Exit(t.DBEdit2);
            auto* combo = t.C<ui::TDBComboBox>(l.lista);
            for (const ItemFormaLancamento& item : TF_Titulo_Pagar_Detalhe_Modalidade::ItensFormaLancamento(QLatin1String(l.lista))) {
                SCOPED_TRACE(item.texto.toStdString());
                // Santander's credit form asks for a supplier account at bank 33 and shows a
                // notice otherwise, so that bank gets a matching account. The other lists work
                // with a supplier at 341.
                m->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"))->SetAsInteger(l.banco == 33 ? 33 : 341);
                // A code that no item has. If the handler did nothing, it would still be there,
                // which the check for the blank item relies on.
                m->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->SetAsString(QStringLiteral("?"));
                // The search needs the exact text and gives -1 when the list lacks it. The ASSERT
                // that follows then stops the run, as the handler would otherwise work without a
                // selected item.
                combo->SetItemIndex(int(combo->Items().indexOf(item.texto)));
                ASSERT_GE(combo->ItemIndex(), 0);
                t.FormaLancamentoChange(QLatin1String(l.lista));
                ++contados;
                if (item.codigo.isEmpty()) {   // HSBC's blank item changes nothing
                    EXPECT_EQ(m->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->AsString(), QStringLiteral("?"));
                    continue;
                }
                EXPECT_EQ(m->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->AsString(), item.codigo);
                EXPECT_EQ(m->FieldByName(QStringLiteral("DESCRICAO_MODALIDADE"))->AsString(), item.texto);
            }
            m->Cancel();
        }
        // One number for each list, in the order of the table above, 140 in all. An item added to
        // or removed from a list has to be followed here; without this total an empty item table
        // would pass unnoticed.
        EXPECT_EQ(contados, 8 + 9 + 16 + 19 + 9 + 5 + 23 + 18 + 33);
    });
}

// Choosing a form may also fill or empty other fields. Each block puts a telling value into such a
// field first and then looks at what the choice made of it. The blocks share one screen and end
// with their row stored or cancelled before the next one starts.
TEST_F(InstrucaoTest, SideEffectsOfTheForms)
{
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        TF_Titulo_Pagar_Detalhe_Modalidade& t = tela();
        t.MainTable = d.Q_Titulo_Modalidade;
        // Does what a user's pick does: select the item by its text, then run the handler of the
        // list. The text must be exact, including trailing blanks and tabs, or no item is found.
        auto escolhe = [&](const char* lista, const QString& texto) {
            auto* combo = t.C<ui::TDBComboBox>(lista);
            combo->SetItemIndex(int(combo->Items().indexOf(texto)));
            t.FormaLancamentoChange(QLatin1String(lista));
        };
        // Looks the field up on each use, so it follows the query to whichever row is current.
        auto f = [&](const char* c) { return d.Q_Titulo_Modalidade->FieldByName(QLatin1String(c)); };

        // Bradesco CNAB 240: the sorted list stores its texts with their blank and tab.
        sql(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 240' WHERE CODIGO_BANCO = 237;"));
        db::Query* m = nova(d, 237);
        t.DBEdit2Exit(t.DBEdit2);
        escolhe("DBCBFormaLancamentoBradesco", u("Tributo - IPVA\t"));
        EXPECT_EQ(f("MODALIDADE_PAGAMENTO")->AsString(), QStringLiteral("25"));
        escolhe("DBCBFormaLancamentoBradesco", u("Cadastro de favorecidos \t"));
        EXPECT_EQ(f("MODALIDADE_PAGAMENTO")->AsString(), QStringLiteral("99"));
        EXPECT_EQ(f("DESCRICAO_MODALIDADE")->AsString(), u("Cadastro de favorecidos \t"));
        escolhe("DBCBFormaLancamentoBradesco", u("Crédito em Conta Corrente\t"));
        m->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(10);
        grava(m);
        // Kept before the query is closed, as reopening does not have to end on the same row.
        const int id = m->FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"))->AsInteger();
        EXPECT_EQ(valor(QStringLiteral("SELECT DESCRICAO_MODALIDADE FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = %1").arg(id)),
                  u("Crédito em Conta Corrente\t"));
        // Reopening shows the same item.
        m->Close();
        // The stored description is what selects the item in the list. If its trailing tab were
        // lost on the way, the text would match no item after reopening.
        m->Open();
        ASSERT_TRUE(m->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), id));
        EXPECT_EQ(t.C<ui::TDBComboBox>("DBCBFormaLancamentoBradesco")->Text(), u("Crédito em Conta Corrente\t"));

        // Citibank: only the administrative cheque keeps the branch.
        m = nova(d, 745);
        t.DBEdit2Exit(t.DBEdit2);
        // The two choices come in this order because the first must keep the branch and the second
        // must empty it; the other way round, there would be nothing left to keep.
        f("CODIGO_FILIAL")->SetAsString(QStringLiteral("010"));
        escolhe("dbFormaLancamentoCtb", u("Cheque administrativo"));
        EXPECT_EQ(f("CODIGO_FILIAL")->AsString(), QStringLiteral("010"));
        escolhe("dbFormaLancamentoCtb", u("DOC COMPE"));
        EXPECT_TRUE(f("CODIGO_FILIAL")->IsNull());
        m->Cancel();

        // Banco do Brasil DARF Simples: code 6106 always, zero gross revenue only on insert.
        m = nova(d, 1);
        t.DBEdit2Exit(t.DBEdit2);
        // A value other than zero, so that the reset on insertion becomes visible.
        f("VALOR_RECEITA_BRUTA_ACUMULADA")->SetAsFloat(77);
        escolhe("dbFormaLancamento", u("Tributo - DARF Simples"));
        EXPECT_EQ(f("CODIGO_RECEITA_TRIBUTO")->AsString(), QStringLiteral("6106"));
        EXPECT_EQ(f("VALOR_RECEITA_BRUTA_ACUMULADA")->AsFloat(), 0.0);
        EXPECT_EQ(f("FINALIDADE_DOC")->AsString(), QStringLiteral("98"));
        // The row is stored with a plain credit and then opened with Edit, since the next steps
        // need an existing instruction: there the typed 77 has to stay, while the cleared tax code
        // is filled in again.
        escolhe("dbFormaLancamento", u("Crédito em Conta Corrente"));
        f("VALOR")->SetAsFloat(10);
        grava(m);
        m->Edit();
        f("VALOR_RECEITA_BRUTA_ACUMULADA")->SetAsFloat(77);
        f("CODIGO_RECEITA_TRIBUTO")->Clear();
        escolhe("dbFormaLancamento", u("Tributo - DARF Simples"));
        EXPECT_EQ(f("CODIGO_RECEITA_TRIBUTO")->AsString(), QStringLiteral("6106"));
        EXPECT_EQ(f("VALOR_RECEITA_BRUTA_ACUMULADA")->AsFloat(), 77.0);
        m->Cancel();

        // Santander's first item for a supplier banking elsewhere: the notice, then bank 33.
        m = nova(d, 33);
        t.DBEdit2Exit(t.DBEdit2);
        // The supplier's bank differs from 33, which is the condition for the notice; the handler
        // then sets the bank itself, so the second choice finds it already right.
        f("CODIGO_BANCO_FORNECEDOR")->SetAsInteger(341);
        dialogos->ExpectMessage(ui::mtInformation,
                                u("Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para efetuar o pagamento!!"),
                                ui::mrOk, u(".:: Somente Transferência Bancária ::."));
        escolhe("dbFormaLancamentoSantander", u("Crédito em Conta Corrente"));
        EXPECT_EQ(f("CODIGO_BANCO_FORNECEDOR")->AsInteger(), 33);
        escolhe("dbFormaLancamentoSantander", u("Crédito em Conta Corrente"));   // already 33: no notice
        m->Cancel();

        // Banco Real: a tax empties the favoured party, credit sets the bank and keeps the name.
        m = nova(d, 356);
        t.DBEdit2Exit(t.DBEdit2);
        // The name is typed once and carried through both choices, so the credit has to keep it
        // before the tax empties it.
        f("RAZAO_SOCIAL_FAVORECIDO")->SetAsString(QStringLiteral("Ana"));
        escolhe("dbFormaLancamentoReal", u("Crédito em Conta Corrente"));
        EXPECT_EQ(f("CODIGO_BANCO_FORNECEDOR")->AsInteger(), 356);
        EXPECT_EQ(f("RAZAO_SOCIAL_FAVORECIDO")->AsString(), QStringLiteral("Ana"));
        escolhe("dbFormaLancamentoReal", u("Tributo - DARF Normal"));
        EXPECT_EQ(f("RAZAO_SOCIAL_FAVORECIDO")->AsString(), QString());
        m->Cancel();

        // Itaú PIX by key: the supplier's key where none was typed, bank and account gone.
        m = nova(d, 341);
        t.DBEdit2Exit(t.DBEdit2);
        // No key was typed, so it comes from supplier 101's register. The bank and account go
        // because such a transfer is paid to the key.
        escolhe("dbFormaLancamentoItau", u("PIX TRANSFERÊNCIA"));
        EXPECT_EQ(f("CHAVE_PIX")->AsString(), QStringLiteral("PAGA@ACOS.COM"));
        EXPECT_EQ(f("TIPO_CHAVE")->AsString(), QStringLiteral("02"));
        EXPECT_TRUE(f("CODIGO_BANCO_FORNECEDOR")->IsNull());
        EXPECT_EQ(f("FINALIDADE_DOC")->AsString(), QStringLiteral("20"));
        m->Cancel();
    });
}

// Checks which sub-tabs, panels and boxes each code shows. The calls follow one another on a
// single unsaved row, often with contrasting codes, so that each layout must undo what the one
// before it opened or closed.
TEST_F(InstrucaoTest, LayoutOfTheBankTabsFollowsTheStoredCode)
{
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        TF_Titulo_Pagar_Detalhe_Modalidade& t = tela();
        t.MainTable = d.Q_Titulo_Modalidade;
        auto f = [&](const char* c) { return d.Q_Titulo_Modalidade->FieldByName(QLatin1String(c)); };
        auto ativa = [&](const char* paginas) { return t.C<ui::TPageControl>(paginas)->ActivePage()->objectName(); };
        // Lists the visible sub-tabs in their order on the page, so a missing tab, an extra tab
        // and a wrong order all fail.
        auto abas = [&](const char* paginas) {
            QStringList l;
            for (ui::TTabSheet* a : t.C<ui::TPageControl>(paginas)->VisibleTabs())
                l << a->objectName();
            return l;
        };
        auto mostra = [&](const char* nome) { return t.C<ui::TControl>(nome)->Visible(); };
        db::Query* m = nova(d, 1);
        // Sets the three fields that decide the layout and then leaves the bank box. The other
        // fields keep what earlier calls gave them. The FGTS mark falls back to 0 unless a call
        // asks for it.
        auto layout = [&](int banco, const char* codigo, int fgts = 0) {
            f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(banco);
            f("MODALIDADE_PAGAMENTO")->SetAsString(QLatin1String(codigo));
            f("PAGAMENTO_FGTS")->SetAsInteger(fgts);
            t.DBEdit2Exit(t.DBEdit2);
        };
        // Banco do Brasil 11 with and without FGTS.
        layout(1, "11", 1);
        EXPECT_EQ(ativa("pgFormaLancBB"), QStringLiteral("TabDupBancariaBB"));
        EXPECT_EQ(abas("pgFormaLancBB"), (QStringList{"TabDupBancariaBB", "TabTributoBB"}));
        EXPECT_TRUE(mostra("pnlFGTSBB"));
        EXPECT_FALSE(mostra("pnlDadosFavorecidoBB"));
        // The same code without the mark: the tax sub-tab that was open a moment ago has to
        // disappear.
        layout(1, "11", 0);
        EXPECT_EQ(abas("pgFormaLancBB"), (QStringList{"TabDupBancariaBB"}));
        EXPECT_EQ(f("FINALIDADE_DOC")->AsString(), QStringLiteral("98"));
        layout(1, "16");
        EXPECT_EQ(t.C<ui::TLabel>("lblExercicioBB")->Caption(), u("Exercício (DDMMAAAA)"));
        EXPECT_FALSE(mostra("pnlFavorecidoBB"));
        // Santander: the tax caption, the account-type panel of 03 and not of 01, the reference.
        f("DESCRICAO_MODALIDADE")->SetAsString(u("Tributo - DARF Normal"));
        // The caption is built from the stored description, which layout() does not touch; that is
        // why it was set by hand just before.
        layout(33, "16");
        EXPECT_EQ(t.C<ui::TTabSheet>("TabTributoSantander")->Caption(), u("Tributos e Impostos SEM código de barras - Tributo - DARF Normal"));
        EXPECT_TRUE(t.C<ui::TControl>("dbeReferenciaTributoSantander")->Enabled());
        // 16 has just enabled the reference box, so this shows that 17 disables it and does not
        // merely leave it alone.
        layout(33, "17");
        EXPECT_FALSE(t.C<ui::TControl>("dbeReferenciaTributoSantander")->Enabled());
        layout(33, "03");
        EXPECT_TRUE(mostra("pnlTipoContaSantander"));
        EXPECT_TRUE(mostra("pnlObservacao"));
        // Follows 03 so that the account-type panel has to be hidden again. The bank box is locked
        // too, as a credit at Santander needs an account in that bank.
        layout(33, "01");
        EXPECT_FALSE(mostra("pnlTipoContaSantander"));
        EXPECT_FALSE(t.C<ui::TControl>("dbeCodBancoFornSantander")->Enabled());
        // Itaú: the payer panel for 30, not for 13; purpose buttons counted from 1.
        layout(341, "30");
        EXPECT_TRUE(mostra("pnlPagadorItau"));
        layout(341, "13");
        EXPECT_FALSE(mostra("pnlPagadorItau"));
        EXPECT_FALSE(t.C<ui::TDBRadioGroup>("rgTipoServicoItau")->ItemEnabled(0));
        EXPECT_TRUE(t.C<ui::TDBRadioGroup>("rgTipoServicoItau")->ItemEnabled(2));
        EXPECT_TRUE(t.C<ui::TDBRadioGroup>("rgTipoServicoDupItau")->ItemEnabled(0));
        layout(341, "17");
        EXPECT_TRUE(mostra("pnlValorOutrasEntidadesItau"));
        EXPECT_FALSE(mostra("pnlCodigoPagamento"));
        // Unibanco 07, Citibank 073, Bradesco CNAB 240 45 and 99.
        layout(409, "07");
        EXPECT_TRUE(mostra("psqCodPagGPSUnb"));
        EXPECT_EQ(t.C<ui::TLabel>("lblExercicioUnb")->Caption(), u("Exercício (AAAAMM)"));
        EXPECT_FALSE(t.C<ui::TDBRadioGroup>("rgCamaraCompensacaoUnb")->ItemEnabled(2));
        layout(745, "073");
        EXPECT_TRUE(mostra("pnlFilialCCCtb"));
        sql(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 240' WHERE CODIGO_BANCO = 237;"));
        // Opens the credit sub-tab first, so that the PIX form after it has something to hide.
        layout(237, "01");
        layout(237, "45");
        EXPECT_EQ(abas("pgFormaLancBradesco"), (QStringList{"TabPix"}));
        EXPECT_TRUE(t.C<ui::TControl>("DBM_chave_pix")->Enabled());
        EXPECT_FALSE(t.C<ui::TControl>("DBM_pix_qrcode")->Enabled());
        layout(237, "99");
        EXPECT_EQ(ativa("pgFormaLancBradesco"), QStringLiteral("TabCreditoCCBradesco"));
        m->Cancel();
    });
}

// Two rules for the defaults: they fill empty fields without replacing a typed text, and they act
// while the row is being inserted or edited. A row that is merely shown must stay as it is.
TEST_F(InstrucaoTest, FavouredPartyAndPayerDefaultsNeverOverwriteAndNeverWriteABrowsedRow)
{
    sql(QStringLiteral("UPDATE QUIRA_FIN.CONTA_CORRENTE_ENTIDADE SET ID_ENTIDADE = 900;"));
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        TF_Titulo_Pagar_Detalhe_Modalidade& t = tela();
        t.MainTable = d.Q_Titulo_Modalidade;
        auto f = [&](const char* c) { return d.Q_Titulo_Modalidade->FieldByName(QLatin1String(c)); };
        db::Query* m = nova(d, 341);
        f("MODALIDADE_PAGAMENTO")->SetAsString(QStringLiteral("30"));
        // A name that matches no default. If it came back as the company's name, the default would
        // have overwritten what was typed.
        f("RAZAO_SOCIAL_PAGADOR")->SetAsString(QStringLiteral("Já Pagador"));
        t.DBEdit2Exit(t.DBEdit2);
        EXPECT_EQ(f("RAZAO_SOCIAL_PAGADOR")->AsString(), QStringLiteral("Já Pagador"));
        EXPECT_EQ(f("CNPJ_CPF_FAVORECIDO")->AsString(), QStringLiteral("11.222.333/0001-81"));
        EXPECT_EQ(f("CNPJ_CPF_SACADOR")->AsString(), QStringLiteral("11.222.333/0001-81"));
        // With the field empty again, the same layout call now fills in the company of the title,
        // "Quira Alimentos".
        f("RAZAO_SOCIAL_PAGADOR")->Clear();
        t.MostraFormaLancamento();
        EXPECT_EQ(f("RAZAO_SOCIAL_PAGADOR")->AsString(), QStringLiteral("Quira Alimentos"));
        f("VALOR")->SetAsFloat(10);
        f("RAZAO_SOCIAL_SACADOR")->SetAsString(QStringLiteral("S"));
        // Emptied right before storing, so the stored row has a gap that the next layout call
        // would fill if it were allowed to write.
        f("RAZAO_SOCIAL_PAGADOR")->Clear();
        grava(m);
        // Browse state: a layout call writes nothing.
        t.MostraFormaLancamento();
        // All three signs are checked: the row is not in edit state, the payer is still empty and
        // no change is waiting to be sent.
        EXPECT_EQ(m->State(), db::dsBrowse);
        EXPECT_TRUE(f("RAZAO_SOCIAL_PAGADOR")->IsNull());
        EXPECT_FALSE(m->UpdatesPending());
    });
    // A favoured party's account replaces the supplier's on a new instruction.
    abre(2, [&](TF_Titulo_Pagar_Detalhe& d) {
        TF_Titulo_Pagar_Detalhe_Modalidade& t = tela();
        t.MainTable = d.Q_Titulo_Modalidade;
        auto f = [&](const char* c) { return d.Q_Titulo_Modalidade->FieldByName(QLatin1String(c)); };
        nova(d, 341);
        f("MODALIDADE_PAGAMENTO")->SetAsString(QStringLiteral("01"));
        t.DBEdit2Exit(t.DBEdit2);
        // 237 and 4455 come from entity account 7, which title 2 names; the supplier's own account
        // would be 341 and 5678. Name and document come from favoured party 102 in the same way.
        EXPECT_EQ(f("CODIGO_BANCO_FORNECEDOR")->AsInteger(), 237);
        EXPECT_EQ(f("CONTA_CORRENTE_FORNECEDOR")->AsString(), QStringLiteral("4455"));
        EXPECT_EQ(f("RAZAO_SOCIAL_FAVORECIDO")->AsString(), QStringLiteral("Cordeiro S.A."));
        EXPECT_EQ(f("CNPJ_CPF_FAVORECIDO")->AsString(), QStringLiteral("04.252.011/0001-10"));
        d.Q_Titulo_Modalidade->Cancel();
    });
}

// While the title has instructions its favoured party (the edit and its lookup button) stays as
// they were written for; once none is left both come back.
TEST_F(InstrucaoTest, FavouredPartyIsLockedWhileInstructionsExist)
{
    // One instruction is enough for the lock, and it has to exist before the title is opened.
    instrucao(901, 1, 100);
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->SelectPageByUser(d.TabSheet4);
        EXPECT_FALSE(d.edtFavorecido->Enabled());
        EXPECT_FALSE(d.btnFavorecido->Enabled());
        sql(QStringLiteral("DELETE FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE;"));
        // The deletion went past the screen. Opening the query again is what makes the screen look
        // once more whether any instruction is left.
        d.Q_Titulo_Modalidade->Close();
        d.Q_Titulo_Modalidade->Open();
        EXPECT_TRUE(d.edtFavorecido->Enabled());
        EXPECT_TRUE(d.btnFavorecido->Enabled());
    });
}

// The tab shows the portfolio value; the grid's Insert, Enter and Ctrl+Del run its three buttons,
// adding and removing only while their button is enabled.
TEST_F(InstrucaoTest, InstructionTabShowsThePortfolioAndItsKeysRunTheButtons)
{
    // As this payment belongs to no instruction, the portfolio value on the tab becomes 1.000,00 -
    // 200,00 = 800,00.
    sql(QStringLiteral("INSERT INTO QUIRA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_LIQUIDO, "
                       "VALOR_BRUTO, ESTORNO) VALUES (1, 1, TO_DATE('10/12/2026', 'DD/MM/YYYY'), 200, 200, 0);"));
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->SelectPageByUser(d.TabSheet4);
        // Stops here if the edit does not exist, as the following lines use the pointer.
        ASSERT_TRUE(d.edtValorCarteira);
        EXPECT_EQ(d.edtValorCarteira->DataField(), QStringLiteral("VALOR_CARTEIRA"));
        EXPECT_TRUE(d.edtValorCarteira->ReadOnly());
        EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("VALOR_CARTEIRA"))->AsFloat(), 800.0);
        QWidget* grade = d.DBGrid3->Widget();
        QStringList vistas;
        // One driver serves both key presses: it notes the state in which the row arrives, fills
        // in bank and value and saves. Insert must bring a new row and Enter the existing one in
        // edit state, which the comparison of vistas checks afterwards.
        ui::Application().SetModalDriver([&](ui::TForm& form) {
            vistas << QString::number(int(d.Q_Titulo_Modalidade->State()));
            d.Q_Titulo_Modalidade->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->SetAsInteger(341);
            d.Q_Titulo_Modalidade->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(300);
            tela().B_GravaClick(tela().B_Grava);
            // Saving may already have closed the screen, so it is closed here just in case it is
            // still showing.
            if (form.isVisible())
                form.Close();
        });
        PressKey(grade, Qt::Key_Insert);
        ASSERT_EQ(d.Q_Titulo_Modalidade->RecordCount(), 1);
        PressKey(grade, Qt::Key_Return);
        EXPECT_EQ(vistas, (QStringList{QString::number(int(db::dsInsert)), QString::number(int(db::dsEdit))}));
        // The button is switched off by hand. The key must then do nothing, and no question is
        // queued because none may appear.
        d.SpeedButton3->SetEnabled(false);
        PressKey(grade, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(d.Q_Titulo_Modalidade->RecordCount(), 1);
        d.SpeedButton3->SetEnabled(true);
        dialogos->ExpectMessage(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
        PressKey(grade, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(d.Q_Titulo_Modalidade->RecordCount(), 0);
    });
    // The count is taken from the table, so the deletion must have reached the database and not
    // only the grid's query.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE")), QStringLiteral("0"));
}

// Opening an instruction of the older Bradesco layout applies its code's rules of the sub-tab, the
// value and the balance time, whatever the instruction shown before left.
TEST_F(InstrucaoTest, OlderBradescoInstructionOpensWithItsCodesRules)
{
    // Three instructions of 100,00 for the same bank with different codes. They are written by SQL
    // with their descriptions, as rows stored earlier would be; u() keeps the accents in those
    // descriptions intact.
    sql(u("INSERT INTO QUIRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO_MODALIDADE, "
          "MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, VALOR, CODIGO_BANCO_FORNECEDOR) VALUES (961, 1, 237, '31', 'Título de Terceiro (Boleto Bancário)', 100, 341);"
          "INSERT INTO QUIRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO_MODALIDADE, "
          "MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, VALOR) VALUES (962, 1, 237, '01', 'Crédito Conta Corrente', 100);"
          "INSERT INTO QUIRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO_MODALIDADE, "
          "MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, VALOR) VALUES (963, 1, 237, '07', 'TED CIP', 100);"));
    // 962 comes twice, once after 961 and once after 963. Both of those lock the value, so each
    // time the plain credit has to unlock it again.
    const struct {
        int id;
        const char* pagina;
        bool valorSoLeitura;
    } casos[] = {{961, "TabSheet_terceiro", true}, {962, "TabSheet_cc", false}, {963, "TabSheet_doc", true}, {962, "TabSheet_cc", false}};
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        TF_Titulo_Pagar_Detalhe_Modalidade& t = tela();
        db::Query* m = d.Q_Titulo_Modalidade;
        for (const auto& c : casos) {
            SCOPED_TRACE(c.id);
            // AlteraRegistro works on the current row, so the query must stand on the right
            // instruction before the call.
            ASSERT_TRUE(m->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), c.id));
            ui::Application().SetModalDriver([&](ui::TForm& form) {
                EXPECT_TRUE(t.TabBradesco->TabVisible());
                EXPECT_EQ(t.C<ui::TPageControl>("PageControl2")->ActivePage()->objectName(), QLatin1String(c.pagina));
                EXPECT_EQ(t.DBEdit1->ReadOnly(), c.valorSoLeitura);
                // The balance time belongs to real-time credits and TEDs, not to a plain credit.
                if (c.id == 962)
                    EXPECT_FALSE(t.C<ui::TControl>("Label3")->Visible());
                // Nothing is saved, so the three rows are the same for each later case.
                m->Cancel();
                form.Close();
            });
            t.AlteraRegistro(m);
        }
    });
}

// Returns-of-goods mode deletes on the query itself: a delete the database refuses (the instruction
// is in a remittance batch) brings the row back, and the next instruction is stored.
TEST_F(InstrucaoTest, RefusedDeleteInReturnsModeKeepsTheInstruction)
{
    // With a return code the instruction gets an item in batch 1, and that link is what makes the
    // database refuse the deletion.
    instrucao(971, 1, 300, "O");
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        lista->utiliza_devolucao = 1;
        d.PageControl1->SelectPageByUser(d.TabSheet4);
        EXPECT_ANY_THROW(d.SpeedButton3Click(d.SpeedButton3));
        EXPECT_EQ(d.Q_Titulo_Modalidade->RecordCount(), 1);
        // A deletion left waiting in the query would be sent again with the next ApplyUpdates and
        // make the saving of the new instruction below fail as well.
        EXPECT_FALSE(d.Q_Titulo_Modalidade->UpdatesPending());
        // The driver does not close the screen: a successful save through B_GravaClick is expected
        // to do that, and SpeedButton1Click returns after it.
        ui::Application().SetModalDriver([&](ui::TForm&) {
            d.Q_Titulo_Modalidade->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->SetAsInteger(341);
            d.Q_Titulo_Modalidade->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(50);
            tela().B_GravaClick(tela().B_Grava);
        });
        d.SpeedButton1Click(d.SpeedButton1);
        lista->utiliza_devolucao = 0;
    });
    // Two rows with a sum of 350: the 300,00 whose deletion was refused and the 50,00 added after
    // it.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) || ':' || SUM(VALOR) FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE")), QStringLiteral("2:350"));
}

// The user's road: the list, "Altera", the tab "Modalidade Pagamento", "Ad&iciona", bank 341 on
// the modality screen, "&Grava".
TEST_F(InstrucaoTest, HostPathAddsAnInstruction)
{
    // The one test that adds an instruction purely with the buttons and no value typed, so the
    // defaults have to be complete enough to be saved as they are.
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->SelectPageByUser(d.TabSheet4);
        ASSERT_TRUE(d.SpeedButton1->Enabled());
        bool mostrada = false;
        ui::Application().SetModalDriver([&](ui::TForm& form) {
            // The button could have opened a different form. The ASSERT leaves just this function,
            // and mostrada then stays false and fails the check further down.
            auto* t = dynamic_cast<TF_Titulo_Pagar_Detalhe_Modalidade*>(&form);
            ASSERT_TRUE(t);
            mostrada = true;
            EXPECT_EQ(t->Caption(), QStringLiteral("Modalidade de Pagamento"));
            // The bank is the single field entered; the form, the value and the supplier's account
            // come from the defaults.
            t->MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->SetAsInteger(341);
            t->DBEdit2Exit(t->DBEdit2);
            EXPECT_TRUE(t->TabItau->TabVisible());
            EXPECT_EQ(t->DBText2->Caption(), u("Itaú"));
            t->B_GravaClick(t->B_Grava);
        });
        d.SpeedButton1Click(d.SpeedButton1);
        EXPECT_TRUE(mostrada);
        EXPECT_EQ(d.Q_Titulo_Modalidade->RecordCount(), 1);
        EXPECT_FALSE(d.SpeedButton1->Enabled());   // the whole value is covered
    });
    // In order: the bank entered, default form 01, the title's whole 1.000,00, and the supplier's
    // registered bank 341 with account 5678.
    EXPECT_EQ(valor(QStringLiteral("SELECT CODIGO_BANCO_MODALIDADE || '/' || MODALIDADE_PAGAMENTO || '/' || VALOR || '/' || "
                                   "CODIGO_BANCO_FORNECEDOR || '/' || CONTA_CORRENTE_FORNECEDOR FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE "
                                   "WHERE SEQUENCIAL_TITULO_PAGAR = 1")),
              QStringLiteral("341/01/1000/341/5678"));
}

} // namespace
} // namespace quira::test
