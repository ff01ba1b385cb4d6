// The our-number range warning on the demo's Itaú collection account 81 (a modal driver reads the
// warning and closes it; any other dialog fails the test).

#include "module/boleto/U_EdocImpressaoBoleto.h"

#include "module/receivables/U_MensagemNossoNumero.h"
#include "platform/ui/Forms.h"
#include "tests/module/boleto/EmissaoFixture.h"

using namespace quira;

namespace {

// Starts with "\r" because it is appended straight to each expected text, and the whole caption is
// compared exactly.
const QString kBanco = QStringLiteral("\rEntre em contato com o Banco Itaú Unibanco S.A., para obter uma nova faixa.");

// Drives the form against the demo database and records the caption and account of each warning,
// so a test can check them after the call returns.
class FaixaNossoNumero : public test::EmissaoFixture {
protected:
    void SetUp() override
    {
        form = std::make_unique<TF_eDocImpressaoBoleto>(nullptr);
        // The driver captures this, so it has to be removed before the fixture goes away. The
        // ASSERT leaves only the lambda, before the null pointer could be used.
        ui::Application().SetModalDriver([this](ui::TForm& f) {
            auto* m = dynamic_cast<TF_MensagemNossoNumero*>(&f);
            ASSERT_NE(m, nullptr) << f.objectName().toStdString();
            EXPECT_EQ(m->Caption(), QStringLiteral("Limite da Faixa de Nosso Número atingido ..."));
            mensagens << m->lblMensagem->Caption();
            contas << m->SeqNumeroConta;
            m->B_Sair->Click();
        });
    }
    void TearDown() override
    {
        ui::Application().SetModalDriver({});
        form.reset();
        // Checked after each test, whether or not a warning was shown: the global pointer must not
        // outlive its dialog.
        EXPECT_EQ(F_MensagemNossoNumero, nullptr);
    }

    std::unique_ptr<TF_eDocImpressaoBoleto> form;
    QStringList mensagens;
    QVariantList contas;
};

} // namespace

TEST_F(FaixaNossoNumero, WarnsWhenTheRangeIsEndingOrUsedUp)
{
    // The message shows ultimo + 1. From 999 that is 1000, equal to the limit: the "acabou" text
    // appears but the result is still false. From 1000 it is 1001, past the limit, so the result
    // is true.
    struct Caso {
        const char* tipo;        // the bank's numbering kind
        double ultimo;           // last number issued
        // Kept as text and inserted unquoted, so a row can also pass NULL, for which no warning is
        // expected.
        QString fim;             // SQL literal of the range's end
        int flag;
        bool esgotada;
        QString mensagem;        // "" : no warning
    };
    const Caso casos[] = {
        {"B", 999, QStringLiteral("1000"), 1, false,
         QStringLiteral("A faixa de nosso-número acabou!\rNosso-Número:  Atual  -> 1000 Limite -> 1000") + kBanco},
        {"B", 1000, QStringLiteral("1000"), 1, true,
         QStringLiteral("A faixa de nosso-número acabou!\rNosso-Número:  Atual  -> 1001 Limite -> 1000") + kBanco},
        {"B", 990, QStringLiteral("1000"), 1, false,
         QStringLiteral("A faixa de nosso-número atual está acabando!!\rNosso-Número:  Atual  -> 991 Limite -> 1000") + kBanco},
        {"B", 990, QStringLiteral("1000"), 0, false, {}},
        {"B", 1000, QStringLiteral("NULL"), 1, false, {}},
        {"C", 1000, QStringLiteral("1000"), 1, true,
         QStringLiteral("A faixa de nosso-número da conta corrente 54321-0(Itaú Cobrança) acabou!\r"
                        "Nosso-Número:  Atual  -> 1001 Limite -> 1000") + kBanco},
        {"C", 995, QStringLiteral("1000"), 1, false,
         QStringLiteral("A faixa de nosso-número atual da conta corrente 54321-0(Itaú Cobrança) está acabando!!\r"
                        "Nosso-Número:  Atual  -> 996 Limite -> 1000") + kBanco},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(QString::fromLatin1(c.tipo)).arg(c.ultimo).arg(c.fim).arg(c.flag).toStdString());
        // The driver appends to both lists, so they must be emptied or one case's warning would
        // count in the next.
        mensagens.clear();
        contas.clear();
        // Hides the fixture's database of the same name inside the loop; executa still uses the
        // member.
        const bool banco = QLatin1String(c.tipo) == QLatin1String("B");
        // Kind B takes its number from the bank row, kind C from the account row. The other
        // counter is set to 1, so reading the wrong one would miss the expected warning.
        executa(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = '%1', NUMERO_BOLETO = %2 WHERE CODIGO_BANCO = 341")
                    .arg(QString::fromLatin1(c.tipo))
                    .arg(banco ? c.ultimo : 1));
        // With 10 as the remaining quantity, 991 of 1000 leaves 9 and warns, unless the flag is 0.
        executa(QStringLiteral("UPDATE QUIRA_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = %1, NOSSO_NUMERO_FIM = %2, FLAG_MENSAGEM = %3,"
                               " QUANTIDADE_RESTA_MSG = 10 WHERE SEQUENCIAL_CONTA_CORRENTE = 81")
                    .arg(banco ? 1 : c.ultimo)
                    .arg(c.fim)
                    .arg(c.flag));
        EXPECT_EQ(form->VerificaFaixaNossoNumero(341, 81), c.esgotada);
        // Comparing the whole list also fails if a warning appears twice.
        EXPECT_EQ(mensagens, c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        if (!c.mensagem.isEmpty())
            EXPECT_EQ(contas.value(0).toInt(), 81);
    }
    EXPECT_TRUE(dialogos->Shown().isEmpty());
}

TEST_F(FaixaNossoNumero, AFailureOnlyCostsTheWarning)
{
    // Number and end are both 1000, as in the table row that returns true, so the false results
    // below come from the failures.
    executa(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = 'B', NUMERO_BOLETO = 1000 WHERE CODIGO_BANCO = 341"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.CONTA_CORRENTE SET NOSSO_NUMERO_FIM = 1000 WHERE SEQUENCIAL_CONTA_CORRENTE = 81"));
    EXPECT_FALSE(form->VerificaFaixaNossoNumero(341, 82));   // the account is not the bank's
    banco.dataBase().Detach();
    EXPECT_FALSE(form->VerificaFaixaNossoNumero(341, 81));
    // Reattached for the teardown that follows; the EXPECT above doesn't stop the test, so this
    // line is reached even when it fails.
    banco.dataBase().Attach(&banco.sql());
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_TRUE(dialogos->Shown().isEmpty());
    // Equal first two arguments select the third, otherwise the fourth.
    EXPECT_EQ(IIFVariant(QStringLiteral("B"), QStringLiteral("B"), 1, 2), QVariant(1));
    EXPECT_EQ(IIFVariant(QStringLiteral("C"), QStringLiteral("B"), 1, 2), QVariant(2));
}
