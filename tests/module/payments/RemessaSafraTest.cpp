// The Banco Safra remittance: its record rules on batches in memory, and the job frame running it
// on the demo database (batch 701).

#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "module/payments/RemessaPagamento.h"
#include "module/payments/U_GeraPagamentoEletronicoSafra.h"
#include "module/payments/VerificaArquivoRemessa.h"
#include "platform/base/Errors.h"
#include "tests/module/payments/RemessaJobTest.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <clocale>

using namespace quira;
using namespace quira::payments;

namespace {

const QString Cancelado = QStringLiteral("Envio do arquivo cancelado !");

// Reads the raw bytes. Without QIODevice::Text no line end is translated, so the CR that the line
// checks look for is kept. EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that
// returns a value; a file that fails to open is reported and read as empty.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

// ---------------------------------------------------------------------------------------------
// Records of batches in memory, the clock at 17/12/2026 10:20:30.

class SafraMemoria : public ::testing::Test {
protected:
    // The fixed clock is shared state outside the fixture, so TearDown has to reset it or later
    // tests would run at this date as well.
    void SetUp() override { Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 20, 30))); }
    void TearDown() override { Clock::reset(); }

    FonteRemessaMemoria fonte;

    // Defines the payment row and the bank's parameter row, but no items; each test adds those
    // with item(). The default payment date is the day the clock is fixed at.
    void lote(const QDate& pagamento = QDate(2026, 12, 17))
    {
        LinhaMemoria& p = fonte.definePagamento();
        p.define("SEQUENCIAL_PAGAMENTO", 9);
        p.define("DATA_PAGAMENTO", pagamento);
        p.define("NUMERO_PAGAMENTO", 7);
        LinhaMemoria& par = fonte.defineParametro();
        par.define("TIPO_INSCRICAO_EMPRESA", "02");
        par.define("CNPJ_EMPRESA", "11.222.333/0001-81");
        par.define("IDENTIFICACAO_EMPRESA", "42270101");
        par.define("CODIGO_AGENCIA", "701");
        par.define("RAZAO_SOCIAL_EMPRESA", "Empresa");
        par.define("CODIGO_BANCO", 422);
        par.define("BANCO", "Banco Safra S.A.");
    }
    // Adds a row with the fields a plain title needs and returns it, so that a test can add fields
    // or redefine one, as with NUMERO_TITULO or TIPO. The tests finish with one row before adding
    // the next. The sequencial serves as both item and title key, so a second row needs its own
    // number. The item's date stays 17/12/2026 even when lote() was given another day.
    LinhaMemoria& item(const char* modalidade, double bruto, int sequencial = 1)
    {
        LinhaMemoria& i = fonte.adicionaItem();
        i.define("TIPO", "D");
        i.define("SEQUENCIAL_ITEM_PAGAMENTO", sequencial);
        i.define("SEQUENCIAL_TITULO_PAGAR", sequencial);
        i.define("NUMERO_TITULO", "NF 1");
        i.define("MODALIDADE_PAGAMENTO", modalidade);
        i.define("VALOR_BRUTO", bruto);
        i.define("TIPO_PESSOA", "F");
        i.define("RAZAO_SOCIAL_FORNECEDOR", "Fornecedor");
        i.define("DATA_PAGAMENTO_SEM_FORMATO", QDate(2026, 12, 17));
        return i;
    }
    // The lines written, without CR LF.
    QStringList escreve(TotaisRemessa* totais = nullptr)
    {
        SaidaMemoria saida;
        TotaisRemessa t;
        LeiauteSafra().escreve(fonte, saida, totais ? *totais : t);
        // Latin-1 gives one character per byte, so character positions equal the file's columns.
        // The CR LF that closes the last line leaves an empty piece at the end of the split, which
        // removeLast takes off; without that closing pair a real line would be lost and the size
        // checks would fail.
        QStringList linhas = QString::fromLatin1(saida.conteudo()).split(QStringLiteral("\r\n"));
        linhas.removeLast();
        return linhas;
    }
    // Runs only the checks, writing nothing, and collects the messages in item order. One layout
    // object serves the whole pass, and the items must be opened before the loop asks for the end.
    // The callback's two numbers are dropped, as these tests look at the text alone.
    QStringList checa()
    {
        fonte.abreItens();
        QStringList log;
        LeiauteSafra leiaute;
        for (; !fonte.fimItens(); fonte.proximoItem())
            leiaute.checaItem(fonte.item(), fonte.pagamento(),
                              [&](const QString& m, double, double) { log << m; });
        return log;
    }
};

// Columns are counted from 1, while mid counts from 0: campo(l, 395, 6) reads mid(394, 6), the
// last six characters of a 400-character line.
QString campo(const QString& linha, int inicio, int tamanho) { return linha.mid(inicio - 1, tamanho); }

TEST_F(SafraMemoria, RecordLayoutsCoverTheirWidth)
{
    // The widths come from the layout definitions themselves, so a field added or resized without
    // adjusting its neighbours shows up here before any record is written.
    for (const LeiauteRegistro* l : {&safra::Header(), &safra::DetalheCredito(), &safra::DetalheCheque(),
                                     &safra::DetalheCobranca(), &safra::Trailer()})
        EXPECT_EQ(l->largura(), 400) << l->nome().toStdString();
}

TEST_F(SafraMemoria, TitleNumberAndOurNumber)
{
    lote();
    item("COB", 10).define("NUMERO_TITULO", "12-3/45678901");
    item("COB", 10, 2).define("NOSSO_NUMERO", "12345678901234567890");
    item("COB", 10, 3).define("NOSSO_NUMERO", "123456789012345");
    const QStringList l = escreve();
    // Header, three items and trailer. The assertion stops the test before the indexes below could
    // run past the list.
    ASSERT_EQ(l.size(), 5);
    // The separators go first, leaving 12345678901; the first eight digits are kept and two blanks
    // fill the field.
    EXPECT_EQ(campo(l[1], 80, 10), QStringLiteral("12345678  "));
    // Only what follows the fifteenth digit is left: 67890 from the twenty-digit number, and
    // nothing from the fifteen-digit one, whose field is then all zeros.
    EXPECT_EQ(campo(l[2], 193, 16), QStringLiteral("0000000000067890"));
    EXPECT_EQ(campo(l[3], 193, 16), QStringLiteral("0000000000000000"));
    for (int i = 0; i < l.size(); ++i) {
        EXPECT_EQ(l[i].size(), 400);
        // The sequence number runs through every line, header and trailer included: index 0
        // carries 000001.
        EXPECT_EQ(campo(l[i], 395, 6), QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
    }
}

// The total in whole cents, whatever the workstation's number format.
TEST_F(SafraMemoria, TrailerTotalIsInCentsOnAnyLocale)
{
    // The default locale belongs to the whole process, so it is kept here and put back at the end.
    // The checks in the loop are EXPECTs, which do not leave the test on failure, so the restoring
    // line is still reached.
    const QLocale antes;
    for (const char* nome : {"C", "en_US", "pt_BR"}) {
        QLocale::setDefault(QLocale(QLatin1String(nome)));
        // A fresh source for each locale; otherwise the items would pile up and the second pass
        // would total 2469.00 instead of 1234.50.
        fonte = FonteRemessaMemoria();
        lote();
        item("TED", 1000.00);
        item("CHQ", 234.50, 2);
        const QStringList l = escreve();
        // 1000.00 + 234.50 = 1234.50, that is 123450 cents, filled with zeros to 15. A decimal
        // comma, as in pt_BR, must not change the digits.
        EXPECT_EQ(campo(l.last(), 125, 15), QStringLiteral("000000000123450")) << nome;
        EXPECT_EQ(campo(l.last(), 365, 15), QStringLiteral("000000000123450")) << nome;
    }
    QLocale::setDefault(antes);
}

TEST_F(SafraMemoria, FormsByModality)
{
    lote(QDate(2026, 12, 10));
    LinhaMemoria& ted = item("TED", 100.00);
    ted.define("CODIGO_BANCO_FORNECEDOR", "341");
    ted.define("CODIGO_ISPB", "60701190");
    item("CHQ", 200.00, 2);
    LinhaMemoria& cob = item("COB", 300.00, 3);
    // Differs from the 300.00 paid on purpose: the face value checked below is worked out from the
    // payment and the fine, and 310.00 does not appear in it.
    cob.define("VALOR_DOCUMENTO", 310.00);
    cob.define("DIAS_ATRASO", 2);
    cob.define("MULTA", 5.00);
    cob.define("CODIGO_BANCO_FORNECEDOR", "237");
    const QStringList l = escreve();
    EXPECT_EQ(campo(l[1], 107, 1), QStringLiteral("1"));
    EXPECT_EQ(campo(l[1], 143, 3), QStringLiteral("341"));
    EXPECT_EQ(campo(l[1], 209, 8), QStringLiteral("60701190"));
    EXPECT_EQ(campo(l[2], 107, 1), QStringLiteral(" "));
    EXPECT_EQ(campo(l[2], 127, 13), QStringLiteral("0000000020000"));
    // A cheque has zeros across 143-165, the stretch where the TED line carries the supplier's
    // bank, even though no bank was defined for this item.
    EXPECT_EQ(campo(l[2], 143, 23), QString(23, QLatin1Char('0')));
    // The boleto: 300.00 paid, 5.00 of fine, so 295.00 of face value.
    EXPECT_EQ(campo(l[3], 127, 13), QStringLiteral("0000000029500"));
    EXPECT_EQ(campo(l[3], 348, 13), QStringLiteral("0000000000500"));
    EXPECT_EQ(campo(l[3], 367, 13), QStringLiteral("0000000030000"));
    EXPECT_EQ(campo(l[4], 249, 15), QStringLiteral("000000000000500"));
}

// 63-76: the party's registration, its digits filled to 14, not the query's 15-character rebuilt form cut.
TEST_F(SafraMemoria, PartyRegistrationIsItsDigits)
{
    struct Caso {
        const char* modalidade;
        const char* cgc;            // the supplier's
        const char* favorecido;     // the favoured party's, or null
        const char* esperado;
    };
    // The first two rows have no favoured party, so the supplier's number is expected; in the last
    // two the favoured party's number takes its place. Both lengths appear in each pair: a CNPJ
    // fills the 14 positions and a CPF gets three zeros in front.
    const std::vector<Caso> casos = {
        {"TED", "34.567.890/0001-30", nullptr, "34567890000130"},
        {"CHQ", "234.567.890-92", nullptr, "00023456789092"},
        {"COB", "34.567.890/0001-30", "45.678.901/0001-75", "45678901000175"},
        {"DOC", "34.567.890/0001-30", "234.567.890-92", "00023456789092"},
    };
    lote();
    int n = 0;
    for (const Caso& c : casos) {
        LinhaMemoria& i = item(c.modalidade, 10.00, ++n);
        const QString cgc = QString::fromLatin1(c.cgc);
        const QString digitos = QString(cgc).remove(QRegularExpression(QStringLiteral("[^0-9]")));
        i.define("CGC_FORNECEDOR", cgc);
        // Rebuilds the query's form: all but the last two digits, zeros on the right up to 13,
        // then those two. 234.567.890-92 becomes 234567890000092, whose first 14 characters would
        // be 23456789000009, not the expected 00023456789092. A CNPJ is spoilt too:
        // 345678900001030 cut to 14 ends in 103 instead of 130.
        i.define("CPF_FORNECEDOR", digitos.left(digitos.size() - 2).leftJustified(13, QLatin1Char('0')) + digitos.right(2));
        if (c.favorecido) {
            const QString fav = QString::fromLatin1(c.favorecido);
            const QString d = QString(fav).remove(QRegularExpression(QStringLiteral("[^0-9]")));
            i.define("RAZAO_SOCIAL_FAVORECIDO", "Favorecido");
            i.define("CNPJ_FAVORECIDO", fav);
            i.define("CPF_FAVORECIDO", d.left(d.size() - 2).leftJustified(13, QLatin1Char('0')) + d.right(2));
        }
    }
    const QStringList l = escreve();
    for (int k = 0; k < int(casos.size()); ++k)
        EXPECT_EQ(campo(l[k + 1], 63, 14), QLatin1String(casos[k].esperado)) << casos[k].modalidade;
}

TEST_F(SafraMemoria, BoletoWithoutDocumentValueHasNoAdditions)
{
    lote(QDate(2026, 12, 10));
    LinhaMemoria& cob = item("COB", 300.00);
    // Zero stands for no document value. The fine of 5.00 is then left out of both the item and
    // the trailer, and the full 300.00 goes as face value, where FormsByModality takes the fine
    // off.
    cob.define("VALOR_DOCUMENTO", 0);
    cob.define("DIAS_ATRASO", 2);
    cob.define("MULTA", 5.00);
    const QStringList l = escreve();
    EXPECT_EQ(campo(l[1], 127, 13), QStringLiteral("0000000030000"));
    EXPECT_EQ(campo(l[1], 348, 13), QStringLiteral("0000000000000"));
    EXPECT_EQ(campo(l[2], 249, 15), QStringLiteral("000000000000000"));
    EXPECT_EQ(campo(l[2], 346, 15), QStringLiteral("000000000000000"));
}

TEST_F(SafraMemoria, ChecksRefuseAnEmptyModalityAndANegativeAmount)
{
    lote(QDate(2026, 12, 10));
    LinhaMemoria& cob = item("COB", 100.00);
    cob.define("NUMERO_TITULO", "NF 79");
    cob.define("VALOR_DOCUMENTO", 100.00);
    // None of the title's own figures is below zero; the refusal concerns an amount the layout
    // works out from them. The payment on 10/12 falls five days before the original due date.
    cob.define("DESCONTO_DIARIO", 1.00);
    cob.define("DATA_VENCIMENTO_ORIGINAL", QDate(2026, 12, 15));
    // A single blank counts as an empty modality, just like a null one. Being second, this item
    // also shows that checking goes on after a refused title.
    item(" ", 10.00, 2).define("TIPO", "T");
    EXPECT_EQ(checa(), (QStringList{QStringLiteral("O título NF 79 resulta em valor negativo no arquivo de remessa!"),
                                    QStringLiteral("Modalidade de pagamento inválida ou não preenchida!")}));
}

// ---------------------------------------------------------------------------------------------
// The job on the demo database.

class RemessaSafraTest : public test::RemessaJobTest {
protected:
    RemessaSafraTest() : RemessaJobTest(701) {}

    // Runs the statements in the order given and positions on the batch once, after the last, so
    // the job starts from the changed rows. Call it before envia().
    void altera(const QStringList& alteracoes)
    {
        for (const QString& sql : alteracoes)
            banco.executa(sql);
        banco.posicionaLote();
    }
    void envia() { GeraPagamentoEletronicoSafra(&banco.tela, banco.senha); }
    // Must come before envia(), since the message box opens while the job is running.
    void esperaGerado()
    {
        dialogos->ExpectMessage(ui::mtInformation,
                                QStringLiteral("Arquivo ") + caminho(QStringLiteral("PG070300.REM")) + QStringLiteral(" gerado !"),
                                ui::mrOk);
    }
    // Gives the checker the file along with the totals the job left behind, some on the password
    // screen and one in the shared remittance state. It therefore makes sense only after envia()
    // in the same test, before anything else changes those values.
    ResultadoVerificacao verifica(const QByteArray& gerado)
    {
        DadosVerificacao dados;
        dados.codigoBanco = 422;
        dados.leiaute = QStringLiteral("CNAB 400");
        dados.totais.valorGerado = banco.senha->ValorGerado;
        dados.totais.valorPagamento = banco.senha->ValorPagamento;
        dados.totais.qtdeRegistros = banco.senha->QtdeRegistros;
        dados.totais.qtdeRegistrosControle = banco.senha->QtdeRegistrosControle;
        dados.totais.qtdeTitulosGerados = EstadoRemessaAtual().qtdeTitulosGerados;
        return VerificaArquivoRemessa(gerado, dados);
    }
};

TEST_F(RemessaSafraTest, TheDemoBatchGivesItsFileAndIsMarkedSent)
{
    esperaGerado();
    envia();
    const QByteArray gerado = le(caminho(QStringLiteral("PG070300.REM")));
    // A byte-for-byte comparison, so it covers every field of the demo batch; the checks further
    // down tell where the line structure went wrong when it fails.
    EXPECT_EQ(gerado, le(test::dataFile(QStringLiteral("payments/safra_demo.REM"))));
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("PG070300.REM")});
    EXPECT_EQ(situacao(), QStringLiteral("E"));
    EXPECT_TRUE(relatorios.empty());

    const QList<QByteArray> linhas = gerado.split('\n');
    ASSERT_EQ(linhas.size(), 10);   // nine lines and the end after the last CR LF
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(linhas[i].endsWith('\r'));
        // 400 columns plus the CR, which stays on the line because the split was made at the LF
        // alone.
        EXPECT_EQ(linhas[i].size(), 401);
        EXPECT_EQ(linhas[i].mid(394, 6), QByteArray::number(i + 1).rightJustified(6, '0'));
    }
    const ResultadoVerificacao r = verifica(gerado);
    // On failure the checker's messages are printed, joined by bars, so the reason can be read
    // from the test's output.
    EXPECT_TRUE(r.aprovado()) << r.mensagens.join(u'|').toStdString();
}

// In the unnamed namespace, like its namesake in the Banco Real tests, so the two types do not
// clash when both are linked into one program.
struct Recusa {
    const char* nome;
    QStringList alteracoes;
    QStringList linhas;
};

class RemessaSafraRecusa : public RemessaSafraTest, public ::testing::WithParamInterface<Recusa> {};

TEST_P(RemessaSafraRecusa, IsLoggedAndCancelsTheJob)
{
    altera(GetParam().alteracoes);
    dialogos->ExpectMessage(ui::mtInformation, Cancelado, ui::mrOk);
    EXPECT_THROW(envia(), EAbort);
    // An assertion, because front() on an empty container is undefined. One report is expected
    // however many rows it holds.
    ASSERT_EQ(relatorios.size(), 1u);
    QStringList linhas;
    // The message is put in last, so a percent sign and digit inside it would not be taken for a
    // marker still to be filled.
    for (const LinhaLogRemessa& l : relatorios.front().linhas)
        linhas << QStringLiteral("%1|%2|%3").arg(l.sequencialTitulo).arg(l.codigoFornecedor).arg(l.observacao);
    EXPECT_EQ(linhas, GetParam().linhas);
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
}

// Each case breaks one thing in an otherwise accepted batch. A transfer has no title, so its row
// starts with 0. The last case makes a title's expenses -20 and expects the title's number in the
// message, while the row carries the title key 706 and the supplier code 705.
INSTANTIATE_TEST_SUITE_P(
    Checks, RemessaSafraRecusa,
    ::testing::Values(
        Recusa{"TransferWithoutModality",
               {QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA SET MODALIDADE_PAGAMENTO = NULL WHERE ID_ITEM_PAGAMENTO_TRANSF = 707")},
               {"0|1|Modalidade de pagamento inválida ou não preenchida!"}},
        Recusa{"InvalidCnpj", {QStringLiteral("UPDATE QUIRA_MAT.FORNECEDOR SET CGC = '34.567.890/0001-31' WHERE CODIGO_FORNECEDOR = 701")},
               {"701|701|CNPJ 34.567.890/0001-31 está inválido!"}},
        Recusa{"NegativeAddition", {QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET DESPESAS = -20 WHERE SEQUENCIAL_TITULO_PAGAR = 706")},
               {"706|705|O título DUP 706-2/3 resulta em valor negativo no arquivo de remessa!"}}),
    [](const ::testing::TestParamInfo<Recusa>& info) { return std::string(info.param.nome); });

TEST_F(RemessaSafraTest, ACnpjIsNotCheckedWithTheSwitchOff)
{
    // The same CNPJ is refused in the InvalidCnpj case, so the switch alone lets it through. Here
    // it is an explicit 0; the Banco Real test covers the null setting.
    altera({QStringLiteral("UPDATE QUIRA_MAT.FORNECEDOR SET CGC = '34.567.890/0001-31' WHERE CODIGO_FORNECEDOR = 701"),
            QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET VALIDAR_CNPJ_CPF = 0")});
    esperaGerado();
    envia();
    EXPECT_TRUE(relatorios.empty());
    EXPECT_EQ(situacao(), QStringLiteral("E"));
}

// Header and trailer alone, which the checker accepts.
TEST_F(RemessaSafraTest, AnEmptyBatchGetsHeaderAndTrailer)
{
    altera({QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 701"),
            QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA WHERE SEQUENCIAL_PAGAMENTO = 701")});
    // The usual success message is expected: this layout treats a batch without items as a valid
    // file, while Banco Real reports a header problem and leaves the batch unsent.
    esperaGerado();
    envia();
    const QByteArray gerado = le(caminho(QStringLiteral("PG070300.REM")));
    const QList<QByteArray> linhas = gerado.split('\n');
    // Two lines and the empty piece after the last CR LF.
    ASSERT_EQ(linhas.size(), 3);
    // The trailer takes number 2, directly after the header, as there is no item between them.
    EXPECT_EQ(linhas[1].mid(394, 6), QByteArray("000002"));
    EXPECT_EQ(situacao(), QStringLiteral("E"));
}

} // namespace
