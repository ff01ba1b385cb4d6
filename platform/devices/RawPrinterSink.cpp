#include "platform/devices/RawPrinterSink.h"

#include <QDir>
#include <QFile>
#include <QProcess>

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

RawPrinterSink RawPrinterSink::fromSetting(const QString& setting)
{
    const QString s = setting.trimmed();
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
    if (kind_ == Kind::DeviceFile)
        sendToDevice(bytes);
    else
        sendToQueue(bytes);
}

void RawPrinterSink::sendToDevice(const QByteArray& bytes) const
{
    QFile port(target_);
    if (!port.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw ERawPrinterError(QStringLiteral("Não foi possível abrir a porta da impressora \"%1\": %2").arg(target_, port.errorString()));
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = port.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            throw ERawPrinterError(QStringLiteral("Erro ao enviar dados para a porta da impressora \"%1\": %2").arg(target_, port.errorString()));
        written += n;
    }
    if (!port.flush() || port.error() != QFileDevice::NoError)
        throw ERawPrinterError(QStringLiteral("Erro ao enviar dados para a porta da impressora \"%1\": %2").arg(target_, port.errorString()));
    port.close();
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
