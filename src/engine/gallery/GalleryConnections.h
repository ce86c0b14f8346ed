#pragma once
// The gallery's connection handling: one poll loop on the serial queue
// "quillframe.gallery" that accepts connections on a listening socket, reads
// each one's request (at most maxRequestBytes, until the request line is
// complete), hands it to the server's handler, writes the answer, closes the
// sending side, and ends the connection when the client closes or after the
// close delay. Silent, slow or unread clients are dropped by time-outs, and the
// number of open connections is bounded, in all and per client address: when
// either bound is reached, a new connection takes the place of the oldest one
// that has sent nothing yet, so idle connections cannot lock real requests out.
#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "core/DispatchQueue.h"

namespace qf::gallery {

struct ServerLimits {
    // A connection must send its request line within this time,
    std::chrono::milliseconds requestTimeout{10'000};
    // and its first bytes within this one.
    std::chrono::milliseconds silenceTimeout{3'000};
    // A response whose sending makes no progress this long is dropped.
    std::chrono::milliseconds sendTimeout{15'000};
    // After its response a connection ends when the client closes it, or this much later.
    std::chrono::milliseconds closeDelay{5'000};
    // Connections open at once; past it, more wait in the listen backlog
    // unless an idle connection can make room.
    int maxConnections = 256;
    // Connections open at once from one client address.
    int maxPerClient = 24;
    // Listen on 127.0.0.1 only instead of every interface (tests, benchmarks).
    bool loopbackOnly = false;
};

class ConnectionLoop {
public:
    // A response as sent: the head, then the body (kept apart so one file's
    // bytes are shared by every connection sending them).
    struct Framed {
        QByteArray head;
        QByteArray body;
    };
    // The framed response to the bytes a client sent, or nullopt to close the
    // connection without answering. Runs on the loop's queue.
    using Handler = std::function<std::optional<Framed>(const QByteArray& request)>;

    // Takes over listenFd (a bound, listening, non-blocking socket) and starts serving.
    ConnectionLoop(int listenFd, ServerLimits limits, Handler handler);
    // Closes the listener and every open connection, and waits for the loop to end.
    ~ConnectionLoop();
    ConnectionLoop(const ConnectionLoop&) = delete;
    ConnectionLoop& operator=(const ConnectionLoop&) = delete;

    // Closes the listener; returns once no new connection can be accepted.
    // Connections already accepted are still served.
    void stopListening();
    bool isListening() const;

private:
    void run();
    void wake();

    const ServerLimits limits_;
    const Handler handler_;
    int listenFd_;
    int wakeFd_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopRequested_ = false;
    bool abortRequested_ = false;
    bool listening_ = true;
    DispatchQueue queue_{"quillframe.gallery"};
};

}  // namespace qf::gallery
