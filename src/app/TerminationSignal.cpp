#include "app/TerminationSignal.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/AtomicFile.h"

namespace qf::app {

namespace {

int g_fds[2] = {-1, -1};

// Signals that end the window the way a quit does (edits saved first): a
// terminal's Ctrl-C and its closing as well as a session's end. A signal
// ignored when the program started (a background job, nohup) stays ignored.
constexpr int kWindowSignals[] = {SIGTERM, SIGINT, SIGHUP};
// The headless modes clean up on Ctrl-\ (SIGQUIT) as well, which then still
// dumps core as it would have.
constexpr int kHeadlessSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

bool ignoredAtStart(int signal) {
    struct sigaction before {};
    return ::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN;
}

// Which of kWindowSignals the window took over, to give back on destruction.
bool g_taken[std::size(kWindowSignals)] = {};

void onSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here; a full pipe means a wake-up is pending anyway.
    [[maybe_unused]] ssize_t n = ::write(g_fds[0], &byte, 1);
}

void onHeadlessSignal(int signal) {
    // The disposition is back to the default (SA_RESETHAND) and the signal
    // blocked until this returns: raised again, it then ends the process.
    removeUnfinishedTemporaries();
    ::raise(signal);
}

}  // namespace

void installHeadlessTermination() {
    struct sigaction action {};
    action.sa_handler = onHeadlessSignal;
    // One cleanup at a time: a closed terminal may send SIGHUP and SIGTERM at once.
    sigemptyset(&action.sa_mask);
    for (const int signal : kHeadlessSignals) sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESETHAND;
    for (const int signal : kHeadlessSignals)
        if (!ignoredAtStart(signal)) ::sigaction(signal, &action, nullptr);
}

TerminationSignal::TerminationSignal(std::function<void()> beforeExit, QObject* parent)
    : QObject(parent), beforeExit_(std::move(beforeExit)) {
    if (g_fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0) return;
    ::fcntl(g_fds[0], F_SETFL, ::fcntl(g_fds[0], F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignal::received);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kWindowSignals); ++i) {
        g_taken[i] = !ignoredAtStart(kWindowSignals[i]);
        if (g_taken[i]) ::sigaction(kWindowSignals[i], &action, nullptr);
    }
}

TerminationSignal::~TerminationSignal() {
    for (std::size_t i = 0; i < std::size(kWindowSignals); ++i)
        if (std::exchange(g_taken[i], false)) ::signal(kWindowSignals[i], SIG_DFL);
}

void TerminationSignal::received() {
    char byte;
    [[maybe_unused]] ssize_t n = ::read(g_fds[1], &byte, 1);
    if (beforeExit_) beforeExit_();
    removeUnfinishedTemporaries();
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace qf::app
