#pragma once
// A private X server (Xvfb) for the tests whose screens must run in real modal message loops,
// on a display of their own, started by the test binary itself and stopped when it ends.

#include <QString>
#include <sys/types.h>

namespace quira::test {

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts the server on a free display number; false (with problem() saying why) when Xvfb is
    // missing or does not come up in time.
    bool start();
    // ":N" once started.
    QString display() const { return display_; }
    QString problem() const { return problem_; }

private:
    pid_t pid_ = -1;
    QString display_;
    QString problem_;
};

} // namespace quira::test
