#include "platform/devices/RawPrinterSink.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quira::devices {

namespace {

// CUPS queue names are printable characters other than space, "/" and "#"; a leading "-" would
// read as an option of lp.
bool validQueueName(const QString& queue)
{
    if (queue.isEmpty() || queue.size() > 127 || queue.startsWith(u'-'))
        return false;
    for (QChar c : queue) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || c == u'/' || c == u'#')
            return false;
    }
    return true;
}

// Writing to a FIFO whose reader went away raises SIGPIPE, which would end the whole program:
// held back on this thread while the job is written, the write fails with EPIPE instead, and a
// SIGPIPE raised meanwhile is taken off before the thread's signal mask is restored.
class SigPipeHeld {
public:
    SigPipeHeld()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        wasPending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        held_ = pthread_sigmask(SIG_BLOCK, &pipe_, &previous_) == 0;
    }
    ~SigPipeHeld()
    {
        if (!held_)
            return;
        const int savedErrno = errno;
        sigset_t pending;
        sigemptyset(&pending);
        if (!wasPending_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        errno = savedErrno;
    }
    SigPipeHeld(const SigPipeHeld&) = delete;
    SigPipeHeld& operator=(const SigPipeHeld&) = delete;

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool wasPending_ = false;
    bool held_ = false;
};

} // namespace

RawPrinterSink RawPrinterSink::deviceFile(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        throw ERawPrinterError(QStringLiteral("A porta da impressora \"%1\" não é um caminho absoluto.").arg(path));
    return RawPrinterSink(Kind::DeviceFile, path);
}

RawPrinterSink RawPrinterSink::cupsQueue(const QString& queue)
{
    if (!validQueueName(queue))
        throw ERawPrinterError(QStringLiteral("Nome de fila de impressão inválido: \"%1\".").arg(queue));
    return RawPrinterSink(Kind::CupsQueue, queue);
}

RawPrinterSink RawPrinterSink::printFile(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        throw ERawPrinterError(QStringLiteral("O arquivo de impressão \"%1\" não é um caminho absoluto.").arg(path));
    return RawPrinterSink(Kind::PrintFile, path);
}

RawPrinterSink RawPrinterSink::fromSetting(const QString& setting)
{
    const QString s = setting.trimmed();
    if (s.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return printFile(s.mid(5));
    for (const QString& prefix : {QStringLiteral("lp:"), QStringLiteral("cups:")}) {
        if (s.startsWith(prefix, Qt::CaseInsensitive))
            return cupsQueue(s.mid(prefix.size()));
    }
    if (QDir::isAbsolutePath(s))
        return deviceFile(s);
    throw ERawPrinterError(
        QStringLiteral("Destino de impressora não reconhecido: \"%1\" (use \"lp:FILA\" ou o caminho da porta).").arg(setting));
}

void RawPrinterSink::send(const QByteArray& bytes) const
{
    switch (kind_) {
    case Kind::DeviceFile: sendToDevice(bytes); break;
    case Kind::CupsQueue: sendToQueue(bytes); break;
    case Kind::PrintFile: sendToFile(bytes); break;
    }
}

void RawPrinterSink::sendToFile(const QByteArray& bytes) const
{
    // Written beside and renamed over the file, so that it never holds part of a job.
    QSaveFile file(target_);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ERawPrinterError(
            QStringLiteral("Não foi possível gravar o arquivo de impressão \"%1\": %2").arg(target_, file.errorString()));
}

void RawPrinterSink::sendToDevice(const QByteArray& bytes) const
{
    // Only a port (a character device) or a FIFO a spooler reads is a printer: a missing path must
    // not become a regular file that takes the job while nothing prints. Opened without creating
    // and checked on the opened file, so that nothing can swap the path in between; a FIFO that
    // no one reads fails at once instead of hanging.
    const QByteArray path = QFile::encodeName(target_);
    const QString notFound = QStringLiteral("Impressora não encontrada: ") + target_;
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)))
        throw ERawPrinterError(notFound);
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            throw ERawPrinterError(notFound);
        throw ERawPrinterError(QStringLiteral("Não foi possível abrir a porta da impressora \"%1\": %2")
                                   .arg(target_, QString::fromLocal8Bit(std::strerror(error))));
    }
    auto fail = [&](const QString& what, int error) {
        ::close(fd);
        return ERawPrinterError(what.arg(target_, QString::fromLocal8Bit(std::strerror(error))));
    };
    if (::fstat(fd, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        ::close(fd);
        throw ERawPrinterError(notFound);
    }
    // Writes wait for the printer from here on.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
        throw fail(QStringLiteral("Não foi possível abrir a porta da impressora \"%1\": %2"), errno);
    const SigPipeHeld sigPipeHeld;
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw fail(QStringLiteral("Erro ao enviar dados para a porta da impressora \"%1\": %2"), n < 0 ? errno : EIO);
        written += n;
    }
    if (::close(fd) != 0 && errno != EINTR)
        throw ERawPrinterError(QStringLiteral("Erro ao enviar dados para a porta da impressora \"%1\": %2")
                                   .arg(target_, QString::fromLocal8Bit(std::strerror(errno))));
}

void RawPrinterSink::sendToQueue(const QByteArray& bytes) const
{
    QProcess lp;
    lp.setProgram(lpProgram_);
    lp.setArguments({QStringLiteral("-d"), target_, QStringLiteral("-o"), QStringLiteral("raw")});
    lp.start();
    if (!lp.waitForStarted(timeoutMs_))
        throw ERawPrinterError(QStringLiteral("Não foi possível executar \"%1\" para imprimir na fila \"%2\": %3")
                                   .arg(lpProgram_, target_, lp.errorString()));
    lp.write(bytes);
    lp.closeWriteChannel();
    if (!lp.waitForFinished(timeoutMs_)) {
        lp.kill();
        lp.waitForFinished(5000);
        throw ERawPrinterError(QStringLiteral("A fila de impressão \"%1\" não respondeu a tempo.").arg(target_));
    }
    const QString err = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
    if (lp.exitStatus() != QProcess::NormalExit)
        throw ERawPrinterError(QStringLiteral("O programa \"%1\" terminou de forma anormal ao imprimir na fila \"%2\".").arg(lpProgram_, target_));
    if (lp.exitCode() != 0)
        throw ERawPrinterError(QStringLiteral("A fila de impressão \"%1\" recusou o trabalho (lp terminou com código %2)%3")
                                   .arg(target_)
                                   .arg(lp.exitCode())
                                   .arg(err.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + err));
}

} // namespace quira::devices
