/*
 * Runs the program as a child QProcess whose environment sends its runtime, data, config and
 * debug-log paths into the test's temporary folder, with the offscreen platform and simulation set
 * to "none". A test learns what the program did by polling its debug log file or waiting for its
 * socket file to appear. Start launches a long-running instance that Stop, or the destructor,
 * kills. RunToEnd runs a separate process with the same environment and waits for it to finish.
 */
#include "tests/ui/ProgramRunner.h"

#include <QThread>
#include <chrono>
#include <thread>

namespace omni::test {
namespace {

// Turns a path into a QString via its native string form.
QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

ProgramRunner::ProgramRunner(const TempDir& dir) : root_(dir.Path()) {
    std::filesystem::create_directories(root_ / "runtime");
    // XDG_RUNTIME_DIR is meant to be usable by its owner only (mode 0700), and Qt complains about
    // a runtime folder with other permissions.
    std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all);
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("QT_QPA_PLATFORM", "offscreen");
    env_.insert("XDG_RUNTIME_DIR", Q(root_ / "runtime"));
    env_.insert("XDG_DATA_HOME", Q(root_ / "data"));
    env_.insert("XDG_CONFIG_HOME", Q(root_ / "config"));
    env_.insert("OMNIVAR512_DEBUG_LOG", Q(root_ / "debug.log"));
    env_.insert("OMNIVAR512_SIMULATE", "none");
    // These two are removed so any value in the test's own environment cannot reach the child.
    env_.remove("OMNIVAR512_SIM_SCRIPT");
    env_.remove("OMNIVAR512_SCREENSHOT");
}

ProgramRunner::~ProgramRunner() {
    Stop();
}

bool ProgramRunner::Start(const QString& program) {
    process_.setProcessEnvironment(env_);
    // The child's stderr goes straight to the test's output, while stdout stays with the QProcess.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program, {});
    return process_.waitForStarted(10000);
}

int ProgramRunner::RunToEnd(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess other;
    other.setProcessEnvironment(env_);
    other.start(program, arguments);
    // On a time-out the process is killed and waited for before -1 is returned; a crash gives -2.
    if (!other.waitForFinished(timeoutMs)) {
        other.kill();
        other.waitForFinished();
        return -1;
    }
    return other.exitStatus() == QProcess::NormalExit ? other.exitCode() : -2;
}

std::string ProgramRunner::Log() const {
    return ReadFileBytes(root_ / "debug.log");
}

int ProgramRunner::LogCount(const std::string& text) const {
    const std::string log = Log();
    int n = 0;
    // Each search starts one past the last hit, so overlapping hits count: "aa" in "aaa" counts 2.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

bool ProgramRunner::WaitForLog(const std::string& text, int count, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (LogCount(text) >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last check after the deadline, so a match written during the final sleep still counts.
    return LogCount(text) >= count;
}

bool ProgramRunner::WaitUntilListening(int timeoutMs) {
    const auto socket = root_ / "runtime" / "Omnivar512.sock";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // Only the socket file's existence is checked; no connection is made.
        if (std::filesystem::exists(socket)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void ProgramRunner::Stop() {
    // Returns at once when nothing is running, so calling Stop and then the destructor is
    // harmless.
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
}

}  // namespace omni::test
