/*
 * Runs the engine that launches and supervises a model server process, with a fake program in
 * place of the real one. Environment variables tell the fake how long to load, whether to fail and
 * where to write its arguments, so they must be set before the engine starts it. A start hands out
 * a lease with the server's address; while a lease is held the server is neither swapped for
 * another model nor stopped for being idle. Model files are empty space of the right size. Several
 * tests measure time, so their limits depend on the delays given to the fake.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/AtomicFile.h"
#include "engine/ai/LocalEngine.h"
#include "engine/ai/ModelStore.h"
#include "platform/http/HttpClient.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

// Creates files of the pinned size without writing their content: resize_file extends an empty
// file with zeros, which takes little disk space where the file system supports sparse files. The
// parent folder is made first because a name may contain a sub-folder.
void install(const LocalModel& model) {
    for (const ModelFile& f : {model.weights, model.projector}) {
        const fs::path path = ModelStore::folder() / f.name.toStdString();
        fs::create_directories(path.parent_path());
        std::ofstream(path).close();
        fs::resize_file(path, std::uintmax_t(f.size));
    }
}

// The process id in the folder name keeps test programs that run side by side apart. The folder is
// created, the named file is not.
fs::path scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("qf-engine-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

// A file that cannot be opened gives an empty list, so a caller can poll for a log that does not
// exist yet.
std::vector<std::string> lines(const fs::path& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Running, not a zombie waiting to be reaped.
bool alive(std::int64_t pid) {
    const std::optional<std::string> stat = tryReadFile("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return false;
    // The stat line reads "pid (name) state ...". The name may itself hold spaces and parentheses,
    // so the last ')' is the one that closes it, and the state letter stands two characters on.
    // For "42 (a) b) S 1" that finds S.
    const std::size_t close = stat->rfind(')');
    return close != std::string::npos && close + 2 < stat->size() && (*stat)[close + 2] != 'Z';
}

// A server: fake program, everything else from the test.
struct Env {
    // The launched program inherits these variables, so an Env has to be in place before
    // engine.start. setenv copies the values, but names keeps the key pointers until the
    // destructor, so keys must be string literals or live as long.
    explicit Env(std::initializer_list<std::pair<const char*, std::string>> vars) {
        setenv("QUILLFRAME_LLAMA", QF_FAKE_LLAMA, 1);
        for (const auto& [k, v] : vars) {
            setenv(k, v.c_str(), 1);
            names.push_back(k);
        }
    }
    // Removes the variables rather than bringing back earlier values, so one set by hand before an
    // Env is gone after it.
    ~Env() {
        unsetenv("QUILLFRAME_LLAMA");
        for (const char* k : names) unsetenv(k);
    }
    std::vector<const char*> names;
};

// Sends a minimal request and returns the HTTP status. The total timeout of 10 seconds keeps a
// server that never answers from hanging the test.
int chat(const QString& baseURL) {
    http::Request request;
    request.method = "POST";
    request.url = (baseURL + "/chat/completions").toStdString();
    request.body = "{}";
    request.totalTimeout = std::chrono::seconds(10);
    return int(http::send(request).status);
}

// The tests need two different models to switch between; at() throws if the catalogue has fewer.
const LocalModel& first() { return LocalModel::catalog().at(0); }
const LocalModel& second() { return LocalModel::catalog().at(1); }

}  // namespace

TEST(LocalEngine, StartsOnceReusesAndSwitchesAfterTheRequestInFlight) {
    install(first());
    install(second());
    const fs::path args = scratch("args.txt");
    // Loading takes 300 ms, which the first start must wait out. A chat takes 800 ms, long enough
    // for the second model to be asked for while the request is still being answered.
    Env env({{"FAKE_LLAMA_ARGS_OUT", args.string()}, {"FAKE_LLAMA_DELAY_MS", "300"},
             {"FAKE_LLAMA_CHAT_DELAY_MS", "800"}});
    LocalEngine engine;
    QElapsedTimer clock;
    clock.start();
    LocalEngine::Lease a = engine.start(first());
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_TRUE(a.baseURL().startsWith("http://127.0.0.1:"));
    EXPECT_TRUE(a.baseURL().endsWith("/v1"));
    const fs::path m = ModelStore::folder();
    const std::vector<std::string> expected = {
        "-m", (m / first().weights.name.toStdString()).string(), "--mmproj", (m / first().projector.name.toStdString()).string(),
        "--host", "127.0.0.1", "--port", a.baseURL().section(':', 2).section('/', 0, 0).toStdString(),
        "-c", "16384", "-ngl", "999", "-np", "1", "-fa", "auto", "--jinja", "--image-max-tokens", "1024",
        "--log-file", (m / "engine.log").string()};
    // The fake writes one argument per line, so order and number are checked along with the
    // values.
    EXPECT_EQ(lines(args), expected);

    // Same model: the running server, no new launch, no wait.
    clock.restart();
    LocalEngine::Lease again = engine.start(first());
    EXPECT_EQ(again.baseURL(), a.baseURL());
    // Below the 300 ms loading delay, so a fresh launch could not pass.
    EXPECT_LT(clock.elapsed(), 250);
    EXPECT_EQ(engine.launches(), 1);
    // Given back before the switch, since a server with a lease is not replaced. The lease a is
    // moved into the thread, which then holds the last one.
    again.release();
    // Kept now because serverPid() names the new process after the switch.
    const std::int64_t firstPid = engine.serverPid();

    // A request on the first model is under way when the second is asked for:
    // it finishes before the first server is stopped.
    std::atomic<int> status{0};
    std::thread user([&, lease = std::move(a)]() mutable {
        status = chat(lease.baseURL());
        lease.release();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(m / "engine.log") && !lines(m / "engine.log").empty(); }, 2000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the request is with the server
    // Blocks until the thread has released its lease, then stops the first server and loads the
    // second model.
    LocalEngine::Lease b = engine.start(second());
    // Joined before status is read, so the value is that of the finished request.
    user.join();
    EXPECT_EQ(status.load(), 200);
    EXPECT_NE(b.baseURL(), QString());
    EXPECT_EQ(engine.launches(), 2);
    EXPECT_NE(engine.serverPid(), firstPid);
    EXPECT_FALSE(alive(firstPid));
    EXPECT_EQ(lines(args)[1], (m / second().weights.name.toStdString()).string());
    EXPECT_EQ(chat(b.baseURL()), 200);

    // Read before the stop, to have a process id to look for afterwards.
    const std::int64_t pid = engine.serverPid();
    b.release();
    engine.stop();
    EXPECT_FALSE(engine.isRunning());
    EXPECT_FALSE(alive(pid));
    EXPECT_EQ(lines(m / "engine.log").back(), "main: terminated");
}

TEST(LocalEngine, FailuresSayWhatHappened) {
    // Returns the error of a start, or nothing when the start succeeded, which then compares
    // unequal to the expected error. A lease from such a start is dropped at once.
    const auto failure = [](LocalEngine& engine, const LocalModel& model) -> std::optional<EngineError> {
        try {
            engine.start(model);
        } catch (const EngineError& e) {
            return e;
        }
        return std::nullopt;
    };
    LocalEngine::Timing quick;
    // Short times keep the timeout case quick: readiness is asked for every 100 ms and given up
    // after 700 ms.
    quick.readyDeadline = std::chrono::milliseconds(700);
    quick.healthPoll = std::chrono::milliseconds(100);
    LocalEngine engine(quick);
    // The model is present from here on, so the failures below come from the program and not from
    // a missing file.
    install(first());

    // No program: none beside the executable, none named, none on PATH.
    const std::string path = std::getenv("PATH");
    setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(failure(engine, first()), EngineError::of(EngineError::Kind::noBinary));
    // A named file that cannot be run is passed over.
    const fs::path plain = scratch("llama-server");
    // A file made by ofstream has no execute permission, which is what makes it unfit to run here.
    std::ofstream(plain) << "#!/bin/sh\n";
    setenv("QUILLFRAME_LLAMA", plain.c_str(), 1);
    EXPECT_FALSE(LocalEngine::binary());
    EXPECT_EQ(failure(engine, first()), EngineError::of(EngineError::Kind::noBinary));
    setenv("PATH", path.c_str(), 1);

    {
        Env env({});
        EXPECT_EQ(LocalEngine::binary(), fs::path(QF_FAKE_LLAMA));
        // The program can run now, but no legacy model has been installed, so the error changes
        // from noBinary to noModel.
        EXPECT_EQ(failure(engine, LocalModel::legacy().at(0)), EngineError::of(EngineError::Kind::noModel));
    }
    {
        Env env({{"FAKE_LLAMA_EXIT", "1"}});
        const std::optional<EngineError> e = failure(engine, first());
        ASSERT_TRUE(e);
        EXPECT_EQ(e->kind, EngineError::Kind::crashed);
        // The lines of the server's log are joined with " | " behind the fixed sentence, so the
        // reason for the crash reaches the user.
        EXPECT_EQ(e->description(), "Bộ máy AI dừng đột ngột. Chi tiết: main: loading model | llama_model_load: error "
                                    "loading model: tensor 'blk.0' is corrupted | main: exiting due to model loading error");
    }
    {
        // A program that ends at once without a log.
        const fs::path quitter = scratch("quitter");
        std::ofstream(quitter) << "#!/bin/sh\nexit 3\n";
        // The execute permission matters: without it the file would be passed over and the error
        // would be noBinary.
        fs::permissions(quitter, fs::perms::owner_all);
        setenv("QUILLFRAME_LLAMA", quitter.c_str(), 1);
        const std::optional<EngineError> e = failure(engine, first());
        ASSERT_TRUE(e);
        // With no log the detail is empty, and the log lines of the crash just before must not
        // turn up here.
        EXPECT_EQ(e->description(), "Bộ máy AI dừng đột ngột. ");
        unsetenv("QUILLFRAME_LLAMA");
    }
    {
        Env env({{"FAKE_LLAMA_NEVER_READY", "1"}});
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(failure(engine, first()), EngineError::of(EngineError::Kind::timeout));
        // Slightly under the 700 ms deadline, to allow for timer rounding; the upper limit is
        // wide, for slow machines.
        EXPECT_GE(clock.elapsed(), 650);
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_FALSE(engine.isRunning());  // stopped at the deadline
        EXPECT_EQ(EngineError::of(EngineError::Kind::timeout).description(), "Bộ máy AI khởi động quá lâu.");
    }
}

TEST(LocalEngine, IdleWatchdogSparesALeasedServer) {
    install(first());
    Env env({});
    LocalEngine::Timing quick;
    quick.idleTick = std::chrono::milliseconds(50);
    // The sleep of 700 ms below covers about 14 ticks of 50 ms and more than twice this limit, so
    // a watchdog that ignored leases would have stopped the server.
    quick.idleLimit = std::chrono::milliseconds(300);
    LocalEngine engine(quick);
    LocalEngine::Lease lease = engine.start(first());
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // many ticks past the limit
    EXPECT_TRUE(engine.isRunning());
    lease.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isRunning(); }, 3000));
    LocalEngine::Lease again = engine.start(first());
    // The count goes on across a stop: one launch before the idle stop, one after it.
    EXPECT_EQ(engine.launches(), 2);
}

TEST(LocalEngine, AStartStoppedWhileLoadingIsResumedByTheNext) {
    install(first());
    // Loading takes 1500 ms and the cancel comes after about 300 ms, so the first start ends well
    // before the server is ready.
    Env env({{"FAKE_LLAMA_DELAY_MS", "1500"}});
    LocalEngine engine;
    CancelFlag cancel;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel.cancel();
    });
    QElapsedTimer clock;
    clock.start();
    // Cancelling ends the wait, not the server. The start must throw within a second, while the
    // process goes on loading.
    EXPECT_THROW(engine.start(first(), [&] { return cancel.isCancelled(); }), http::Error);
    stopper.join();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(engine.isRunning());  // still loading
    // Not handed out before it is ready.
    LocalEngine::Lease lease = engine.start(first());
    // The clock still runs from the first start, so this shows that the second call waited for the
    // rest of the loading. One launch in all shows that it took over the same process.
    EXPECT_GE(clock.elapsed(), 1500);
    EXPECT_EQ(engine.launches(), 1);
    EXPECT_EQ(chat(lease.baseURL()), 200);
}

TEST(LocalEngine, CleanupEndsARecordedOrphanAndSparesOtherProcesses) {
    install(first());
    const std::string folder = ModelStore::folder().string();
    const std::string model = folder + "/" + first().weights.name.toStdString();
    // An orphaned server: its launching shell is gone.
    QProcess shell;
    // The shell puts the server in the background, prints its process id through "echo $!" and
    // exits. The output is redirected so that the server does not keep the shell's pipe open.
    shell.start("/bin/sh", {"-c", QString("'%1' -m '%2' --mmproj x --host 127.0.0.1 --port %3 -c 1 -ngl 999 -np 1 -fa auto "
                                          "--jinja --image-max-tokens 1024 --log-file '%4' >/dev/null 2>&1 & echo $!")
                                      .arg(QF_FAKE_LLAMA, QString::fromStdString(model))
                                      .arg(LocalEngine::freePort())
                                      .arg(QString::fromStdString(scratch("orphan.log").string()))});
    ASSERT_TRUE(shell.waitForFinished(5000));
    const std::int64_t orphan = shell.readAllStandardOutput().trimmed().toLongLong();
    const std::int64_t launcher = shell.processId();
    ASSERT_GT(orphan, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive(orphan); }, 2000));
    LocalEngine::recordServer(orphan, launcher);
    // A process whose command line holds the pattern but that nobody recorded.
    QProcess lookalike;
    // "exec -a" gives sleep a first argument that looks like a server command, and needs bash. As
    // exec replaces the shell, the QProcess refers to the sleep itself.
    lookalike.start("/bin/bash", {"-c", QString("exec -a 'llama-server -m %1/x' sleep 30").arg(QString::fromStdString(folder))});
    ASSERT_TRUE(lookalike.waitForStarted());
    // A recorded server whose launcher (this test) is alive.
    install(second());
    Env env({});
    LocalEngine engine;
    LocalEngine::Lease lease = engine.start(first());
    const std::int64_t ours = engine.serverPid();

    LocalEngine::cleanUpLeftovers();
    // The orphan is not a child of this test, so something else has to reap it. alive() counts a
    // zombie as ended, so a slow reaper does not matter.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alive(orphan); }, 3000));
    EXPECT_EQ(lookalike.state(), QProcess::Running);
    EXPECT_TRUE(alive(ours));
    // Ended and waited for here, so the QProcess is not destroyed with its program running.
    lookalike.kill();
    lookalike.waitForFinished();
}
