// The satellites of a payable on its record screen, opened from the list as a user does: cost
// shares (rights, the checks before a share is stored, the sum rule, the entry-invoice lock and the
// regeneration after the title's save), instalments, occurrences and attachments, and the return-
// of-goods mode's deletions. Fixture: company 1 in the classic chart; QUIRA may use cost object 1
// only; title 1 (TIT 1, 1.000,00, species that demands the shares add up), title 2 (NF 50-1,
// 1.000,00, entry invoice 50 apportioned 70/30), title 3 (1234-2, 333,33 of invoice 60 of
// 1.000,00), title 4 with occurrences. On the engine QUIRA_DB_ENGINE names.

#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnv.h"

#include "database/Database.h"
#include "module/payables/SatelitesTituloPagar.h"
#include "module/payables/U_GerarParcelasContasPagar.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "module/payables/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QFile>

namespace quira::test {
namespace {

// One instant serves both clocks: SetUp gives it to the application's Clock and to the session's
// server clock. Dates the screens take from either side then agree, and the fixture's December
// 2026 dates keep the same distance from today on every run.
const QDateTime Agora(QDate(2026, 12, 17), QTime(10, 0));
// Decodes a literal as UTF-8 at run time, so the accented messages compare equal to what the
// screens show. It also takes a char pointer from the case tables, which QStringLiteral cannot.
QString u(const char* t) { return QString::fromUtf8(t); }

// The keys written here stay far below 1000, and the tests rely on that: rows with a key of 1000
// or more are the ones the screens created. The shares of title 1 add up to 600,00 + 399,99 =
// 999,99, one cent short on purpose, while those of title 3 add up exactly: 200,00 + 133,33 =
// 333,33. Parents come before the rows that refer to them, so keep that order when adding data.
const char* Fixture = R"SQL(
INSERT INTO QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Quira Alimentos', 1);
INSERT INTO QUIRA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('QUIRA', 1);
INSERT INTO QUIRA.CONFIG_QUIRA (MOEDA_NACIONAL, APROVACAO_PAGAMENTO, PLANO_CONTAS_UNIFICADO, DATA_SISTEMA_CUSTO_NE)
  VALUES (1, 0, 0, TO_DATE('01/12/2026', 'DD/MM/YYYY'));
INSERT INTO QUIRA_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR, PERMITE_EXCLUIR_DISTRIB_FIN, PERMITE_EXCLUIR_OCORRENCIA,
  CODIGO_FUNCIONARIO, ALTERAR_DISTRIBUICAO) VALUES (1, 'Maria', 'QUIRA', 1, 1, 1, 1, 0);
INSERT INTO QUIRA_FIN.PARAMETROS (CODIGO_EMPRESA, ALTERA_TITULO_PAGAR, DIAS_VENCIMENTO_FUTURO_PAGAR, ID_PARAMETRO) VALUES (1, 1, 60, 1);
INSERT INTO QUIRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO QUIRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO, OBRIGATORIO_RATEIO_CUSTO_PAGAR) VALUES (2, 'TIT', 'Título', 1);
INSERT INTO QUIRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (3, 'DUP', 'Duplicata');
INSERT INTO QUIRA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO_USUARIO, ID_ESPECIE_TITULO, USUARIO) VALUES (1, 2, 'QUIRA');
INSERT INTO QUIRA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO_USUARIO, ID_ESPECIE_TITULO, USUARIO) VALUES (2, 3, 'QUIRA');
INSERT INTO QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (101, 'Aços Paulista Ltda');
INSERT INTO QUIRA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'Despesas', 'D');
INSERT INTO QUIRA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (2, 'Receitas', 'R');
INSERT INTO QUIRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO) VALUES (4101, 'Administrativas', 1);
INSERT INTO QUIRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO) VALUES (4102, 'Escritório', 1);
INSERT INTO QUIRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO) VALUES (3101, 'Vendas', 2);
INSERT INTO QUIRA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO) VALUES (1, 'Indústria');
INSERT INTO QUIRA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO) VALUES (2, 'Comércio');
INSERT INTO QUIRA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) VALUES (1, 1);
INSERT INTO QUIRA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, CONTA) VALUES (4101, 1, 0, 4101);
INSERT INTO QUIRA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, CONTA) VALUES (4101, 1, 1, 4101);
INSERT INTO QUIRA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, CONTA) VALUES (4102, 1, 2, 4102);
INSERT INTO QUIRA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, CONTA) VALUES (3101, 1, 1, 3101);
INSERT INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO,
  SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, ORIGEM, USUARIO_CRIACAO, SITUACAO_APROVACAO)
  VALUES (1, 1, 1, 101, 'TIT 1', 2, 1, TO_DATE('01/12/2026', 'DD/MM/YYYY'), TO_DATE('31/12/2026', 'DD/MM/YYYY'), TO_DATE('31/12/2026', 'DD/MM/YYYY'),
          1000, 'D', 'QUIRA', 'A');
INSERT INTO QUIRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) VALUES (1, 1, 4101, 600);
INSERT INTO QUIRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) VALUES (2, 1, 4101, 1, 399.99);
INSERT INTO QUIRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, DATA_ENTRADA, VALOR_TOTAL, ORIGEM) VALUES (50, 1, TO_DATE('10/12/2026', 'DD/MM/YYYY'), 1000, 'M');
INSERT INTO QUIRA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, PERCENTUAL) VALUES (1, 50, 4101, 70);
INSERT INTO QUIRA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL) VALUES (2, 50, 4101, 1, 30);
INSERT INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO,
  SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, ORIGEM, USUARIO_CRIACAO, SEQUENCIAL_NOTA_ENTRADA)
  VALUES (2, 1, 1, 101, 'NF 50-1', 3, 1, TO_DATE('10/12/2026', 'DD/MM/YYYY'), TO_DATE('30/12/2026', 'DD/MM/YYYY'), TO_DATE('30/12/2026', 'DD/MM/YYYY'),
          1000, 'M', 'QUIRA', 50);
INSERT INTO QUIRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) VALUES (3, 2, 4101, 700);
INSERT INTO QUIRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) VALUES (4, 2, 4101, 1, 300);
INSERT INTO QUIRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, DATA_ENTRADA, VALOR_TOTAL) VALUES (60, 1, TO_DATE('01/11/2026', 'DD/MM/YYYY'), 1000);
INSERT INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO,
  SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, ORIGEM, USUARIO_CRIACAO, SEQUENCIAL_NOTA_ENTRADA)
  VALUES (3, 1, 1, 101, '1234-2', 3, 1, TO_DATE('01/12/2026', 'DD/MM/YYYY'), TO_DATE('15/01/2027', 'DD/MM/YYYY'), TO_DATE('15/01/2027', 'DD/MM/YYYY'),
          333.33, 'D', 'QUIRA', 60);
INSERT INTO QUIRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) VALUES (5, 3, 4101, 200);
INSERT INTO QUIRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) VALUES (6, 3, 4101, 1, 133.33);
INSERT INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO,
  SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, ORIGEM, USUARIO_CRIACAO)
  VALUES (4, 1, 1, 101, 'OC-7', 3, 1, TO_DATE('01/12/2026', 'DD/MM/YYYY'), TO_DATE('31/12/2026', 'DD/MM/YYYY'), TO_DATE('31/12/2026', 'DD/MM/YYYY'),
          500, 'D', 'QUIRA');
INSERT INTO QUIRA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (1, 'Sem complemento', 0, NULL, NULL, 0);
INSERT INTO QUIRA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (2, 'Conferido', 1, 'V', NULL, 0);
INSERT INTO QUIRA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (3, 'Número', 1, 'C', 'U', 0);
INSERT INTO QUIRA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (4, 'Prorrogação', 1, 'D', NULL, 0);
INSERT INTO QUIRA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (5, 'Suspensão', 0, NULL, NULL, 1);
INSERT INTO QUIRA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (6, 'Tesouraria', 0, NULL, NULL, 0);
INSERT INTO QUIRA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, COMPLEMENTO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (7, 'Texto', 1, 'T', NULL, 0);
INSERT INTO QUIRA_FIN.OCORRENCIA_PAGAR_USUARIO (ID_OCORRENCIA_PAGAR, USUARIO) VALUES (6, 'CAIXA');
INSERT INTO QUIRA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, ID_OCORRENCIA_PAGAR, COMPLEMENTO, DATA, USUARIO, DATA_CRIACAO)
  VALUES (10, 4, 5, '.', TO_DATE('02/12/2026', 'DD/MM/YYYY'), 'QUIRA', TO_DATE('02/12/2026 10:00', 'DD/MM/YYYY HH24:MI'));
INSERT INTO QUIRA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, ID_OCORRENCIA_PAGAR, COMPLEMENTO, DATA, USUARIO, DATA_CRIACAO)
  VALUES (11, 4, 5, '.', TO_DATE('03/12/2026', 'DD/MM/YYYY'), 'QUIRA', TO_DATE('03/12/2026 10:00', 'DD/MM/YYYY HH24:MI'));
INSERT INTO QUIRA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, ID_OCORRENCIA_PAGAR, COMPLEMENTO, DATA, USUARIO, DATA_CRIACAO)
  VALUES (12, 4, 1, '.', TO_DATE('04/12/2026', 'DD/MM/YYYY'), 'QUIRA', TO_DATE('04/12/2026 10:00', 'DD/MM/YYYY HH24:MI'));
INSERT INTO QUIRA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, ID_OCORRENCIA_PAGAR, COMPLEMENTO, DATA, USUARIO, DATA_CRIACAO,
  SEQUENCIAL_NOTA_ENTRADA, ORIGEM, OBSERVACAO)
  VALUES (13, 4, 1, '.', TO_DATE('05/12/2026', 'DD/MM/YYYY'), 'QUIRA', TO_DATE('05/12/2026 10:00', 'DD/MM/YYYY HH24:MI'), 50, 'A', '(CVF) dia fixo');
INSERT INTO QUIRA_FIN.OCORRENCIA_LOGISTICA (ID_OCORRENCIA_LOGISTICA, ID_HISTORICO_OCORRENCIA) VALUES (88, 12);
)SQL";

// Holds one database, one user session and one list screen per test. A test calls abre with a
// callback for the record screen and, before each click that opens a further screen, puts a
// handler for it in aninhada. Changes made through sql go over the same session the screens use,
// so a test can alter a right or a setting while a screen is open.
class SatelitesTest : public ui::test::UiTest {
protected:
    // Builds from the bottom up: the clock, then the schema, the fixture rows, the user's session
    // and last the named database the queries look up. The fixture is loaded through the test
    // database's own session. The screens work in a second one opened as QUIRA, the username that
    // the employee, company and species rows carry.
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
        // The database component gets a bare pointer, while sessao_ keeps the ownership. The
        // session therefore has to outlive base_, which is why TearDown resets base_ first.
        base_->Attach(sessao_.get());
    }
    // Takes things down in the reverse order of their dependence. The modal driver goes first,
    // because it refers to locals of abre and would still be installed if an exception had left
    // abre early. The list is freed while its database is still attached; then follow the
    // component, the session and the test database.
    void TearDown() override
    {
        ui::Application().SetModalDriver(nullptr);
        if (lista)
            lista->Free();
        lista = nullptr;
        base_.reset();
        sessao_.reset();
        banco_.reset();
        Clock::reset();
        UiTest::TearDown();
    }
    // Runs on the QUIRA session that Data_Base is attached to, so the screens see the effect at
    // their next read. One call may carry several statements separated by semicolons.
    void sql(const QString& s) { sessao_->executeScript(s); }
    // Turns a single value into text whatever type the engine returns, so expectations can be
    // plain strings. A NULL becomes "<null>" and cannot be mistaken for an empty text. Floats get
    // up to 12 significant digits without trailing zeros, so a stored 1000.00 reads "1000" and a
    // count reads "0" as integer or as float.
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
    // The shares of a title as "commitment/cost object:value" in key order.
    QString custos(int titulo)
    {
        QStringList partes;
        db::Query q;
        q.SetDatabaseName(QStringLiteral("Data_Base"));
        // NVL turns a share without a cost object into 0, so the shares of title 1 read
        // "4101/0:600.00 4101/1:399.99". Ordering by the key makes the text stable, and the
        // columns are read by position because the NVL expression has no alias.
        q.SQL().SetText(QStringLiteral("SELECT CODIGO_EMPENHO, NVL(CODIGO_OBJETO_CUSTO, 0), VALOR FROM QUIRA_FIN.CUSTO_TITULO_PAGAR "
                                       "WHERE SEQUENCIAL_TITULO_PAGAR = %1 ORDER BY ID_CUSTO_TITULO_PAGAR").arg(titulo));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            partes << QStringLiteral("%1/%2:%3").arg(q.Fields(0)->AsString(), q.Fields(1)->AsString(), QString::number(q.Fields(2)->AsFloat(), 'f', 2));
        return partes.join(u' ');
    }

    // Opens title `chave` from the list for change and runs `naTela` while the record screen is
    // shown; a screen it opens in turn is handed to `aninhada`.
    void abre(int chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& naTela)
    {
        // The list is created once and kept for later calls in the same test. A test that needs
        // the list beforehand, to set its return-of-goods flag for instance, creates it with the
        // same three steps, and this block is then skipped.
        if (!lista) {
            lista = ui::TForm::Create<TF_Titulo_Pagar>(nullptr);
            F_Titulo_Pagar = lista;
            lista->Show();
        }
        lista->CheckBox1->SetChecked(true);
        lista->CheckBox2->SetChecked(true);
        lista->CheckBox3->SetChecked(true);
        lista->B_PesquisaClick(nullptr);
        // An ASSERT returns from abre alone, not from the test that called it, and it needs a
        // function returning void. It stops here before the driver is installed and before
        // B_AlteraClick could open some other title.
        ASSERT_TRUE(lista->Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave));
        TF_Titulo_Pagar_Detalhe* d = lista->F_Detalhe();
        bool visto = false;
        // Called for each screen shown modally. The record screen is recognised by its address;
        // anything else was opened from it and goes to aninhada. That screen is closed afterwards
        // only if it is still visible, since a successful save may already have closed it while a
        // refused one leaves it open. Without a handler the screen is simply closed.
        ui::Application().SetModalDriver([&](ui::TForm& form) {
            if (&form != d) {
                if (aninhada)
                    aninhada(form);
                if (form.isVisible())
                    form.Close();
                return;
            }
            // Records that the callback really ran. If the click opened nothing, all the checks
            // inside naTela would be skipped and the test would pass without having tested
            // anything; the EXPECT_TRUE after the click prevents that.
            visto = true;
            naTela(*d);
            // A callback need not save or cancel what it changed, as with the test that sets
            // ORIGEM to 'P' and leaves it there. Any edit still pending on the list's query is
            // dropped before the screen closes.
            forms::CancelPendingEdit(lista->Q_TituloPagar);
            form.Close();
        });
        // The click returns once the driver has closed the screen, so naTela has run by the next
        // line and the references the driver captured are still valid.
        lista->B_AlteraClick(nullptr);
        EXPECT_TRUE(visto);
        // The driver holds references to locals of this call, so it must not survive it. Clearing
        // aninhada as well keeps a handler from leaking into the next abre; a test that opens a
        // title twice has to set it again.
        ui::Application().SetModalDriver(nullptr);
        aninhada = nullptr;
    }

    // Expectations are queued before the action that brings up the dialog, in the order the
    // dialogs appear, each with the answer to give. A file dialog is scripted the same way through
    // ExpectOpenFile.
    ui::TScopedDialogs dialogos;
    // A bare pointer: the list is created by abre or by the test itself, and TearDown releases it
    // with Free.
    TF_Titulo_Pagar* lista = nullptr;
    // What to do in a screen opened from the record screen. It runs inside the click that opens
    // that screen, so it must be set before the click, and locals it captures by reference are
    // still alive.
    std::function<void(ui::TForm&)> aninhada;
    // The declaration order matters: members are destroyed in reverse, so base_ goes before the
    // session it points to and the session before its database, the same order TearDown follows.
    std::unique_ptr<TestDatabase> banco_;
    std::unique_ptr<db::Session> sessao_;
    std::unique_ptr<db::Database> base_;
};

TEST_F(SatelitesTest, RightsAndTheSumRuleOfTheShares)
{
    abre(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        // 600,00 + 399,99 for 1.000,00 of a species that demands the apportionment.
        dialogos->ExpectMessage(ui::mtError, u("O total do rateio custo ( 999,99 ) não confere com o \r\nvalor do título ( 1.000,00 ) !"), ui::mrOk);
        // A refusal in these screens is a message followed by EAbort, so both halves are checked:
        // the message queued above and the exception here.
        EXPECT_THROW(d.Verifica_Rateio(), EAbort);
        // Raises the second share from 399,99 to 400,00, so 600,00 + 400,00 meets the title's
        // 1.000,00. The change is made in the table and not in the screen, so the next call passes
        // only if it sums what is stored now. No message is queued for it, as none may appear.
        sql(QStringLiteral("UPDATE QUIRA_FIN.CUSTO_TITULO_PAGAR SET VALOR = 400 WHERE ID_CUSTO_TITULO_PAGAR = 2"));
        d.Verifica_Rateio();
        // One right for the three kinds.
        sql(QStringLiteral("UPDATE QUIRA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 0"));
        // The numbers are the operation codes VerificaPermissaoDistribuicao takes: 0 adds, 1
        // changes, 2 deletes. With PERMITE_EXCLUIR_DISTRIB_FIN at 0 all three are refused, though
        // the column's name speaks of deleting, and just the verb in the message differs.
        for (const auto& [tipo, palavra] : {std::pair{0, "adicionar"}, std::pair{1, "alterar"}, std::pair{2, "excluir"}}) {
            dialogos->ExpectMessage(ui::mtInformation, u("Usuário não possui permissão para ") + u(palavra) + u(" a Distribuição Financeira !"),
                                    ui::mrOk);
            EXPECT_THROW(d.VerificaPermissaoDistribuicao(tipo), EAbort) << palavra;
        }
        // An approved title needs ALTERAR_DISTRIBUICAO, but a forecast does not.
        sql(QStringLiteral("UPDATE QUIRA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 1; UPDATE QUIRA.CONFIG_QUIRA SET APROVACAO_PAGAMENTO = 1;"));
        // The general right had to be given back first, or its refusal would come instead of this
        // one. Title 1 is stored with SITUACAO_APROVACAO 'A' and the employee with
        // ALTERAR_DISTRIBUICAO 0; that pair starts to matter once APROVACAO_PAGAMENTO is 1.
        dialogos->ExpectMessage(ui::mtInformation,
                                u("Usuário não possui permissão para alterar a Distribuição Financeira de Títulos Aprovados ou Vistados !"), ui::mrOk);
        EXPECT_THROW(d.VerificaPermissaoDistribuicao(1), EAbort);
        // Changes the record in the screen without saving it, so the check must take ORIGEM from
        // the open record. Nothing reaches the table, because abre cancels the edit when the
        // callback ends.
        d.MainTable->FieldByName(QStringLiteral("ORIGEM"))->SetAsString(QStringLiteral("P"));
        EXPECT_TRUE(d.VerificaPermissaoDistribuicao(1));
    });
}

TEST_F(SatelitesTest, ChecksBeforeAShareIsStoredInTheirOrder)
{
    // Switches off the demand that shares add up, for all species, so the sum rule cannot
    // interfere with the checks on a single share.
    sql(QStringLiteral("UPDATE QUIRA_FIN.ESPECIE_TITULO SET OBRIGATORIO_RATEIO_CUSTO_PAGAR = 0"));
    abre(4, [&](TF_Titulo_Pagar_Detalhe& d) {
        // One attempt to add a share; a null recusa means it must be stored. The first row breaks
        // two rules, since 4102 is tied to cost object 2 alone and the user may use object 1
        // alone, and the commitment is reported first. With METODO_C the same pair is refused for
        // its cost object instead. 3101 is open to the user but belongs to a group of type 'R'.
        // The accepted row must stay last: it uses up the 500,00 that every case expects to be
        // proposed.
        struct Caso {
            int empenho;
            int objeto;   // 0: none
            bool metodoC;
            const char* recusa;
        } casos[] = {
            {4102, 2, false, "Empenho Inexistente ou não permitido para o usuário!"},
            {4101, 2, false, "Objeto Custo Inexistente ou não permitido para o usuário!"},
            {4102, 2, true, "Objeto Custo não cadastrado ou não permitido para o usuário!"},   // 1a and 1b skipped
            {4102, 0, true, "Empenho não cadastrado ou não permitido para o objeto de custo!"},
            {3101, 1, false, "O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"},
            {4101, 1, false, nullptr},
        };
        for (const Caso& c : casos) {
            // Set anew for each case, so that METODO_C from one row does not carry over into the
            // next, as between the fourth row and the fifth.
            sql(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET CALCULO_FATURAMENTO = '%1'").arg(c.metodoC ? QStringLiteral("METODO_C") : QString()));
            aninhada = [&](ui::TForm& form) {
                // The cast proves that the click opened the share screen and not another one. A
                // failed ASSERT leaves the handler alone, after which the driver closes the
                // screen.
                auto* custo = dynamic_cast<TF_Titulo_Pagar_Detalhe_Custo*>(&form);
                ASSERT_TRUE(custo);
                db::Query* q = custo->MainTable;
                // A new share proposes what is left to distribute: the whole value.
                EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 500.0);
                q->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->SetAsInteger(c.empenho);
                if (c.objeto)
                    q->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->SetAsInteger(c.objeto);
                if (c.recusa) {
                    dialogos->ExpectMessage(u(c.recusa), ui::mrOk);
                    EXPECT_THROW(custo->B_GravaClick(custo->B_Grava), EAbort) << c.recusa;
                    // The refused share is still being inserted. Cancelling it lets the screen
                    // close without saving or asking, and the next case again finds nothing
                    // distributed.
                    forms::CancelPendingEdit(q);
                } else {
                    custo->B_GravaClick(custo->B_Grava);
                }
            };
            d.b_adicionaClick(d.b_adiciona);
        }
    });
    // Read after the record screen has closed, without the test having called its Grava. The
    // single share left shows that the five refused attempts stored nothing.
    EXPECT_EQ(custos(4), QStringLiteral("4101/1:500.00"));
}

TEST_F(SatelitesTest, ChecksOfTheUnifiedChartOfAccounts)
{
    // Ledger accounts: 4101 with a cost centre and cost objects 1 and 2; 4103 whose single cost object
    // (3) is inactive; 4104 the parent of another account, which takes no postings.
    sql(QStringLiteral(
        "UPDATE QUIRA_FIN.ESPECIE_TITULO SET OBRIGATORIO_RATEIO_CUSTO_PAGAR = 0; UPDATE QUIRA.CONFIG_QUIRA SET PLANO_CONTAS_UNIFICADO = 1;"
        "INSERT INTO QUIRA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (3, 'Antiga', 0);"
        "INSERT INTO QUIRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO) VALUES (4103, 'Antigas', 1);"
        "INSERT INTO QUIRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO) VALUES (4104, 'Sintética', 1);"
        "INSERT INTO QUIRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES (1, 1, 4101, 'Adm', 1);"
        "INSERT INTO QUIRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES (3, 1, 4103, 'Ant', 1);"
        "INSERT INTO QUIRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES (4, 1, 4104, 'Sint', 0);"
        "INSERT INTO QUIRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, POSSUI_CENTRO_CUSTO, CODIGO_CONTA_CONTABIL_PAI) "
        "  VALUES (5, 1, 4105, 'Filha', 0, 4);"
        "INSERT INTO QUIRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (1, 1);"
        "INSERT INTO QUIRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (1, 2);"
        "INSERT INTO QUIRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (3, 3);"));
    abre(4, [&](TF_Titulo_Pagar_Detalhe& d) {
        // The first row fails because account 4101 is linked to cost objects 1 and 2 while the
        // user has object 1 alone; under METODO_C the same pair gets the cost object message, and
        // leaving the object out gets the account message. 4103 has just the inactive object 3 to
        // offer, and 4104 is the parent of 4105. As above, the accepted row comes last, because it
        // takes the whole 500,00.
        struct Caso {
            int conta;
            int objeto;   // 0: none
            bool metodoC;
            const char* recusa;
        } casos[] = {
            {4101, 2, false, "Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a conta, verifique no Plano de "
                             "Contas Unificado, aba Objeto Custo!"},
            {4101, 2, true, "Objeto Custo não cadastrado ou não permitido para o usuário!"},
            {4101, 0, true, "Conta Contábil não cadastrada ou não permitida para o objeto de custo!"},
            {4103, 0, false, "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "},
            {4104, 0, false, "Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "},
            {4101, 1, false, nullptr},
        };
        for (const Caso& c : casos) {
            sql(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET CALCULO_FATURAMENTO = '%1'").arg(c.metodoC ? QStringLiteral("METODO_C") : QString()));
            aninhada = [&](ui::TForm& form) {
                auto* custo = dynamic_cast<TF_Titulo_Pagar_Detalhe_Custo*>(&form);
                ASSERT_TRUE(custo);
                // With PLANO_CONTAS_UNIFICADO at 1 the same screen asks for a ledger account. The
                // number still goes into CODIGO_EMPENHO, so the stored share reads "4101/1" just
                // as in the classic chart.
                EXPECT_EQ(custo->lblEmpenho->Caption(), u("Conta Contábil"));
                db::Query* q = custo->MainTable;
                q->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->SetAsInteger(c.conta);
                // What leaving the account field reads: its cost centre and cost objects.
                custo->verifica_conta_contabil(c.conta);
                if (c.objeto)
                    q->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->SetAsInteger(c.objeto);
                if (c.recusa) {
                    dialogos->ExpectMessage(u(c.recusa), ui::mrOk);
                    EXPECT_THROW(custo->B_GravaClick(custo->B_Grava), EAbort) << c.recusa;
                    forms::CancelPendingEdit(q);
                } else {
                    custo->B_GravaClick(custo->B_Grava);
                }
            };
            d.b_adicionaClick(d.b_adiciona);
        }
    });
    EXPECT_EQ(custos(4), QStringLiteral("4101/1:500.00"));
}

TEST_F(SatelitesTest, EntryInvoiceSharesFollowTheInvoiceAfterTheTitlesSave)
{
    abre(2, [&](TF_Titulo_Pagar_Detalhe& d) {
        // The lock: a new share, a moved share and a deletion are refused; a new value passes.
        const QString trava = u("Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de Entrada, é "
                                "necessário ajustar a Distribuição Financeira da Nota!");
        // The share tried here, 4101 without a cost object, is a valid combination in the fixture.
        // The refusal can therefore come from the entry-invoice lock and not from the checks on
        // commitment and cost object.
        aninhada = [&](ui::TForm& form) {
            auto* custo = dynamic_cast<TF_Titulo_Pagar_Detalhe_Custo*>(&form);
            ASSERT_TRUE(custo);
            custo->MainTable->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->SetAsInteger(4101);
            dialogos->ExpectMessage(trava, ui::mrOk);
            EXPECT_THROW(custo->B_GravaClick(custo->B_Grava), EAbort);
            forms::CancelPendingEdit(custo->MainTable);
        };
        d.b_adicionaClick(d.b_adiciona);
        // From here the record screen's own query is used without the share screen. The refusals
        // from Post and Delete show that the lock sits on the query, so it also covers changes
        // that never pass through B_GravaClick.
        db::Query* c = d.Q_Custo_Titulo_Pagar;
        ASSERT_TRUE(c->Locate(QStringLiteral("ID_CUSTO_TITULO_PAGAR"), 4));
        c->Edit();
        // Share 4 is the 300,00 on cost object 1. Clearing the object would move it to no cost
        // object at all, which counts as a move even though the commitment and the value stay the
        // same.
        c->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Clear();
        dialogos->ExpectMessage(trava, ui::mrOk);
        EXPECT_THROW(c->Post(), EAbort);
        // A refused Post leaves the row in edit with the cleared object. It must be cancelled
        // before the next Edit, or the change of value would carry the forbidden move along and be
        // refused too.
        c->Cancel();
        c->Edit();
        c->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(290);
        c->Post();
        // The accepted 290,00 is still a cached change. Dropping it brings back 300,00, which the
        // comparison of the stored shares further down expects.
        c->CancelUpdates();
        dialogos->ExpectMessage(trava, ui::mrOk);
        EXPECT_THROW(c->Delete(), EAbort);

        // A save that fails keeps the stored value and the old shares.
        addRefusingTrigger(*sessao_, QStringLiteral("TR_FALHA"), QStringLiteral("QUIRA_FIN.TITULO_PAGAR"), QStringLiteral("UPDATE"), QStringLiteral("falha"));
        d.MainTable->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(1200);
        // Any exception will do here: the error comes from the trigger in the database, and the
        // engine is chosen by the environment. What matters is that the title's value and its
        // shares are both unchanged afterwards.
        EXPECT_ANY_THROW(d.Grava());
        EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 2")), QStringLiteral("1000"));
        EXPECT_EQ(custos(2), QStringLiteral("4101/0:700.00 4101/1:300.00"));
        // Saved, the shares are the invoice's 70 % and 30 % of 1.200,00.
        dropRefusingTrigger(*sessao_, QStringLiteral("TR_FALHA"), QStringLiteral("QUIRA_FIN.TITULO_PAGAR"));
        // The failed save may have left the record in edit or back in browse, so Edit is called
        // just when it is needed. The value is then set again instead of relying on what the
        // failure left in the field.
        if (d.MainTable->State() == db::dsBrowse)
            d.MainTable->Edit();
        d.MainTable->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(1200);
        d.Grava();
        EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 2")), QStringLiteral("1200"));
        // The invoice's percentages applied to the new value: 70 % of 1.200,00 is 840,00 and 30 %
        // is 360,00. Commitments and cost objects stay as on the invoice.
        EXPECT_EQ(custos(2), QStringLiteral("4101/0:840.00 4101/1:360.00"));
        // The screen's own query must show the regenerated pair as well: two rows, not the old
        // shares next to the new ones.
        EXPECT_EQ(d.Q_Custo_Titulo_Pagar->RecordCount(), 2);
    });
}

TEST_F(SatelitesTest, InstalmentsTakeTheInvoicesRemainderAndRefuseADuplicate)
{
    // The last instalment falls due on 16/03/2027, 89 days after the fixed 17/12/2026, which is
    // more than the fixture's 60. The wider limit keeps the future-date rule out of this test.
    sql(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET DIAS_VENCIMENTO_FUTURO_PAGAR = 400"));
    // Counts the runs of the generator across both openings of the title. It lives outside the
    // loop because the handler chooses between success and refusal by it.
    int execucao = 0;
    aninhada = nullptr;
    // Kept in its own variable because abre clears aninhada when it ends; each opening assigns it
    // again. The generator starts from title 3, so it shows that title's 333,33 and its due date
    // of 15/01/2027 in both runs.
    const auto gerador = [&](ui::TForm& form) {
        auto* g = dynamic_cast<TF_GerarParcelasContasPagar*>(&form);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->Label7->Caption(), QStringLiteral("333,33"));
        EXPECT_EQ(g->cxDateEdit1->Date(), QDate(2027, 1, 15));
        g->Edit1->SetText(QStringLiteral("2"));
        dialogos->ExpectMessage(u("Confirma a criação das parcelas?"), ui::mrYes);
        if (execucao++ == 0) {
            dialogos->ExpectMessage(QStringLiteral("Parcelas geradas com sucesso !"), ui::mrOk);
            g->B_OKClick(g->B_OK);
            // v_new_sequencial tells whether titles were created: it is set after success and
            // stays 0 when the run is refused, as the other branch checks.
            EXPECT_NE(g->v_new_sequencial, 0.0);
        } else {
            dialogos->ExpectMessage(u("Operação não permitida! Já existe um título a pagar com este mesmo número, fornecedor, espécie e empresa!"),
                                    ui::mrOk);
            // The second run would number its first instalment 1234-3 again, which by now exists
            // for the same supplier, species and company. The question is still asked first; the
            // refusal follows the answer.
            EXPECT_THROW(g->B_OKClick(g->B_OK), EAbort);
            EXPECT_EQ(g->v_new_sequencial, 0.0);
        }
    };
    // The record screen moves to the last instalment; a second run from the source stops at its
    // first instalment and stays on the source.
    for (const char* depois : {"1234-4", "1234-2"}) {
        abre(3, [&](TF_Titulo_Pagar_Detalhe& d) {
            aninhada = gerador;
            d.b_parcelaClick(d.b_parcela);
            // Expected to be 1 after both runs, although the second creates nothing. It therefore
            // does not prove that instalments exist; v_new_sequencial does.
            EXPECT_EQ(d.gerou_parcela, 1);
            EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(), QString::fromLatin1(depois));
        });
    }
    const QString de = QStringLiteral(" FROM QUIRA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '%1'");
    // Invoice 60 is worth 1.000,00 in three parts: 333,33 on the source 1234-2, 333,33 on 1234-3
    // and the remainder, 1.000,00 - 666,66 = 333,34, on 1234-4. The due dates advance by 30 days,
    // not by calendar month: 15/01, 14/02, 16/03. The database joins VALOR into the text, so the
    // decimal comma comes from the session's number format.
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR || ' ' || TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') || ' ' || ORIGEM") + de.arg(QStringLiteral("1234-3"))),
              QStringLiteral("333,33 14/02/2027 D"));
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR || ' ' || TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY')") + de.arg(QStringLiteral("1234-4"))),
              QStringLiteral("333,34 16/03/2027"));
    // The new title's key is generated, so it is looked up by the title's number before its shares
    // can be read.
    const int quarta = valor(QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR") + de.arg(QStringLiteral("1234-4"))).toInt();
    // The source's shares are 200,00 and 133,33. The extra cent of the last instalment lands on
    // the last share, 133,34, so that the shares again add up to 333,34.
    EXPECT_EQ(custos(quarta), QStringLiteral("4101/0:200.00 4101/1:133.34"));
    // The source and the two instalments of the first run; the refused second run has added
    // nothing.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO LIKE '1234-%'")), QStringLiteral("3"));
}

TEST_F(SatelitesTest, AnInstalmentWhoseSharesAreRefusedIsNotCreated)
{
    sql(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET DIAS_VENCIMENTO_FUTURO_PAGAR = 400"));
    // The trigger refuses the shares but not the title, so the failure strikes when an
    // instalment's title has already been inserted. That is the moment at which a title without
    // shares could be left behind.
    addRefusingTrigger(*sessao_, QStringLiteral("TR_FALHA"), QStringLiteral("QUIRA_FIN.CUSTO_TITULO_PAGAR"), QStringLiteral("INSERT"),
                       QStringLiteral("falha"));
    abre(3, [&](TF_Titulo_Pagar_Detalhe& d) {
        aninhada = [&](ui::TForm& form) {
            auto* g = dynamic_cast<TF_GerarParcelasContasPagar*>(&form);
            ASSERT_TRUE(g);
            dialogos->ExpectMessage(u("Confirma a criação das parcelas?"), ui::mrYes);
            // Just the confirmation is queued: the success message must not appear. The number of
            // instalments is left as the screen proposes it.
            EXPECT_ANY_THROW(g->B_OKClick(g->B_OK));
            EXPECT_EQ(g->v_new_sequencial, 0.0);
        };
        d.b_parcelaClick(d.b_parcela);
        EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(), QStringLiteral("1234-2"));
    });
    // The source title alone remains, so the instalment's title was taken back together with its
    // refused shares.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO LIKE '1234-%'")), QStringLiteral("1"));
    dropRefusingTrigger(*sessao_, QStringLiteral("TR_FALHA"), QStringLiteral("QUIRA_FIN.CUSTO_TITULO_PAGAR"));
}

TEST_F(SatelitesTest, OccurrencesStoreTheirComplementAndAreDeletedNewestFirst)
{
    abre(4, [&](TF_Titulo_Pagar_Detalhe& d) {
        // The kinds are those of the fixture. Kind 1 takes no complement and kind 2 has type 'V';
        // both store ".". Kind 3 has type 'C' with field 'U' and takes the title's number, OC-7.
        // Kind 4 is a date: its digits are typed without slashes, shown as 31/12/2024 and stored
        // again as 31122024.
        struct Caso {
            int tipo;
            const char* digitado;   // null: what the kind proposes
            const char* guardado;
        } casos[] = {{1, nullptr, "."}, {2, nullptr, "."}, {3, nullptr, "OC-7"}, {4, "31122024", "31122024"}};
        for (const Caso& c : casos) {
            aninhada = [&](ui::TForm& form) {
                auto* o = dynamic_cast<TF_Titulo_Pagar_Detalhe_Ocorrencia*>(&form);
                ASSERT_TRUE(o);
                // Setting the field from code does not leave the edit control, so the exit handler
                // is called by hand. It prepares the complement for the chosen kind and has to run
                // before anything is typed there.
                o->MainTable->FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->SetAsInteger(c.tipo);
                o->DBEdit1Exit(o->DBEdit1);
                if (c.digitado)
                    o->AdrockMaskEdit1->SetText(u(c.digitado));
                if (c.tipo == 4)
                    EXPECT_EQ(o->AdrockMaskEdit1->EditText(), QStringLiteral("31/12/2024"));
                // From here on the title may not be written: the re-read after the occurrence only reads.
                if (c.tipo == 4)
                    addRefusingTrigger(*sessao_, QStringLiteral("TR_LEITURA"), QStringLiteral("QUIRA_FIN.TITULO_PAGAR"), QStringLiteral("UPDATE"),
                                       QStringLiteral("escrita"));
                o->B_GravaClick(o->B_Grava);
            };
            d.b_add_ocorrenciaClick(d.b_add_ocorrencia);
            // The lower bound on the key leaves out the fixture's own rows. Title 4 already has
            // two occurrences of kind 1, numbers 12 and 13, and without the bound the query would
            // find three.
            EXPECT_EQ(valor(QStringLiteral("SELECT COMPLEMENTO FROM QUIRA_FIN.HISTORICO_OCORRENCIA WHERE ID_OCORRENCIA_PAGAR = %1 "
                                           "AND SEQUENCIAL_TITULO_PAGAR = 4 AND ID_HISTORICO_OCORRENCIA >= 1000").arg(c.tipo)),
                      u(c.guardado))
                << c.tipo;
        }
        // The work done for the four occurrences must not leave rows behind in this table.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA.CLAUSULA_IN")), QStringLiteral("0"));
        // The trigger was put in place while the last kind was being saved. It has to go before
        // the deletions below, because occurrences 10 and 11 are of a kind marked as updating the
        // title.
        dropRefusingTrigger(*sessao_, QStringLiteral("TR_LEITURA"), QStringLiteral("QUIRA_FIN.TITULO_PAGAR"));

        // A kind reserved to another user, and a kind whose complement was left empty.
        aninhada = [&](ui::TForm& form) {
            auto* o = dynamic_cast<TF_Titulo_Pagar_Detalhe_Ocorrencia*>(&form);
            // Kind 6 is listed for the user CAIXA alone, while the kinds used above have no user
            // listed and are open to QUIRA. The refusal comes on leaving the field, before any
            // attempt to save, so the same screen can go on with another kind.
            o->MainTable->FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->SetAsInteger(6);
            dialogos->ExpectMessage(ui::mtError, u("Operação não permitida! Usuário: \"QUIRA\", não tem permissão na oocorrencia a pagar: \"Tesouraria\"."
                                                   "  Por favor, verifique!"),
                                    ui::mrOk);
            EXPECT_THROW(o->DBEdit1Exit(o->DBEdit1), EAbort);
            // Kind 7 takes a complement of type 'T' and proposes none, so leaving the field is
            // accepted and the empty complement is caught at the save.
            o->MainTable->FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->SetAsInteger(7);
            o->DBEdit1Exit(o->DBEdit1);
            dialogos->ExpectMessage(ui::mtWarning, QStringLiteral("Por Favor informe o Complemento!"), ui::mrOk);
            EXPECT_THROW(o->B_GravaClick(o->B_Grava), EAbort);
            forms::CancelPendingEdit(o->MainTable);
        };
        d.b_add_ocorrenciaClick(d.b_add_ocorrencia);

        // The older of two title-updating occurrences waits for the newer; logistics and fixed-day
        // occurrences stay.
        db::Query* h = d.Q_HistoricoOcorrencia;
        // Tries to delete one occurrence. An empty recusa means that it must succeed; pergunta
        // tells whether the question is asked before the outcome. The flag pins the order of the
        // checks: the logistics refusal comes without a question, the other two after the user has
        // said yes.
        auto exclui = [&](int id, const QString& recusa, bool pergunta) {
            ASSERT_TRUE(h->Locate(QStringLiteral("ID_HISTORICO_OCORRENCIA"), id));
            if (pergunta)
                dialogos->ExpectMessage(QStringLiteral("Deseja excluir registro?"), ui::mrYes);
            if (recusa.isEmpty()) {
                d.b_del_ocorrenciaClick(d.b_del_ocorrencia);
            } else {
                dialogos->ExpectMessage(recusa, ui::mrOk);
                EXPECT_THROW(d.b_del_ocorrenciaClick(d.b_del_ocorrencia), EAbort) << id;
            }
        };
        // Occurrences 10 and 11 are both of kind 5, the one that updates the title, and 11 is a
        // day newer. Number 10 is refused while 11 exists and accepted at the end, once 11 is
        // gone.
        exclui(10, u("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo devem ser excluídas de acordo com "
                     "a ordem de criação das mesmas, a última criada deverá ser a primeira a ser excluída."),
               true);
        exclui(12, u("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (88). Por favor, efetue a exclusão pela tela de "
                     "Ocorrência de Logística."),
               false);
        // Number 13 is of the same harmless kind as 12 but carries ORIGEM 'A' and the fixed-day
        // note, the marks of an occurrence that no user entered.
        exclui(13, u("Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de Vencimento em dias Fixo. Por favor verifique."),
               true);
        exclui(11, QString(), true);
        exclui(10, QString(), true);
    });
    // The two left over are 12 and 13, the logistics occurrence and the fixed-day one.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA IN (10, 11, 12, 13)")),
              QStringLiteral("2"));
}

TEST_F(SatelitesTest, AttachmentsKeepTheirContentAndNeedFileAndDescription)
{
    const QString arquivo = makeTempDir() + QStringLiteral("/nota fiscal.pdf");
    // The explicit length is needed because the content has a zero byte in the middle, where a
    // plain literal would end. The 20 bytes are the 19 characters written plus the literal's
    // closing zero. The zero and the 0xFF byte would expose content that is handled as text
    // somewhere on the way.
    QByteArray conteudo("%PDF-1.4\n\x00\xff binario", 20);
    {
        // The inner block closes the file, and so flushes it, before the screen reads it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    abre(4, [&](TF_Titulo_Pagar_Detalhe& d) {
        aninhada = [&](ui::TForm& form) {
            auto* a = dynamic_cast<TF_Titulo_Pagar_Detalhe_Anexos*>(&form);
            ASSERT_TRUE(a);
            // At first both file and description are lacking, and the file is asked for first.
            // Once it is attached the same save complains about the description, so the two
            // refusals also fix the order of the checks.
            dialogos->ExpectMessage(ui::mtError, u("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."), ui::mrOk);
            EXPECT_THROW(a->B_GravaClick(a->B_Grava), EAbort);
            dialogos->ExpectOpenFile(arquivo);
            a->B_AnexoClick(a->B_Anexo);
            // The field takes the bare file name, spaces included, without the folder it was
            // picked from.
            EXPECT_EQ(a->MainTable->FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString(), QStringLiteral("nota fiscal.pdf"));
            dialogos->ExpectMessage(ui::mtError, u("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."),
                                    ui::mrOk);
            EXPECT_THROW(a->B_GravaClick(a->B_Grava), EAbort);
            a->MainTable->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("Nota do fornecedor"));
            a->B_GravaClick(a->B_Grava);
        };
        d.PageControl1->SetActivePage(d.tabAnexos);
        d.B_AdicionaAnexosClick(d.B_AdicionaAnexos);
        ASSERT_EQ(d.Q_TituloPagarAnexos->RecordCount(), 1);
        EXPECT_TRUE(d.B_ModificaAnexos->Enabled());
        // A new description without a new file keeps the content.
        aninhada = [&](ui::TForm& form) {
            // The file dialog is not scripted this time: the change touches the description alone,
            // and the comparison after the screen closes proves that the stored bytes were not
            // replaced by nothing.
            auto* a = dynamic_cast<TF_Titulo_Pagar_Detalhe_Anexos*>(&form);
            a->MainTable->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("Nota fiscal 7"));
            a->B_GravaClick(a->B_Grava);
        };
        d.B_ModificaAnexosClick(d.B_ModificaAnexos);
    });
    // 1000 is the first key the screens hand out in this schema. The ASSERT on encontrado comes
    // before the comparison, since the content says nothing if no row was found.
    const pagar::AnexoGravado a = pagar::LeAnexo(pagar::OrigemAnexo::Titulo, 1000);
    ASSERT_TRUE(a.encontrado);
    EXPECT_EQ(a.conteudo, conteudo);
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCRICAO FROM QUIRA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = 1000")), QStringLiteral("Nota fiscal 7"));
}

// The attachment's row and content are written in the transaction that is open: the detail
// screen's (a refused content takes the row back, and saving again stores both) or, in
// return-of-goods mode, the host's, which the attachment's save leaves to its owner.
TEST_F(SatelitesTest, AnAttachmentIsWrittenInsideTheTransactionThatIsOpen)
{
    const QString arquivo = makeTempDir() + QStringLiteral("/nota.pdf");
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteudo");
    }
    const QString anexos = QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_PAGAR_ANEXOS");
    // Created here because the test sets utiliza_devolucao on the list later on; abre finds it in
    // place and does not create another.
    lista = ui::TForm::Create<TF_Titulo_Pagar>(nullptr);
    F_Titulo_Pagar = lista;
    lista->Show();
    abre(4, [&](TF_Titulo_Pagar_Detalhe& d) {
        // The trigger refuses UPDATE and not INSERT, so the attachment's row goes in and the
        // writing of its content fails. The count of 0 after the exception shows the row was taken
        // back, and the second click in the same screen stores both without picking the file or
        // typing the description again.
        addRefusingTrigger(*sessao_, QStringLiteral("TR_FALHA"), QStringLiteral("QUIRA_FIN.TITULO_PAGAR_ANEXOS"), QStringLiteral("UPDATE"),
                           QStringLiteral("falha"));
        aninhada = [&](ui::TForm& form) {
            auto* a = dynamic_cast<TF_Titulo_Pagar_Detalhe_Anexos*>(&form);
            ASSERT_TRUE(a);
            dialogos->ExpectOpenFile(arquivo);
            a->B_AnexoClick(a->B_Anexo);
            a->MainTable->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("Nota"));
            EXPECT_ANY_THROW(a->B_GravaClick(a->B_Grava));
            EXPECT_EQ(valor(anexos), QStringLiteral("0"));
            dropRefusingTrigger(*sessao_, QStringLiteral("TR_FALHA"), QStringLiteral("QUIRA_FIN.TITULO_PAGAR_ANEXOS"));
            a->B_GravaClick(a->B_Grava);
        };
        d.PageControl1->SetActivePage(d.tabAnexos);
        d.B_AdicionaAnexosClick(d.B_AdicionaAnexos);
        EXPECT_EQ(valor(anexos), QStringLiteral("1"));
        EXPECT_EQ(pagar::LeAnexo(pagar::OrigemAnexo::Titulo, 1000).conteudo, QByteArray("conteudo"));

        lista->utiliza_devolucao = 1;
        // The test plays the host here: it opens the transaction on the same database component
        // the screens use, and it alone may end it.
        base_->StartTransaction();
        aninhada = [&](ui::TForm& form) {
            auto* a = dynamic_cast<TF_Titulo_Pagar_Detalhe_Anexos*>(&form);
            ASSERT_TRUE(a);
            dialogos->ExpectOpenFile(arquivo);
            a->B_AnexoClick(a->B_Anexo);
            a->MainTable->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("Outra"));
            a->B_GravaClick(a->B_Grava);
        };
        d.B_AdicionaAnexosClick(d.B_AdicionaAnexos);
        // The save must have neither committed nor rolled back. The second attachment is visible
        // inside the transaction and vanishes with the rollback, while the first, stored before in
        // the detail screen's own transaction, remains.
        EXPECT_TRUE(base_->InTransaction());
        EXPECT_EQ(valor(anexos), QStringLiteral("2"));
        base_->Rollback();
        EXPECT_EQ(valor(anexos), QStringLiteral("1"));
        lista->utiliza_devolucao = 0;
    });
}

TEST_F(SatelitesTest, EntryInvoiceAttachmentsAndDueDatesFromTheInvoiceTab)
{
    abre(2, [&](TF_Titulo_Pagar_Detalhe& d) {
        ASSERT_FALSE(d.Q_NotaEntrada->IsEmpty());
        // Neither invoice 50 nor title 2 has an attachment yet, so the button gives the warning.
        // The rows inserted next go one to the invoice and one to the title, to show that the list
        // joins both sources.
        dialogos->ExpectMessage(ui::mtWarning, u("ATENÇÃO! A Nota Fiscal selecionada não possue anexos."), ui::mrOk);
        d.B_AnexosNotaEntradaClick(d.B_AnexosNotaEntrada);
        sql(QStringLiteral("INSERT INTO QUIRA_MAT.NOTA_ENTRADA_ANEXOS (ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, NOME_ARQUIVO) "
                           "VALUES (1, 50, 'DANFE', 'danfe.pdf');"
                           "INSERT INTO QUIRA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO) "
                           "VALUES (8, 2, 'Boleto', 'boleto.pdf');"));
        QStringList origens;
        aninhada = [&](ui::TForm& form) {
            // Inside this handler lista means the attachments screen and hides the fixture's
            // member of the same name. The origins are collected in a variable outside, because
            // the screen is closed as soon as the handler returns.
            auto* lista = dynamic_cast<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada*>(&form);
            ASSERT_TRUE(lista);
            for (lista->Q_NotaEntradaAnexos->First(); !lista->Q_NotaEntradaAnexos->Eof(); lista->Q_NotaEntradaAnexos->Next())
                origens << lista->Q_NotaEntradaAnexos->FieldByName(QStringLiteral("ORIGEM"))->AsString();
        };
        d.B_AnexosNotaEntradaClick(d.B_AnexosNotaEntrada);
        EXPECT_EQ(origens, (QStringList{QStringLiteral("Nota Entrada"), u("Título - NF 50-1")}));
        QString vencimentos;
        aninhada = [&](ui::TForm& form) {
            auto* v = dynamic_cast<TF_Titulo_Pagar_Vencimentos_Notas_Entrada*>(&form);
            ASSERT_TRUE(v);
            db::Query* q = v->Q_Vencimentos;
            // DisplayText gives the amount as the grid shows it, 1.000,00, where AsString would
            // give the raw value. The first row is read as the screen opened it, without moving
            // the cursor.
            vencimentos = q->FieldByName(QStringLiteral("ORIGEM"))->AsString() + u' ' + q->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString()
                          + u' ' + q->FieldByName(QStringLiteral("VALOR_ABERTO"))->DisplayText();
        };
        d.SpeedButton6Click(d.SpeedButton6);
        EXPECT_EQ(vencimentos, QStringLiteral("Notas de Entradas NF 50-1 1.000,00"));
    });
}

TEST_F(SatelitesTest, ReturnOfGoodsModeWritesEachDeletionAtOnce)
{
    // Title 4 has neither shares nor attachments in the fixture, so one of each is added. The
    // share carries the whole 500,00.
    sql(QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO) "
                       "VALUES (7, 4, 'Recibo', 'recibo.pdf');"
                       "INSERT INTO QUIRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) VALUES (9, 4, 4101, 500);"));
    lista = ui::TForm::Create<TF_Titulo_Pagar>(nullptr);
    F_Titulo_Pagar = lista;
    lista->Show();
    abre(4, [&](TF_Titulo_Pagar_Detalhe& d) {
        // The flag is set on the list once the record screen is already open, so the deletions
        // must look at it when they run.
        lista->utiliza_devolucao = 1;
        ASSERT_TRUE(d.Q_Custo_Titulo_Pagar->Locate(QStringLiteral("ID_CUSTO_TITULO_PAGAR"), 9));
        // With the one share gone nothing of the 500,00 is distributed, hence "Faltam 500". It is
        // a warning and not a refusal. No "Deseja excluir registro?" is queued for any of the
        // three deletions, unlike the ordinary deletion of an occurrence.
        dialogos->ExpectMessage(ui::mtWarning, u("Atenção! Faltam 500 a serem distribuídos na apuração dos custos!!!"), ui::mrOk);
        d.b_excluiClick(d.b_exclui);
        // Number 11 is the newer of the two title-updating occurrences, so the newest-first rule
        // does not stand in the way.
        ASSERT_TRUE(d.Q_HistoricoOcorrencia->Locate(QStringLiteral("ID_HISTORICO_OCORRENCIA"), 11));
        d.b_del_ocorrenciaClick(d.b_del_ocorrencia);
        d.PageControl1->SetActivePage(d.tabAnexos);
        d.B_ExcluiAnexosClick(d.B_ExcluiAnexos);
        // Three counts joined into one text, one digit each for shares, occurrence and attachment.
        // They are read while the screen is open and without a call to Grava, so "000" shows that
        // each deletion has already reached the database.
        EXPECT_EQ(valor(QStringLiteral("SELECT (SELECT COUNT(*) FROM QUIRA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 4) || "
                                       "(SELECT COUNT(*) FROM QUIRA_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = 11) || "
                                       "(SELECT COUNT(*) FROM QUIRA_FIN.TITULO_PAGAR_ANEXOS WHERE SEQUENCIAL_TITULO_PAGAR = 4) FROM DUAL")),
                  QStringLiteral("000"));
        lista->utiliza_devolucao = 0;
    });
}

} // namespace
} // namespace quira::test
