/*
 * Runs one llama-server process at a time, waits until it answers and hands out leases on its
 * local address. A start holds startLock_ from beginning to end; a watchdog thread stops the
 * server once no lease is out and the idle limit has passed. The process object belongs to a
 * thread of its own and is reached only through blocking calls to that thread, while lock_ guards
 * the model id, port, ready flag, lease count and times. startLock_ is taken before lock_, and
 * lock_ is not held across a call to the engine thread.
 */
#include "engine/ai/LocalEngine.h"

#include <QMetaObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>

#include "engine/ai/ModelStore.h"
#include "platform/http/HttpClient.h"

namespace qf {

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// A directory can pass the access test as well, hence the check for a regular file.
bool isExecutableFile(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

fs::path logPath() { return ModelStore::folder() / "engine.log"; }

// Sleeps in short pieces so a raised flag ends the wait within 50 ms.
void pause(std::chrono::milliseconds span, const std::function<bool()>& cancelled) {
    const auto end = Clock::now() + span;
    while (Clock::now() < end) {
        if (cancelled && cancelled()) throw http::Error(http::Failure::cancelled, "cancelled");
        std::this_thread::sleep_for(std::min<Clock::duration>(end - Clock::now(), std::chrono::milliseconds(50)));
    }
    // Catches a flag raised during the last piece of sleep, and one already raised when the span
    // is zero.
    if (cancelled && cancelled()) throw http::Error(http::Failure::cancelled, "cancelled");
}

// A refused connection, a timeout and a status other than 200 all mean "not ready yet"; the caller
// tells a dead server from a loading one by the process state.
bool healthy(int port) {
    http::Request request;
    request.url = "http://127.0.0.1:" + std::to_string(port) + "/health";
    // The request does not see the cancel flag, so these two seconds also limit how long one probe
    // can hold up a cancel or the deadline.
    request.totalTimeout = std::chrono::seconds(2);
    request.connectTimeout = std::chrono::seconds(2);
    request.maxRedirects = 0;
    request.maxBodyBytes = 64 * 1024;
    try {
        return http::send(request).status == 200;
    } catch (const http::Error&) {
        return false;
    }
}

}  // namespace

// ---- Leases -----------------------------------------------------------------

LocalEngine::Lease::Lease(Lease&& other) noexcept
    : engine_(std::exchange(other.engine_, nullptr)), baseURL_(std::move(other.baseURL_)) {}

LocalEngine::Lease& LocalEngine::Lease::operator=(Lease&& other) noexcept {
    if (this != &other) {
        // The lease held so far is given back first, or its count would never go down and the
        // server would never be idle.
        release();
        engine_ = std::exchange(other.engine_, nullptr);
        baseURL_ = std::move(other.baseURL_);
    }
    return *this;
}

LocalEngine::Lease::~Lease() { release(); }

void LocalEngine::Lease::release() {
    // Emptying the pointer before the call makes a second release, or one on a moved-from lease,
    // do nothing, so each lease is counted down once.
    if (LocalEngine* engine = std::exchange(engine_, nullptr)) engine->releaseLease();
}

void LocalEngine::releaseLease() {
    {
        std::lock_guard lock(lock_);
        --leases_;
        // Idle time runs from the end of a lease, so a long request does not use it up.
        lastUse_ = Clock::now();
    }
    leasesDone_.notify_all();
}

// ---- The engine ---------------------------------------------------------------

namespace {
// Lets stopShared and sharedHolds find out whether the engine exists without creating it and its
// threads.
std::atomic<LocalEngine*> sharedEngine{nullptr};
}

LocalEngine& LocalEngine::shared() {
    // Never destroyed: the program stops the server at quit and on the
    // termination signal; a server still running when the process ends gets
    // the parent-death signal.
    static LocalEngine* engine = [] {
        auto* made = new LocalEngine();
        sharedEngine = made;
        return made;
    }();
    return *engine;
}

void LocalEngine::stopShared() {
    if (LocalEngine* engine = sharedEngine.load()) engine->stop();
}

bool LocalEngine::sharedHolds(const QString& modelID) {
    LocalEngine* engine = sharedEngine.load();
    if (!engine) return false;
    std::lock_guard lock(engine->lock_);
    // A model that is loaded but has no lease out does not count as held.
    return engine->modelID_ == modelID && engine->leases_ > 0;
}

LocalEngine::LocalEngine(Timing timing) : timing_(timing), lastUse_(Clock::now()) {
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("quillframe.engine"));
    worker_ = new QObject;
    worker_->moveToThread(thread_.get());
    thread_->start();
    // Started last, because watchIdle may call stop(), which needs the worker and its running
    // thread.
    watchdog_ = std::thread([this] { watchIdle(); });
}

LocalEngine::~LocalEngine() {
    {
        std::lock_guard lock(idleLock_);
        ending_ = true;
    }
    idleWake_.notify_all();
    // The watchdog goes first so that it cannot call stop() while the worker is being removed. The
    // worker is deleted on its own thread, which therefore has to run until after that call.
    watchdog_.join();
    stop();
    QObject* worker = worker_;
    QMetaObject::invokeMethod(worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}

// Returns only when the job is done, which is why jobs may capture the caller's locals by
// reference. Calling it from the engine thread itself would deadlock.
void LocalEngine::onEngineThread(const std::function<void()>& job) {
    QMetaObject::invokeMethod(worker_, job, Qt::BlockingQueuedConnection);
}

bool LocalEngine::isRunning() {
    bool running = false;
    onEngineThread([&] { running = process_ && process_->state() == QProcess::Running; });
    return running;
}

// Zero means that no server process is running.
std::int64_t LocalEngine::serverPid() {
    std::int64_t pid = 0;
    onEngineThread([&] {
        if (process_ && process_->state() == QProcess::Running) pid = process_->processId();
    });
    return pid;
}

int LocalEngine::launches() const {
    std::lock_guard lock(lock_);
    return launches_;
}

void LocalEngine::touch() {
    std::lock_guard lock(lock_);
    lastUse_ = Clock::now();
}

std::chrono::steady_clock::time_point LocalEngine::lastUse() const {
    std::lock_guard lock(lock_);
    return lastUse_;
}

// Does not wait for leases; leases_ is left alone, and those still out count it down when they are
// released.
void LocalEngine::stop() {
    {
        std::lock_guard lock(lock_);
        modelID_.reset();
        ready_ = false;
    }
    onEngineThread([this] {
        // Taking the pointer out first makes a repeated stop harmless.
        QProcess* process = std::exchange(process_, nullptr);
        if (!process) return;
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            // Up to three seconds for an orderly end and one more after the kill, with the calling
            // thread blocked all the while.
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(1000);
            }
        }
        delete process;
    });
}

// Callers queue on startLock_, so a second start for the same model finds the server ready and
// just takes a lease. If no process is running, whatever the stored state says, a new one is
// launched.
LocalEngine::Lease LocalEngine::start(const LocalModel& model, const std::function<bool()>& cancelled) {
    std::unique_lock serial(startLock_);
    const bool running = isRunning();
    int port = 0;
    Clock::time_point launchedAt;
    bool resume = false;
    {
        std::unique_lock lock(lock_);
        if (running && modelID_ == model.id) {
            if (ready_) {
                ++leases_;
                lastUse_ = Clock::now();
                Lease lease;
                lease.engine_ = this;
                lease.baseURL_ = QStringLiteral("http://127.0.0.1:%1/v1").arg(port_);
                return lease;
            }
            // An earlier start was stopped while the server loaded: wait on
            // within the same deadline.
            resume = true;
            port = port_;
            launchedAt = launchedAt_;
        } else if (running) {
            // Another model: its requests in flight finish first.
            while (leases_ > 0) {
                if (cancelled && cancelled()) throw http::Error(http::Failure::cancelled, "cancelled");
                // The wait gives up lock_, without which releaseLease could not count down. The 50
                // ms limit is for the cancel flag, since a cancel notifies nobody.
                leasesDone_.wait_for(lock, std::chrono::milliseconds(50));
            }
        }
    }
    if (!resume) {
        // Ends a server with another model and also deletes the process object of one that died by
        // itself, so process_ is free for the new one.
        stop();
        const std::optional<fs::path> program = binary();
        if (!program) throw EngineError::of(EngineError::Kind::noBinary);
        if (!ModelStore::isInstalled(model)) throw EngineError::of(EngineError::Kind::noModel);

        const fs::path folder = ModelStore::folder();
        std::error_code ignored;
        fs::remove(logPath(), ignored);  // each launch starts a fresh log
        port = freePort();
        // The loopback host keeps the server reachable from this computer only, and the log file
        // named last is the one lastLog reads.
        const QStringList arguments = {
            QStringLiteral("-m"), QString::fromStdString((folder / model.weights.name.toStdString()).string()),
            QStringLiteral("--mmproj"), QString::fromStdString((folder / model.projector.name.toStdString()).string()),
            QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
            QStringLiteral("--port"), QString::number(port),
            QStringLiteral("-c"), QStringLiteral("16384"),
            QStringLiteral("-ngl"), QStringLiteral("999"),
            QStringLiteral("-np"), QStringLiteral("1"),
            QStringLiteral("-fa"), QStringLiteral("auto"),
            QStringLiteral("--jinja"),
            QStringLiteral("--image-max-tokens"), QStringLiteral("1024"),
            QStringLiteral("--log-file"), QString::fromStdString(logPath().string())};
        QString failure;
        std::int64_t pid = 0;
        onEngineThread([&] {
            auto* process = new QProcess;
            process->setProgram(QString::fromStdString(program->string()));
            process->setArguments(arguments);
            process->setStandardOutputFile(QProcess::nullDevice());
            process->setStandardErrorFile(QProcess::nullDevice());
            // The server ends with this thread, i.e. with the program, even
            // when the program is killed.
            process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
            process->start();
            if (!process->waitForStarted(10'000)) {
                // The failure travels out as text and is thrown on the caller's side, because an
                // exception must not pass through the engine thread's event loop.
                failure = process->errorString();
                delete process;
                return;
            }
            pid = process->processId();
            process_ = process;
        });
        if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
        recordServer(pid, ::getpid());
        std::lock_guard lock(lock_);
        modelID_ = model.id;
        port_ = port;
        ready_ = false;
        // The launch time is also kept in the member so that a later start which resumes the wait
        // can work from it.
        launchedAt = launchedAt_ = Clock::now();
        lastUse_ = launchedAt;
        ++launches_;
    }

    // Counted from the launch, not from this call: a start that resumes 20 seconds after the
    // launch has 20 seconds less to wait.
    const Clock::time_point deadline = launchedAt + timing_.readyDeadline;
    for (;;) {
        if (Clock::now() >= deadline) {
            stop();
            throw EngineError::of(EngineError::Kind::timeout);
        }
        // modelID_ may stay set here; the next start sees that nothing is running and launches
        // afresh.
        if (!isRunning()) throw EngineError{EngineError::Kind::crashed, lastLog()};
        if (healthy(port)) {
            std::lock_guard lock(lock_);
            ready_ = true;
            ++leases_;
            lastUse_ = Clock::now();
            Lease lease;
            lease.engine_ = this;
            lease.baseURL_ = QStringLiteral("http://127.0.0.1:%1/v1").arg(port);
            return lease;
        }
        // A cancel throws from here and leaves the server loading with ready_ false, which is the
        // state the next start resumes from. The extra millisecond makes up for the cast rounding
        // down: with 100.6 ms left the limit is 101 ms, so the loop wakes past the deadline and
        // not just before it.
        pause(std::min<std::chrono::milliseconds>(
                  timing_.healthPoll,
                  std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()) +
                      std::chrono::milliseconds(1)),
              cancelled);
    }
}

void LocalEngine::watchIdle() {
    std::unique_lock idle(idleLock_);
    // Each timeout is one idle check; ending_ wakes the wait at once and ends the loop.
    while (!idleWake_.wait_for(idle, timing_.idleTick, [this] { return ending_; })) {
        // A start under way owns the server for now.
        std::unique_lock serial(startLock_, std::try_to_lock);
        if (!serial.owns_lock()) continue;
        bool idleTooLong = false;
        {
            std::lock_guard lock(lock_);
            // A server left loading by a cancelled start is covered too, with its launch as the
            // last use.
            idleTooLong = modelID_ && leases_ == 0 && Clock::now() - lastUse_ > timing_.idleLimit;
        }
        // startLock_ is still held, so start() cannot hand out a lease between the check and the
        // stop.
        if (idleTooLong) stop();
    }
}

// ---- Finding and talking to the program ----------------------------------------

std::optional<fs::path> LocalEngine::binary() {
    std::vector<fs::path> candidates;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    // A program at /opt/app/bin/x leads to /opt/app/libexec/quillframe/llama-server once the path
    // is normalized. This place comes before the environment variable, and that before PATH; the
    // first executable file wins.
    if (!error) candidates.push_back(self.parent_path() / ".." / "libexec" / "quillframe" / "llama-server");
    if (const char* env = std::getenv("QUILLFRAME_LLAMA"); env && *env) candidates.emplace_back(env);
    if (const char* path = std::getenv("PATH")) {
        const QStringList folders = QString::fromLocal8Bit(path).split(u':', Qt::SkipEmptyParts);
        for (const QString& folder : folders) candidates.push_back(fs::path(folder.toStdString()) / "llama-server");
    }
    for (const fs::path& candidate : candidates)
        if (isExecutableFile(candidate)) return fs::absolute(candidate).lexically_normal();
    return std::nullopt;
}

// The port in the address stays 0, so the system picks one and getsockname reads it back. The
// socket is closed again because the server has to bind the port itself.
int LocalEngine::freePort() {
    int port = 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
        ::close(fd);
    }
    return port == 0 ? 9931 : port;
}

QString LocalEngine::lastLog() {
    std::ifstream in(logPath(), std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A 100 KiB log is read from 36 KiB on; one of 64 KiB or less is read whole and keeps its
    // first line.
    const std::streamoff from = std::max<std::streamoff>(0, size - 64 * 1024);
    in.seekg(from);
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    in.read(tail.data(), std::streamsize(tail.size()));
    QStringList lines = QString::fromUtf8(tail).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    if (from > 0 && !lines.isEmpty()) lines.removeFirst();  // cut through by the 64 KiB window
    while (lines.size() > 3) lines.removeFirst();
    // Lines a, b, c and d come out as "b | c | d", which becomes the crash error's logTail.
    return lines.join(QStringLiteral(" | "));
}

}  // namespace qf
