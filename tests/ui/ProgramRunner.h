#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"

namespace omni::test {

// The real program started offscreen in a world of its own: its socket,
// user data, settings and debug log all live in the test's folder, so tests
// never meet each other or the user's own running program.
class ProgramRunner {
public:
    explicit ProgramRunner(const TempDir& dir);
    ~ProgramRunner();

    void Set(const QString& name, const QString& value) { env_.insert(name, value); }
    // Starts the program (or another build of it); false when it could not be started.
    bool Start(const QString& program = OMNI_PROGRAM);
    // Runs a process to its end with the same environment; its exit code, or
    // -1 when it did not end within the time-out.
    int RunToEnd(const QString& program, const QStringList& arguments, int timeoutMs = 30000);
    // Waits until the debug log holds the text `count` times.
    bool WaitForLog(const std::string& text, int count = 1, int timeoutMs = 20000);
    int LogCount(const std::string& text) const;
    std::string Log() const;
    // Waits until the program listens on its socket.
    bool WaitUntilListening(int timeoutMs = 20000);
    void Stop();
    QProcess& Process() { return process_; }
    std::filesystem::path DataFolder() const { return root_ / "data" / "Omnivar512"; }

private:
    std::filesystem::path root_;
    QProcessEnvironment env_;
    QProcess process_;
};

}  // namespace omni::test
