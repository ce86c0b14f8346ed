#pragma once
// The one controller of the on-device model server (llama.cpp's
// llama-server, an outside program): starts it for one installed model on a
// free loopback port, waits until /health answers 200, hands out the base
// URL of its OpenAI-compatible API, reuses it for the same model, stops it
// after ten idle minutes, and ends servers an earlier, crashed run left.
//
// Whoever sends requests to the server holds a Lease from start() until its
// last request has ended: the idle watchdog stops only an unleased server,
// and a start for another model waits for the leases on the old one before
// stopping it. Starts are serialised. The child process is launched and
// ended on the engine's own thread, and dies with it (parent-death signal).
//
// Any thread; start() blocks (run it on a worker).
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/ai/EngineError.h"
#include "engine/ai/LocalModel.h"

class QObject;
class QProcess;
class QThread;

namespace qf {

struct LocalEngineTiming {
    std::chrono::milliseconds readyDeadline{180'000};
    std::chrono::milliseconds healthPoll{500};
    std::chrono::milliseconds idleTick{60'000};
    std::chrono::milliseconds idleLimit{600'000};
};

class LocalEngine {
public:
    using Timing = LocalEngineTiming;

    // Keeps the server of one start in use; ending it stamps the last use.
    class Lease {
    public:
        Lease() = default;
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&& other) noexcept;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();
        // "http://127.0.0.1:<port>/v1".
        const QString& baseURL() const { return baseURL_; }
        void release();

    private:
        friend class LocalEngine;
        LocalEngine* engine_ = nullptr;
        QString baseURL_;
    };

    static LocalEngine& shared();
    // Stops the shared engine's server at quit and on the termination signal;
    // nothing when the shared engine was never used.
    static void stopShared();
    explicit LocalEngine(Timing timing = {});
    // Stops the server (termination request, then a kill after a few seconds).
    ~LocalEngine();
    LocalEngine(const LocalEngine&) = delete;
    LocalEngine& operator=(const LocalEngine&) = delete;

    // A running, ready server for the model. Throws EngineError (noBinary,
    // noModel, crashed with the log's last lines, timeout), std::runtime_error
    // when the program cannot be launched, and http::Error(cancelled) once
    // `cancelled` answers true while waiting (polled every 50 ms; the launched
    // server keeps loading and a later start resumes the wait).
    Lease start(const LocalModel& model, const std::function<bool()>& cancelled = {});
    // Whether the shared engine's server serves that model to someone now
    // (a lease is held: its files must not be deleted under it); false when
    // the shared engine was never used. Never waits for the engine's thread.
    static bool sharedHolds(const QString& modelID);
    // Ends the current server: termination request, a few seconds' wait, kill.
    void stop();
    // Sets the last use to now.
    void touch();
    std::chrono::steady_clock::time_point lastUse() const;
    // A server process exists and is still running (whatever it serves).
    bool isRunning();
    // The pid of the running server, 0 when none (tests).
    std::int64_t serverPid();
    // Servers launched so far by this engine (tests and benchmarks).
    int launches() const;

    // The executable to launch: <program folder>/../libexec/quillframe/llama-server,
    // then $QUILLFRAME_LLAMA, then llama-server on PATH; regular executable files only.
    static std::optional<std::filesystem::path> binary();
    // A free loopback port at this moment; 9931 when none can be read.
    static int freePort();
    // The last three non-empty lines of the models folder's engine.log
    // (read from its last 64 KiB), joined by " | ".
    static QString lastLog();
    // Ends the servers recorded by earlier runs of the program whose launching
    // process is gone and whose command line still names the models folder.
    // Servers of another running Quillframe and unrelated processes are spared.
    static void cleanUpLeftovers();
    // Records a launched server (pid, its start time, the launching pid) in
    // the models folder for cleanUpLeftovers.
    static void recordServer(std::int64_t pid, std::int64_t ownerPid);

private:
    // Runs the job on the engine's thread and waits for it.
    void onEngineThread(const std::function<void()>& job);
    void releaseLease();
    void watchIdle();

    Timing timing_;
    mutable std::mutex lock_;  // guards the fields below
    std::condition_variable leasesDone_;
    int leases_ = 0;
    std::chrono::steady_clock::time_point lastUse_;
    std::optional<QString> modelID_;
    int port_ = 0;
    bool ready_ = false;
    std::chrono::steady_clock::time_point launchedAt_;
    int launches_ = 0;

    std::mutex startLock_;          // one start at a time
    QProcess* process_ = nullptr;   // lives on (and only touched from) the engine thread
    std::unique_ptr<QThread> thread_;
    QObject* worker_ = nullptr;     // the engine thread's context object

    std::mutex idleLock_;
    std::condition_variable idleWake_;
    bool ending_ = false;
    std::thread watchdog_;
};

}  // namespace qf
