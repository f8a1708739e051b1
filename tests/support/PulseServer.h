#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace omni::test {

// A private PulseAudio server for one test program.
//
// Contract:
// - Start() runs `pulseaudio` in a temporary folder of its own (runtime
//   folder, state, home and client configuration; no user configuration, no
//   default script, no autospawn, no exit when idle) with the startup modules
//   given to the constructor and the native protocol on a private socket. It
//   returns true once a client can connect, or false with Error() saying why
//   (not installed, exited at start with its log, no socket in time).
// - Address() is what PULSE_SERVER or pa_context_connect take; it stays the
//   same across Stop()/Kill() and a later Start(), which brings up a fresh
//   server with the startup modules again.
// - Stop() ends the server as a user would (SIGTERM, SIGKILL after 5 s);
//   Kill() ends it as a crash would. Both wait until the process is gone.
// - Pactl(), LoadModule(), SetDefaultSink() and Play() talk to this server
//   only, through the pulseaudio-utils commands, and report failures through
//   Error(). The destructor stops players and server and removes the folder.
// A null sink without a low-latency client renders two seconds per block and
// takes a new client's latency only after that block: a recorder of a fresh
// sink gets its first data after up to 2 s; a sink kept busy by a player
// since then answers at once.
class PulseServer {
public:
    // Startup modules are module names with their arguments, loaded in order;
    // the first sink loaded is the default.
    explicit PulseServer(std::vector<std::string> startupModules = {
                             "module-null-sink sink_name=omni_sink rate=48000 channels=2"});
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool Start();
    void Stop();
    void Kill();
    bool IsRunning();

    const std::string& Error() const { return error_; }
    std::string Address() const { return "unix:" + SocketPath().string(); }
    std::filesystem::path SocketPath() const { return dir_ / "native"; }
    // NAME=value lines a client program of this server runs with.
    std::vector<std::string> ClientEnvironment() const;

    // pactl's standard output, or nothing when it failed.
    std::optional<std::string> Pactl(const std::vector<std::string>& args);
    // The new module's index, or -1.
    int LoadModule(const std::string& name, const std::string& arguments = "");
    bool UnloadModule(int index);
    bool SetDefaultSink(const std::string& sink);
    // The loaded modules (pactl's short lines) whose arguments hold `text`.
    std::vector<std::string> ModulesWith(const std::string& text);
    std::string DefaultSink();

    // One pacat process playing interleaved 16-bit samples into a sink.
    class Player {
    public:
        Player(pid_t pid, std::filesystem::path file);
        ~Player();  // stops the playback if it still runs
        Player(const Player&) = delete;
        Player& operator=(const Player&) = delete;
        // True when the playback ended on its own (exit status 0) in time.
        bool Wait(int timeoutMs);
        void Stop();

    private:
        pid_t pid_;
        std::filesystem::path file_;
        int status_ = -1;
    };
    // Nothing when pacat could not be started (Error() says why).
    std::unique_ptr<Player> Play(const std::string& sink, const std::vector<int16_t>& samples,
                                 int rate = 48000, int channels = 2);

private:
    pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const std::filesystem::path& in, int outFd, const std::filesystem::path& log);
    std::string ServerLog() const;
    bool WaitForSocket();

    std::vector<std::string> startupModules_;
    TempDir temp_;
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    int players_ = 0;
    std::string error_;
};

// Interleaved 16-bit samples of a sine (the same on every channel).
std::vector<int16_t> SineWave(double hz, int amplitude, int rate, int channels, int ms);

}  // namespace omni::test
