#pragma once

#include <sys/types.h>

#include <string>

namespace omni::test {

// A private virtual X server (Xvfb) for one test program.
//
// Contract: Start() runs Xvfb on the first free display number (the server
// picks it and writes it back), without TCP, and returns true once the
// display is known, or false with Error() saying why (not installed, exited
// at start). Display() is then ":N", what DISPLAY takes. The destructor
// ends the server (SIGTERM, SIGKILL after 5 s) and waits for it.
class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Start();
    const std::string& Display() const { return display_; }
    const std::string& Error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

}  // namespace omni::test
