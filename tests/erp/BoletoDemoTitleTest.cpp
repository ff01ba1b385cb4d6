/*
 * Reads title descriptions made of NAME=value lines into a TCobTitulo, from text through
 * readDemoTitleText and from files through readDemoTitle. Good input must land in the right
 * fields, and the demo's own descriptions are followed on to a barcode. Malformed lines,
 * unreadable or oversized files and randomly damaged text must raise an Exception that names the
 * line or the file and leave the title unchanged. Each test fills its own titles; the one
 * process-wide setting touched is SIGPIPE handling, which is put back afterwards.
 */
#include "erp/BoletoDemoTitle.h"

#include "platform/base/Errors.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace quira::erp {
namespace {

using boleto::TCobTitulo;

TEST(BoletoDemoTitle, EveryKindOfValueLandsInItsField)
{
    TCobTitulo t;
    // The text mixes both line endings, a comment, an empty line and spaces around a name and its
    // value; none of these may end up in a field.
    readDemoTitleText(QStringLiteral("# a comment\r\n"
                                     "\r\n"
                                     "NossoNumero = 12345678 \r\n"
                                     "DataVencimento=20/12/2026\n"
                                     "DataDesconto=\n"
                                     "ValorDocumento=1.234,50\n"
                                     "ValorMoraJuros=0,33\n"
                                     "AceiteDocumento=adSim\n"
                                     "ImprimeFichaRegistro=tSim\n"
                                     "EspecieDocumento=edFatura\n"
                                     "TipoOcorrencia=toRemessaBaixar\n"
                                     "CobrancaRegistrada=0\n"
                                     "Instrucoes=LINHA 1\n"
                                     "Instrucoes=LINHA = 2\n"
                                     "Cedente.ContaBancaria.Banco.Codigo=41\n"
                                     "Cedente.ContaBancaria.ImprimirDigitoBoleto=1\n"
                                     "Cedente.CodigoCedente=7654321\n"
                                     "Cedente.Cedente7posicoes=1\n"
                                     "Sacado.Nome=joão da silva\n"
                                     "Sacado.TipoInscricao=tiOutro\n"
                                     "Sacado.Endereco.CEP=01310100\n"
                                     "Sacado.Endereco.Estado=SP\n"
                                     "SacadoAvalista.NumeroCPFCGC=11222333000181\n"),
                      QStringLiteral("test"), t);
    EXPECT_EQ(t.NossoNumero, QStringLiteral("12345678"));
    EXPECT_EQ(t.DataVencimento, QDate(2026, 12, 20));
    // A date with nothing after the equals sign is accepted and gives an invalid QDate, the form
    // of "no date".
    EXPECT_FALSE(t.DataDesconto.isValid());
    // The point groups thousands and the comma marks decimals. Currency counts in ten-thousandths,
    // so 1.234,50 is 12345000 raw and 0,33 is 3300.
    EXPECT_EQ(t.ValorDocumento, Currency::fromRaw(12345000));
    EXPECT_EQ(t.ValorMoraJuros, Currency::fromRaw(3300));
    EXPECT_EQ(t.AceiteDocumento, boleto::adSim);
    EXPECT_EQ(t.ImprimeFichaRegistro, boleto::tSim);
    EXPECT_EQ(t.EspecieDocumento, boleto::edFatura);
    EXPECT_EQ(t.TipoOcorrencia, boleto::toRemessaBaixar);
    EXPECT_EQ(t.CobrancaRegistrada, 0);
    // A repeated Instrucoes adds a line instead of replacing the one before. Only the first equals
    // sign splits name from value, so the second line keeps its own.
    EXPECT_EQ(t.Instrucoes, QStringList({QStringLiteral("LINHA 1"), QStringLiteral("LINHA = 2")}));
    // Given as 41, the bank code comes back filled with zeros to three digits.
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), QStringLiteral("041"));
    EXPECT_EQ(t.Cedente.ContaBancaria.ImprimirDigitoBoleto, 1);
    EXPECT_EQ(t.Cedente.CodigoCedente, QStringLiteral("7654321"));
    EXPECT_TRUE(t.Cedente.Cedente7posicoes);
    EXPECT_EQ(t.Sacado.Nome, QStringLiteral("joão da silva"));
    EXPECT_EQ(t.Sacado.TipoInscricao, boleto::tiOutro);
    // Kept as text: as a number the postal code would lose its leading zero.
    EXPECT_EQ(t.Sacado.Endereco.CEP.texto(), QStringLiteral("01310100"));
    EXPECT_EQ(t.Sacado.Endereco.Estado.texto(), QStringLiteral("SP"));
    EXPECT_EQ(t.SacadoAvalista.NumeroCPFCGC, QStringLiteral("11222333000181"));
}

TEST(BoletoDemoTitle, BadLinesAreRefusedByLineAndLeaveTheTitleAsItWas)
{
    struct Caso {
        const char* texto;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"NossoNumero=1\nNossoNumro=2", "t.txt, line 2: unknown name \"NossoNumro\""},
        {"NossoNumero=1\n\nsem igual", "t.txt, line 3: expected NAME=value, found \"sem igual\""},
        {"=5", "t.txt, line 1: expected NAME=value"},
        {"DataVencimento=31/02/2026", "t.txt, line 1: DataVencimento: "},
        {"ValorDocumento=12a", "t.txt, line 1: ValorDocumento: "},
        {"CobrancaRegistrada=um", "t.txt, line 1: CobrancaRegistrada: "},
        {"AceiteDocumento=S", "t.txt, line 1: AceiteDocumento: 'S' is not one of adSim, adNao"},
        {"Sacado.Endereco.CEP=013101000", "t.txt, line 1: Sacado.Endereco.CEP: CEP takes at most 8 characters"},
        {"Cedente.Cedente7posicoes=sim", "t.txt, line 1: Cedente.Cedente7posicoes: 'sim' is neither 0 nor 1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        TCobTitulo t;
        // A value to be kept: the first two cases start with a valid NossoNumero=1, so 99 survives
        // only if no line takes effect when a later one is refused.
        t.NossoNumero = QStringLiteral("99");
        try {
            readDemoTitleText(QString::fromUtf8(c.texto), QStringLiteral("t.txt"), t);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& erro) {
            EXPECT_TRUE(erro.message().startsWith(QString::fromUtf8(c.mensagem))) << erro.message().toStdString();
        }
        EXPECT_EQ(t.NossoNumero, QStringLiteral("99"));
    }
    // A line of 60 000 characters is named by its start, not repeated whole.
    TCobTitulo t;
    try {
        readDemoTitleText(QString(60000, u'x'), QStringLiteral("t.txt"), t);
        ADD_FAILURE() << "accepted";
    } catch (const Exception& erro) {
        EXPECT_TRUE(erro.message().startsWith(QStringLiteral("t.txt, line 1: expected NAME=value, found \"xxx")));
        // The bound lets the message quote the start of the line but not its 60 000 characters.
        EXPECT_LT(erro.message().size(), 200);
    }
}

TEST(BoletoDemoTitle, FilesThatCannotBeReadAreNamed)
{
    const QDir pasta(test::makeTempDir());
    TCobTitulo t;
    const QString ausente = pasta.filePath(QStringLiteral("nao_existe.txt"));
    try {
        readDemoTitle(ausente, t);
        ADD_FAILURE();
    } catch (const Exception& erro) {
        EXPECT_TRUE(erro.message().startsWith(QStringLiteral("Cannot read the title description ") + ausente));
    }
    QFile latin(pasta.filePath(QStringLiteral("latin1.txt")));
    ASSERT_TRUE(latin.open(QIODevice::WriteOnly));
    // The byte E3 is "ã" in Latin-1, but in UTF-8 it must be followed by continuation bytes, and
    // "o" is not one. The file is therefore refused and the name stays empty.
    latin.write("Sacado.Nome=Jo\xe3o\n");
    latin.close();
    EXPECT_THROW(readDemoTitle(latin.fileName(), t), Exception);
    EXPECT_TRUE(t.Sacado.Nome.isEmpty());

    // A pipe has no size to check beforehand: one longer than 64 KiB is refused too, rather than
    // read cut short (its last line, "NossoNumero=12345678", would come in as "NossoNumero=1234").
    const QString pipe = pasta.filePath(QStringLiteral("pipe.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // By default SIGPIPE ends the process; ignored, it leaves the writer with a failed write. The
    // former handler is kept to be put back.
    const auto sinal = std::signal(SIGPIPE, SIG_IGN);   // the reader stops before the writer is done
    // Opening a pipe waits for its other end, so writer and reader need separate threads.
    std::thread escritor([&pipe] {
        QFile saida(pipe);
        if (saida.open(QIODevice::WriteOnly)) {
            // The comment line takes 65521 bytes with its newline and "NossoNumero=" 12 more, so
            // the limit of 65536 falls among the digits. The whole is 65542 bytes, six too many.
            saida.write(QByteArray("#") + QByteArray(65536 - 17, 'x') + QByteArray("\nNossoNumero=12345678\n"));
            saida.close();
        }
    });
    try {
        readDemoTitle(pipe, t);
        ADD_FAILURE() << "read " << t.NossoNumero.toStdString();
    } catch (const Exception& erro) {
        EXPECT_EQ(erro.message(), QStringLiteral("The title description %1 is larger than 64 KiB").arg(pipe));
    }
    // Joined before the signal handler is put back, since the writer may still be writing into the
    // closed pipe.
    escritor.join();
    std::signal(SIGPIPE, sinal);
    EXPECT_TRUE(t.NossoNumero.isEmpty());
}

// The demo's descriptions: each one a title of its bank and layout whose barcode the engine builds.
TEST(BoletoDemoTitle, DemoDescriptionsGiveTitlesWithBarcodes)
{
    struct Caso {
        const char* arquivo;
        const char* banco;
        int registrada;
    };
    for (const Caso& c : {Caso{"341.txt", "341", 1}, Caso{"021.txt", "021", 1}, Caso{"104.txt", "104", 1},
                          Caso{"399.txt", "399", 0}}) {
        SCOPED_TRACE(c.arquivo);
        TCobTitulo t;
        readDemoTitle(test::sourceDir() + QStringLiteral("/database/demo/boleto/") + QLatin1String(c.arquivo), t);
        EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), QLatin1String(c.banco));
        EXPECT_EQ(t.CobrancaRegistrada, c.registrada);
        EXPECT_FALSE(t.Sacado.Nome.isEmpty());
        EXPECT_TRUE(t.DataVencimento.isValid());
        const auto codigo = t.CodigoBarra();
        EXPECT_TRUE(codigo->Codigo.startsWith(QLatin1String(c.banco)));
        // A boleto barcode has 44 digits. The line typed by hand has 47, and its three points and
        // four spaces make 54 characters.
        EXPECT_EQ(codigo->Codigo.size(), 44);
        EXPECT_EQ(codigo->LinhaDigitavel().size(), 54);
    }
}

} // namespace
} // namespace quira::erp

namespace quira::erp {
namespace {

// A description cut and changed at random places is read or refused naming its line, never more.
TEST(BoletoDemoTitle, DamagedDescriptionsAreReadOrRefusedByLine)
{
    QFile arquivo(test::sourceDir() + QStringLiteral("/database/demo/boleto/341.txt"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString original = QString::fromUtf8(arquivo.readAll());
    // A fixed seed repeats the same damage on each run with the same C library, so a failure can
    // be reproduced.
    std::srand(28);
    for (int i = 0; i < 300; ++i) {
        // The + 1 lets the cut fall anywhere from an empty text to the whole one.
        QString texto = original.left(std::rand() % (original.size() + 1));
        // The emptiness check also guards the remainder below, which would otherwise divide by
        // zero.
        for (int j = 0; j < 3 && !texto.isEmpty(); ++j)
            texto[std::rand() % texto.size()] = QChar(u"=\n#x9/,.\xe3 "[std::rand() % 10]);
        TCobTitulo t;
        t.NossoNumero = QStringLiteral("99");
        // Only Exception is caught; anything else thrown by the reader fails the test.
        try {
            readDemoTitleText(texto, QStringLiteral("d.txt"), t);
        } catch (const Exception& erro) {
            EXPECT_TRUE(erro.message().startsWith(QStringLiteral("d.txt, line "))) << erro.message().toStdString();
            // Checked only after a refusal, because a damaged text that is still accepted may well
            // set the number.
            EXPECT_EQ(t.NossoNumero, QStringLiteral("99"));
        }
    }
}

} // namespace
} // namespace quira::erp
