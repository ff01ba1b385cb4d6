#pragma once
// A pseudo-terminal pair for the serial-port tests: the program opens the slave side
// (/dev/pts/N) as its serial device, the test writes on the master side what a reader would send
// and reads the line settings the program gave the slave.

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>

#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace quira::test {

class PseudoTerminal {
public:
    PseudoTerminal()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        slave_ = QString::fromLocal8Bit(ptsname(master_));
    }
    ~PseudoTerminal()
    {
        if (master_ >= 0)
            ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    QString slavePath() const { return slave_; }
    void write(const QByteArray& bytes) const
    {
        if (::write(master_, bytes.constData(), size_t(bytes.size())) != bytes.size())
            throw std::runtime_error("write to the pseudo-terminal failed");
    }
    // The line settings of the slave side as the program left them.
    termios slaveSettings() const
    {
        termios t{};
        const int fd = ::open(slave_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0 || tcgetattr(fd, &t) != 0)
            throw std::runtime_error("cannot read the slave's settings");
        ::close(fd);
        return t;
    }

private:
    int master_ = -1;
    QString slave_;
};

// Delivers events until `done` holds, waiting for each next event (no fixed pauses); false when
// nothing brought it about within the guard time.
inline bool processEventsUntil(const std::function<bool()>& done, int guardMs = 10000)
{
    QDeadlineTimer guard(guardMs);
    while (!done()) {
        if (guard.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return true;
}

} // namespace quira::test
