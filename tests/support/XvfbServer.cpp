/*
 * Starts Xvfb as a child process and learns its display number through a pipe. start() forks, the
 * child replaces itself with Xvfb, and the parent reads digits up to a newline before it sets the
 * display name. A failed start reaps the child and leaves a reason in problem_; after a successful
 * one the destructor stops the server.
 */
#include "tests/support/XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quira::test {

namespace {
// Limits each wait for a byte, not the whole start.
constexpr int startTimeoutMs = 15000;
}

XvfbServer::~XvfbServer()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waits for the exit so that no zombie process remains.
        waitpid(pid_, nullptr, 0);
    }
}

bool XvfbServer::start()
{
    // Xvfb writes the display number it chose into this pipe once it accepts connections.
    int fds[2];
    if (pipe(fds) != 0) {
        problem_ = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        problem_ = QStringLiteral("fork: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        // The server goes with the test, also when the test dies.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        // The pipe's write end stays open across exec, so Xvfb can be given its number.
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy closed, a child that dies ends the read at once instead of letting it
    // run into the timeout.
    close(fds[1]);
    pid_ = pid;
    std::string number;
    bool complete = false;
    while (!complete) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, startTimeoutMs) <= 0)
            break;
        char c = 0;
        if (read(fds[0], &c, 1) != 1)
            break;
        // "99" and a newline give ":99"; a newline before any digit is skipped.
        if (c == '\n')
            complete = !number.empty();
        else
            number += c;
    }
    close(fds[0]);
    if (!complete) {
        int status = 0;
        // WNOHANG tells a child that has already exited from one still running, which must be
        // stopped first. Status 127 is the child's own _exit after a failed exec.
        const bool exited = waitpid(pid_, &status, WNOHANG) == pid_;
        if (!exited) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        // The child is reaped, so the destructor must not signal that process id again.
        pid_ = -1;
        problem_ = exited && WIFEXITED(status) && WEXITSTATUS(status) == 127 ? QStringLiteral("Xvfb is not installed")
                                                                              : QStringLiteral("Xvfb did not start");
        return false;
    }
    display_ = QStringLiteral(":") + QString::fromStdString(number);
    return true;
}

} // namespace quira::test
