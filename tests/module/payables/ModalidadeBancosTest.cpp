// The bank tabs of the payment-modality screen on an instruction being inserted (the screen over
// an instruction query of its own, without the record screen): utility bills and taxes with
// barcode. On the engine QUIRA_DB_ENGINE names.

#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestDatabase.h"

#include "database/Database.h"
#include "module/payables/InstrucoesPagamento.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace quira::test {
namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

const QString Mod10 = QStringLiteral("82690000000874300022025031512345678901234567");
const QString Mod11 = QStringLiteral("81880000001200000012025032099887766554433221");
const QString Segmento6 = QStringLiteral("86630000000500000019999202503100000000001200");

const char* Fixture = R"SQL(
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (33, 'Santander', 'CNAB 240', 'Gera');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (41, 'Banrisul', 'CNAB 240', 'Gera');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (237, 'Bradesco', 'CNAB 240', 'Gera');
INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (756, 'Sicoob', 'CNAB 240', 'Gera');
)SQL";

class ModalidadeBancosTest : public ui::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        database::registerPackages();
        banco_ = createTestDatabase(TestContent::Schema);
        banco_->session().executeScript(QString::fromUtf8(Fixture));
        base_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base_->Attach(&banco_->session());
        q_ = new db::Query;
        q_->SetDatabaseName(QStringLiteral("Data_Base"));
        q_->SQL().SetText(SqlTituloModalidade());
        q_->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(0);
        q_->SetCachedUpdates(true);
        ds_ = new db::DataSource(q_);
        ds_->SetDataSet(q_);
        q_->Open();
        q_->Insert();
        tela_ = ui::TForm::Create<TF_Titulo_Pagar_Detalhe_Modalidade>(nullptr, ds_, nullptr);
        tela_->MainTable = q_;
        tela_->leiaute_pagfor = QStringLiteral("CNAB 240");
    }
    void TearDown() override
    {
        if (tela_)
            tela_->Free();
        delete q_;
        base_.reset();
        banco_.reset();
        UiTest::TearDown();
    }
    db::Field* f(const char* nome) { return q_->FieldByName(QString::fromLatin1(nome)); }
    template <class T>
    T* c(const QString& nome) { return dynamic_cast<T*>(tela_->Controle(nome)); }
    ui::TDBEdit* e(const QString& nome) { return c<ui::TDBEdit>(nome); }

    ui::TScopedDialogs dialogos;
    std::unique_ptr<TestDatabase> banco_;
    std::unique_ptr<db::Database> base_;
    db::Query* q_ = nullptr;
    db::DataSource* ds_ = nullptr;
    TF_Titulo_Pagar_Detalhe_Modalidade* tela_ = nullptr;
};

// The bills sub-tab's controls of a bank, by the suffix its names share.
struct AbaConta {
    int banco;
    QString codBarra, bloco[4], grupo, vencimento, valor;
};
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
AbaConta banrisul()
{
    return {41, u("EdtCodBarraBanrisulCtaTriComCodigoBarra"),
            {u("EdtLinDig1BanrisulCtaTriComCodigoBarra"), u("edtLinDig2BanrisulCtaTriComCodigoBarra"),
             u("edtLinDig3BanrisulCtaTriComCodigoBarra"), u("edtLinDig4BanrisulCtaTriComCodigoBarra")},
            u("RdGTipoLayoutTributosBanrisul"), u("edtDataVencimentoBanrisulCtaTriComCodigoBarra"), u("edtValorBanrisulCtaTriComCodigoBarra")};
}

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
        f("DATA_VENCIMENTO_BOLETO")->Clear();
        f("VALOR_DOCUMENTO")->Clear();
        e(k.aba.codBarra)->SetText(k.codigo);
        tela_->CodBarraContaTributoExit(e(k.aba.codBarra));
        EXPECT_EQ(f("DATA_VENCIMENTO_BOLETO")->AsDateTime().date(), k.vencimento);
        if (!k.linha.isEmpty()) {
            EXPECT_EQ(f("LINHA_DIGITAVEL_BOLETO")->AsString(), k.linha);
            EXPECT_EQ(f("LINHA_DIGITAVEL_BLOCO4")->AsString(), k.linha.right(12));
            EXPECT_EQ(e(k.aba.bloco[0])->Text(), k.linha.left(12));
        }
        EXPECT_DOUBLE_EQ(f("VALOR")->AsFloat(), k.valor);
        // Only Santander's file carries the document's own amount.
        EXPECT_EQ(f("VALOR_DOCUMENTO")->IsNull(), k.aba.banco != 33);
        EXPECT_TRUE(e(k.aba.vencimento)->ReadOnly());
    }
    EXPECT_EQ(dialogos->ShownTexts(), QStringList());
}

TEST_F(ModalidadeBancosTest, RefusedBarcodeWritesNothing)
{
    const AbaConta b = bradesco();
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(237);
    f("VALOR")->SetAsFloat(10);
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
        EXPECT_THROW(tela_->CodBarraContaTributoExit(e(b.codBarra)), EAbort);
        EXPECT_TRUE(f("LINHA_DIGITAVEL_BOLETO")->IsNull());
        EXPECT_TRUE(f("DATA_VENCIMENTO_BOLETO")->IsNull());
        EXPECT_DOUBLE_EQ(f("VALOR")->AsFloat(), 10.0);
    }
    dialogos->Verify();
    // An empty barcode is left alone.
    e(b.codBarra)->SetText(QString());
    tela_->CodBarraContaTributoExit(e(b.codBarra));
}

TEST_F(ModalidadeBancosTest, BlocksAreCheckedAndTheFourthWritesTheBarcode)
{
    for (const AbaConta& a : {bradesco(), santander()}) {
        SCOPED_TRACE(a.banco);
        f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(a.banco);
        f("VALOR_DOCUMENTO")->Clear();
        f("CODIGO_BARRA_BOLETO")->Clear();
        c<ui::TRadioGroup>(a.grupo)->SetItemIndex(1);
        for (const QString& b : a.bloco)
            e(b)->SetText(QString());
        auto sai = [&](int k, const QString& texto) {
            e(a.bloco[k])->SetText(texto);
            tela_->LinhaDigitavelContaTributoExit(e(a.bloco[k]));
        };
        // A complete block 2 before block 1.
        dialogos->ExpectMessage(ui::mtWarning, u("Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique."),
                                ui::mrOk);
        EXPECT_THROW(sai(1, QStringLiteral("874300022025")), EAbort);
        dialogos->ExpectMessage(ui::mtWarning, u("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique."), ui::mrOk);
        EXPECT_THROW(sai(0, QStringLiteral("82690000000")), EAbort);
        dialogos->ExpectMessage(ui::mtError, u("Atenção! Dígito Verificardo não confere!"), ui::mrOk);
        EXPECT_THROW(sai(0, QStringLiteral("826900000008")), EAbort);
        dialogos->Verify();
        sai(0, QStringLiteral("826900000009"));
        sai(1, QStringLiteral("874300022025"));
        sai(2, QStringLiteral("503151234567"));
        EXPECT_TRUE(f("CODIGO_BARRA_BOLETO")->IsNull());
        sai(3, QStringLiteral("789012345672"));
        EXPECT_EQ(f("CODIGO_BARRA_BOLETO")->AsString(), Mod10);
        EXPECT_DOUBLE_EQ(f("VALOR")->AsFloat(), 87.43);
        EXPECT_EQ(f("VALOR_DOCUMENTO")->IsNull(), a.banco != 33);
        if (a.banco == 33)
            EXPECT_DOUBLE_EQ(f("VALOR_DOCUMENTO")->AsFloat(), 87.43);
        // On barcode entry the blocks' exit does nothing.
        c<ui::TRadioGroup>(a.grupo)->SetItemIndex(0);
        sai(0, QStringLiteral("1"));
    }
    EXPECT_EQ(dialogos->PendingCount(), 0);
}

TEST_F(ModalidadeBancosTest, EntryModeLocksBlocksOrBarcodeAndNeverTheValue)
{
    const AbaConta a = banrisul();
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(41);
    f("CODIGO_BARRA_BOLETO")->SetAsString(Mod10);
    for (const char* modo : {"B", "L"}) {
        SCOPED_TRACE(modo);
        const bool codBarra = QLatin1String(modo) == QLatin1String("B");
        tela_->AlternaEntradaContaTributo(QLatin1String(modo));
        for (const QString& b : a.bloco)
            EXPECT_EQ(e(b)->ReadOnly(), codBarra);
        EXPECT_EQ(e(a.codBarra)->ReadOnly(), !codBarra);
        EXPECT_TRUE(e(a.valor)->ReadOnly());
        EXPECT_TRUE(e(a.vencimento)->ReadOnly());   // the barcode carries its due date
    }
    // The group's items switch the mode; a barcode without a date leaves the due date open.
    f("CODIGO_BARRA_BOLETO")->SetAsString(QStringLiteral("82690000000874300022025134512345678901234567"));
    c<ui::TRadioGroup>(a.grupo)->SetItemIndex(1);
    EXPECT_TRUE(e(a.codBarra)->ReadOnly());
    EXPECT_FALSE(e(a.bloco[0])->ReadOnly());
    EXPECT_FALSE(e(a.vencimento)->ReadOnly());
    c<ui::TRadioGroup>(a.grupo)->SetItemIndex(0);
    EXPECT_FALSE(e(a.codBarra)->ReadOnly());
    // Another bank's tab is left as it was.
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(237);
    tela_->AlternaEntradaContaTributo(QStringLiteral("L"));
    EXPECT_FALSE(e(a.codBarra)->ReadOnly());
}

TEST_F(ModalidadeBancosTest, ClearButtonsEmptyTheirOwnTab)
{
    f("CODIGO_BANCO_MODALIDADE")->SetAsInteger(41);
    e(banrisul().codBarra)->SetText(Mod10);
    tela_->CodBarraContaTributoExit(e(banrisul().codBarra));
    ASSERT_FALSE(f("LINHA_DIGITAVEL_BOLETO")->IsNull());
    c<ui::TSpeedButton>(u("btnBanrisulCodBrrasLimpaLinhaDigitavel"))->Click();
    EXPECT_TRUE(f("LINHA_DIGITAVEL_BOLETO")->IsNull());
    EXPECT_EQ(e(banrisul().bloco[3])->Text(), QString());
    c<ui::TSpeedButton>(u("SpeedButton39"))->Click();
    EXPECT_TRUE(f("CODIGO_BARRA_BOLETO")->IsNull());
    EXPECT_EQ(e(banrisul().codBarra)->Text(), QString());
}

} // namespace
} // namespace quira::test
