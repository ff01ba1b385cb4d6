#pragma once
// Raw bytes to a printer: a device file (a parallel or USB port such as /dev/usb/lp0, or a FIFO
// that a spooler reads) or a CUPS queue through "lp -d QUEUE -o raw". A device path that does not
// exist or is neither a character device nor a FIFO is refused with "Impressora não encontrada: "
// and the path; nothing is created there, and a FIFO whose reader goes away in the middle of a job
// fails the job (the program goes on). send() returns only once the destination has taken every
// byte (lp has exited with success); any failure, lp's exit status included, is thrown before the
// caller goes on to record anything as printed. A print file ("file:PATH") stands in for a
// printer where there is none (the demo, a workstation that prints to a file): each job replaces
// the file whole, in a folder that must exist.

#include "platform/base/Errors.h"

#include <QByteArray>
#include <QString>

namespace quira::devices {

class ERawPrinterError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("ERawPrinterError"); }
};

class RawPrinterSink {
public:
    enum class Kind { DeviceFile, CupsQueue, PrintFile };

    static RawPrinterSink deviceFile(const QString& path);
    static RawPrinterSink cupsQueue(const QString& queue);
    static RawPrinterSink printFile(const QString& path);
    // An installation setting: "lp:QUEUE" (or "cups:QUEUE") for a CUPS queue, "file:PATH" for a
    // print file, an absolute path for a device file. Throws ERawPrinterError for anything else.
    static RawPrinterSink fromSetting(const QString& setting);

    Kind kind() const { return kind_; }
    const QString& target() const { return target_; }

    // The lp program (tests put a stand-in here); "lp" from the PATH by default.
    void setLpProgram(const QString& program) { lpProgram_ = program; }
    const QString& lpProgram() const { return lpProgram_; }
    // How long lp may take to accept the job.
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }

    // Throws ERawPrinterError naming the destination and the cause.
    void send(const QByteArray& bytes) const;

private:
    RawPrinterSink(Kind kind, QString target) : kind_(kind), target_(std::move(target)) {}
    void sendToDevice(const QByteArray& bytes) const;
    void sendToQueue(const QByteArray& bytes) const;
    void sendToFile(const QByteArray& bytes) const;

    Kind kind_;
    QString target_;
    QString lpProgram_ = QStringLiteral("lp");
    int timeoutMs_ = 60000;
};

} // namespace quira::devices
