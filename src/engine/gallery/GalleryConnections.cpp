#include "engine/gallery/GalleryConnections.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <list>
#include <vector>

#include "engine/gallery/GalleryHttp.h"

namespace qf::gallery {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes read from a client after its response, before the connection is just closed.
constexpr qsizetype maxDrainBytes = 64 * 1024;
// How long accepting pauses when the process is out of file descriptors.
constexpr std::chrono::milliseconds acceptBackoff{100};

struct Connection {
    enum class Phase { reading, writing, closing };
    int fd = -1;
    Phase phase = Phase::reading;
    QByteArray in;
    QByteArray out;
    qsizetype sent = 0;
    qsizetype drained = 0;
    Clock::time_point deadline;
    bool done = false;  // to be closed and forgotten
};

bool wouldBlock(int e) { return e == EAGAIN || e == EWOULDBLOCK || e == EINTR; }

}  // namespace

ConnectionLoop::ConnectionLoop(int listenFd, ServerLimits limits, Handler handler)
    : limits_(limits), handler_(std::move(handler)), listenFd_(listenFd) {
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    queue_.async([this] { run(); });
}

ConnectionLoop::~ConnectionLoop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
        abortRequested_ = true;
    }
    wake();
    queue_.waitIdle();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void ConnectionLoop::wake() {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void ConnectionLoop::stopListening() {
    std::unique_lock lock(mutex_);
    if (!listening_) return;
    stopRequested_ = true;
    lock.unlock();
    wake();
    lock.lock();
    changed_.wait(lock, [&] { return !listening_; });
}

bool ConnectionLoop::isListening() const {
    std::lock_guard lock(mutex_);
    return listening_;
}

void ConnectionLoop::run() {
    std::list<Connection> connections;
    Clock::time_point acceptPausedUntil{};

    auto finish = [](Connection& c) {
        if (c.fd >= 0) ::close(c.fd);
        c.fd = -1;
        c.done = true;
    };

    auto writeSome = [&](Connection& c, Clock::time_point now) {
        while (c.sent < c.out.size()) {
            ssize_t n = ::send(c.fd, c.out.constData() + c.sent, static_cast<size_t>(c.out.size() - c.sent),
                               MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                c.sent += n;
                c.deadline = now + limits_.sendTimeout;
                continue;
            }
            if (n < 0 && wouldBlock(errno)) return;
            finish(c);  // the client went away; nothing to report
            return;
        }
        // The whole response is out: end our side, then wait for the client to close.
        ::shutdown(c.fd, SHUT_WR);
        c.out.clear();
        c.in.clear();
        c.phase = Connection::Phase::closing;
        c.deadline = now + limits_.closeDelay;
    };

    auto answer = [&](Connection& c, Clock::time_point now) {
        std::optional<QByteArray> framed = handler_(c.in);
        if (!framed) {
            finish(c);
            return;
        }
        c.out = std::move(*framed);
        c.sent = 0;
        c.phase = Connection::Phase::writing;
        c.deadline = now + limits_.sendTimeout;
        writeSome(c, now);
    };

    auto readRequest = [&](Connection& c, Clock::time_point now) {
        char buffer[4096];
        for (;;) {
            const qsizetype room = std::min<qsizetype>(sizeof buffer, maxRequestBytes - c.in.size());
            ssize_t n = ::recv(c.fd, buffer, static_cast<size_t>(room), MSG_DONTWAIT);
            if (n > 0) {
                c.in.append(buffer, n);
                if (hasRequestLine(c.in) || c.in.size() >= maxRequestBytes) return answer(c, now);
                continue;
            }
            if (n == 0) {
                // The client finished sending: answer what came, if anything did.
                if (c.in.isEmpty()) return finish(c);
                return answer(c, now);
            }
            if (wouldBlock(errno)) return;
            return finish(c);
        }
    };

    auto drain = [&](Connection& c) {
        char buffer[4096];
        for (;;) {
            ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                c.drained += n;
                if (c.drained > maxDrainBytes) return finish(c);
                continue;
            }
            if (n < 0 && wouldBlock(errno)) return;
            return finish(c);  // closed by the client, or an error
        }
    };

    std::vector<pollfd> fds;
    std::vector<Connection*> polled;
    for (;;) {
        bool stop, abort;
        {
            std::lock_guard lock(mutex_);
            stop = stopRequested_;
            abort = abortRequested_;
        }
        if (stop && listenFd_ >= 0) {
            ::close(listenFd_);
            listenFd_ = -1;
            std::lock_guard lock(mutex_);
            listening_ = false;
            changed_.notify_all();
        }
        if (abort) {
            for (Connection& c : connections) finish(c);
            connections.clear();
        }
        if (listenFd_ < 0 && connections.empty()) return;

        Clock::time_point now = Clock::now();
        fds.clear();
        polled.clear();
        fds.push_back({wakeFd_, POLLIN, 0});
        const bool accepting = listenFd_ >= 0 && static_cast<int>(connections.size()) < limits_.maxConnections &&
                               now >= acceptPausedUntil;
        if (accepting) fds.push_back({listenFd_, POLLIN, 0});
        std::optional<Clock::time_point> nextDeadline;
        if (listenFd_ >= 0 && now < acceptPausedUntil) nextDeadline = acceptPausedUntil;
        for (Connection& c : connections) {
            short events = c.phase == Connection::Phase::writing ? POLLOUT : POLLIN;
            fds.push_back({c.fd, events, 0});
            polled.push_back(&c);
            if (!nextDeadline || c.deadline < *nextDeadline) nextDeadline = c.deadline;
        }
        int timeoutMs = -1;
        if (nextDeadline) {
            auto wait = std::chrono::ceil<std::chrono::milliseconds>(*nextDeadline - now).count();
            timeoutMs = static_cast<int>(std::clamp<long long>(wait, 0, 60'000));
        }
        // Without a wake-up descriptor, stop requests are noticed by looking often.
        if (wakeFd_ < 0 && (timeoutMs < 0 || timeoutMs > 100)) timeoutMs = 100;
        int ready = ::poll(fds.data(), fds.size(), timeoutMs);
        if (ready < 0 && errno != EINTR) {
            // poll itself failed: nothing can be served any more.
            std::lock_guard lock(mutex_);
            stopRequested_ = abortRequested_ = true;
            continue;
        }
        now = Clock::now();

        std::size_t at = 0;
        if (fds[at].revents & POLLIN) {
            std::uint64_t count;
            while (::read(wakeFd_, &count, sizeof count) > 0) {
            }
        }
        ++at;
        if (accepting) {
            if (fds[at].revents & POLLIN) {
                while (static_cast<int>(connections.size()) < limits_.maxConnections) {
                    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                    if (fd < 0) {
                        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                            acceptPausedUntil = now + acceptBackoff;
                        break;
                    }
                    Connection c;
                    c.fd = fd;
                    c.deadline = now + limits_.requestTimeout;
                    connections.push_back(std::move(c));
                }
            }
            ++at;
        }
        for (std::size_t i = 0; i < polled.size(); ++i) {
            Connection& c = *polled[i];
            const short revents = fds[at + i].revents;
            if (revents & POLLNVAL) {
                finish(c);
                continue;
            }
            if (revents) {
                switch (c.phase) {
                    case Connection::Phase::reading: readRequest(c, now); break;
                    case Connection::Phase::writing: writeSome(c, now); break;
                    case Connection::Phase::closing: drain(c); break;
                }
            }
            if (!c.done && now >= c.deadline) finish(c);
        }
        connections.remove_if([](const Connection& c) { return c.done; });
    }
}

}  // namespace qf::gallery
