// The Unibanco remittance run by the job frame on the demo database: batch 681.

#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "module/foundation/CheckDigits.h"
#include "module/payments/RemessaPagamento.h"
#include "module/payments/U_GeraPagamentoEletronicoUnibanco.h"
#include "module/payments/VerificaArquivoRemessa.h"
#include "platform/base/Errors.h"
#include "tests/module/payments/RemessaJobTest.h"
#include "tests/support/TestEnv.h"

#include <QFile>

using namespace quira;
using namespace quira::payments;

namespace {

const QString Cancelado = QStringLiteral("Envio do arquivo cancelado !");
const QString Modalidade = QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET %1 WHERE ID_TITULO_PAGAR_MODALIDADE = %2");
const QString Titulo = QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET %1 WHERE SEQUENCIAL_TITULO_PAGAR = %2");

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

class RemessaUnibancoTest : public test::RemessaJobTest {
protected:
    RemessaUnibancoTest() : RemessaJobTest(681) {}

    void altera(const QStringList& alteracoes)
    {
        for (const QString& sql : alteracoes)
            banco.executa(sql);
        banco.posicionaLote();
    }
    void envia() { GeraPagamentoEletronicoUnibanco(&banco.tela, banco.senha); }

    // Sends the batch, expecting the file; its lines without CR LF.
    QList<QByteArray> enviaEsperandoArquivo()
    {
        const QString arquivo = caminho(QStringLiteral("PG070300.REM"));
        dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" gerado !"), ui::mrOk);
        envia();
        ultimo = le(arquivo);
        QList<QByteArray> linhas = ultimo.split('\n');
        linhas.removeLast();
        for (QByteArray& l : linhas) {
            EXPECT_TRUE(l.endsWith('\r'));
            l.chop(1);
        }
        return linhas;
    }

    ResultadoVerificacao verifica(const QByteArray& arquivo)
    {
        DadosVerificacao dados;
        dados.codigoBanco = 409;
        dados.leiaute = QStringLiteral("UNIBANCO");
        dados.totais.valorGerado = banco.senha->ValorGerado;
        dados.totais.valorPagamento = banco.senha->ValorPagamento;
        dados.totais.qtdeRegistros = banco.senha->QtdeRegistros;
        dados.totais.qtdeRegistrosControle = banco.senha->QtdeRegistrosControle;
        dados.totais.qtdeTitulosGerados = EstadoRemessaAtual().qtdeTitulosGerados;
        return VerificaArquivoRemessa(arquivo, dados);
    }

    // The record of the item of `chave` (its number at 68-82 or 44-68 in kind "1").
    QByteArray registroDo(const QList<QByteArray>& linhas, int chave)
    {
        for (const QByteArray& l : linhas) {
            if (l.startsWith('2') && l.mid(67, 15).toLongLong() == chave)
                return l;
            if (l.startsWith('2') && l.mid(247, 11).toLongLong() == chave)
                return l;
            if (l.startsWith('1') && l.mid(43, 25).toLongLong() == chave)
                return l;
        }
        ADD_FAILURE() << "no record of item " << chave;
        return {};
    }

    QByteArray ultimo;
};

QByteArray campo(const QByteArray& linha, int inicio, int fim)
{
    return linha.mid(inicio - 1, fim - inicio + 1);
}

} // namespace

TEST_F(RemessaUnibancoTest, TheDemoBatchGivesItsFileAndIsMarkedSent)
{
    const QList<QByteArray> linhas = enviaEsperandoArquivo();
    EXPECT_EQ(ultimo, le(test::dataFile(QStringLiteral("payments/unibanco_demo.REM"))));
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("PG070300.REM")});
    EXPECT_EQ(situacao(), QStringLiteral("E"));
    EXPECT_TRUE(relatorios.empty());

    ASSERT_EQ(linhas.size(), 12);
    for (int i = 0; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas[i].size(), 320) << i;
        EXPECT_EQ(campo(linhas[i], 315, 320).toInt(), i + 1);
    }
    EXPECT_EQ(campo(linhas[0], 85, 90), "070325");
    EXPECT_EQ(campo(linhas.back(), 2, 7), "000010");
    EXPECT_EQ(campo(linhas.back(), 21, 26), "000012");
    // The bank's own boleto keeps its barcode's parts.
    const QByteArray outroBanco = registroDo(linhas, 689);
    EXPECT_TRUE(ValidaCodigoBarras(QString::fromLatin1(campo(outroBanco, 125, 168))));

    const ResultadoVerificacao r = verifica(ultimo);
    EXPECT_TRUE(r.aprovado()) << r.mensagens.join(u'|').toStdString();
}

// The control number: the database's result of (favoured party + amount) x operation, cut to 18.
TEST(UnibancoNumeroControle, TakesTheFirst18DigitsOfALongerResult)
{
    EXPECT_EQ(unibanco::NumeroControle(QStringLiteral("165986380000154805")), QStringLiteral("165986380000154805"));
    EXPECT_EQ(unibanco::NumeroControle(QStringLiteral("1400000000000068390")), QStringLiteral("140000000000006839"));
    EXPECT_EQ(unibanco::NumeroControle(QString()), QString(18, u'0'));
    EXPECT_EQ(unibanco::ContaFavorecido(QStringLiteral("12345"), QStringLiteral("1X")), QStringLiteral("0000123451"));
    EXPECT_EQ(unibanco::ContaFavorecido(QStringLiteral("12345"), QStringLiteral("7")), QStringLiteral("0000012345"));
}

TEST_F(RemessaUnibancoTest, ControlNumbersAndAmounts)
{
    // 01 to bank 237, branch 1234, account 12345 with a one-character digit, clearing 7, paying 97.70.
    altera({Modalidade.arg("DIGITO_CONTA_FORNECEDOR = '7', VALOR = 97.70").arg(681),
            QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO SET VALOR = 97.70 WHERE SEQUENCIAL_ITEM_PAGAMENTO = 681"),
            Modalidade.arg("NUMERO_REFERENCIA_TRIBUTO = '20000000000000000', VALOR = 97.70").arg(686),
            Modalidade.arg("CODIGO_COMPENSACAO = NULL").arg(687),
            Modalidade.arg("VALOR = 150.00, VALOR_RECEITA_BRUTA_ACUMULADA = 100000.00").arg(685)});
    const QList<QByteArray> linhas = enviaEsperandoArquivo();
    const QByteArray doc = registroDo(linhas, 681);
    EXPECT_EQ(campo(doc, 41, 50), "0000012345");
    EXPECT_EQ(campo(doc, 314, 314), "7");
    EXPECT_EQ(campo(doc, 55, 67), "0000000009770");
    EXPECT_EQ(campo(doc, 263, 280), "165986380000154805");
    EXPECT_EQ(campo(registroDo(linhas, 686), 263, 280), "140000000000006839");
    EXPECT_EQ(campo(registroDo(linhas, 687), 263, 280), QByteArray(18, '0'));
    const QByteArray simples = registroDo(linhas, 685);
    EXPECT_EQ(campo(simples, 46, 50), "00015");
    EXPECT_EQ(campo(simples, 263, 280), "000000000000105000");
    EXPECT_EQ(campo(simples, 68, 68), "2");
}

// What the bank pays is VALOR_BRUTO; the principal and the amounts beside it add up to it.
TEST_F(RemessaUnibancoTest, ALateTitlePaysItsApprovedValue)
{
    altera({Titulo.arg("DATA_VENCIMENTO = TO_DATE('07/03/2025', 'DD/MM/YYYY'), DATA_VENCIMENTO_ORIGINAL = TO_DATE('07/03/2025', 'DD/MM/YYYY'), "
                       "MULTA = 2.00, MORA_DIARIA = 0.10").arg(687),
            Modalidade.arg("VALOR = 100.00").arg(687),
            QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO SET VALOR = 100.00 WHERE SEQUENCIAL_ITEM_PAGAMENTO = 687")});
    const QList<QByteArray> linhas = enviaEsperandoArquivo();
    const QByteArray gps = registroDo(linhas, 687);
    EXPECT_EQ(campo(gps, 55, 67), "0000000010000");
    EXPECT_EQ(campo(gps, 135, 147), "0000000009770");   // principal
    EXPECT_EQ(campo(gps, 148, 160), "0000000000000");   // deductions
    EXPECT_EQ(campo(gps, 161, 173), "0000000000230");   // additions: fine 2.00 and 3 days of 0.10
    EXPECT_TRUE(verifica(ultimo).aprovado());
}

// A boleto of the bank itself with an abatement and a discount: the document value less the
// deductions plus the additions is what the bank pays.
TEST_F(RemessaUnibancoTest, AnOwnBoletoRecordAddsUpToWhatIsPaid)
{
    altera({Titulo.arg("ABATIMENTO = 10.00, TIPO_DESCONTO = 'P', DESCONTO = 10, DATA_DESCONTO = TO_DATE('15/03/2025', 'DD/MM/YYYY')").arg(688)});
    const QList<QByteArray> linhas = enviaEsperandoArquivo();
    const QByteArray r = registroDo(linhas, 688);
    EXPECT_EQ(campo(r, 90, 102), "0000000353000");    // nominal
    EXPECT_EQ(campo(r, 129, 141), "0000000033000");   // deductions: 10.00 and 10 % of 3200.00
    EXPECT_EQ(campo(r, 142, 154), "0000000320000");   // paid
    EXPECT_EQ(campo(r, 155, 167), "0000000000000");   // additions
    EXPECT_TRUE(verifica(ultimo).aprovado());
}

struct CampoEsperado {
    const char* nome;
    QStringList alteracoes;
    int item;
    int inicio, fim;
    QByteArray esperado;
};

class RemessaUnibancoCampo : public RemessaUnibancoTest, public ::testing::WithParamInterface<CampoEsperado> {};

TEST_P(RemessaUnibancoCampo, IsWrittenWhereTheBankReadsIt)
{
    altera(GetParam().alteracoes);
    const QList<QByteArray> linhas = enviaEsperandoArquivo();
    const QByteArray r = registroDo(linhas, GetParam().item);
    EXPECT_EQ(r.size(), 320);
    EXPECT_EQ(campo(r, GetParam().inicio, GetParam().fim), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RemessaUnibancoCampo,
    ::testing::Values(
        CampoEsperado{"TwoCharacterDigitAccount", {}, 681, 41, 50, "0000123451"},
        CampoEsperado{"TwoCharacterDigitSecond", {}, 681, 314, 314, "X"},
        CampoEsperado{"EmptyBankName", {QStringLiteral("UPDATE QUIRA_FIN.BANCO SET NOME = ' ' WHERE CODIGO_BANCO = 237")}, 681, 197, 216,
                      "AGENCIA             "},
        CampoEsperado{"LongBankNameIsCut", {}, 681, 197, 216, "AGENCIA BANCO BRADES"},
        CampoEsperado{"PostcodeSuffix", {}, 681, 30, 32, "001"},
        CampoEsperado{"PostcodePrefix", {}, 681, 172, 176, "13013"},
        CampoEsperado{"OctAtUnibanco", {}, 683, 237, 241, "77445"},
        CampoEsperado{"OctNumber", {}, 683, 220, 234, "000000020250683"},
        CampoEsperado{"DarfContributorType1", {}, 686, 68, 68, "2"},
        CampoEsperado{"DarfContributorType2", {Modalidade.arg("TIPO_CONTRIBUINTE = '2'").arg(686)}, 686, 68, 68, "1"},
        CampoEsperado{"DarfContributorType3", {Modalidade.arg("TIPO_CONTRIBUINTE = '3'").arg(686)}, 686, 68, 68, "0"},
        CampoEsperado{"DarfDueDate", {}, 686, 240, 247, "20250320"},
        CampoEsperado{"UnibancoPurpose3", {}, 682, 307, 311, "00617"},
        CampoEsperado{"UnibancoPurpose9", {Modalidade.arg("FINALIDADE_DOC = 9").arg(682)}, 682, 307, 311, "     "},
        // The bank's own boleto: its nominal value worked back from what is paid, not the face value.
        CampoEsperado{"OwnBoletoDocumentValue", {Modalidade.arg("VALOR = 3210.00").arg(688)}, 688, 90, 102, "0000000321000"},
        CampoEsperado{"OwnBoletoAmountPaid", {Modalidade.arg("VALOR = 3210.00").arg(688)}, 688, 142, 154, "0000000321000"}),
    [](const ::testing::TestParamInfo<CampoEsperado>& info) { return std::string(info.param.nome); });

// Records written straight from a batch in memory (the control numbers still from the database).
QList<QByteArray> escreveEmMemoria(const std::function<void(LinhaMemoria&)>& preenche)
{
    FonteRemessaMemoria fonte;
    LinhaMemoria& p = fonte.definePagamento();
    p.define("DATA_PAGAMENTO", QDate(2025, 3, 10));
    LinhaMemoria& par = fonte.defineParametro();
    par.define("CODIGO_AGENCIA", "1520");
    par.define("NUMERO_CONTA", "123456");
    par.define("DIGITO_CONTA", "7");
    par.define("RAZAO_SOCIAL_EMPRESA", "Empresa");
    LinhaMemoria& i = fonte.adicionaItem();
    i.define("TIPO", "D");
    i.define("SEQUENCIAL_ITEM_PAGAMENTO", 1);
    i.define("VALOR_BRUTO", 450.00);
    i.define("TIPO_DESCONTO", "V");
    i.define("CODIGO_COMPENSACAO", "7");
    preenche(i);
    SaidaMemoria saida;
    TotaisRemessa totais;
    LeiauteUnibanco().escreve(fonte, saida, totais);
    QList<QByteArray> linhas = saida.conteudo().split('\n');
    linhas.removeLast();
    return linhas;
}

// A credit order to another bank (which the checks refuse) would carry the other code.
TEST_F(RemessaUnibancoTest, ACreditOrderToAnotherBankCarries77500)
{
    const QList<QByteArray> linhas = escreveEmMemoria([](LinhaMemoria& i) {
        i.define("MODALIDADE_PAGAMENTO", "03");
        i.define("CODIGO_BANCO_FORNECEDOR", "237");
    });
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(campo(linhas[1], 237, 241), "77500");
}

// A free field longer than its 25 columns is not cut: the record grows and the checker names it.
TEST_F(RemessaUnibancoTest, ALongFreeFieldMakesALongerRecordTheCheckerRefuses)
{
    const QList<QByteArray> linhas = escreveEmMemoria([](LinhaMemoria& i) {
        i.define("MODALIDADE_PAGAMENTO", "31");
        i.define("CODIGO_BANCO_FORNECEDOR", "237");
        i.define("CAMPO_LIVRE", "01230900000068901234500001");
    });
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[1].size(), 322);   // 321 and the CR
    QByteArray arquivo;
    for (const QByteArray& l : linhas)
        arquivo += l + '\n';
    DadosVerificacao dados;
    dados.codigoBanco = 409;
    const ResultadoVerificacao r = VerificaArquivoRemessa(arquivo, dados);
    EXPECT_TRUE(r.mensagens.join(u'|').contains(QStringLiteral("linha 2 (Tamanho inválido)"))) << r.mensagens.join(u'|').toStdString();
}

struct Recusa {
    const char* nome;
    QStringList alteracoes;
    QStringList linhas;
};

class RemessaUnibancoRecusa : public RemessaUnibancoTest, public ::testing::WithParamInterface<Recusa> {};

TEST_P(RemessaUnibancoRecusa, IsLoggedAndCancelsTheJob)
{
    altera(GetParam().alteracoes);
    dialogos->ExpectMessage(ui::mtInformation, Cancelado, ui::mrOk);
    EXPECT_THROW(envia(), EAbort);
    ASSERT_EQ(relatorios.size(), 1u);
    QStringList linhas;
    for (const LinhaLogRemessa& l : relatorios.front().linhas)
        linhas << QStringLiteral("%1|%2|%3").arg(l.sequencialTitulo).arg(l.codigoFornecedor).arg(l.observacao);
    EXPECT_EQ(linhas, GetParam().linhas);
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
}

INSTANTIATE_TEST_SUITE_P(
    Checks, RemessaUnibancoRecusa,
    ::testing::Values(
        Recusa{"CreditAtAnotherBankWithoutDocOrTed",
               {Modalidade.arg("CODIGO_BANCO_FORNECEDOR = '237', CODIGO_COMPENSACAO = '1'").arg(682)},
               {"682|682|Para esta modalidade Crédito em Conta Corrente do Unibanco o banco do favorecido deve ser 409-Unibanco!",
                "682|682|Para esta modalidade Crédito em Conta Corrente do Unibanco deve ser informado no campo \"Câmaras de "
                "Compensação\" a opção DOC ou TED!"}},
        Recusa{"CreditOrderWithoutNumber", {Titulo.arg("NUMERO_TITULO_BANCO = '.'").arg(683)},
               {"683|683|É necessário informar o N° da OC no campo \"N° titulo banco\" no cadastro de titulos à pagar!"}},
        Recusa{"OwnBoletoWithoutFreeField", {Modalidade.arg("CAMPO_LIVRE = NULL, CODIGO_BARRA_BOLETO = NULL").arg(688)},
               {"688|681|É necessário informar o \"Campo Livre\"(25 posições) na modalidade de pagamento!"}},
        Recusa{"OwnBoletoWithoutRegistration", {Modalidade.arg("CAMPO_LIVRE = '5234567890123456789006881', CODIGO_BARRA_BOLETO = NULL").arg(688)},
               {"688|681|Este boleto deve ser pago com a modalidade \"OCT / Cobrança Especial\" pois é uma cobrança sem registro!"}},
        Recusa{"Modality08", {Modalidade.arg("MODALIDADE_PAGAMENTO = '08'").arg(687)},
               {"687|685|Modalidade de pagamento 08 não é gerada neste leiaute!"}},
        Recusa{"DarfSimplesWithoutRevenue", {Modalidade.arg("VALOR_RECEITA_BRUTA_ACUMULADA = 0").arg(685)},
               {"685|685|É necessário informar a \"Receita Bruta Acumulada\" na modalidade de pagamento!"}},
        Recusa{"EmptyModalityOfATransfer",
               {QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA SET MODALIDADE_PAGAMENTO = ' ' WHERE ID_ITEM_PAGAMENTO_TRANSF = 690")},
               {"0|1|Modalidade de pagamento inválida ou não preenchida!"}},
        Recusa{"NegativePrincipal",
               {Titulo.arg("NUMERO_TITULO = 'NF 77', DESPESAS = 150.00").arg(687), Modalidade.arg("VALOR = 100.00").arg(687),
                QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO SET VALOR = 100.00 WHERE SEQUENCIAL_ITEM_PAGAMENTO = 687")},
               {"687|685|O título NF 77 resulta em valor negativo no arquivo de remessa!"}},
        Recusa{"NegativeOwnBoletoNominal", {Titulo.arg("NUMERO_TITULO = 'NF 78', DESPESAS = 5000.00").arg(688)},
               {"688|681|O título NF 78 resulta em valor negativo no arquivo de remessa!"}}),
    [](const ::testing::TestParamInfo<Recusa>& info) { return std::string(info.param.nome); });

TEST_F(RemessaUnibancoTest, AnEmptyBatchGetsHeaderAndTrailer)
{
    altera({QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 681"),
            QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA WHERE SEQUENCIAL_PAGAMENTO = 681")});
    const QList<QByteArray> linhas = enviaEsperandoArquivo();
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(campo(linhas[1], 1, 26), "9" "000000" "0000000000000" "000002");
    EXPECT_EQ(situacao(), QStringLiteral("E"));
}

// A control number the database cannot compute fails the job with its cause: no file, the batch
// and the account's counter as they were.
TEST_F(RemessaUnibancoTest, AFailedControlNumberFailsTheJob)
{
    altera({Modalidade.arg("CODIGO_COMPENSACAO = 'X'").arg(681)});
    const QVariant contador = banco.valor(
        QStringLiteral("SELECT SEQUENCIAL_PAGA_ELETRONICO FROM QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_CONTA_CORRENTE = 681"));
    EXPECT_ANY_THROW(envia());
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    EXPECT_EQ(banco.valor(QStringLiteral(
                  "SELECT SEQUENCIAL_PAGA_ELETRONICO FROM QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_CONTA_CORRENTE = 681")),
              contador);
}
