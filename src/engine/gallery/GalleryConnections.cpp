/*
 * Serves all gallery connections from a single poll loop, run(), which the constructor starts on
 * the queue. Each connection moves from reading to writing to closing, and any step may end it
 * early by marking it done; marked entries are swept out at the end of the round. The connection
 * list is local to run() and needs no lock. Other threads reach the loop through the flags under
 * mutex_, followed by wake() so that a sleeping poll notices them.
 */
#include "engine/gallery/GalleryConnections.h"

#include <cerrno>
#include <netinet/in.h>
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

// The deadline means something different in each phase: first bytes, then the whole request line,
// while reading; the next progress while writing; the client's close while closing.
struct Connection {
    enum class Phase { reading, writing, closing };
    int fd = -1;
    QByteArray client;  // the peer's address bytes
    Phase phase = Phase::reading;
    QByteArray in;
    QByteArray head;  // the response: head, then body
    QByteArray body;
    qsizetype sent = 0;  // over head and body together
    qsizetype drained = 0;
    Clock::time_point deadline;
    Clock::time_point requestDeadline;  // for the whole request line, once bytes come
    bool done = false;  // to be closed and forgotten
};

// An interrupted call counts as blocked too: the descriptor stays ready, so the next poll reports
// it again.
bool wouldBlock(int e) { return e == EAGAIN || e == EWOULDBLOCK || e == EINTR; }

// The port is left out, so that several connections from one client compare equal for the
// per-client bound. A peer of another address family gets an empty key.
QByteArray addressOf(const sockaddr_storage& peer) {
    if (peer.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(peer).sin_addr;
        return QByteArray(reinterpret_cast<const char*>(&a), sizeof a);
    }
    if (peer.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
        return QByteArray(reinterpret_cast<const char*>(&a), sizeof a);
    }
    return {};
}

// Has sent nothing and been sent nothing: the one kind of connection that
// may make room for a new one.
bool isIdle(const Connection& c) { return !c.done && c.phase == Connection::Phase::reading && c.in.isEmpty(); }

}  // namespace

ConnectionLoop::ConnectionLoop(int listenFd, ServerLimits limits, Handler handler)
    : limits_(limits), handler_(std::move(handler)), listenFd_(listenFd) {
    // The descriptor must exist before run() is queued, as the loop puts it into its first poll.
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
    // The loop has to end before the wake-up descriptor is closed, because it still polls and
    // reads that descriptor until then.
    queue_.waitIdle();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void ConnectionLoop::wake() {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    // The result can be ignored: a non-blocking eventfd refuses the write when its counter is
    // full, and it is readable then anyway.
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

// Must not be called from the handler: that runs on the loop, which would then wait for itself to
// close the listener. The predicate below also covers a loop that closes the listener before the
// wait begins.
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

    // Marks the entry but leaves it in the list, since polled may still point to it; the sweep at
    // the end of the round removes it.
    auto finish = [](Connection& c) {
        if (c.fd >= 0) ::close(c.fd);
        c.fd = -1;
        c.done = true;
    };

    auto writeSome = [&](Connection& c, Clock::time_point now) {
        const qsizetype total = c.head.size() + c.body.size();
        while (c.sent < total) {
            // With a head of 180 bytes, a body of 1000 and 500 sent, the next piece starts at body
            // offset 320.
            const bool inHead = c.sent < c.head.size();
            const QByteArray& part = inHead ? c.head : c.body;
            const qsizetype from = inHead ? c.sent : c.sent - c.head.size();
            // MSG_NOSIGNAL turns a write to a closed connection into an error; by default it would
            // raise SIGPIPE, which ends the process.
            ssize_t n = ::send(c.fd, part.constData() + from, static_cast<size_t>(part.size() - from),
                               MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                c.sent += n;
                // Each bit of progress renews the deadline, so a large file may take long in total
                // as long as it keeps moving.
                c.deadline = now + limits_.sendTimeout;
                continue;
            }
            if (n < 0 && wouldBlock(errno)) return;
            finish(c);  // the client went away; nothing to report
            return;
        }
        // The whole response is out: end our side, then wait for the client to close.
        ::shutdown(c.fd, SHUT_WR);
        // Lets go of the body now, so that shared file bytes are not kept through the close delay.
        c.head.clear();
        c.body.clear();
        c.in.clear();
        c.phase = Connection::Phase::closing;
        c.deadline = now + limits_.closeDelay;
    };

    // Starts writing at once without another poll, so a response that fits the socket's buffer
    // leaves in the same round. The handler runs here, and every other connection waits meanwhile.
    auto answer = [&](Connection& c, Clock::time_point now) {
        std::optional<Framed> framed = handler_(c.in);
        if (!framed) {
            finish(c);
            return;
        }
        c.head = std::move(framed->head);
        c.body = std::move(framed->body);
        c.sent = 0;
        c.phase = Connection::Phase::writing;
        c.deadline = now + limits_.sendTimeout;
        writeSome(c, now);
    };

    auto readRequest = [&](Connection& c, Clock::time_point now) {
        char buffer[4096];
        for (;;) {
            // The room is at least one byte, because a full request has already been answered
            // below. A zero-length read would return 0 and look like the client's end of sending.
            const qsizetype room = std::min<qsizetype>(sizeof buffer, maxRequestBytes - c.in.size());
            ssize_t n = ::recv(c.fd, buffer, static_cast<size_t>(room), MSG_DONTWAIT);
            if (n > 0) {
                // The first bytes swap the silence limit for the request limit, by default from 3
                // s to 10 s after accepting. Later bytes do not extend it, so a client sending in
                // trickles still runs out of time.
                if (c.in.isEmpty()) c.deadline = c.requestDeadline;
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

    // Discards what the client still sends. Closing a TCP socket with unread bytes can reset the
    // connection, and the client might then lose the end of its response.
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
        // The socket is closed before listening_ turns false, so stopListening() cannot return
        // while the listener is still open.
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
        // A plain stop gets here only after the accepted connections have ended; an abort has just
        // emptied the list.
        if (listenFd_ < 0 && connections.empty()) return;

        Clock::time_point now = Clock::now();
        fds.clear();
        polled.clear();
        // This slot is filled even when wakeFd_ is -1: poll skips negative descriptors, and the
        // positions of the later entries stay predictable.
        fds.push_back({wakeFd_, POLLIN, 0});
        // When no place can be made, the listener is left out of the poll. Its waiting clients
        // would otherwise make every poll return at once.
        const bool roomForOne =
            static_cast<int>(connections.size()) < limits_.maxConnections ||
            std::any_of(connections.begin(), connections.end(), isIdle);
        const bool accepting = listenFd_ >= 0 && roomForOne && now >= acceptPausedUntil;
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
            // Rounds up: 0.4 ms left becomes 1 ms, where 0 would spin until the deadline. A
            // deadline already past gives 0, and the upper cap merely causes an extra round.
            auto wait = std::chrono::ceil<std::chrono::milliseconds>(*nextDeadline - now).count();
            timeoutMs = static_cast<int>(std::clamp<long long>(wait, 0, 60'000));
        }
        // Without a wake-up descriptor, stop requests are noticed by looking often.
        if (wakeFd_ < 0 && (timeoutMs < 0 || timeoutMs > 100)) timeoutMs = 100;
        int ready = ::poll(fds.data(), fds.size(), timeoutMs);
        // An interrupted poll falls through: all revents are still 0, so that round just checks
        // deadlines.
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
                // The oldest idle connection (of one client, or of any when
                // client is null), closed to make room; false when there is none.
                auto dropOldestIdle = [&](const QByteArray* client) {
                    for (Connection& c : connections)
                        if (isIdle(c) && (!client || c.client == *client)) {
                            finish(c);
                            return true;
                        }
                    return false;
                };
                // Finished entries remain in the list until the sweep, so its size would count too
                // many here.
                auto open = [&] {
                    return static_cast<int>(std::count_if(connections.begin(), connections.end(),
                                                          [](const Connection& c) { return !c.done; }));
                };
                for (;;) {
                    if (open() >= limits_.maxConnections && !std::any_of(connections.begin(), connections.end(), isIdle))
                        break;
                    sockaddr_storage peer{};
                    socklen_t peerLength = sizeof peer;
                    int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &peerLength,
                                       SOCK_NONBLOCK | SOCK_CLOEXEC);
                    if (fd < 0) {
                        // The waiting client stays in the backlog and keeps the listener readable;
                        // without the pause the loop would retry without rest.
                        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                            acceptPausedUntil = now + acceptBackoff;
                        break;
                    }
                    Connection c;
                    c.fd = fd;
                    c.client = addressOf(peer);
                    const auto fromClient = std::count_if(connections.begin(), connections.end(), [&](const Connection& o) {
                        return !o.done && o.client == c.client;
                    });
                    // The per-client bound is settled first, as this may free a place in all as
                    // well. With 256 open and 24 from this client, one of them idle, dropping that
                    // one leaves 255 and no second connection is dropped below.
                    if (fromClient >= limits_.maxPerClient && !dropOldestIdle(&c.client)) {
                        ::close(fd);  // this client's connections are all busy
                        continue;
                    }
                    if (open() >= limits_.maxConnections) dropOldestIdle(nullptr);
                    c.requestDeadline = now + limits_.requestTimeout;
                    c.deadline = std::min(c.requestDeadline, now + limits_.silenceTimeout);
                    // Appending keeps the list in order of arrival, which makes the first idle
                    // entry found the oldest. List nodes do not move, so the pointers in polled
                    // stay valid.
                    connections.push_back(std::move(c));
                }
            }
            ++at;
        }
        // Connection i sits at fds[2 + i] if the listener was polled and at fds[1 + i] if not.
        // Connections accepted in this round are not in polled and wait for the next one.
        for (std::size_t i = 0; i < polled.size(); ++i) {
            Connection& c = *polled[i];
            if (c.done) continue;  // closed above to make room
            const short revents = fds[at + i].revents;
            if (revents & POLLNVAL) {
                finish(c);
                continue;
            }
            // Hang-ups and errors take the same way as readiness; the send or receive that follows
            // reports them.
            if (revents) {
                switch (c.phase) {
                    case Connection::Phase::reading: readRequest(c, now); break;
                    case Connection::Phase::writing: writeSome(c, now); break;
                    case Connection::Phase::closing: drain(c); break;
                }
            }
            // Checked after the phase has run, so progress made in this round has already renewed
            // the deadline.
            if (!c.done && now >= c.deadline) finish(c);
        }
        connections.remove_if([](const Connection& c) { return c.done; });
    }
}

}  // namespace qf::gallery
