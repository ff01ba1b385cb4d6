// The bank tabs of the payment-modality screen on an instruction being inserted (the screen over
// an instruction query of its own, without the record screen): utility bills and taxes with
// barcode. On the engine QUIRA_DB_ENGINE names.

#include "tests/module/payables/ModalidadeTelaTest.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/KeyInput.h"
#include "tests/support/TestDatabase.h"

#include "database/Database.h"
#include "module/foundation/C_PesquisaGlobal.h"
#include "module/payables/InstrucoesPagamento.h"
#include "module/payables/U_Banco.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QClipboard>

namespace quira::test {
namespace {

// Drives the bank tabs of the modality screen over an instruction row being inserted, mostly by
// setting fields and calling the exit and click handlers directly. Controls are found by name, and
// the record's fields are set and read back to see what a handler wrote, cleared or left alone.
// The bank and the form of posting in the row decide which tab and rules apply, so a test sets
// them before it acts. Message boxes are queued in dialogos ahead of the step that raises them.
// Tables of cases reuse one row, which is why columns are reset between cases.
QString u(const char* t) { return QString::fromUtf8(t); }

// Can be traced by position: 8269, then eleven digits of amount 00000008743 (87.43), four digits
// 0002, the date 20250315 and seventeen free digits, 44 in all.
const QString Mod10 = QStringLiteral("82690000000874300022025031512345678901234567");
// The same division with another check: amount 00000012000 (120.00), then 0001, then the date
// 20250320.
const QString Mod11 = QStringLiteral("81880000001200000012025032099887766554433221");
// Here eight digits, 00019999, stand between the amount 00000005000 (50.00) and the date 20250310,
// so the date begins four places later than in the two codes above.
const QString Segmento6 = QStringLiteral("86630000000500000019999202503100000000001200");

// Bank 237 has two types, of which 8 is the default and 7 is not; bank 1 has the default 5, bank
// 33 none. The payment code 2100 has the key 31, so a mix-up of code and key would be noticed.
const char* Fixture = R"SQL(
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (33, 'Santander', 'CNAB 240', 'Gera');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (41, 'Banrisul', 'CNAB 240', 'Gera');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (237, 'Bradesco', 'CNAB 240', 'Gera');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (756, 'Sicoob', 'CNAB 240', 'Gera');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (1, 'Banco do Brasil', 'CNAB 240', 'Gera');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (341, 'Itaú', 'CNAB 240', 'Gera');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (399, 'HSBC', 'HSBC', 'Gera');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (422, 'Safra', 'SAFRA', 'Gera');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (745, 'Citibank', 'CITIBANK', 'Gera');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (637, 'Sofisa', 'CNAB 240', 'Gera');
INSERT INTO QUIRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (5, 1, 'Cobrança BB', 1);
INSERT INTO QUIRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (7, 237, 'Bradesco escolhido', 0);
INSERT INTO QUIRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (8, 237, 'Bradesco padrão', 1);
INSERT INTO QUIRA_RH.PARAMETRO_PAGAMENTO_INSS (ID_PARAMETRO_PAGAMENTO_INSS, CODIGO, DESCRICAO) VALUES (31, 2100, 'Empresas em Geral CNPJ');
)SQL";

// Passes the bank rows to the shared screen fixture, which supplies the screen, the instruction's
// query and its fields, and adds typed access to controls.
class ModalidadeBancosTest : public ModalidadeTelaTest {
protected:
    // The base class receives the script in its constructor, so the rows are fixed before a test
    // body starts.
    ModalidadeBancosTest() : ModalidadeTelaTest(Fixture) {}
    template <class T>
    T* c(const QString& nome) { return dynamic_cast<T*>(tela_->Controle(nome)); }
    // Yields null when the name is unknown or belongs to another class of control, because of the
    // dynamic_cast behind it. Many tests assert on the pointer before using it.
    ui::TDBEdit* e(const QString& nome) { return c<ui::TDBEdit>(nome); }
};

// The bills sub-tab's controls of a bank, by the suffix its names share.
struct AbaConta {
    // The bank code that goes into CODIGO_BANCO_MODALIDADE to make this tab the current one.
    int banco;
    // Names, not pointers, so the tables can be built without the screen. The group chooses the
    // entry mode: item 0 is the barcode, item 1 the four blocks of the typeable line.
    QString codBarra, bloco[4], grupo, vencimento, valor;
};
// The due date and the amount of this tab have no bank in their names, unlike those of the other
// two.
AbaConta bradesco()
{
    return {237, u("edtCodBarraBradescoCtaTriComCodigoBarra"),
            {u("edtLinDig1BradescoCtaTriComCodigoBarra"), u("edtLinDig2BradescoCtaTriComCodigoBarra"),
             u("edtLinDig3BradescoCtaTriComCodigoBarra"), u("edtLinDig4BradescoCtaTriComCodigoBarra")},
            u("rgTipoLayoutBradescoCtaTriComCodigoBarra"), u("edtDataVencimentoCtaTriComCodigoBarra"), u("edtValorCtaTriComCodigoBarra")};
}
AbaConta santander()
{
    return {33, u("edtCodBarraSantanderCtaTriComCodigoBarra"),
            {u("edtLinDig1SantanderCtaTriComCodigoBarra"), u("edtLinDig2SantanderCtaTriComCodigoBarra"),
             u("edtLinDig3SantanderCtaTriComCodigoBarra"), u("edtLinDig4SantanderCtaTriComCodigoBarra")},
            u("rgTipoLayoutSantanderCtaTriComCodigoBarra"), u("edtDataVencimentoSantanderCtaTriComCodigoBarra"),
            u("edtValorSantanderCtaTriComCodigoBarra")};
}
// The names do not follow one pattern: barcode and first block begin with "Edt", and the group is
// called differently from the other banks'. They are written out for that reason and not put
// together from a suffix.
AbaConta banrisul()
{
    return {41, u("EdtCodBarraBanrisulCtaTriComCodigoBarra"),
            {u("EdtLinDig1BanrisulCtaTriComCodigoBarra"), u("edtLinDig2BanrisulCtaTriComCodigoBarra"),
             u("edtLinDig3BanrisulCtaTriComCodigoBarra"), u("edtLinDig4BanrisulCtaTriComCodigoBarra")},
            u("RdGTipoLayoutTributosBanrisul"), u("edtDataVencimentoBanrisulCtaTriComCodigoBarra"), u("edtValorBanrisulCtaTriComCodigoBarra")};
}

// Leaves the barcode edit on three banks and compares what was derived from the code. Each block
// of the line is eleven digits of the barcode and a check digit: 82690000000 gives, doubling every
// second digit from the right and adding the digits of the products, 7+2+3+9 = 21, so the check
// digit is 9.
TEST_F(ModalidadeBancosTest, BarcodeExitWritesDueDateBlocksLineAndAmount)
{
    const struct {
        const char* nome;
        AbaConta aba;
        QString codigo;
        QString linha;
        double valor;
        QDate vencimento;
    } casos[] = {
        {"Bradesco, modulus 10", bradesco(), Mod10, u("826900000009874300022025503151234567789012345672"), 87.43, QDate(2025, 3, 15)},
        {"Santander, modulus 11", santander(), Mod11, u("818800000017200000012028503209988777665544332213"), 120.00, QDate(2025, 3, 20)},
        {"Banrisul, segment 6", banrisul(), Segmento6, {}, 50.00, QDate(2025, 3, 10)},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(k.aba.banco);
        f("MODALIDADE_PAGAMENTO")->SetAsString(QStringLiteral("11"));
        // Emptied for each case, or the date and the document amount of the bank before could pass
        // for a result of this one.
        f("DATA_VENCIMENTO_BOLETO")->Clear();
        f("VALOR_DOCUMENTO")->Clear();
        e(k.aba.codBarra)->SetText(k.codigo);
        tela_->CodBarraContaTributoExit(e(k.aba.codBarra));
        EXPECT_EQ(f("DATA_VENCIMENTO_BOLETO")->AsDateTime().date(), k.vencimento);
        // The Banrisul case gives no expected line, so only its date and amounts are compared.
        if (!k.linha.isEmpty()) {
            EXPECT_EQ(f("LINHA_DIGITAVEL_BOLETO")->AsString(), k.linha);
            // The fourth block also has a column of its own, holding the last twelve digits of the
            // line with its check digit.
            EXPECT_EQ(f("LINHA_DIGITAVEL_BLOCO4")->AsString(), k.linha.right(12));
            EXPECT_EQ(e(k.aba.bloco[0])->Text(), k.linha.left(12));
        }
        EXPECT_DOUBLE_EQ(f("VALOR")->AsFloat(), k.valor);
        // Only Santander's file carries the document's own amount.
        EXPECT_EQ(f("VALOR_DOCUMENTO")->IsNull(), k.aba.banco != 33);
        // Each of the three codes carries a valid date, so the due date is locked against typing.
        EXPECT_TRUE(e(k.aba.vencimento)->ReadOnly());
    }
    EXPECT_EQ(dialogos->ShownTexts(), QStringList());
}

TEST_F(ModalidadeBancosTest, ADueDateOnADaylightSavingDayIsStoredAtMidnight)
{
    // Midnight of these days does not exist in Sao Paulo; the day is kept as a zone-free reading.
    const struct {
        // Both are complete codes with valid check digits, as the dates are read only from an
        // accepted one. The dates stand at the usual place: 20181104 and 20171015.
        QString codigo;
        QDate vencimento;
    } casos[] = {
        {u("82610000000874300022018110412345678901234567"), QDate(2018, 11, 4)},
        {u("81800000001200000012017101599887766554433221"), QDate(2017, 10, 15)},
    };
    const AbaConta b = bradesco();
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(237);
    for (const auto& k : casos) {
        SCOPED_TRACE(k.codigo.toStdString());
        e(b.codBarra)->SetText(k.codigo);
        tela_->CodBarraContaTributoExit(e(b.codBarra));
        // Compares the whole value, time included. A comparison of the date alone would miss a
        // midnight moved by an hour within the same day.
        EXPECT_EQ(f("DATA_VENCIMENTO_BOLETO")->AsDateTime(), makeDateTime(k.vencimento));
    }
}

TEST_F(ModalidadeBancosTest, RefusedBarcodeWritesNothing)
{
    const AbaConta b = bradesco();
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(237);
    // A known amount set beforehand; finding 10 again after each refusal shows that the amount in
    // the code, 87.43, was not taken over.
    f("VALOR")->SetAsFloat(10);
    // The first code differs from Mod10 in its fourth digit alone, 8 for 9, the check digit of the
    // whole code. The second is Mod10 without its last digit, 43 instead of 44.
    const struct {
        QString codigo, mensagem;
    } casos[] = {
        {u("82680000000874300022025031512345678901234567"), u("Atenção! Dígito Verificador não confere!")},
        {Mod10.left(43), u("Atenção! Quantidade de dígitos do Código de Barra Incorreta!")},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.codigo.toStdString());
        e(b.codBarra)->SetText(k.codigo);
        dialogos->ExpectMessage(ui::mtError, k.mensagem, ui::mrOk);
        // The refusal is a message followed by EAbort, which keeps the caller from going on as
        // though the field had been left.
        EXPECT_THROW(tela_->CodBarraContaTributoExit(e(b.codBarra)), EAbort);
        EXPECT_TRUE(f("LINHA_DIGITAVEL_BOLETO")->IsNull());
        EXPECT_TRUE(f("DATA_VENCIMENTO_BOLETO")->IsNull());
        EXPECT_DOUBLE_EQ(f("VALOR")->AsFloat(), 10.0);
    }
    dialogos->Verify();
    // An empty barcode is left alone.
    e(b.codBarra)->SetText(QString());
    // No message is queued and no exception expected, so an empty edit can be left freely.
    tela_->CodBarraContaTributoExit(e(b.codBarra));
}

TEST_F(ModalidadeBancosTest, BlocksAreCheckedAndTheFourthWritesTheBarcode)
{
    // One bank that stores the document's own amount (33) and one that does not (237), to cover
    // both outcomes at the end of the loop.
    for (const AbaConta& a : {bradesco(), santander()}) {
        SCOPED_TRACE(a.banco);
        f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(a.banco);
        f("VALOR_DOCUMENTO")->Clear();
        f("CODIGO_BARRA_BOLETO")->Clear();
        // Block entry has to be chosen first: with item 0 the exit handler of the blocks does
        // nothing, as the end of the loop shows.
        c<ui::TRadioGroup>(a.grupo)->SetItemIndex(1);
        // The blocks still hold what an earlier step left in the screen. The order check below
        // needs block 1 to be really empty.
        for (const QString& b : a.bloco)
            e(b)->SetText(QString());
        // Puts text into block k, counted from 0, and leaves it. sai(1, ...) is therefore the
        // second block.
        auto sai = [&](int k, const QString& texto) {
            e(a.bloco[k])->SetText(texto);
            tela_->LinhaDigitavelContaTributoExit(e(a.bloco[k]));
        };
        // A complete block 2 before block 1.
        dialogos->ExpectMessage(ui::mtWarning, u("Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique."),
                                ui::mrOk);
        // The text is a valid second block, so the empty first one is the sole reason for the
        // refusal.
        EXPECT_THROW(sai(1, QStringLiteral("874300022025")), EAbort);
        dialogos->ExpectMessage(ui::mtWarning, u("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique."), ui::mrOk);
        // Eleven digits, the check digit missing.
        EXPECT_THROW(sai(0, QStringLiteral("82690000000")), EAbort);
        dialogos->ExpectMessage(ui::mtError, u("Atenção! Dígito Verificardo não confere!"), ui::mrOk);
        // Twelve digits, but the last is 8 where 82690000000 requires 9.
        EXPECT_THROW(sai(0, QStringLiteral("826900000008")), EAbort);
        dialogos->Verify();
        sai(0, QStringLiteral("826900000009"));
        sai(1, QStringLiteral("874300022025"));
        sai(2, QStringLiteral("503151234567"));
        // Three correct blocks are not yet enough to write a barcode.
        EXPECT_TRUE(f("CODIGO_BARRA_BOLETO")->IsNull());
        sai(3, QStringLiteral("789012345672"));
        // The code is the four blocks without their twelfth digits: 82690000000, 87430002202,
        // 50315123456 and 78901234567, joined to 44 digits.
        EXPECT_EQ(f("CODIGO_BARRA_BOLETO")->AsString(), Mod10);
        EXPECT_DOUBLE_EQ(f("VALOR")->AsFloat(), 87.43);
        EXPECT_EQ(f("VALOR_DOCUMENTO")->IsNull(), a.banco != 33);
        if (a.banco == 33)
            EXPECT_DOUBLE_EQ(f("VALOR_DOCUMENTO")->AsFloat(), 87.43);
        // On barcode entry the blocks' exit does nothing.
        c<ui::TRadioGroup>(a.grupo)->SetItemIndex(0);
        // A single digit would draw the twelve-digit warning in line mode. No message is queued
        // here, so its silence proves that the check is off.
        sai(0, QStringLiteral("1"));
    }
    EXPECT_EQ(dialogos->PendingCount(), 0);
}

TEST_F(ModalidadeBancosTest, EntryModeLocksBlocksOrBarcodeAndNeverTheValue)
{
    const AbaConta a = banrisul();
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(41);
    // The date in this code is what makes the due date read-only in both modes below.
    f("CODIGO_BARRA_BOLETO")->SetAsString(Mod10);
    for (const char* modo : {"B", "L"}) {
        SCOPED_TRACE(modo);
        const bool codBarra = QLatin1String(modo) == QLatin1String("B");
        // The mode is passed as a letter, "B" for the barcode and "L" for the line. Blocks and
        // barcode edit are locked in opposition, one open while the other is closed.
        tela_->AlternaEntradaContaTributo(QLatin1String(modo));
        for (const QString& b : a.bloco)
            EXPECT_EQ(e(b)->ReadOnly(), codBarra);
        EXPECT_EQ(e(a.codBarra)->ReadOnly(), !codBarra);
        EXPECT_TRUE(e(a.valor)->ReadOnly());
        EXPECT_TRUE(e(a.vencimento)->ReadOnly());   // the barcode carries its due date
    }
    // The group's items switch the mode; a barcode without a date leaves the due date open.
    f("CODIGO_BARRA_BOLETO")->SetAsString(QStringLiteral("82690000000874300022025134512345678901234567"));
    // Here the mode is changed through the group, which must lead to the same locking as the
    // direct call above.
    c<ui::TRadioGroup>(a.grupo)->SetItemIndex(1);
    EXPECT_TRUE(e(a.codBarra)->ReadOnly());
    EXPECT_FALSE(e(a.bloco[0])->ReadOnly());
    EXPECT_FALSE(e(a.vencimento)->ReadOnly());
    c<ui::TRadioGroup>(a.grupo)->SetItemIndex(0);
    EXPECT_FALSE(e(a.codBarra)->ReadOnly());
    // Another bank's tab is left as it was.
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(237);
    // The call acts on the tab of the bank in the row, now 237. Banrisul's barcode edit would turn
    // read-only in line mode, so finding it open shows that its tab was not touched.
    tela_->AlternaEntradaContaTributo(QStringLiteral("L"));
    EXPECT_FALSE(e(a.codBarra)->ReadOnly());
}

TEST_F(ModalidadeBancosTest, ClearButtonsEmptyTheirOwnTab)
{
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(41);
    e(banrisul().codBarra)->SetText(Mod10);
    // Fills the line, the blocks and the barcode from one code, to give both buttons something to
    // clear.
    tela_->CodBarraContaTributoExit(e(banrisul().codBarra));
    ASSERT_FALSE(f("LINHA_DIGITAVEL_BOLETO")->IsNull());
    c<ui::TSpeedButton>(u("btnBanrisulCodBrrasLimpaLinhaDigitavel"))->Click();
    EXPECT_TRUE(f("LINHA_DIGITAVEL_BOLETO")->IsNull());
    EXPECT_EQ(e(banrisul().bloco[3])->Text(), QString());
    // The second button empties the barcode, in the record and in the edit alike.
    c<ui::TSpeedButton>(u("SpeedButton39"))->Click();
    EXPECT_TRUE(f("CODIGO_BARRA_BOLETO")->IsNull());
    EXPECT_EQ(e(banrisul().codBarra)->Text(), QString());
}

// Each case leaves one bank-code field and checks three columns: the credit bank's name, the
// clearing chamber and the code itself. The fields differ in what they do with an empty or unknown
// code, so the expectations belong to the control and not to the code.
TEST_F(ModalidadeBancosTest, CreditBankExits)
{
    const QString naoEncontrado = u("Banco não encontrado. Verifique!");
    const QString naoLocalizado = u("Banco do Fornecedor não Localizado! Por favor, verifique!");
    const struct {
        const char* nome;
        const char* edit;
        // An invalid QVariant stands for an emptied field, which is not the same as 0.
        QVariant codigo;
        QString mensagem;
        // Separates a message that merely informs from one followed by EAbort: an unknown code on
        // the Bradesco field does the first, on the Banrisul field the second. Both clear the
        // name.
        bool recusa;
        QString bancoCredito;     // "<x>": left as it was
        QString camara;           // after a chamber "700"
    } casos[] = {
        {"Real 237", "dbeCodBancoFornReal", 237, {}, false, u("Bradesco"), u("700")},
        {"Real emptied", "dbeCodBancoFornReal", QVariant(), {}, false, u("<null>"), u("700")},
        {"Banco do Brasil 1", "dbeCodBancoForn", 1, {}, false, u("Banco do Brasil"), u("<null>")},
        {"Banco do Brasil 237", "dbeCodBancoForn", 237, {}, false, u("Bradesco"), u("700")},
        {"Bradesco unknown", "dbeCodBancoFornBradesco", 999, naoEncontrado, false, u("<null>"), u("700")},
        {"Banrisul empty", "edtBanrisulBancoFornecedor", QVariant(), {}, false, u("<x>"), u("700")},
        {"Banrisul unknown", "edtBanrisulBancoFornecedor", 999, naoLocalizado, true, u("<null>"), u("700")},
        {"Banrisul 341", "edtBanrisulBancoFornecedor", 341, {}, false, u("Itaú"), u("700")},
        {"HSBC 33", "DBEdit6", 33, {}, false, u("Santander"), u("700")},
        {"HSBC 0", "DBEdit6", 0, {}, false, u("<x>"), u("700")},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        // Marks that no lookup can produce. If "<x>" is still there the handler left the name
        // alone, while "<null>" means it cleared it.
        f("BANCO_CREDITO")->SetAsString(u("<x>"));
        f("CODIGO_COMPENSACAO")->SetAsString(u("700"));
        f("CODIGO_BANCO_FORNECEDOR")->SetValue(k.codigo);
        if (!k.mensagem.isEmpty())
            dialogos->ExpectMessage(ui::mtError, k.mensagem, ui::mrOk);
        if (k.recusa)
            EXPECT_THROW(tela_->CreditoBancoExit(tela_->Controle(QLatin1String(k.edit))), EAbort);
        else
            tela_->CreditoBancoExit(tela_->Controle(QLatin1String(k.edit)));
        dialogos->Verify();
        EXPECT_EQ(f("BANCO_CREDITO")->IsNull() ? u("<null>") : f("BANCO_CREDITO")->AsString(), k.bancoCredito);
        // Among these cases the chamber is lost in one, code 1 on dbeCodBancoForn; the same field
        // with 237 keeps 700.
        EXPECT_EQ(f("CODIGO_COMPENSACAO")->IsNull() ? u("<null>") : f("CODIGO_COMPENSACAO")->AsString(), k.camara);
        EXPECT_EQ(f("CODIGO_BANCO_FORNECEDOR")->Value(), k.codigo);   // the code is kept
    }
}

TEST_F(ModalidadeBancosTest, CollectionBankExitBringsTheDefaultTypeOfANewBank)
{
    QObject* banco = tela_->Controle(u("dbtCodBancoFornItau"));
    ASSERT_TRUE(banco);
    // The instruction is paid through 341, while the bank whose types are looked up comes from
    // CODIGO_BANCO_FORNECEDOR.
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(341);
    // Type 7 is chosen as the row's type because it belongs to 237 but is not that bank's default.
    // If the exit replaced it without need, the first case would end with 8.
    const struct {
        const char* nome;
        // The bank against which the exit decides whether the code is a new one.
        double abertoCom;   // NovoCodBanco, as the showing of the screen sets it
        QVariant codigo;
        QVariant tipo;
        QVariant esperado;
        QString rotulo;
    } casos[] = {
        {"the bank the screen opened with keeps the row's type", 237, 237, 7, 7, u("Bradesco")},
        {"another bank with a default brings it", 237, 1, 7, 5, u("Banco do Brasil")},
        {"a bank without a default keeps the type", 237, 33, 7, 7, u("Santander")},
        {"a row without type gets the default, same bank", 237, 237, QVariant(), 8, u("Bradesco")},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        tela_->NovoCodBanco = k.abertoCom;
        f("CODIGO_BANCO_FORNECEDOR")->SetValue(k.codigo);
        f("ID_TIPO_CODBAR")->SetValue(k.tipo);
        tela_->CobrancaBancoExit(banco);
        EXPECT_EQ(f("ID_TIPO_CODBAR")->AsInteger(), k.esperado.toInt());
        EXPECT_EQ(c<ui::TLabel>(u("lblBancoFornItau"))->Caption(), k.rotulo);
        // Whichever branch applies, the remembered bank ends equal to the code just left: 237, 1,
        // 33 and 237 for the four cases. The next exit compares with that value.
        EXPECT_DOUBLE_EQ(tela_->NovoCodBanco, k.codigo.toDouble() == k.abertoCom && !k.tipo.isNull() ? k.abertoCom : k.codigo.toDouble());
    }
    // Without a bank there is nothing to look a type up for: the exit asks for one, aborts, and
    // empties the label that still showed the last case's bank.
    f("CODIGO_BANCO_FORNECEDOR")->Clear();
    f("ID_TIPO_CODBAR")->Clear();
    dialogos->ExpectMessage(u("Informe o banco do fornecedor/pagamento para continuar!"), ui::mrOk);
    EXPECT_THROW(tela_->CobrancaBancoExit(banco), EAbort);
    dialogos->Verify();
    EXPECT_EQ(c<ui::TLabel>(u("lblBancoFornItau"))->Caption(), QString());
}

TEST_F(ModalidadeBancosTest, ChamberGroupsAndBanrisulPix)
{
    // The user's click on an item, left as the user leaves the group.
    auto clica = [](ui::TDBRadioGroup* g, int item) {
        // The click and the leaving belong together here, since the tests read the field after
        // both. The refused click further below is made without the second step.
        g->Button(item)->click();
        g->ExitFocus();
    };
    // Chambers are stored as the texts shown.
    const struct {
        // The value is text, so leading zeros count: "018" and "01" are not the numbers 18 and 1.
        // Items are positions in the group, and the stored value does not follow from the
        // position.
        int banco;
        const char* grupo;
        int item;
        const char* valor;
    } camaras[] = {{33, "rgCamaraCompensacaoSantander", 0, "018"}, {33, "rgCamaraCompensacaoSantander", 1, "810"},
                   {33, "rgCamaraCompensacaoSantander", 3, "888"}, {409, "rgCamaraCompensacaoUnb", 0, "5"},
                   {422, "rgpSafraCamaraCompensacao", 0, "01"}};
    for (const auto& k : camaras) {
        SCOPED_TRACE(k.valor);
        f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(k.banco);
        auto* g = c<ui::TDBRadioGroup>(QLatin1String(k.grupo));
        ASSERT_TRUE(g);
        clica(g, k.item);
        EXPECT_EQ(f("CODIGO_COMPENSACAO")->AsString(), QLatin1String(k.valor));
    }

    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(41);
    auto* banrisul = c<ui::TDBRadioGroup>(u("rgpBanrisulCamaraCompensacao"));
    // The form of posting has to be 45 before the PIX item is clicked; with another form the same
    // click is refused, as shown below.
    f("MODALIDADE_PAGAMENTO")->SetAsString(u("45"));
    f("TIPO_CHAVE")->SetAsString(u("02"));
    f("CHAVE_PIX")->SetAsString(u("PIX@FORNECEDOR.COM.BR"));
    clica(banrisul, 2);
    EXPECT_EQ(f("CODIGO_COMPENSACAO")->AsString(), u("009"));
    // Choosing PIX opens the key's panel and leaves the key and kind that were already entered as
    // they were.
    EXPECT_TRUE(c<ui::TPanel>(u("pnlBanrisulPix"))->Enabled());
    EXPECT_FALSE(c<ui::TDBMemo>(u("edt_Banrisul_chave_pix"))->ReadOnly());
    EXPECT_EQ(f("CHAVE_PIX")->AsString(), u("PIX@FORNECEDOR.COM.BR"));
    EXPECT_EQ(f("TIPO_CHAVE")->AsString(), u("02"));
    // Another chamber closes the panel again and makes the key read-only.
    clica(banrisul, 0);
    EXPECT_FALSE(c<ui::TPanel>(u("pnlBanrisulPix"))->Enabled());
    EXPECT_TRUE(c<ui::TDBMemo>(u("edt_Banrisul_chave_pix"))->ReadOnly());

    // PIX under another form of posting: key and kind go, the click is refused.
    f("MODALIDADE_PAGAMENTO")->SetAsString(u("01"));
    f("TIPO_CHAVE")->SetAsString(u("02"));
    f("CHAVE_PIX")->SetAsString(u("PIX@FORNECEDOR.COM.BR"));
    dialogos->ExpectMessage(ui::mtInformation, u("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""),
                            ui::mrOk);
    // The message comes from the click itself, so the group is not left here. Key and kind are
    // both gone afterwards.
    banrisul->Button(2)->click();
    dialogos->Verify();
    EXPECT_TRUE(f("CHAVE_PIX")->IsNull());
    EXPECT_TRUE(f("TIPO_CHAVE")->IsNull());

    // Safra's chamber clears them without a word.
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(422);
    // Starts from another chamber than the one about to be clicked, so the click is a real change.
    f("CODIGO_COMPENSACAO")->SetAsString(u("01"));
    f("TIPO_CHAVE")->SetAsString(u("02"));
    f("CHAVE_PIX")->SetAsString(u("PIX@FORNECEDOR.COM.BR"));
    clica(c<ui::TDBRadioGroup>(u("rgpSafraCamaraCompensacao")), 2);
    EXPECT_EQ(f("CODIGO_COMPENSACAO")->AsString(), u("03"));
    EXPECT_TRUE(f("CHAVE_PIX")->IsNull());
    EXPECT_TRUE(f("TIPO_CHAVE")->IsNull());
    EXPECT_EQ(dialogos->PendingCount(), 0);
}

TEST_F(ModalidadeBancosTest, FavouredPartyHsbcAndCitibank)
{
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(399);
    // A company keeps its "J"; a party without a type is taken for a person.
    f("RAZAO_SOCIAL_FAVORECIDO")->SetAsString(u("CORDEIRO S.A."));
    f("TIPO_PESSOA_FAVORECIDO")->SetAsString(u("J"));
    // The exit runs with the party's name filled in and the type already "J", which it must not
    // overwrite.
    tela_->DBEdit32Exit(tela_->Controle(u("DBEdit5h")));
    EXPECT_EQ(f("TIPO_PESSOA_FAVORECIDO")->AsString(), u("J"));
    // With the type empty the same exit supplies "F", although the name is that of a company: the
    // name is not examined.
    f("TIPO_PESSOA_FAVORECIDO")->Clear();
    tela_->DBEdit32Exit(tela_->Controle(u("DBEdit5h")));
    EXPECT_EQ(f("TIPO_PESSOA_FAVORECIDO")->AsString(), u("F"));

    // The purpose defaults to 20 on leaving the account type, a chosen one stays.
    f("FINALIDADE_DOC")->Clear();
    // The handler is taken from the control and called without a sender, so this also shows that
    // the group has one assigned.
    c<ui::TDBRadioGroup>(u("AdrockDBRadioGroup6"))->OnExit(nullptr);
    EXPECT_EQ(f("FINALIDADE_DOC")->AsString(), u("20"));
    f("FINALIDADE_DOC")->SetAsString(u("30"));
    c<ui::TDBRadioGroup>(u("AdrockDBRadioGroup6"))->OnExit(nullptr);
    EXPECT_EQ(f("FINALIDADE_DOC")->AsString(), u("30"));

    // Social-security payment code.
    f("CODIGO_PARAMETRO_PAG_INSS")->SetAsInteger(2100);
    // The lookup goes from the code typed, 2100, to the row's key 31 and its description.
    tela_->DBEdit11Exit(nullptr);
    EXPECT_EQ(f("ID_PARAMETRO_PAGAMENTO_INSS")->AsInteger(), 31);
    EXPECT_EQ(f("DESCRICAO_PARAMETRO_PAG_INSS")->AsString(), u("Empresas em Geral CNPJ"));
    // An unknown code is reported without an abort. The key and the description of the previous
    // code must go, as they would no longer match, but the typed 9999 stays to be corrected.
    f("CODIGO_PARAMETRO_PAG_INSS")->SetAsInteger(9999);
    dialogos->ExpectMessage(ui::mtError, u("Atenção! \rCódigo de Pagamento não localizado!"), ui::mrOk);
    tela_->DBEdit11Exit(nullptr);
    dialogos->Verify();
    EXPECT_TRUE(f("ID_PARAMETRO_PAGAMENTO_INSS")->IsNull());
    EXPECT_TRUE(f("DESCRICAO_PARAMETRO_PAG_INSS")->AsString().isEmpty());
    EXPECT_EQ(f("CODIGO_PARAMETRO_PAG_INSS")->AsInteger(), 9999);
    // Zero counts as no code: with no message queued, the exit has to stay silent.
    f("CODIGO_PARAMETRO_PAG_INSS")->SetAsInteger(0);
    tela_->DBEdit11Exit(nullptr);

    // Citibank's branch, the code bound as text.
    f("CODIGO_FILIAL")->SetAsString(u("011"));
    // The branch is matched as text with its leading zero, "011", and its name goes to a label,
    // not to the record.
    tela_->dbeFilialCitiBankExit(nullptr);
    EXPECT_EQ(c<ui::TLabel>(u("lblFilialCitiBank"))->Caption(), u("PORTO ALEGRE"));
    f("CODIGO_FILIAL")->SetAsString(u("999"));
    // An unknown branch empties the label and keeps the code, without a message.
    tela_->dbeFilialCitiBankExit(nullptr);
    EXPECT_EQ(c<ui::TLabel>(u("lblFilialCitiBank"))->Caption(), QString());
    EXPECT_EQ(f("CODIGO_FILIAL")->AsString(), u("999"));
}

TEST_F(ModalidadeBancosTest, PixKeyFollowsItsKind)
{
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(237);
    f("MODALIDADE_PAGAMENTO")->SetAsString(u("45"));
    auto* tipo = c<ui::TDBRadioGroup>(u("cxDBRG_tipo_chave_pix"));
    auto* chave = c<ui::TDBMemo>(u("DBM_chave_pix"));
    ASSERT_TRUE(tipo && chave);
    // Keys are sent to the memo as a user would type them, so the form is shown for this part and
    // hidden again before the exit handler is called directly.
    tela_->Show();
    auto digita = [&](const QString& texto) {
        // Digits get their own key codes; anything else, "+" included, is sent as Key_A with the
        // character as its text, so the filter is tested on the text that arrives.
        for (const QChar ch : texto)
            PressKey(chave, ch.isDigit() ? Qt::Key_0 + (ch.unicode() - u'0') : Qt::Key_A, Qt::NoModifier, QString(ch));
    };
    // Telefone: the prefix comes with the second digit, letters and "+" are dropped, 14 at most.
    tipo->Button(0)->click();
    EXPECT_EQ(chave->MaxLength(), 14);
    // Step by step: the second 1 turns "11" into "+5511", "a" and "+" are dropped, then 9 and 8
    // follow, giving "+551198".
    digita(u("11a+98"));
    EXPECT_EQ(chave->Text(), u("+551198"));
    // Ten more digits are offered to a key of 7 characters, and 7 of them fit before the limit of
    // 14.
    digita(u("7654321098"));
    EXPECT_EQ(chave->Text().size(), 14);
    // The other kinds' lengths.
    const struct {
        // The item of the kind group and the memo's limit that must follow from clicking it. The
        // limit changes with the click, without leaving the group.
        int item;
        int maximo;
    } tamanhos[] = {{1, 77}, {2, 14}, {3, 40}};
    for (const auto& k : tamanhos) {
        tipo->Button(k.item)->click();
        EXPECT_EQ(chave->MaxLength(), k.maximo) << k.item;
    }
    // A paste keeps to the kind: none into a telephone key, at most 40 characters of a random key.
    tipo->Button(0)->click();
    chave->SetText(QString());
    // The text contains digits that a filter could have kept. The memo staying empty shows that
    // the paste is refused as a whole.
    QApplication::clipboard()->setText(u("abc1234567890123456789"));
    PressKey(chave, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(chave->Text(), QString());
    tipo->Button(3)->click();
    // Sixty characters, more than the kind allows, so the cut at 40 can be seen.
    QApplication::clipboard()->setText(QString(60, u'A'));
    PressKey(chave, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(chave->Text(), QString(40, u'A'));
    tela_->Hide();

    // Leaving the key.
    const QString cpf = u("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\nFavor verificar.");
    const QString email = u("O padrão do Tipo Chave E-mail está incorreto\nFavor verificar.");
    // Per row: the kind as stored, the key before leaving, the message expected if it is refused
    // and the key expected if it is accepted. A document number passes with 11 or 14 characters
    // and fails with 12, an e-mail fails without its "@", an empty key passes. Accepted keys end
    // in upper case.
    const struct {
        const char* tipo;
        QVariant chave;
        QString recusa;
        QString guardada;
    } saidas[] = {
        {"03", u("12345678901"), {}, u("12345678901")},
        {"03", u("12345678901234"), {}, u("12345678901234")},
        {"03", u("123456789012"), cpf, {}},
        {"03", QVariant(), {}, {}},
        {"02", u("pix@fornecedor.com.br"), {}, u("PIX@FORNECEDOR.COM.BR")},
        {"02", u("pixfornecedor.com.br"), email, {}},
        {"04", u("abc-123"), {}, u("ABC-123")},
    };
    for (const auto& k : saidas) {
        SCOPED_TRACE(k.chave.toString().toStdString());
        f("TIPO_CHAVE")->SetAsString(QLatin1String(k.tipo));
        f("CHAVE_PIX")->SetValue(k.chave);
        if (!k.recusa.isEmpty()) {
            dialogos->ExpectMessage(ui::mtError, k.recusa, ui::mrOk);
            EXPECT_THROW(tela_->DBM_chave_pixExit(chave), EAbort);
            dialogos->Verify();
            // A refused key stays exactly as entered, still in lower case for the e-mail, so that
            // it can be corrected.
            EXPECT_EQ(f("CHAVE_PIX")->AsString(), k.chave.toString());
            continue;
        }
        tela_->DBM_chave_pixExit(chave);
        EXPECT_EQ(f("CHAVE_PIX")->AsString(), k.guardada);
    }

    // A change of kind empties Itaú's key, not Sofisa's.
    f("CHAVE_PIX")->SetAsString(u("ABC"));
    // Both groups are bound to the same record, so the key "ABC" that survives Sofisa's click is
    // the one that Itaú's click then clears.
    c<ui::TDBRadioGroup>(u("ckb_Sofisa_tipo_chave_pix"))->Button(0)->click();
    EXPECT_EQ(f("CHAVE_PIX")->AsString(), u("ABC"));
    c<ui::TDBRadioGroup>(u("cxTipoChave"))->Button(1)->click();
    EXPECT_TRUE(f("CHAVE_PIX")->IsNull());
}

TEST_F(ModalidadeBancosTest, PaymentCodeFieldsAndBanrisulAccountLock)
{
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(237);
    QObject* campo = tela_->Controle(u("dbtCodigoPagamentoBradesco"));
    ASSERT_TRUE(campo);
    f("CODIGO_PARAMETRO_PAG_INSS")->SetAsInteger(2100);
    // Works like the HSBC code field, but through the handler shared by the banks' tax tabs, which
    // is given the field it is called for.
    tela_->CodigoPagamentoExit(campo);
    EXPECT_EQ(f("ID_PARAMETRO_PAGAMENTO_INSS")->AsInteger(), 31);
    EXPECT_EQ(c<ui::TDBText>(u("DBText22"))->Caption(), u("Empresas em Geral CNPJ"));
    f("CODIGO_PARAMETRO_PAG_INSS")->SetAsInteger(9999);
    dialogos->ExpectMessage(ui::mtError, u("Atenção! \rCódigo de Pagamento não localizado!"), ui::mrOk);
    tela_->CodigoPagamentoExit(campo);
    dialogos->Verify();
    // After an unknown code neither the key nor the description of 2100 may remain in the row.
    EXPECT_TRUE(f("ID_PARAMETRO_PAGAMENTO_INSS")->IsNull());
    EXPECT_TRUE(f("DESCRICAO_PARAMETRO_PAG_INSS")->IsNull());
    // Brings the key 31 back, so that the next step can tell "left alone" from "cleared".
    f("CODIGO_PARAMETRO_PAG_INSS")->SetAsInteger(2100);
    tela_->CodigoPagamentoExit(campo);
    f("CODIGO_PARAMETRO_PAG_INSS")->SetAsInteger(0);
    tela_->CodigoPagamentoExit(campo);   // nothing: the previous code's key stays
    EXPECT_EQ(f("ID_PARAMETRO_PAGAMENTO_INSS")->AsInteger(), 31);

    // Banrisul: a key locks the account data, "Dados Bancários" opens it.
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(41);
    auto* tipo = c<ui::TDBRadioGroup>(u("ckb_Banrisul_tipo_chave_pix"));
    // Item 2 is one of the kinds of key. Choosing it makes the account edit read-only and disables
    // the button of the supplier's bank.
    tipo->Button(2)->click();
    EXPECT_TRUE(c<ui::TDBEdit>(u("edtBanrisulContaCorrenteFornecedor"))->ReadOnly());
    EXPECT_FALSE(c<ui::TSpeedButton>(u("btnBanrisulBancoFornecedor"))->Enabled());
    // Item 4 is the choice that works without a key, so account and button are opened again.
    tipo->Button(4)->click();
    EXPECT_FALSE(c<ui::TDBEdit>(u("edtBanrisulContaCorrenteFornecedor"))->ReadOnly());
    EXPECT_TRUE(c<ui::TSpeedButton>(u("btnBanrisulBancoFornecedor"))->Enabled());
    EXPECT_EQ(c<ui::TDBEdit>(u("edtBanrisulAgenciaFornecedor"))->MaxLength(), 5);
}

TEST_F(ModalidadeBancosTest, FgtsOnANewInstructionSetsTheCnpjContributor)
{
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(756);
    f("MODALIDADE_PAGAMENTO")->SetAsString(u("11"));
    auto* fgts = c<ui::TDBCheckBox>(u("CkBPgtoFGTSSicoob"));
    ASSERT_TRUE(fgts);
    // One click writes two columns: the mark itself as 1 and the contributor type "2", which the
    // user has not entered.
    fgts->click();
    EXPECT_EQ(f("PAGAMENTO_FGTS")->AsInteger(), 1);
    EXPECT_EQ(f("TIPO_CONTRIBUINTE")->AsString(), u("2"));
}

TEST_F(ModalidadeBancosTest, OlderBradescoDocGuidedEntryAndDda)
{
    // Set on the screen directly, because the fixture registers bank 237 with another layout and
    // the guided order below belongs to this one.
    tela_->leiaute_pagfor = QStringLiteral("PAGFOR");
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(237);
    auto* tipo = c<ui::TDBRadioGroup>(u("AdrockRadioGroup2"));
    auto* completa = c<ui::TDBRadioGroup>(u("AdrockRadioGroup3"));
    auto* curta = c<ui::TDBRadioGroup>(u("AdrockRadioGroup4"));
    ASSERT_TRUE(tipo && completa && curta);
    // Balance time, then the DOC/TED type, then the purpose, then the account type.
    tela_->AdrockDBDateTimeEdit4Exit(nullptr);
    EXPECT_EQ(f("CAMPO_LIVRE")->AsString(), u("C"));
    // "C" brings up the full list of purposes and hides the short one; "D" further below does the
    // reverse.
    tela_->AdrockRadioGroup2Click(tipo);
    EXPECT_TRUE(completa->Visible());
    EXPECT_FALSE(curta->Visible());
    tela_->AdrockRadioGroup2Exit(tipo);
    EXPECT_EQ(f("FINALIDADE_DOC")->AsString(), u("1"));
    tela_->AdrockRadioGroup3Exit(completa);
    EXPECT_EQ(f("TIPO_CONTA")->AsString(), u("01"));
    // The length decides, not the number: two-character values stay, even "13", while a single
    // character is replaced by "01", so "2" does not become "02".
    for (const auto& [antes, depois] : {std::pair{"02", "02"}, std::pair{"2", "01"}, std::pair{"1", "01"}, std::pair{"13", "13"}}) {
        f("TIPO_CONTA")->SetAsString(QLatin1String(antes));
        tela_->AdrockRadioGroup3Exit(completa);
        EXPECT_EQ(f("TIPO_CONTA")->AsString(), QLatin1String(depois)) << antes;
    }
    // Same ownership: only the short purpose group, whose second item stores 12.
    tipo->Button(1)->click();
    tipo->ExitFocus();
    EXPECT_EQ(f("CAMPO_LIVRE")->AsString(), u("D"));
    EXPECT_TRUE(curta->Visible());
    EXPECT_FALSE(completa->Visible());
    curta->Button(1)->click();
    curta->ExitFocus();
    EXPECT_EQ(f("FINALIDADE_DOC")->AsString(), u("12"));
    // The same exit that supplied "C" at the start must not overwrite the "D" chosen since.
    tela_->AdrockDBDateTimeEdit4Exit(nullptr);   // a chosen type stays
    EXPECT_EQ(f("CAMPO_LIVRE")->AsString(), u("D"));

    // DDA: the barcode's parts only for another bank's title.
    for (const auto& [banco, mostra] : {std::pair{QVariant(341), true}, std::pair{QVariant(237), false}, std::pair{QVariant(), false}}) {
        // Visible for 341, hidden for 237, which is the paying bank itself, and hidden when no
        // bank is given.
        f("CODIGO_BANCO_FORNECEDOR")->SetValue(banco);
        tela_->DBEdit115Exit(nullptr);
        EXPECT_EQ(c<ui::TPanel>(u("Panel14"))->Visible(), mostra) << banco.toInt();
    }
    // The last case of the loop left the supplier's bank empty, so no name may remain from the
    // banks before it.
    EXPECT_EQ(f("BANCO_CREDITO")->IsNull(), true);
    f("CODIGO_BANCO_FORNECEDOR")->SetAsInteger(341);
    tela_->DBEdit115Exit(nullptr);
    EXPECT_EQ(f("BANCO_CREDITO")->AsString(), u("Itaú"));
    f("TIPO_DOCUMENTO")->Clear();
    tela_->cxDBRadioGroup10Exit(nullptr);
    // A missing document type becomes "01" on leaving the group; one already chosen, "04" below,
    // stays.
    EXPECT_EQ(f("TIPO_DOCUMENTO")->AsString(), u("01"));
    f("TIPO_DOCUMENTO")->SetAsString(u("04"));
    tela_->cxDBRadioGroup10Exit(nullptr);
    EXPECT_EQ(f("TIPO_DOCUMENTO")->AsString(), u("04"));

    // The credit field's exit fills the name; the DOC field has none of its own.
    f("CODIGO_BANCO_FORNECEDOR")->SetAsInteger(33);
    tela_->DBEdit19Exit(nullptr);
    EXPECT_EQ(f("BANCO_CREDITO")->AsString(), u("Santander"));
    // OnExit is empty for this edit, so leaving it calls nothing and the name stays as DBEdit19
    // left it.
    EXPECT_FALSE(c<ui::TDBEdit>(u("DBEdit26"))->OnExit);
}

// The view-based banks' pages: each step sets the form of posting and lays the page out as a
// pick of the list does.
TEST_F(ModalidadeBancosTest, ViewBasedPagesLayOutAndPresetEachForm)
{
    // Both fields are written before the screen is told to lay itself out, since the call takes
    // bank and form from the row. Its effects build up from step to step, so the order of the
    // calls below is part of the test.
    auto forma = [&](int banco, const char* codigo) {
        f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(banco);
        f("MODALIDADE_PAGAMENTO")->SetAsString(QLatin1String(codigo));
        tela_->MostraFormaLancamento();
    };
    // The object name identifies the page. A caption would not do, because Safra changes the
    // caption of one page with the form.
    auto ativa = [&](const char* paginas) { return c<ui::TPageControl>(QLatin1String(paginas))->ActivePage()->objectName(); };
    auto visto = [&](const char* nome) { return c<ui::TControl>(QLatin1String(nome))->Visible(); };

    // A new Banrisul PIX transfer: account, key and kind go (this screen has no supplier to
    // take them from) and the chamber is 009.
    f("CODIGO_AGENCIA_FORNECEDOR")->SetAsString(QStringLiteral("1234"));
    // Old values that a new PIX transfer must remove. Without them the checks for empty fields
    // would pass even if nothing were cleared.
    f("CHAVE_PIX")->SetAsString(QStringLiteral("ANTIGA"));
    f("TIPO_CHAVE")->SetAsString(QStringLiteral("02"));
    forma(41, "45");
    EXPECT_EQ(ativa("pgcBanrisulTipoDocumentos"), u("tabBanrisulContaCorrente"));
    EXPECT_TRUE(f("CODIGO_AGENCIA_FORNECEDOR")->IsNull());
    EXPECT_EQ(f("CHAVE_PIX")->AsString(), QString());
    EXPECT_EQ(f("TIPO_CHAVE")->AsString(), QString());
    EXPECT_EQ(f("CODIGO_COMPENSACAO")->AsString(), u("009"));
    EXPECT_TRUE(c<ui::TControl>(u("pnlBanrisulPix"))->Enabled());
    EXPECT_FALSE(e(u("edtBanrisulAgenciaFornecedor"))->ReadOnly());   // no kind, no lock
    EXPECT_EQ(f("INDICATIVO_FORMA_PAGAMENTO")->AsString(), u("01"));
    EXPECT_EQ(f("FINALIDADE_TED")->AsString(), u("5"));

    // Banrisul 41 to 03: both credit forms, so the barcode type stays; the chamber follows the form.
    f("ID_TIPO_CODBAR")->SetAsInteger(8);
    // The form 41 gives the chamber 018 and 03 gives 700. The type 8 set just before has to
    // survive the change between the two.
    forma(41, "41");
    EXPECT_EQ(f("CODIGO_COMPENSACAO")->AsString(), u("018"));
    forma(41, "03");
    EXPECT_EQ(f("ID_TIPO_CODBAR")->AsInteger(), 8);
    EXPECT_EQ(f("CODIGO_COMPENSACAO")->AsString(), u("700"));
    EXPECT_FALSE(c<ui::TControl>(u("rgpBanrisulCamaraCompensacao"))->Enabled());

    // A slip entered on Banrisul, then a tax: the slip's columns, type and display go.
    forma(41, "30");
    EXPECT_EQ(ativa("pgcBanrisulTipoDocumentos"), u("tabBanrisulTT"));
    EXPECT_EQ(f("FINALIDADE_DOC")->AsString(), u("3"));
    // Leaves traces of a slip in three places, the record, the free edit and the label. Only the
    // first is bound to the record, so the other two have to be cleared separately.
    f("CODIGO_BARRA_BOLETO")->SetAsString(QStringLiteral("23790000000000000000000000000000000000000000"));
    c<ui::TEdit>(u("edtBanrisulCodBarraTT"))->SetText(QStringLiteral("2379"));
    c<ui::TLabel>(u("LblBancoFornBanrisul"))->SetCaption(u("Bradesco"));
    forma(41, "17");
    EXPECT_EQ(ativa("pgcBanrisulTipoDocumentos"), u("tabBanrisulTributo"));
    EXPECT_TRUE(f("CODIGO_BARRA_BOLETO")->IsNull());
    EXPECT_TRUE(f("ID_TIPO_CODBAR")->IsNull());
    EXPECT_EQ(c<ui::TEdit>(u("edtBanrisulCodBarraTT"))->Text(), QString());
    EXPECT_EQ(c<ui::TLabel>(u("LblBancoFornBanrisul"))->Caption(), QString());
    // The tax form decides how the period is written. MMAAAA takes 6 characters and DDMMAAAA 8, so
    // the label and the length limit must change together.
    EXPECT_EQ(c<ui::TLabel>(u("LblExercicioBanrisul"))->Caption(), u("Exercício (MMAAAA)"));
    EXPECT_EQ(e(u("edtExercicioBanrisul"))->MaxLength(), 6);
    EXPECT_FALSE(visto("edtBanrisulTributoCodPagamento"));
    EXPECT_FALSE(visto("PnlBanrisulFavorecido"));
    forma(41, "16");
    EXPECT_EQ(c<ui::TLabel>(u("LblExercicioBanrisul"))->Caption(), u("Exercício (DDMMAAAA)"));
    EXPECT_EQ(e(u("edtExercicioBanrisul"))->MaxLength(), 8);
    EXPECT_TRUE(visto("edtBanrisulTributoCodPagamento"));
    EXPECT_TRUE(visto("edtBanrisulTributoNumeroReferencia"));
    EXPECT_FALSE(visto("PnlBanrisulFavorecido"));

    // Bills open in the entry mode chosen on the sub-tab's own group.
    c<ui::TRadioGroup>(u("RdGTipoLayoutTributosBanrisul"))->SetItemIndex(1);
    // Item 1 is line entry, so on opening the sub-tab the barcode is locked and the first block is
    // open.
    forma(41, "11");
    EXPECT_EQ(ativa("pgcBanrisulTipoDocumentos"), u("tabBanrisulContasTributosComCodigoBarras"));
    EXPECT_TRUE(e(u("EdtCodBarraBanrisulCtaTriComCodigoBarra"))->ReadOnly());
    EXPECT_FALSE(e(u("EdtLinDig1BanrisulCtaTriComCodigoBarra"))->ReadOnly());

    // Sofisa 30 to 41: the slip columns and the type go, purpose 20 and TED chamber.
    tela_->V_ModalidadePagamento.clear();
    forma(637, "30");
    f("CODIGO_BARRA_BOLETO")->SetAsString(QStringLiteral("23790000000000000000000000000000000000000000"));
    f("ID_TIPO_CODBAR")->SetAsInteger(8);
    // A value other than the default, to show that the change to 41 replaces the purpose with 20
    // and does not just fill an empty field.
    f("FINALIDADE_DOC")->SetAsString(QStringLiteral("98"));
    forma(637, "41");
    EXPECT_EQ(ativa("pgcSofisaTipoDocumentos"), u("tabSofisaContaCorrente"));
    EXPECT_TRUE(f("CODIGO_BARRA_BOLETO")->IsNull());
    EXPECT_TRUE(f("ID_TIPO_CODBAR")->IsNull());
    EXPECT_EQ(f("FINALIDADE_DOC")->AsString(), u("20"));
    EXPECT_EQ(f("FINALIDADE_TED")->AsString(), u("5"));
    EXPECT_EQ(f("CODIGO_COMPENSACAO")->AsString(), u("018"));
    // The form 47 works from a QR code: its edit is enabled and the key's memo is not.
    forma(637, "47");
    EXPECT_EQ(ativa("pgcSofisaTipoDocumentos"), u("tabSofisaPIX"));
    EXPECT_FALSE(c<ui::TControl>(u("edt_Sofisa_chave_pix"))->Enabled());
    EXPECT_TRUE(c<ui::TControl>(u("edt_sofisa_pix_qrcode"))->Enabled());

    // Safra: a cheque shows no chamber; a DOC chooses and locks it.
    forma(422, "CHQ");
    // Cheque and DOC share one page, which is why its caption is checked in both steps and the
    // chamber's panel is hidden for one and shown for the other.
    EXPECT_EQ(c<ui::TTabSheet>(u("tabSafraContaCorrente"))->Caption(), u("Cheque Administrativo"));
    EXPECT_FALSE(visto("pnlSafraCamaraCompensacao"));
    EXPECT_EQ(f("TIPO_DOCUMENTO")->AsString(), u("OUT"));
    forma(422, "DOC");
    EXPECT_EQ(c<ui::TTabSheet>(u("tabSafraContaCorrente"))->Caption(), u("DOC / TED / Crédito em Conta"));
    EXPECT_TRUE(visto("pnlSafraCamaraCompensacao"));
    // The chamber is selected by the form and then locked, so the user sees it but cannot choose
    // one that does not fit.
    EXPECT_EQ(c<ui::TDBRadioGroup>(u("rgpSafraCamaraCompensacao"))->ItemIndex(), 0);
    EXPECT_FALSE(c<ui::TControl>(u("rgpSafraCamaraCompensacao"))->Enabled());
    forma(422, "COB");
    EXPECT_EQ(ativa("pgcSafraTipoDocumentos"), u("tabSafraTitulo"));
    EXPECT_EQ(c<ui::TTabSheet>(u("tabSafraTitulo"))->Caption(), u("Liquidação de cobrança"));
}

TEST_F(ModalidadeBancosTest, AStoredSicoobDocOpenedForChangeGetsItsChamberAndNothingElse)
{
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(756);
    f("MODALIDADE_PAGAMENTO")->SetAsString(QStringLiteral("03"));
    f("CODIGO_BARRA_BOLETO")->SetAsString(QStringLiteral("23790000000000000000000000000000000000000000"));
    // The value 98 is not what the presets of a new instruction would write, so it reveals whether
    // they ran on the stored row.
    f("FINALIDADE_DOC")->SetAsString(QStringLiteral("98"));
    f("TIPO_PESSOA_FAVORECIDO")->SetAsString(QStringLiteral("J"));
    // Posting and editing again turns the row from an inserted into a stored one. The presets and
    // the clearing seen on new instructions must then stay out.
    q_->Post();
    q_->Edit();
    tela_->MostraFormaLancamento();
    EXPECT_EQ(c<ui::TPageControl>(u("PgCSicoob"))->ActivePage()->objectName(), u("TbSCreditoCCSicoob"));
    // The chamber was empty in the stored row and follows from the form 03, so this one column is
    // filled on opening.
    EXPECT_EQ(f("CODIGO_COMPENSACAO")->AsString(), u("700"));
    EXPECT_EQ(f("CODIGO_BARRA_BOLETO")->AsString().size(), 44);
    EXPECT_EQ(f("FINALIDADE_DOC")->AsString(), u("98"));
    EXPECT_EQ(f("TIPO_PESSOA_FAVORECIDO")->AsString(), u("J"));
    // Laying out a stored row does not record its form as a choice made by the user.
    EXPECT_EQ(tela_->V_ModalidadePagamento, QString());
}

TEST_F(ModalidadeBancosTest, CadastrarBancosOpensTheBankRegister)
{
    QStringList vistos;
    // Notes the name of each form opened and closes it at once, so the four clicks run one after
    // the other.
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        vistos << form.objectName();
        form.Close();
    });
    tela_->SpeedButton7->Click();   // above the tabs
    // Three buttons on different tabs. With the one above the tabs that makes the four openings
    // counted below.
    for (const char* botao : {"SpeedButton21", "SpeedButton36", "SpeedButton5"}) {
        auto* b = c<ui::TSpeedButton>(QLatin1String(botao));
        ASSERT_TRUE(b) << botao;
        b->Click();
    }
    ui::Application().SetModalDriver(nullptr);
    EXPECT_EQ(vistos, QStringList(4, u("F_Banco")));
    // The global pointer must be null again after the form closes, or later code could use a form
    // that is gone.
    EXPECT_EQ(F_Banco, nullptr);
}

// The lookup dialog driven as a user would: the rows it offers (the result column) are kept, and the
// row whose result column holds `escolha` is chosen (null, or a value not offered: cancelled).
struct Pesquisa {
    // Filled anew at each opening of the dialog, so it describes the last search and not all of
    // them together.
    QStringList oferecidos;
    // Set before the search is started, because the dialog is answered while the click is still
    // running.
    QVariant escolha;
    // Whether the dialog was opened in word-search mode, noted for the test to compare.
    bool palavra = false;
    // Creates the dialog the searches use through its global pointer and answers it from the
    // driver. The driver holds this object's address, so the object has to outlive every search.
    void instala()
    {
        ui::Application().CreateForm(F_PesquisaGlobal);
        ui::Application().SetModalDriver([this](ui::TForm& form) {
            ASSERT_EQ(&form, F_PesquisaGlobal);
            db::Query& q = *F_PesquisaGlobal->Query;
            // ResultField counts from 1 and Fields from 0: a result column 1 is Fields(0).
            const QString coluna = q.Fields(F_PesquisaGlobal->ResultField - 1)->FieldName();
            palavra = F_PesquisaGlobal->WordSearch;
            oferecidos.clear();
            for (q.First(); !q.Eof(); q.Next())
                oferecidos << q.FieldByName(coluna)->AsString();
            // Locate does two things: it tells whether the value is offered, and it leaves the
            // cursor on that row, which is the one OK then returns.
            if (escolha.isNull() || !q.Locate(coluna, escolha))
                F_PesquisaGlobal->B_Cancela->Click();
            else
                F_PesquisaGlobal->B_OK->Click();
        });
    }
    ~Pesquisa()
    {
        // The driver is removed before the object goes, since it would otherwise call into a
        // destroyed one. The global pointer is reset so that the next test starts without a
        // dialog.
        ui::Application().SetModalDriver(nullptr);
        F_PesquisaGlobal = nullptr;
    }
};

TEST_F(ModalidadeBancosTest, PaymentCodeSearchesWriteTheChosenCodeAndLeaveTheField)
{
    Pesquisa pesquisa;
    pesquisa.instala();
    const struct {
        int banco;
        const char* campo;
        const char* botao;
        const char* descricao;
        // True for the HSBC field, where F3 searches whatever the state of the button; on the
        // other five the key obeys it.
        bool f3SempreBusca;
    } casos[] = {
        {341, "dbtCodigoPagamentoItau", "psqCodigoPagamentoItau", "lblCodigoPagamentoItau", false},
        {237, "dbtCodigoPagamentoBradesco", "psqCodigoPagamentoBradesco", "DBText22", false},
        {637, "edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento", "ettSofisaTributoCodPagamento", false},
        {41, "edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento", "ettBanrisulTributoCodPagamento", false},
        {756, "Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob", "DBText25", false},
        {399, "DBEdit11", "SpeedButton9", "DBText4", true},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.botao);
        f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(k.banco);
        // The columns are shared by all the banks' tabs, so the 2100 found in the case before
        // would otherwise still be there.
        for (const char* c : {"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS", "DESCRICAO_PARAMETRO_PAG_INSS"})
            f(c)->Clear();
        auto* campo = e(QLatin1String(k.campo));
        auto* botao = c<ui::TSpeedButton>(QLatin1String(k.botao));
        ASSERT_TRUE(campo && botao);
        // A cancelled search changes nothing.
        pesquisa.escolha = QVariant();
        // With no choice set the dialog is cancelled. The rows it offered have been noted all the
        // same, and the single payment code of the fixture is expected among them.
        botao->Click();
        EXPECT_TRUE(pesquisa.palavra);
        EXPECT_EQ(pesquisa.oferecidos, QStringList{u("2100")});
        EXPECT_TRUE(f("CODIGO_PARAMETRO_PAG_INSS")->IsNull());
        // F3 in the field; on the tax sub-tabs only while the button is shown and enabled.
        pesquisa.escolha = 2100;
        int f3 = Qt::Key_F3;
        // F3 is tried with the button hidden, then shown but disabled, then usable. In the HSBC
        // case the first try already brings the code, in the others the last one does.
        botao->SetVisible(false);
        campo->OnKeyDown(campo, f3, {});
        EXPECT_EQ(f("CODIGO_PARAMETRO_PAG_INSS")->IsNull(), !k.f3SempreBusca);
        botao->SetVisible(true);
        botao->SetEnabled(false);
        campo->OnKeyDown(campo, f3, {});
        EXPECT_EQ(f("CODIGO_PARAMETRO_PAG_INSS")->IsNull(), !k.f3SempreBusca);
        botao->SetEnabled(true);
        campo->OnKeyDown(campo, f3, {});
        EXPECT_EQ(f("CODIGO_PARAMETRO_PAG_INSS")->AsInteger(), 2100);
        // The search writes the code, and the key and description follow as if the field had been
        // left by hand.
        EXPECT_EQ(f("ID_PARAMETRO_PAGAMENTO_INSS")->AsInteger(), 31);
        EXPECT_EQ(c<ui::TDBText>(QLatin1String(k.descricao))->Caption(), u("Empresas em Geral CNPJ"));
    }
    EXPECT_EQ(dialogos->ShownTexts(), QStringList());
}

TEST_F(ModalidadeBancosTest, UnibancoGpsSearchesTakeTheCodeOrItsDocumentType)
{
    Pesquisa pesquisa;
    pesquisa.instala();
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(409);
    const struct {
        const char* botao;
        const char* campo;
        QVariant escolha;
        // The column the search writes. Two buttons work on one tab and each fills a different
        // column.
        const char* coluna;
        QString guardado;
    } casos[] = {
        {"psqCodPagGPSUnb", "dbeCodReceitaUnb", u("2100"), "CODIGO_RECEITA_TRIBUTO", u("2100")},
        {"psqTipoDocUnb", "dbeTipoDocUnb", u("7"), "TIPO_DOCUMENTO", u("7")},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.botao);
        auto* botao = c<ui::TSpeedButton>(QLatin1String(k.botao));
        auto* campo = e(QLatin1String(k.campo));
        ASSERT_TRUE(botao && campo);
        EXPECT_EQ(botao->Hint(), u("Pesquisa Banco"));
        pesquisa.escolha = QVariant();
        botao->Click();
        // Unlike the payment-code search, this one is not opened as a word search.
        EXPECT_FALSE(pesquisa.palavra);
        // Looks for the value among the rows instead of comparing the full list, which does not
        // come from the rows this test class inserts.
        EXPECT_TRUE(pesquisa.oferecidos.contains(k.guardado));
        EXPECT_TRUE(f(k.coluna)->IsNull());
        // F3 searches only while the button is shown.
        pesquisa.escolha = k.escolha;
        int f3 = Qt::Key_F3;
        // Hidden first, when F3 must do nothing, then shown. The column was still null after the
        // cancelled search, so the value found at the end comes from the second key press.
        botao->SetVisible(false);
        campo->OnKeyDown(campo, f3, {});
        EXPECT_TRUE(f(k.coluna)->IsNull());
        botao->SetVisible(true);
        campo->OnKeyDown(campo, f3, {});
        EXPECT_EQ(f(k.coluna)->AsString(), k.guardado);
    }
}

TEST_F(ModalidadeBancosTest, PixBlocksOfEveryPage)
{
    const struct {
        const char* tipo;
        const char* chave;
        const char* conta;
        // Whether a change of kind empties the key: yes on the first page, no on the other three.
        bool esvazia;
    } paginas[] = {
        {"cxTipoChave", "memoChave", "rgTipoConta", true},
        {"cxDBRG_tipo_chave_pix", "DBM_chave_pix", "cxDBRG_tipo_conta", false},
        {"ckb_Sofisa_tipo_chave_pix", "edt_Sofisa_chave_pix", "cxDBRadioGroup34", false},
        {"ckb_Banrisul_tipo_chave_pix", "edt_Banrisul_chave_pix", "ckb_Banrisul_tipo_conta_pix", false},
    };
    const struct {
        // The items run from 0 to 3 on each page, and a page ends on item 3. As the pages share
        // the column, going back to item 0 on the next page is again a change of kind.
        int item;
        int maximo;
    } tamanhos[] = {{0, 14}, {1, 77}, {2, 14}, {3, 40}};
    for (const auto& p : paginas) {
        SCOPED_TRACE(p.tipo);
        auto* tipo = c<ui::TDBRadioGroup>(QLatin1String(p.tipo));
        auto* chave = c<ui::TDBMemo>(QLatin1String(p.chave));
        auto* conta = c<ui::TDBRadioGroup>(QLatin1String(p.conta));
        ASSERT_TRUE(tipo && chave && conta);
        for (const auto& k : tamanhos) {
            // Restored before each click, since the first page empties it every time and the check
            // needs a key that could be lost.
            f("CHAVE_PIX")->SetAsString(u("ABC"));
            tipo->Button(k.item)->click();
            tipo->ExitFocus();
            EXPECT_EQ(chave->MaxLength(), k.maximo) << k.item;
            // The stored kind is the item plus one in two digits: item 0 gives "01", item 3 gives
            // "04".
            EXPECT_EQ(f("TIPO_CHAVE")->AsString(), QStringLiteral("0%1").arg(k.item + 1));
            EXPECT_EQ(f("CHAVE_PIX")->IsNull(), p.esvazia);
        }
        // The account kind is stored as its two-digit text.
        EXPECT_EQ(conta->Items(), (QStringList{u("Conta Corrente"), u("Conta Pagamento"), u("Conta Poupança")}));
        // As with the kind of key, item 0 is stored as "01" and item 2 as "03".
        for (int i = 0; i < 3; ++i) {
            conta->Button(i)->click();
            conta->ExitFocus();
            EXPECT_EQ(f("TIPO_CONTA")->AsString(), QStringLiteral("0%1").arg(i + 1));
        }
    }
}

TEST_F(ModalidadeBancosTest, ItauPayerAndDrawerAreTypedInUpperCase)
{
    // The upper case comes from typing, so real key presses are sent and the form has to be shown.
    tela_->Show();
    const struct {
        const char* nome;
        const char* pessoa;
        const char* colunaNome;
        const char* colunaPessoa;
        const char* documento;
        const char* colunaDocumento;
    } blocos[] = {
        {"dbeRazaoPagadorItau", "rgTipoPessoaPagadorItau", "RAZAO_SOCIAL_PAGADOR", "TIPO_PESSOA_PAGADOR", "dbeCnpjPagadorItau", "CNPJ_CPF_PAGADOR"},
        {"dbeRazaoSacadorItau", "rgTipoPessoaSacadorItau", "RAZAO_SOCIAL_SACADOR", "TIPO_PESSOA_SACADOR", "dbeCnpjSacadorItau", "CNPJ_CPF_SACADOR"},
    };
    for (const auto& b : blocos) {
        SCOPED_TRACE(b.nome);
        auto* nome = e(QLatin1String(b.nome));
        auto* pessoa = c<ui::TDBRadioGroup>(QLatin1String(b.pessoa));
        ASSERT_TRUE(nome && pessoa && e(QLatin1String(b.documento)));
        // For the document number only the binding is checked, that it writes to the column of its
        // own party and not to the other one's.
        EXPECT_EQ(e(QLatin1String(b.documento))->DataField(), QLatin1String(b.colunaDocumento));
        // The letters go out in lower case and without a modifier, so the "AB" read back is the
        // edit's own doing.
        for (const QChar ch : u("ab"))
            PressKey(nome, Qt::Key_A + (ch.unicode() - u'a'), Qt::NoModifier, QString(ch));
        // The typed text is read from the record after the edit has been left.
        nome->ExitFocus();
        EXPECT_EQ(f(b.colunaNome)->AsString(), u("AB"));
        pessoa->Button(0)->click();
        pessoa->ExitFocus();
        EXPECT_EQ(f(b.colunaPessoa)->AsString(), u("F"));
        pessoa->Button(1)->click();
        pessoa->ExitFocus();
        EXPECT_EQ(f(b.colunaPessoa)->AsString(), u("J"));
    }
    tela_->Hide();
}

TEST_F(ModalidadeBancosTest, SantanderObservationEditsTheTitleInUpperCase)
{
    db::Query titulo;
    titulo.SetDatabaseName(QStringLiteral("Data_Base"));
    // The condition 1 = 0 returns no rows but still gives the columns, enough to insert a blank
    // title in memory.
    titulo.SQL().SetText(QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR, OBSERVACAO_PAGFOR FROM QUIRA_FIN.TITULO_PAGAR WHERE 1 = 0"));
    // With cached updates the inserted title is not sent to the table, so the missing mandatory
    // columns do not matter here.
    titulo.SetCachedUpdates(true);
    db::DataSource fonte;
    fonte.SetDataSet(&titulo);
    titulo.Open();
    titulo.Insert();
    // A second screen is created because this one also needs the title's data source, given as the
    // last argument; the fixture's own screen was made without it.
    auto* tela = ui::TForm::Create<TF_Titulo_Pagar_Detalhe_Modalidade>(nullptr, ds_, &fonte);
    // The instruction row is still the fixture's, so the screen works on two records at once: the
    // instruction and the title.
    tela->MainTable = q_;
    auto* observacao = dynamic_cast<ui::TDBEdit*>(tela->Controle(u("dbeObservacaoSantander")));
    ASSERT_TRUE(observacao);
    EXPECT_EQ(observacao->parent()->objectName(), u("pnlObservacao"));
    tela->Show();
    for (const QChar ch : u("pix"))
        PressKey(observacao, Qt::Key_A + (ch.unicode() - u'a'), Qt::NoModifier, QString(ch));
    observacao->ExitFocus();
    EXPECT_EQ(titulo.FieldByName(u("OBSERVACAO_PAGFOR"))->AsString(), u("PIX"));
    // The instruction row keeps no observation of its own.
    EXPECT_EQ(q_->FindField(u("OBSERVACAO_PAGFOR")), nullptr);
    tela->Hide();
    // Freed before the test ends, because the title's query and source are local objects and the
    // screen's controls are bound to them.
    tela->Free();
}

} // namespace
} // namespace quira::test
