#include "app/TerminationSignal.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/AtomicFile.h"

namespace qf::app {

namespace {

int g_fds[2] = {-1, -1};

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
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM}) {
        // A shell runs a background job with SIGINT ignored: it stays so.
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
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
    ::sigaction(SIGTERM, &action, nullptr);
}

TerminationSignal::~TerminationSignal() { ::signal(SIGTERM, SIG_DFL); }

void TerminationSignal::received() {
    char byte;
    [[maybe_unused]] ssize_t n = ::read(g_fds[1], &byte, 1);
    if (beforeExit_) beforeExit_();
    removeUnfinishedTemporaries();
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace qf::app
