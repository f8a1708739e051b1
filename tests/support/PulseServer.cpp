/*
 * Runs a private PulseAudio daemon as a child process and drives it with the pactl and pacat
 * command-line clients. Every child goes through Spawn with an explicit environment from
 * ClientEnvironment, so clients see only this server's socket and folder. Standard input comes
 * from a file or /dev/null, standard output goes to a pipe or a log, and standard error always
 * goes to a log. Failures are written to error_ rather than thrown. pid_ is the one record of the
 * server: Start sets it, and Stop, Kill, IsRunning and WaitForSocket reset it to -1 once the
 * process is reaped.
 */
#include "tests/support/PulseServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace omni::test {
namespace {

// Waits for a child to end; true (with its status) when it did in time.
bool WaitChild(pid_t pid, int timeoutMs, int* status) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const pid_t r = ::waitpid(pid, status, WNOHANG);
        // ECHILD means the child was already reaped, which also counts as ended; *status is then
        // left unchanged.
        if (r == pid || (r < 0 && errno == ECHILD)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Takes at most about 10 s: up to 5 s after SIGTERM, then up to 5 s more after SIGKILL. The result
// of the second wait is not checked.
void EndChild(pid_t pid, int* status) {
    ::kill(pid, SIGTERM);
    if (!WaitChild(pid, 5000, status)) {
        ::kill(pid, SIGKILL);
        WaitChild(pid, 5000, status);
    }
}

// Keeps the last n characters behind a "..." prefix. For example, a 2000-byte log with n 1500
// gives "..." followed by bytes 500 to 1999. Text of n characters or fewer comes back whole.
std::string Tail(const std::string& text, size_t n) {
    return text.size() <= n ? text : "..." + text.substr(text.size() - n);
}

// Puts spaces only between words: {"pactl", "list"} gives "pactl list", and an empty vector gives
// "".
std::string Join(const std::vector<std::string>& words) {
    std::string line;
    for (const auto& w : words) line += (line.empty() ? "" : " ") + w;
    return line;
}

}  // namespace

// dir_ is initialised from temp_, which works because temp_ is declared before dir_ and is
// therefore already built.
PulseServer::PulseServer(std::vector<std::string> startupModules)
    : startupModules_(std::move(startupModules)), dir_(temp_.Path()) {
    std::filesystem::create_directories(dir_ / "home" / ".config");
    std::filesystem::create_directories(dir_ / "runtime");
    // Limits the runtime folder to its owner, mode 0700.
    std::filesystem::permissions(dir_ / "runtime", std::filesystem::perms::owner_all);
    // Turns autospawn off, so a client that cannot reach this server fails instead of starting a
    // daemon of its own.
    std::ofstream(dir_ / "client.conf") << "autospawn = no\n";
}

PulseServer::~PulseServer() {
    Stop();
}

// PATH falls back to /usr/bin:/bin when it is unset. HOME and the XDG folders point into dir_, so
// no user configuration is read.
std::vector<std::string> PulseServer::ClientEnvironment() const {
    const char* path = std::getenv("PATH");
    return {
        "PATH=" + std::string(path ? path : "/usr/bin:/bin"),
        "HOME=" + (dir_ / "home").string(),
        "XDG_CONFIG_HOME=" + (dir_ / "home" / ".config").string(),
        "XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
        "PULSE_CLIENTCONFIG=" + (dir_ / "client.conf").string(),
        "PULSE_SERVER=" + Address(),
        "LC_ALL=C",
    };
}

// The argv and envp arrays point into the caller's strings, which stay alive until posix_spawnp
// returns. An empty `in` gives /dev/null as stdin. When outFd >= 0, stdout is a copy of it;
// otherwise stdout shares the log with stderr, both appending. Returns the pid, or -1 with error_
// set.
pid_t PulseServer::Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::filesystem::path& in, int outFd,
                         const std::filesystem::path& log) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.empty() ? "/dev/null" : in.c_str(), O_RDONLY,
                                     0);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
    }
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    pid_t pid = -1;
    // posix_spawnp reports failure through its return value, an error number, rather than through
    // errno.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error_ = "cannot run " + argv[0] + ": " + std::strerror(rc) +
                 (rc == ENOENT ? " (scripts/deps test installs pulseaudio and pulseaudio-utils)"
                               : "");
        return -1;
    }
    return pid;
}

// Takes only the last 1500 bytes of server.log, so messages that embed it stay bounded.
std::string PulseServer::ServerLog() const {
    return Tail(ReadFileBytes(dir_ / "server.log"), 1500);
}

// Returns true at once while pid_ is set, without restarting. --daemonize=no keeps the server in
// the foreground, so pid_ is the server itself and waitpid can reap it.
bool PulseServer::Start() {
    if (pid_ > 0) return true;
    error_.clear();
    std::vector<std::string> argv = {
        "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
        "--system=no", "--realtime=no", "--high-priority=no", "--log-target=stderr",
        "--log-level=error"};
    for (const auto& module : startupModules_) argv.push_back("--load=" + module);
    // Loaded last: once a client can connect, the other modules are in place.
    argv.push_back("--load=module-native-protocol-unix auth-anonymous=1 socket=" +
                   SocketPath().string());

    std::vector<std::string> env = ClientEnvironment();
    // The server gets no PULSE_SERVER. Instead it gets its own runtime and state paths inside
    // dir_, and D-Bus is disabled.
    std::erase_if(env, [](const std::string& e) { return e.starts_with("PULSE_SERVER="); });
    env.push_back("PULSE_RUNTIME_PATH=" + (dir_ / "runtime" / "pulse").string());
    env.push_back("PULSE_STATE_PATH=" + (dir_ / "state").string());
    env.push_back("DBUS_SESSION_BUS_ADDRESS=disabled:");
    // Removes a socket file left by an earlier run before the new server creates its own.
    std::filesystem::remove(SocketPath());
    pid_ = Spawn(argv, env, {}, -1, dir_ / "server.log");
    if (pid_ < 0) return false;
    if (WaitForSocket()) return true;
    int status = 0;
    EndChild(pid_, &status);
    pid_ = -1;
    return false;
}

// Polls every 10 ms for up to 10 s. Each round first checks whether the server has exited, which
// fails at once with its status and the tail of its log, then tries a fresh connect. A connect can
// succeed only after the native protocol module has loaded, and that module is loaded after every
// startup module.
bool PulseServer::WaitForSocket() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy leaves room for the final zero, and address was zero-filled, so an overlong path is
    // cut short rather than left unterminated.
    std::strncpy(address.sun_path, SocketPath().c_str(), sizeof address.sun_path - 1);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "the private pulseaudio server exited at start (status " +
                     std::to_string(status) + "): " + ServerLog();
            return false;
        }
        // Each try opens a new socket and closes it whether or not connect succeeded.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (up) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    error_ = "the private pulseaudio server did not open its socket within 10 s: " + ServerLog();
    return false;
}

void PulseServer::Stop() {
    // Returns early when no server is known, so calling Stop twice, or from the destructor after
    // Stop or Kill, does nothing.
    if (pid_ <= 0) return;
    int status = 0;
    EndChild(pid_, &status);
    pid_ = -1;
}

// Sends SIGKILL at once with no SIGTERM grace period, as a crash would, then waits up to 5 s for
// the process to be reaped.
void PulseServer::Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    WaitChild(pid_, 5000, &status);
    pid_ = -1;
}

// Reaps a server that has exited, so once this returns false pid_ is -1 and Stop does nothing.
bool PulseServer::IsRunning() {
    int status = 0;
    if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
    return pid_ > 0;
}

// Keeps every line of `pactl list short modules` that holds text anywhere in it. A failed pactl
// gives an empty list, which only error_ tells apart from no match.
std::vector<std::string> PulseServer::ModulesWith(const std::string& text) {
    std::vector<std::string> found;
    std::stringstream in(Pactl({"list", "short", "modules"}).value_or(""));
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

// pactl runs with this server's address and client environment. Its stdout comes through the pipe,
// and its stderr goes to client.log, whose tail goes into error_ on failure. The pipe is
// O_CLOEXEC, so only the copy duplicated onto stdout reaches the child. The parent closes its
// write end right away, so read sees end of file once pactl exits.
std::optional<std::string> PulseServer::Pactl(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"pactl", "--server=" + Address()};
    argv.insert(argv.end(), args.begin(), args.end());
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error_ = "pipe: " + std::string(std::strerror(errno));
        return std::nullopt;
    }
    const pid_t pid = Spawn(argv, ClientEnvironment(), {}, pipeFds[1], dir_ / "client.log");
    ::close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while (pid > 0 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
    ::close(pipeFds[0]);
    if (pid < 0) return std::nullopt;
    int status = 0;
    WaitChild(pid, 10000, &status);
    // An exit by signal and a nonzero exit code both count as failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error_ = Join(argv) + " failed: " + Tail(ReadFileBytes(dir_ / "client.log"), 500);
        return std::nullopt;
    }
    return out;
}

// The arguments string is split on whitespace into separate pactl words. pactl prints the new
// module's index, and stoi reads the leading number, so "23\n" gives 23.
int PulseServer::LoadModule(const std::string& name, const std::string& arguments) {
    std::vector<std::string> args = {"load-module", name};
    std::istringstream words(arguments);
    for (std::string w; words >> w;) args.push_back(w);
    const auto out = Pactl(args);
    if (!out) return -1;
    try {
        return std::stoi(*out);
    } catch (const std::exception&) {
        error_ = "pactl load-module gave no index: " + *out;
        return -1;
    }
}

bool PulseServer::UnloadModule(int index) {
    return Pactl({"unload-module", std::to_string(index)}).has_value();
}

bool PulseServer::SetDefaultSink(const std::string& sink) {
    return Pactl({"set-default-sink", sink}).has_value();
}

// Trims trailing newlines and spaces from pactl's output. Returns an empty string when pactl
// failed.
std::string PulseServer::DefaultSink() {
    auto out = Pactl({"get-default-sink"});
    if (!out) return {};
    while (!out->empty() && (out->back() == '\n' || out->back() == ' ')) out->pop_back();
    return *out;
}

// Writes the samples to a numbered raw file in dir_ (play-0.raw, play-1.raw and so on), so several
// players never share a file. pacat then reads that file as its stdin. The Player owns the file
// and removes it when it is destroyed.
std::unique_ptr<PulseServer::Player> PulseServer::Play(const std::string& sink,
                                                       const std::vector<int16_t>& samples,
                                                       int rate, int channels) {
    const auto file = dir_ / ("play-" + std::to_string(players_++) + ".raw");
    {
        std::ofstream out(file, std::ios::binary);
        // pacat takes raw little-endian samples.
        for (int16_t s : samples) {
            // Casting to unsigned first keeps the shift from sign-extending, so -2 (0xFFFE) is
            // written as the bytes 0xFE then 0xFF.
            const auto u = static_cast<uint16_t>(s);
            out.put(static_cast<char>(u & 0xFF)).put(static_cast<char>(u >> 8));
        }
    }
    const pid_t pid = Spawn({"pacat", "--server=" + Address(), "--playback", "--raw",
                             "--format=s16le", "--rate=" + std::to_string(rate),
                             "--channels=" + std::to_string(channels), "--device=" + sink,
                             "--latency-msec=20"},
                            ClientEnvironment(), file, -1, dir_ / "client.log");
    if (pid < 0) return nullptr;
    return std::make_unique<Player>(pid, file);
}

PulseServer::Player::Player(pid_t pid, std::filesystem::path file)
    : pid_(pid), file_(std::move(file)) {}

// Ends pacat before removing its file. A failed remove is ignored through ec.
PulseServer::Player::~Player() {
    Stop();
    std::error_code ec;
    std::filesystem::remove(file_, ec);
}

// True only for a clean exit within timeoutMs. After a timeout pid_ stays set, so Wait can be
// called again or Stop can end the process.
bool PulseServer::Player::Wait(int timeoutMs) {
    if (pid_ > 0 && WaitChild(pid_, timeoutMs, &status_)) pid_ = -1;
    return pid_ < 0 && WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
}

void PulseServer::Player::Stop() {
    if (pid_ <= 0) return;
    EndChild(pid_, &status_);
    pid_ = -1;
}

// frames = rate * ms / 1000, with rate widened before the multiply. For example, 48000 Hz for 20
// ms gives 960 frames, which is 1920 samples in stereo. Each frame's value is rounded once and
// repeated on every channel.
std::vector<int16_t> SineWave(double hz, int amplitude, int rate, int channels, int ms) {
    const size_t frames = static_cast<size_t>(rate) * ms / 1000;
    std::vector<int16_t> samples;
    samples.reserve(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate);
        for (int c = 0; c < channels; ++c) samples.push_back(static_cast<int16_t>(std::lround(v)));
    }
    return samples;
}

}  // namespace omni::test
