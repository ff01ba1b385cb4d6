// The collection instruction screen in returns mode, opened by the returns opener over a return
// of the host's returns screen, on the demo database (clocks at 10/03/2025 09:00): order 9901
// with two open titles of 1.500,00 and 700,00, return record 77.

#include "erp/objects/U_DevolucaoMercadoria.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/receivables/U_Instrucao_Titulo.h"
#include "platform/base/Clock.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "tests/module/receivables/InstrucaoTestSupport.h"

#include <gtest/gtest.h>

using namespace quira;

namespace {

namespace M = MensagensInstrucaoTitulo;

// Runs the collection instruction screen as the returns opener leaves it, with a hand-built
// returns screen as its host. SetUp makes the two lowest-numbered open titles the titles of order
// 9901 and fills the queries and controls of the host. A test then calls abre, aceita and adiciona
// in that order, because adding a title raises the detail dialog and something has to answer it.
// Results are read from the screen's datasets and, through banco, from the tables.
class TelaDevolucao : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A script failure would otherwise pass unseen by the assertions; this turns it into a
        // test failure carrying its message.
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        Clock::setFixed(test::Agora);
        const QString abertos = QStringLiteral("FROM QUIRA_FIN.TITULO_RECEBER WHERE CODIGO_EMPRESA = 1 AND DATA_BAIXA IS NULL");
        tituloA = banco.numero(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) ") + abertos);
        // The smallest key above tituloA, so the two titles are distinct and tituloA is always the
        // lower one.
        tituloB = banco.numero(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) ") + abertos
                               + QStringLiteral(" AND SEQUENCIAL_TITULO_RECEBER > ") + QString::number(tituloA));
        // Fixed values and no abatement make the open amounts known: tituloA can take a complement
        // of 1000,00 in full, tituloB cannot.
        banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET VALOR = 1500, ABATIMENTO = 0 WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(tituloA));
        banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET VALOR = 700, ABATIMENTO = 0 WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(tituloB));
        banco.executa(QStringLiteral("INSERT INTO QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB, SEQUENCIAL_TITULO_RECEBER, "
                                     "SEQUENCIAL_PEDIDO) VALUES (9901, %1, 9901)").arg(tituloA));
        banco.executa(QStringLiteral("INSERT INTO QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB, SEQUENCIAL_TITULO_RECEBER, "
                                     "SEQUENCIAL_PEDIDO) VALUES (9902, %1, 9901)").arg(tituloB));

        host = new TF_DevolucaoMercadoria(&ui::Application());
        host->v_PedidoDevolvido = 9901;
        host->v_IdDevolucaoPedido = 77;
        host->AdrockRadioGroup1->SetItemIndex(0);
        host->AdrockRadioGroup2->SetItemIndex(1);   // "Integral"
        totais(1200);
        // One constant row replaces the host's own query, so the result does not depend on any
        // representative in the demo data.
        host->Q_Representante->SQL().Assign({QStringLiteral("SELECT 'N' COMPOSICAO FROM DUAL")});
        host->Q_Representante->Open();
        host->Q_Parametros->ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(1);
        host->Q_Parametros->Open();
    }
    void TearDown() override
    {
        // The driver installed by aceita captures this fixture, so it is removed before anything
        // it refers to goes away.
        ui::Application().SetModalDriver({});
        // The screen goes before the host: it was prepared with the host and follows the host's
        // controls while it is open.
        if (F_Instrucao_Titulo)
            F_Instrucao_Titulo->Free();
        delete host;
        dialogos->Verify();
        Clock::reset();
    }

    // The return's totals: 900 + 100 of integral return, the given total of the return.
    void totais(double totalDesconto)
    {
        // The text of an open query is not replaced in place: close, assign, reopen. Only
        // TOTAL_DESCONTO varies while TOTAL_GERAL stays 1200, which lets a test with 3000 show
        // which of the two the closing check compares with.
        host->Q_WorkItemPedido->Close();
        host->Q_WorkItemPedido->SQL().Assign(
            {QStringLiteral("SELECT %1 TOTAL_DESCONTO, 900 TOTAL_DESCONTO_2, 100 TOTAL_VALOR_ICMS_ST, 1200 TOTAL_GERAL, "
                            "0 DESCONTO_SOBREPRECO FROM DUAL")
                 .arg(totalDesconto)});
        host->Q_WorkItemPedido->Open();
    }
    // The opener's steps, then the screen shown.
    void abre()
    {
        ui::Application().CreateForm(F_Instrucao_Titulo);
        tela = F_Instrucao_Titulo;
        // Preparation comes before Show, so the screen first appears already in returns mode, with
        // code 7 and its caption in place.
        PreparaInstrucaoDevolucao(*tela, *host, true, QStringLiteral("7"), QStringLiteral("Abatimento por Devolucao"));
        tela->Show();
    }
    // The detail dialog accepts what it was given.
    void aceita()
    {
        // The cast is unchecked, so use this only where the detail dialog is the one modal form
        // that can come up. The proposed complement is recorded before OK is clicked, which leaves
        // complementos in the order of the adiciona calls.
        ui::Application().SetModalDriver([this](ui::TForm& f) {
            auto& d = static_cast<TF_Instrucao_Titulo_Detalhe&>(f);
            complementos << d.DBEdit1->Text();
            d.B_OK->Click();
        });
    }
    void adiciona(qint64 titulo)
    {
        // A failed ASSERT here leaves only this helper; the calling test goes on, with the failure
        // recorded and nothing added.
        ASSERT_TRUE(tela->Q_Titulo->Locate(QStringLiteral("Chave"), double(titulo)));
        tela->b_adiciona->Click();
    }
    // Counts through the order's relation rows, so an instruction on a title of another order is
    // left out. Instructions the two titles already had are included, which is why the tests
    // compare with a count taken at their start.
    qint64 instrucoesDoPedido()
    {
        return banco.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO I, QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER R "
                                           "WHERE I.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER AND R.SEQUENCIAL_PEDIDO = 9901"));
    }

    test::Sessao banco;
    ui::TScopedDialogs dialogos;
    TF_DevolucaoMercadoria* host = nullptr;
    TF_Instrucao_Titulo* tela = nullptr;
    qint64 tituloA = 0;
    qint64 tituloB = 0;
    QStringList complementos;
};

} // namespace

TEST_F(TelaDevolucao, TheSpeciesProposesTheReturnsCode)
{
    // The three parameters get values that differ from each other and from 5 and 7, so the code
    // found in the box tells which source supplied it.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET INSTRUCAO_INTEGRAL_DEPOSITO = 1, CLASSIFICACAO_COM_ENVIO = 6, "
                                 "DEVOLUCAO_OUTRA_VENDA_C_ENVIO = 9 WHERE CODIGO_EMPRESA = 1"));
    abre();
    EXPECT_EQ(tela->Lb_Instrucao->Caption(), QStringLiteral("Abatimento por Devolucao"));   // the opener's text stays
    struct Caso {
        int tipo;
        // Item index of the host's second radio group, where 1 is the integral return.
        int integral;
        bool quebraPeso;
        const char* especie;
        const char* codigo;
    } casos[] = {
        {0, 1, false, "1", "7"},   // electronic, integral
        {0, 1, false, "2", "1"},   // deposit, integral
        {0, 1, true, "1", "6"},    // weight break: classification
        {6, 0, false, "1", "6"},
        {8, 1, false, "1", "9"},   // other sale
        {3, 1, false, "2", "5"},   // kinds 2 to 5 and 7 change nothing
        {7, 1, false, "2", "5"},
    };
    for (const Caso& c : casos) {
        host->AdrockRadioGroup1->SetItemIndex(c.tipo);
        host->AdrockRadioGroup2->SetItemIndex(c.integral);
        host->CheckBox1->SetChecked(c.quebraPeso);
        // No rule proposes 5, so a 5 still there after the exit handler means the handler left the
        // code alone.
        tela->Edit_Instrucao->SetText(QStringLiteral("5"));
        tela->Edit_Especie->SetText(QLatin1String(c.especie));
        tela->Edit_EspecieExit(tela->Edit_Especie);
        EXPECT_EQ(tela->Edit_Instrucao->Text(), QLatin1String(c.codigo)) << c.tipo << " " << c.especie;
    }
    // The last case left kind 7 on the host, which proposes nothing. Back at kind 0, with the
    // integral choice still set, species 2 proposes code 1 and the caption follows it.
    host->AdrockRadioGroup1->SetItemIndex(0);
    host->CheckBox1->SetChecked(false);
    tela->Edit_Especie->SetText(QStringLiteral("2"));
    tela->Edit_EspecieExit(tela->Edit_Especie);
    EXPECT_EQ(tela->Lb_Instrucao->Caption(), QStringLiteral("Abatimento"));
}

TEST_F(TelaDevolucao, ConfirmedInstructionsAreTiedToTheReturnAndCheckedOnClosing)
{
    // Taken before the older instruction goes in, so that one counts as antes + 1 from here on.
    const qint64 antes = instrucoesDoPedido();
    // An older instruction of the order, already sent to the bank.
    banco.executa(QStringLiteral("INSERT INTO QUIRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, "
                                 "SEQUENCIAL_TITULO_RECEBER, DATA, COMPLEMENTO, SEQUENCIAL_REMESSA) "
                                 "VALUES (990001, 7, %1, TO_DATE('01/03/2025', 'DD/MM/YYYY'), '200', 1)").arg(tituloA));
    abre();
    ASSERT_EQ(tela->Q_Titulo->RecordCount(), 2);
    ASSERT_TRUE(tela->Q_Titulo->Locate(QStringLiteral("Chave"), double(tituloB)));
    ASSERT_DOUBLE_EQ(tela->Q_Titulo->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat(), 700);

    aceita();
    adiciona(tituloA);
    adiciona(tituloB);
    // The return proposes 900 + 100 = 1000. Title A has 1500 open and takes all of it; title B has
    // 700 open, so its proposal is cut to 700.
    EXPECT_EQ(complementos, (QStringList{QStringLiteral("1000,00"), QStringLiteral("700")}));
    EXPECT_EQ(tela->Q_Titulo->RecordCount(), 2);   // adding leaves the titles in the list

    dialogos->ExpectMessage(M::Confirmada);
    tela->b_confirmar->Click();
    EXPECT_EQ(banco.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO WHERE ID_DEVOLUCAO_PEDIDO = 77")), 2);
    EXPECT_EQ(banco.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 5")), 2);
    EXPECT_EQ(tela->Q_Titulo->RecordCount(), 0);   // the instructed titles left the list
    EXPECT_EQ(tela->Edit_Instrucao->Text(), QStringLiteral("7"));
    // The older instruction plus the two just confirmed.
    EXPECT_EQ(instrucoesDoPedido(), antes + 3);
    // The total of what was given instructions survives the confirmation.
    EXPECT_DOUBLE_EQ(tela->valor_total, 2200);
    EXPECT_EQ(tela->Label6->Caption(), QStringLiteral("2200,00"));

    // 200 + 1000 + 700 against 1.200,00. No: this showing's two go, the one the bank has stays,
    // and the screen stays open.
    dialogos->ExpectMessage(ui::mtInformation,
                            QStringLiteral("Valor da Instrução (R$ 1.900,00) não confere com o Valor Total da Devolução (R$ 1.200,00). "
                                           "Deseja Continuar!"),
                            ui::mrNo);
    EXPECT_FALSE(tela->CloseQuery());
    EXPECT_EQ(instrucoesDoPedido(), antes + 1);
    EXPECT_EQ(banco.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 990001")), 1);

    // Only the older 200 is left against 1.200,00, so a second attempt to close asks again; this
    // time Yes lets the screen go.
    dialogos->ExpectMessageContaining(QStringLiteral("(R$ 200,00)"), ui::mrYes);
    EXPECT_TRUE(tela->CloseQuery());
}

TEST_F(TelaDevolucao, AConfirmationRepeatedAfterAFailureWritesEachRowOnce)
{
    // With three instructions of 1000 to come, a total of 3000 makes the final closing check
    // balance.
    totais(3000);
    const qint64 antes = instrucoesDoPedido();
    abre();
    aceita();
    // One title can be instructed repeatedly because adding does not take it out of the list.
    for (int i = 0; i < 3; ++i)
        adiciona(tituloA);
    ASSERT_EQ(tela->Q_Instrucao->RecordCount(), 3);
    // The second insert meets a key already taken.
    const double proxima = ProximoSequencial(QStringLiteral("quira_fin.sq_instrucao_titulo"));
    banco.executa(QStringLiteral("INSERT INTO QUIRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, "
                                 "SEQUENCIAL_TITULO_RECEBER, DATA, COMPLEMENTO) VALUES (%1, 9, %2, TO_DATE('01/03/2025', 'DD/MM/YYYY'), '1')")
                      .arg(qint64(proxima) + 2)
                      .arg(banco.numero(QStringLiteral("SELECT MAX(SEQUENCIAL_TITULO_RECEBER) FROM QUIRA_FIN.TITULO_RECEBER"))));
    // The handler is called directly so that its exception arrives at this assertion.
    EXPECT_ANY_THROW(tela->b_confirmarClick(nullptr));
    // The first row was written and left the pending list; the failed one and the one after it are
    // still waiting.
    EXPECT_EQ(instrucoesDoPedido(), antes + 1);
    EXPECT_EQ(tela->Q_Instrucao->RecordCount(), 2);

    dialogos->ExpectMessage(M::Confirmada);
    // The planted key is still in the table, so the repeat succeeds only by drawing a new number
    // for the second row.
    tela->b_confirmarClick(nullptr);
    EXPECT_EQ(instrucoesDoPedido(), antes + 3);
    EXPECT_EQ(banco.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO WHERE ID_DEVOLUCAO_PEDIDO = 77")), 3);
    // Three times 1000,00 is the return's total: the screen closes without a question.
    EXPECT_TRUE(tela->CloseQuery());
}

TEST_F(TelaDevolucao, AConfirmationFailingAtARelationIsRepeatedWithoutWritingTheRowTwice)
{
    totais(3000);
    const qint64 antes = instrucoesDoPedido();
    abre();
    aceita();
    for (int i = 0; i < 3; ++i)
        adiciona(tituloA);
    ASSERT_EQ(tela->Q_Instrucao->RecordCount(), 3);
    // The second row's insert goes through; its tie to the return meets a pair already there.
    const double proxima = ProximoSequencial(QStringLiteral("quira_fin.sq_instrucao_titulo"));
    banco.executa(QStringLiteral("INSERT INTO QUIRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO (ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_INSTRUCAO_RECEBER) "
                                 "VALUES (77, %1)")
                      .arg(qint64(proxima) + 2));
    EXPECT_ANY_THROW(tela->b_confirmarClick(nullptr));
    // Two instructions are stored, yet two rows are still pending: the second one stays in the
    // list until its tie to the return is written too.
    EXPECT_EQ(instrucoesDoPedido(), antes + 2);
    EXPECT_EQ(tela->Q_Instrucao->RecordCount(), 2);
    // Removes only the planted pair; the first row's tie, written by the failed confirmation, has
    // to survive for the final count of 3.
    banco.executa(QStringLiteral("DELETE FROM QUIRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO WHERE ID_DEVOLUCAO_PEDIDO = 77 AND "
                                 "SEQUENCIAL_INSTRUCAO_RECEBER = %1")
                      .arg(qint64(proxima) + 2));

    dialogos->ExpectMessage(M::Confirmada);
    // The repeat has to write just the missing tie for the second row, then both records for the
    // third. Inserting the second row again would give antes + 4.
    tela->b_confirmarClick(nullptr);
    EXPECT_EQ(instrucoesDoPedido(), antes + 3);
    EXPECT_EQ(banco.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO WHERE ID_DEVOLUCAO_PEDIDO = 77")), 3);
    // The join proves that each of the three ties points to a stored instruction, which the plain
    // count above would not show.
    EXPECT_EQ(banco.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO D, QUIRA_FIN.INSTRUCAO_TITULO I "
                                          "WHERE D.SEQUENCIAL_INSTRUCAO_RECEBER = I.SEQUENCIAL_INSTRUCAO_RECEBER AND D.ID_DEVOLUCAO_PEDIDO = 77")),
              3);
    EXPECT_EQ(tela->Q_Instrucao->RecordCount(), 0);
    EXPECT_TRUE(tela->CloseQuery());
}
