// The slip barcode entry of the payment-modality screen on an instruction being inserted: the
// check of an entered barcode or typeable line, the cut by the layout of the instruction's barcode
// type, the field grid and its way back, the barcode type's label and the bank's default type, and
// Santander's stored barcode. Fixture: banks 1, 33, 237 and 341; type 5 of bank 1 (the bank's
// default) cutting a 44-digit barcode into currency, check digit, factor, amount and free field;
// type 6 of bank 1 with two pieces for one column; type 7 of bank 237. On the engine
// QUIRA_DB_ENGINE names.

#include "tests/module/payables/ModalidadeTelaTest.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestDatabase.h"

#include "database/Database.h"
#include "module/payables/CorteCodigoBarras.h"
#include "module/payables/InstrucoesPagamento.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/PseudoTerminal.h"

namespace quira::test {
namespace {

// Drives the payment-modality screen through its own handlers and reads the outcome from the
// instruction's fields, the Q_Grid rows, captions and expected dialogs. An entry goes in through
// CodBarKeyDown or CodBarExit, is cut by the CONFIG_BOLETO rows of the instruction's
// ID_TIPO_CODBAR and lands in the instruction; SetaValorCampoBoleto carries grid corrections back.
// The second fixture adds the serial reader, whose packets only fill the edit chosen by bank, form
// and layout. Both fixtures work on one instruction held by the screen, so bank, form and type
// have to be set before anything is entered.
QString u(const char* t) { return QString::fromUtf8(t); }

// Barra splits into bank 001, currency 9, check digit 4, factor 1000, amount 0000010000 (100.00)
// and a free field of 25 digits. Linha is the same slip in 47 digits, with the free field spread
// over three groups that each end in a check digit.
const QString Barra = QStringLiteral("00194100000000100000000001234567000000001718");
const QString Linha = QStringLiteral("00190000090123456700400000017186410000000010000");

// POSICAO counts from 1 and a piece ends at POSICAO + TAMANHO - 1: the free field of type 5 runs
// from 20 to 44, so that type needs a full barcode. Type 6 reaches only position 10, which lets
// the tests use a 12-digit entry.
const char* Fixture = R"SQL(
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (1, 'Banco do Brasil', 'CNAB 240', 'Gera');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (33, 'Santander', 'CNAB 240', 'Gera');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (237, 'Bradesco', 'CNAB 240', 'Gera');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (341, 'Itaú', 'CNAB 240', 'Gera');
INSERT INTO QUIRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (5, 1, 'Cobrança BB', 1);
INSERT INTO QUIRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (6, 1, 'Em pedaços', 0);
INSERT INTO QUIRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (7, 237, 'Bradesco', 0);
INSERT INTO QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) VALUES (1, 5, 1, 'Moeda', 'MOEDA', 4, 1, 0);
INSERT INTO QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) VALUES (2, 5, 2, 'DV', 'DIGITO_CODIGO_BARRA', 5, 1, 0);
INSERT INTO QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) VALUES (3, 5, 3, 'Fator', 'FATOR_VENCIMENTO', 6, 4, 0);
INSERT INTO QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) VALUES (4, 5, 4, 'Valor', 'VALOR_DOCUMENTO', 10, 10, 0);
INSERT INTO QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) VALUES (5, 5, 5, 'Livre', 'CAMPO_LIVRE', 20, 25, 0);
INSERT INTO QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) VALUES (6, 6, 1, 'Nosso número', 'NOSSO_NUMERO', 1, 3, 0);
INSERT INTO QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) VALUES (7, 6, 2, 'Nosso número', 'NOSSO_NUMERO', 7, 2, 0);
INSERT INTO QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) VALUES (8, 6, 3, 'Banco', 'CODIGO_BANCO', 4, 1, 0);
INSERT INTO QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) VALUES (9, 6, 4, 'Banco', 'CODIGO_BANCO', 10, 1, 0);
)SQL";

// Call instrucao before digita: the screen finds the current edit and layout group from the
// instruction it holds, not from an argument.
class CodBarModalidadeTest : public ModalidadeTelaTest {
protected:
    CodBarModalidadeTest() : ModalidadeTelaTest(Fixture) {}
    // The instruction on `banco`'s tab with form `modalidade`, supplier bank 1 and type `tipo`.
    void instrucao(int banco, const char* modalidade, int tipo)
    {
        f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(banco);
        f("MODALIDADE_PAGAMENTO")->SetAsString(QString::fromLatin1(modalidade));
        f("CODIGO_BANCO_FORNECEDOR")->SetAsInteger(1);
        f("ID_TIPO_CODBAR")->SetAsInteger(tipo);
    }
    // Types `texto` into the tab's barcode edit, on the layout group's item `item`, and presses Enter.
    void digita(const QString& texto, int item = 0)
    {
        // Item 0 reads the text as a barcode and item 1 as a typeable line, so the item has to be
        // set before the key handler runs.
        tela_->GrupoLeiauteAtual()->SetItemIndex(item);
        tela_->EditCodBarAtual()->SetText(texto);
        int enter = Qt::Key_Return;
        tela_->CodBarKeyDown(tela_->EditCodBarAtual(), enter, {});
    }
    // Joins the five columns of type 5 in layout order. A null is spelled out, so it can't be
    // mistaken for an empty text.
    QString colunas()
    {
        QStringList l;
        for (const char* c : {"MOEDA", "DIGITO_CODIGO_BARRA", "FATOR_VENCIMENTO", "VALOR_DOCUMENTO", "CAMPO_LIVRE"})
            l << (f(c)->IsNull() ? QStringLiteral("<null>") : f(c)->AsString());
        return l.join(u'|');
    }
};

TEST_F(CodBarModalidadeTest, TheLayoutCutsTheBarcodeIntoTheInstruction)
{
    instrucao(1, "01", 5);
    digita(Barra);
    // The ten amount digits 0000010000 are cents and become 100, while the free field is text and
    // keeps its leading zeros.
    EXPECT_EQ(colunas(), QStringLiteral("9|4|1000|100|0000001234567000000001718"));
    EXPECT_DOUBLE_EQ(f("VALOR_DOCUMENTO")->AsFloat(), 100.0);
    // The grid shows the cut, the amount with the decimal comma; nothing when the entry is "!".
    ASSERT_TRUE(tela_->Q_Grid->Active());
    EXPECT_EQ(tela_->Q_Grid->RecordCount(), 5);
    ASSERT_TRUE(tela_->Q_Grid->Locate(QStringLiteral("NOME_CAMPO"), QStringLiteral("VALOR_DOCUMENTO")));
    EXPECT_EQ(tela_->Q_Grid->FieldByName(QStringLiteral("VALOR_CAMPO"))->AsString(), QStringLiteral("100"));
    EXPECT_EQ(tela_->Q_Grid->FieldByName(QStringLiteral("DESCRICAO_CAMPO"))->AsString(), QStringLiteral("Valor"));
    // Clearing the 9 left by the first cut makes a second write visible. The one-character entry
    // raises no error although the layout reaches position 44, so it is let through before any
    // length is compared.
    f("MOEDA")->Clear();
    digita(QStringLiteral("!"));
    EXPECT_TRUE(f("MOEDA")->IsNull());
}

TEST_F(CodBarModalidadeTest, PiecesOfOneColumnAreJoined)
{
    instrucao(1, "01", 6);
    digita(QStringLiteral("123456457890"));
    // Positions 1 to 3 give 123 and positions 7 to 8 give 45, appended in layout order. Positions
    // 5 and 6 belong to no piece and are dropped.
    EXPECT_EQ(f("NOSSO_NUMERO")->AsString(), QStringLiteral("12345"));
    EXPECT_EQ(f("CODIGO_BANCO")->AsInteger(), 48);   // "4" then "8"
    // The rule itself on a float column: its value written with "0.##" and the piece after it.
    db::Query v;
    v.SetDatabaseName(QStringLiteral("Data_Base"));
    // A condition that matches no row still brings the column types, and cached updates keep the
    // inserted record in memory, so the cut is tested without touching the table.
    v.SQL().SetText(QStringLiteral("SELECT VALOR_DOCUMENTO FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE WHERE 1 = 0"));
    v.SetCachedUpdates(true);
    v.Open();
    v.Insert();
    // The first ten digits are cents and make 1.00, which is written as 1; appending 5 gives the
    // text 15, read back as the number 15. The later piece is neither divided by 100 nor added.
    CortaCodigoBarras(v, QStringLiteral("00000001005"), {{QStringLiteral("VALOR_DOCUMENTO"), 1, 10}, {QStringLiteral("VALOR_DOCUMENTO"), 11, 1}});
    EXPECT_DOUBLE_EQ(v.FieldByName(QStringLiteral("VALOR_DOCUMENTO"))->AsFloat(), 15.0);   // 1,00 then "5"
}

TEST_F(CodBarModalidadeTest, AColumnOfPiecesWithTwoDescriptionsIsOneRowOfTheGrid)
{
    // Row 7 is the second piece of NOSSO_NUMERO. A grid grouped by column and description together
    // would now show two rows for one column, and each could write its own value back.
    banco_->session().execute(u("UPDATE QUIRA_FIN.CONFIG_BOLETO SET DESCRICAO = 'Nosso número (fim)' WHERE SEQUENCIAL_CONFIG_BOLETO = 7"));
    instrucao(1, "01", 6);
    digita(QStringLiteral("123456457890"));
    db::Query* g = tela_->Q_Grid;
    // Four pieces make two rows, one for each column, and the joined row takes the description of
    // its first piece.
    EXPECT_EQ(g->RecordCount(), 2);
    ASSERT_TRUE(g->Locate(QStringLiteral("NOME_CAMPO"), QStringLiteral("NOSSO_NUMERO")));
    EXPECT_EQ(g->FieldByName(QStringLiteral("DESCRICAO_CAMPO"))->AsString(), u("Nosso número"));
    // A correction of the column survives the move to another row and the post.
    g->Edit();
    g->FieldByName(QStringLiteral("VALOR_CAMPO"))->SetAsString(QStringLiteral("999"));
    tela_->SetaValorCampoBoleto(false);
    // With two rows, going last, first, last leaves the corrected row whichever end it is at, so
    // the value can't survive merely by being the current one.
    g->Last();
    g->First();
    g->Last();
    tela_->SetaValorCampoBoleto(true);
    // The correction replaces the whole joined 12345; it is not split into pieces again.
    EXPECT_EQ(f("NOSSO_NUMERO")->AsString(), QStringLiteral("999"));
}

TEST_F(CodBarModalidadeTest, AShortEntryOrAPieceThatIsNoNumberWritesNothing)
{
    instrucao(1, "01", 5);
    // Marks in the first and last columns of the layout, with the three between left null, expose
    // a partial write at either end.
    f("MOEDA")->SetAsString(QStringLiteral("X"));
    f("CAMPO_LIVRE")->SetAsString(QStringLiteral("antes"));
    dialogos->ExpectMessage(ui::mtError,
                            u("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\r\n"
                              "Existem campos parametrizados que vão até a posição 44 e o código de barras informado possui apenas 40 posições."),
                            ui::mrOk);
    // The layout's reach is the furthest end of a piece, 20 + 25 - 1 = 44, and it is compared with
    // the 40 digits before anything is written.
    EXPECT_THROW(digita(Barra.left(40)), EAbort);
    EXPECT_EQ(colunas(), QStringLiteral("X|<null>|<null>|<null>|antes"));
    QString ruim = Barra;
    // Index 9 from zero is position 10, the start of the amount. Currency, check digit and factor
    // come earlier in the layout and are valid, so a cut that wrote as it went would already have
    // changed them when the conversion failed.
    ruim.replace(9, 10, QStringLiteral("00A0000100"));
    EXPECT_THROW(digita(ruim), EConvertError);
    EXPECT_EQ(colunas(), QStringLiteral("X|<null>|<null>|<null>|antes"));
    // A layout field outside the slip's columns (written before the rule) is refused at the cut.
    banco_->session().execute(QStringLiteral("UPDATE QUIRA_FIN.CONFIG_BOLETO SET NOME_CAMPO = 'VALOR' WHERE SEQUENCIAL_CONFIG_BOLETO = 1"));
    // VALOR is a field the instruction does have, as the last check reads it. The refusal
    // therefore can't rest on a failed field lookup; the name has to be compared with the slip's
    // own columns.
    EXPECT_THROW(digita(Barra), Exception);
    EXPECT_EQ(colunas(), QStringLiteral("X|<null>|<null>|<null>|antes"));
    EXPECT_EQ(f("VALOR")->IsNull(), true);
}

TEST_F(CodBarModalidadeTest, TheGridWinsAtThePostAndABlankIsNoValue)
{
    instrucao(1, "01", 5);
    f("MOEDA")->SetAsString(QStringLiteral("9"));
    // Loads the grid from the instruction's columns with no entry being cut; of the five, only
    // MOEDA has been given a value.
    tela_->CarregaCamposBoleto();
    db::Query* g = tela_->Q_Grid;
    ASSERT_TRUE(g->Locate(QStringLiteral("NOME_CAMPO"), QStringLiteral("CAMPO_LIVRE")));
    EXPECT_EQ(g->FieldByName(QStringLiteral("VALOR_CAMPO"))->AsString(), QStringLiteral(" "));
    ASSERT_TRUE(g->Locate(QStringLiteral("NOME_CAMPO"), QStringLiteral("VALOR_DOCUMENTO")));
    g->Edit();
    g->FieldByName(QStringLiteral("VALOR_CAMPO"))->SetAsString(QStringLiteral("123,45"));
    g->Post();
    // Carries the grid back to the instruction. The text 123,45 with its decimal comma becomes
    // 123.45, and the single space that stood for an empty column returns as null, so an untouched
    // row doesn't store a blank.
    tela_->SetaValorCampoBoleto(true);
    EXPECT_DOUBLE_EQ(f("VALOR_DOCUMENTO")->AsFloat(), 123.45);
    EXPECT_TRUE(f("CAMPO_LIVRE")->IsNull());
    EXPECT_EQ(f("MOEDA")->AsString(), QStringLiteral("9"));
}

TEST_F(CodBarModalidadeTest, ValidatedFormsTakeExactlyTheDigitsOfTheirKind)
{
    // Only the fifth digit, the barcode's check digit, goes from 4 to 5. The length stays right,
    // so just the digit check can fail.
    const QString errado = Barra.left(4) + QStringLiteral("5") + Barra.mid(5);
    const QString curto = u("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
    struct Caso {
        const char* modalidade;
        QString texto;
        int item;
        QString mensagem;   // empty: accepted
    } casos[] = {
        {"30", errado, 0, u("Atenção! Código de Barra Incorreto!\r\nDígito verificador do Código de Barras não confere!")},
        {"01", errado, 0, {}},
        {"30", Linha, 0, curto},
        {"30", Barra.left(43), 0, curto},
        {"30", Barra.left(43) + QStringLiteral("x"), 0, curto},
        {"30", Barra, 1, u("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!")},
        // Longer than the line (a reading of two slips, a paste): the whole text is checked.
        {"30", Linha + QStringLiteral("0"), 1, u("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!")},
        {"30", Linha.left(1) + QStringLiteral("1") + Linha.mid(2), 1, u("Atenção! Linha Digitável Incorreta!\r\nDac´s da Linha Digitável não conferem!")},
        {"30", Barra, 0, {}},
    };
    instrucao(1, "30", 5);
    // Form 30 is validated and form 01 is not, which is why errado appears under both. Under 30,
    // item 0 takes exactly 44 digits and item 1 exactly 47; 44 characters ending in a letter get
    // the same message as a missing digit. Changing the second digit of the line breaks the check
    // digit of its first group.
    for (const Caso& c : casos) {
        f("MODALIDADE_PAGAMENTO")->SetAsString(QString::fromLatin1(c.modalidade));
        tela_->GrupoLeiauteAtual()->SetItemIndex(c.item);
        tela_->EditCodBarAtual()->SetText(c.texto);
        if (c.mensagem.isEmpty()) {
            // An accepted entry has to return normally; an exception here would fail the test.
            tela_->CodBarExit(tela_->EditCodBarAtual());
            continue;
        }
        dialogos->ExpectMessage(ui::mtError, c.mensagem, ui::mrOk);
        EXPECT_THROW(tela_->CodBarExit(tela_->EditCodBarAtual()), EAbort) << c.texto.toStdString();
    }
    // On "Código de Barra" leaving does not cut; Enter does.
    EXPECT_TRUE(f("MOEDA")->IsNull());
    // The last case left form 30 in place, the one whose exit refuses this very digit. Enter still
    // cuts the entry, and the wrong 5 reaches the instruction.
    digita(errado);
    EXPECT_EQ(f("DIGITO_CODIGO_BARRA")->AsString(), QStringLiteral("5"));
}

TEST_F(CodBarModalidadeTest, AShowingEmptiesTheSlipEntriesButThoseOfTheTabsWithTheirOwnSupplierBank)
{
    // The edits start with text and the groups on item 1, since a control that was emptied could
    // not otherwise be told from one that was never filled.
    for (const char* e : {"edtCodBarBB", "edtCodBarItau", "ed_Codigo_Barra", "EdtCodBarraSicoob", "edtSofisaCodBarraTT"})
        tela_->C<ui::TEdit>(e)->SetText(QStringLiteral("123"));
    for (const char* g : {"rgTipoLayoutBB", "RdGTipoLayoutSicoob", "rgpSofisaTipoLayout"})
        tela_->C<ui::TRadioGroup>(g)->SetItemIndex(1);
    tela_->LimpaEntradasCodBar();
    EXPECT_EQ(tela_->C<ui::TEdit>("edtCodBarBB")->Text(), QString());
    EXPECT_EQ(tela_->C<ui::TEdit>("edtCodBarItau")->Text(), QString());
    EXPECT_EQ(tela_->C<ui::TEdit>("ed_Codigo_Barra")->Text(), QString());
    EXPECT_EQ(tela_->C<ui::TEdit>("EdtCodBarraSicoob")->Text(), QStringLiteral("123"));
    EXPECT_EQ(tela_->C<ui::TEdit>("edtSofisaCodBarraTT")->Text(), QStringLiteral("123"));
    EXPECT_EQ(tela_->C<ui::TRadioGroup>("rgTipoLayoutBB")->ItemIndex(), 0);
    // Sicoob keeps its text but its layout group goes back to item 0; for Sofisa both the text and
    // the group stay.
    EXPECT_EQ(tela_->C<ui::TRadioGroup>("RdGTipoLayoutSicoob")->ItemIndex(), 0);
    EXPECT_EQ(tela_->C<ui::TRadioGroup>("rgpSofisaTipoLayout")->ItemIndex(), 1);
}

TEST_F(CodBarModalidadeTest, SantanderKeepsTheBarcodeOfATypeableLine)
{
    // The line's digits are reordered: 1 to 4, then 33 (the check digit), 34 to 47 (factor and
    // amount), and the free field from 5 to 9, 11 to 20 and 22 to 31. The group check digits at
    // 10, 21 and 32 are left out, which takes 47 digits to 44.
    EXPECT_EQ(LinhaDigitavelParaCodBarra(Linha), Barra);
    instrucao(33, "30", 0);
    // The helper can only write a number, so the type is cleared afterwards. The barcode has to be
    // stored even with no layout to cut it by.
    f("ID_TIPO_CODBAR")->Clear();
    tela_->GrupoLeiauteAtual()->SetItemIndex(1);
    tela_->EditCodBarAtual()->SetText(Linha);
    tela_->CodBarExit(tela_->EditCodBarAtual());
    EXPECT_EQ(f("CODIGO_BARRA_BOLETO")->AsString(), Barra);
    tela_->GrupoLeiauteAtual()->SetItemIndex(0);
    tela_->EditCodBarAtual()->SetText(Barra);
    // Both entries lead to the same stored text, so without this the value from the typeable line
    // would satisfy the check below.
    f("CODIGO_BARRA_BOLETO")->Clear();
    tela_->CodBarExit(tela_->EditCodBarAtual());
    EXPECT_EQ(f("CODIGO_BARRA_BOLETO")->AsString(), Barra);
}

TEST_F(CodBarModalidadeTest, TheTypeLabelAndTheBanksDefaultType)
{
    // The default is the type with CODIGO_BARRA_PADRAO = 1. Bank 237 has type 7 without that flag,
    // and the answer is 0, not the one type it has.
    EXPECT_EQ(tela_->TipoCodBarPadrao(1), 5.0);
    EXPECT_EQ(tela_->TipoCodBarPadrao(237), 0.0);
    // The tab is bank 341 while the supplier's bank is 1, and type 5 belongs to bank 1: the label
    // is looked up by the supplier's bank, not the tab's.
    instrucao(341, "31", 5);
    auto* rotulo = tela_->C<ui::TLabel>("lblTipoCodBarItau");
    tela_->TipoCodBarExit(tela_->C<ui::TDBEdit>("dbtTipoCodBarItau"));
    EXPECT_EQ(rotulo->Caption(), u("Cobrança BB"));
    EXPECT_EQ(tela_->Q_Grid->RecordCount(), 5);
    // A type of another bank: no label, its layout still used.
    f("ID_TIPO_CODBAR")->SetAsInteger(7);
    // Type 7 belongs to bank 237 and the supplier's bank is 1, so the caption of the previous type
    // has to be blanked, not left standing.
    tela_->TipoCodBarExit(tela_->C<ui::TDBEdit>("dbtTipoCodBarItau"));
    EXPECT_EQ(rotulo->Caption(), QString());
    f("CODIGO_BANCO_FORNECEDOR")->Clear();
    dialogos->ExpectMessage(ui::mtWarning, u("Informe o banco do fornecedor/pagamento para continuar!"), ui::mrOk, u(".:: Advertência ::."));
    // The label depends on the supplier's bank, so when that is null the exit warns and aborts
    // even though a type is filled in.
    EXPECT_THROW(tela_->TipoCodBarExit(tela_->C<ui::TDBEdit>("dbtTipoCodBarItau")), EAbort);
}

} // namespace
} // namespace quira::test

namespace quira::test {
namespace {

// The reader: the workstation "DEMO" of company 1.
class LeitorModalidadeTest : public CodBarModalidadeTest {
protected:
    void SetUp() override
    {
        // The name is set before the base fixture runs, so code called from there already sees it.
        // TearDown removes it last, and later tests in the process don't inherit it.
        qputenv("ClientName", "DEMO");
        CodBarModalidadeTest::SetUp();
    }
    void TearDown() override
    {
        CodBarModalidadeTest::TearDown();
        qunsetenv("ClientName");
    }
    void parametro(const QString& porta, int velocidade, double parada, const char* paridade, const char* fluxo)
    {
        // The old row goes first, so a test can call this twice and still have one row for the
        // station.
        banco_->session().execute(QStringLiteral("DELETE FROM QUIRA_PCP.PARAMETRO_BALANCA"));
        banco_->session().execute(
            QStringLiteral("INSERT INTO QUIRA_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, "
                           "BITS_PARADA_LEITOR, PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR) VALUES (1, 'DEMO', :p, :v, 8, :s, :par, :f)"),
            {{QStringLiteral("p"), db::Value::text(porta)},
             {QStringLiteral("v"), db::Value::integer(velocidade)},
             {QStringLiteral("s"), db::Value::real(parada)},
             {QStringLiteral("par"), db::Value::text(QString::fromUtf8(paridade))},
             {QStringLiteral("f"), db::Value::text(QString::fromLatin1(fluxo))}});
    }
    QString rotulo(const char* nome) { return tela_->C<ui::TLabel>(nome)->Caption(); }
};

TEST_F(LeitorModalidadeTest, WithoutSettingsThePortStaysClosedSilently)
{
    // This test stores no PARAMETRO_BALANCA row, which counts as having no reader: the caption
    // changes and no dialog is expected.
    tela_->AbreLeitorCodBar();
    EXPECT_FALSE(tela_->ComPortLeitor->Connected());
    EXPECT_EQ(rotulo("lblCodBarBrasil"), QStringLiteral("Leitor CodBar desativado"));
    // This label keeps its caption whether the port is open or closed; the next test checks it in
    // the open state.
    EXPECT_EQ(rotulo("lblComLed9"), QStringLiteral("Leitor CodBar"));
}

TEST_F(LeitorModalidadeTest, TheStoredSettingsOpenThePortAndAReadingArrivesTrimmed)
{
    // The pseudo-terminal takes the place of the reader: the screen opens its slave path as the
    // port, and the test writes from the other side.
    PseudoTerminal pty;
    // Stored words are mapped to port settings, such as Par to even parity. A speed outside the
    // reader's list falls back to 9600 and doesn't keep the port from opening.
    parametro(pty.slavePath(), 57600, 2, "Par", "Hardware");
    tela_->AbreLeitorCodBar();
    ASSERT_TRUE(tela_->ComPortLeitor->Connected());
    // What the device keeps (a pseudo-terminal never takes parity, so that is the port's setting).
    const termios t = pty.slaveSettings();
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_EQ(tela_->ComPortLeitor->Parity, devices::prEven);
    EXPECT_EQ(tela_->ComPortLeitor->StopBits, devices::sbTwoStopBits);
    EXPECT_EQ(tela_->ComPortLeitor->FlowControl, devices::fcHardware);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));   // 57600 is not one of the reader's rates
    EXPECT_EQ(rotulo("lblCodBarBrasil"), QStringLiteral("Leitor CodBar ativado"));
    EXPECT_EQ(rotulo("lblCodBarBrd"), QStringLiteral("Leitor CodBar ativado"));
    EXPECT_EQ(rotulo("lblCodBarraItau"), QStringLiteral("Leitor CodBar ativado"));
    EXPECT_EQ(rotulo("lblComLed9"), QStringLiteral("Leitor CodBar"));

    // The target edit is picked when a reading arrives, from the instruction's bank and form, so
    // these are set before the bytes are written.
    instrucao(1, "30", 5);
    pty.write("  " + Barra.toLatin1() + "  \r\n");
    auto* edit = tela_->C<ui::TEdit>("edtCodBarBB");
    // The bytes come in through the event loop, so the edit may still be empty right after the
    // write; events are processed until it has text.
    ASSERT_TRUE(processEventsUntil([&] { return !edit->Text().isEmpty(); }));
    EXPECT_EQ(edit->Text(), Barra);
    EXPECT_TRUE(f("MOEDA")->IsNull());   // the reading only fills the edit

    // Showing the screen again with a broken setting: the error, the port closed.
    parametro(QStringLiteral("saida.txt"), 9600, 1, "Nenhum", "Nenhum");
    dialogos->ExpectMessage(ui::mtError, u("Problemas ao abrir conexão com o leitor de CodBar!\r\nVerifique as suas configurações no cadastro "
                                           "de parâmetros ou no botão \"Leitor\" desta Tela!"),
                            ui::mrOk);
    // The port is still open from the first call. A failed reopening has to close it and turn the
    // captions back, or the screen would go on reading with settings that are no longer stored.
    tela_->AbreLeitorCodBar();
    EXPECT_FALSE(tela_->ComPortLeitor->Connected());
    EXPECT_EQ(rotulo("lblCodBarBrasil"), QStringLiteral("Leitor CodBar desativado"));
}

TEST_F(LeitorModalidadeTest, TheSettingsDialogReopensThePortAndItsFailuresAreIgnored)
{
    PseudoTerminal pty;
    QString porta = pty.slavePath();
    // The driver acts as the user when the modal dialog opens. It captures porta by reference, so
    // changing that variable later reaches the second click without a new driver.
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        auto& f = dynamic_cast<devices::TComSetupForm&>(form);
        f.EdPorta->SetText(porta);
        f.BtOk->Click();
    });
    tela_->B_LeitorClick(tela_->B_Leitor);
    EXPECT_TRUE(tela_->ComPortLeitor->Connected());
    EXPECT_EQ(rotulo("lblCodBarraSantander"), QStringLiteral("Leitor CodBar ativado"));
    porta = QStringLiteral("saida.txt");
    tela_->B_LeitorClick(tela_->B_Leitor);   // no message
    // The application object outlives the test and the driver refers to the test's locals, so it
    // is removed before they go out of scope.
    ui::Application().SetModalDriver(nullptr);
    // The failed second attempt doesn't fall back to the port opened by the first click; it ends
    // closed, with the caption turned back.
    EXPECT_FALSE(tela_->ComPortLeitor->Connected());
    EXPECT_EQ(rotulo("lblCodBarraSantander"), QStringLiteral("Leitor CodBar desativado"));
}

// Bank, form and layout together choose the edit: bank 237 has one for form 30, another for form
// 11 and a third for form 31 under PAGFOR.
TEST_F(LeitorModalidadeTest, EachReadingGoesToTheEditOfTheBankAndForm)
{
    struct Caso {
        int banco;
        const char* modalidade;
        const char* leiaute;
        const char* edit;
    } casos[] = {
        {33, "11", "CNAB 240", "edtCodBarraSantanderCtaTriComCodigoBarra"},
        {33, "30", "CNAB 240", "edtCodBarSantander"},
        {237, "30", "CNAB 240", "edtCodBarBradesco"},
        {237, "11", "CNAB 240", "edtCodBarraBradescoCtaTriComCodigoBarra"},
        {237, "31", "PAGFOR", "ed_Codigo_Barra"},
        {756, "11", "CNAB 240", "EdtCodBarraSicoobCtaTriComCodigoBarra"},
        {745, "081", "CITIBANK", "edtCodBarCtb"},
    };
    for (const Caso& c : casos) {
        f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(c.banco);
        f("MODALIDADE_PAGAMENTO")->SetAsString(QString::fromLatin1(c.modalidade));
        // The layout name is assigned directly, since banks 756 and 745 are not in the fixture and
        // 237 is stored there as CNAB 240.
        tela_->leiaute_pagfor = QString::fromLatin1(c.leiaute);
        // Trimming takes control characters as well as spaces from both ends, so the tab, the
        // spaces and the final byte 2 all go and 123 remains.
        tela_->ComDataPacketLeitorPacket(tela_->ComDataPacketLeitor, QStringLiteral("\t 123 \x02"));
        EXPECT_EQ(tela_->C<ui::TEdit>(c.edit)->Text(), QStringLiteral("123")) << c.edit;
    }
    // With no bank there is no edit to choose. The handler shows its message and returns normally,
    // unlike the entry checks, which abort.
    f("CODIGO_BANCO_MODALIDADE")->Clear();
    dialogos->ExpectMessage(ui::mtError, u("Atenção!\r\nInforme o Banco da Modalidade para Ler o Codbar!"), ui::mrOk);
    tela_->ComDataPacketLeitorPacket(tela_->ComDataPacketLeitor, QStringLiteral("123"));
}

} // namespace
} // namespace quira::test
