/*
 * Sends one small raw job through the kinds of target a sink can have, a device file, a print
 * queue reached through the lp program and a print file, and checks that the bytes arrive
 * unchanged. Failures must come as ERawPrinterError, with a text that names the target where the
 * test reads it, and must leave no new file behind. Devices are played by FIFOs in a temporary
 * folder, and lp by a shell script that leaves its arguments and input in files which readFile
 * then fetches.
 */
#include "platform/devices/RawPrinterSink.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QStandardPaths>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace quira::devices;

namespace {

// A stand-in for lp: records its arguments and its input, then exits with the given code.
QString fakeLp(const QString& dir, int exitCode, const QString& message = {})
{
    // The first arg call fills %1 and %2 in one pass, and the second fills %3, the lowest marker
    // left. Without a message the %2 line disappears, so nothing goes to the error output. The
    // message sits between single quotes in the script, so it must not contain one.
    const QString path = dir + QStringLiteral("/lp");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1/args\"\n"
                           "cat > \"%1/input\"\n"
                           "%2"
                           "exit %3\n")
                .arg(dir, message.isEmpty() ? QString() : QStringLiteral("echo '%1' >&2\n").arg(message))
                .arg(exitCode)
                .toUtf8());
    // The script must be flushed to disk and made executable before a sink can start it.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A file that cannot be opened reads as empty, so an empty result does not prove that the file
// exists.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The length is given because the job is bytes, not text: 2 + 7 + 2 + 1 = 12. The control bytes
// and the \r\n would show up any conversion on the way.
const QByteArray kJob("\x1B@Linha 1\r\n\x0C", 12);

} // namespace

TEST(RawPrinterSink, AFifoOrCharacterDeviceReceivesTheBytesAsTheyAre)
{
    const QString fifo = quira::test::makeTempDir() + QStringLiteral("/lp0");
    const QByteArray path = QFile::encodeName(fifo);
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    // The spooler's end, open before the job comes.
    const int reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    // Opened without blocking, the reading end is ready at once although nobody writes yet, and
    // with a reader present the sink's own open need not wait for one.
    ASSERT_GE(reader, 0);
    RawPrinterSink::deviceFile(fifo).send(kJob);
    QByteArray received(256, '\0');
    // The 12 bytes fit in the pipe, so send can finish before anything is read. A failed read
    // returns -1 and is taken as zero bytes, which then differs from the job.
    const ssize_t n = ::read(reader, received.data(), size_t(received.size()));
    ::close(reader);
    EXPECT_EQ(received.left(int(std::max<ssize_t>(n, 0))), kJob);
    RawPrinterSink::deviceFile(QStringLiteral("/dev/null")).send(kJob);
}

TEST(RawPrinterSink, AFifoWhoseReaderGoesAwayFailsTheJobAndTheProgramGoesOn)
{
    const QString fifo = quira::test::makeTempDir() + QStringLiteral("/lp0");
    const QByteArray path = QFile::encodeName(fifo);
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    const int reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The spooler takes the first bytes and goes away while the job is still coming.
    std::thread spooler([reader] {
        // The wait ends after 10 seconds even if no data comes, so the join below cannot hang on
        // this thread. Closing the only reading end makes the sink's next write fail; by default
        // that also raises SIGPIPE, which would end the whole test program.
        pollfd p{reader, POLLIN, 0};
        if (::poll(&p, 1, 10000) > 0) {
            char head[64];
            (void)::read(reader, head, sizeof head);
        }
        ::close(reader);
    });
    // Stays false only if send throws. The 4 MiB job cannot fit in the pipe, so send is still
    // writing when the reader leaves.
    bool printed = false;
    try {
        RawPrinterSink::deviceFile(fifo).send(QByteArray(4 << 20, 'x'));   // more than a pipe holds
        printed = true;
    } catch (const ERawPrinterError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao enviar dados para a porta da impressora \"%1\"").arg(fifo)))
            << e.message().toStdString();
    }
    // Needed before the test ends: destroying a thread that was not joined terminates the program.
    spooler.join();
    EXPECT_FALSE(printed);
}

TEST(RawPrinterSink, APathThatIsNoPrinterIsRefusedAndNothingIsCreated)
{
    const QString dir = quira::test::makeTempDir();
    QFile regular(dir + QStringLiteral("/arquivo"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    // A path that does not exist, a regular file and a folder, all refused with the same message.
    // The first would appear on disk if the sink opened its target with permission to create it,
    // and the second would no longer be empty if the job had been written.
    for (const QString& path : {dir + QStringLiteral("/lp0"), dir + QStringLiteral("/arquivo"), dir}) {
        try {
            RawPrinterSink::deviceFile(path).send(kJob);
            FAIL() << "expected an error for " << path.toStdString();
        } catch (const ERawPrinterError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Impressora não encontrada: ") + path);
        }
    }
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/lp0")));
    EXPECT_EQ(readFile(dir + QStringLiteral("/arquivo")), QByteArray());
}

TEST(RawPrinterSink, SettingsNameAQueueOrADeviceAndNothingElse)
{
    EXPECT_EQ(RawPrinterSink::fromSetting(QStringLiteral("lp:Caixa_01")).kind(), RawPrinterSink::Kind::CupsQueue);
    EXPECT_EQ(RawPrinterSink::fromSetting(QStringLiteral("cups:Caixa_01")).target(), QStringLiteral("Caixa_01"));
    EXPECT_EQ(RawPrinterSink::fromSetting(QStringLiteral("/dev/usb/lp0")).kind(), RawPrinterSink::Kind::DeviceFile);
    // Refused are names without a known prefix, an empty queue name, one starting with a dash,
    // which lp would read as an option, and names with a blank, a slash or a number sign.
    for (const char* bad : {"LPT1", "\\LPT1", "lp:", "lp:-o", "lp:fila com espaco", "lp:a/b", "lp:a#b", "lp0"})
        EXPECT_THROW(RawPrinterSink::fromSetting(QString::fromLatin1(bad)), ERawPrinterError) << bad;
}

TEST(RawPrinterSink, QueueJobsGoThroughLpAsAnArgumentVectorInRawMode)
{
    const QString dir = quira::test::makeTempDir();
    // In a shell the semicolon would end the command and $(id) would be run. The recorded
    // arguments must show the name whole, on a line of its own.
    RawPrinterSink sink = RawPrinterSink::cupsQueue(QStringLiteral("Caixa;touch$(id)"));
    sink.setLpProgram(fakeLp(dir, 0));
    sink.send(kJob);
    // The queue name reaches lp as one argument, never through a shell.
    EXPECT_EQ(readFile(dir + QStringLiteral("/args")), QByteArray("-d\nCaixa;touch$(id)\n-o\nraw\n"));
    EXPECT_EQ(readFile(dir + QStringLiteral("/input")), kJob);
}

TEST(RawPrinterSink, FailingLpIsReportedWithItsStatusAndMessage)
{
    const QString dir = quira::test::makeTempDir();
    RawPrinterSink sink = RawPrinterSink::cupsQueue(QStringLiteral("NaoExiste"));
    sink.setLpProgram(fakeLp(dir, 1, QStringLiteral("lp: The printer or class does not exist.")));
    try {
        sink.send(kJob);
        FAIL() << "expected an error";
    } catch (const ERawPrinterError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NaoExiste")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("código 1")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("The printer or class does not exist.")));
    }
    // A program that cannot be started has no status or output to report, yet must raise the same
    // exception type.
    sink.setLpProgram(dir + QStringLiteral("/nao-existe"));
    EXPECT_THROW(sink.send(kJob), ERawPrinterError);
}

TEST(RawPrinterSink, RealLpRefusesAnUnknownQueue)
{
    if (QStandardPaths::findExecutable(QStringLiteral("lp")).isEmpty())
        GTEST_SKIP() << "lp (cups-client) is not installed; the stand-in above covers the failure path";
    RawPrinterSink sink = RawPrinterSink::cupsQueue(QStringLiteral("quira_fila_inexistente_7"));
    // The real program may have to wait for its print server, so the wait is limited to 30
    // seconds.
    sink.setTimeoutMs(30000);
    EXPECT_THROW(sink.send(kJob), ERawPrinterError);
}

TEST(RawPrinterSink, APrintFileTakesEachJobWholeInAFolderThatExists)
{
    const QString dir = quira::test::makeTempDir();
    const QString path = dir + QStringLiteral("/formularios.prn");
    RawPrinterSink sink = RawPrinterSink::fromSetting(QStringLiteral("file:") + path);
    EXPECT_EQ(sink.kind(), RawPrinterSink::Kind::PrintFile);
    // This job has 28 bytes and the next only 12, so both appending and overwriting without
    // truncation would leave extra bytes in the file.
    sink.send(QByteArray("primeiro trabalho mais longo"));
    sink.send(kJob);
    EXPECT_EQ(readFile(path), kJob);
    const QString missing = dir + QStringLiteral("/nao-existe/formularios.prn");
    try {
        // The folder must not be created on the way: the error names the full path, and the folder
        // is still missing afterwards.
        RawPrinterSink::fromSetting(QStringLiteral("file:") + missing).send(kJob);
        FAIL() << "expected an error";
    } catch (const ERawPrinterError& e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/nao-existe")));
    // A print file needs an absolute path; a relative one is refused as soon as the setting is
    // read, before any job.
    EXPECT_THROW(RawPrinterSink::fromSetting(QStringLiteral("file:formularios.prn")), ERawPrinterError);
}
