#pragma once
// A real HTTP/1.1 server on 127.0.0.1 for the tests of network clients. It
// listens on a free port, answers every request through the test's handler
// (one connection, one request), and can misbehave on purpose: announce a
// length it does not send, close in the middle of a body, or stall.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace qftest {

struct HttpSeen {
    std::string method;
    std::string target;  // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The first header of that name, compared without case; empty when absent.
    std::string header(std::string_view name) const;
};

struct HttpReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The Content-Length sent; the body's size when unset. Negative: none sent.
    std::optional<long long> contentLength;
    // Sends only this many bytes of the body, then closes the connection.
    std::optional<size_t> closeAfter;
    // Sends this many bytes of the body, then holds the connection silent
    // until the server is destroyed.
    std::optional<size_t> stallAfter;
    // Sends the body one byte at a time, this many milliseconds apart: never
    // silent long enough for a stall check, never done.
    std::optional<int> trickleMs;
    // Sent as they are in place of the whole response (a broken status line).
    std::optional<std::string> raw;

    static HttpReply text(std::string body) {
        HttpReply reply;
        reply.body = std::move(body);
        return reply;
    }
    static HttpReply empty(int status) {
        HttpReply reply;
        reply.status = status;
        return reply;
    }
    static HttpReply redirect(int status, std::string location);
    static HttpReply rawBytes(std::string bytes) {
        HttpReply reply;
        reply.raw = std::move(bytes);
        return reply;
    }
    HttpReply& withStatus(int code) { status = code; return *this; }
    HttpReply& closingAfter(size_t bytes) { closeAfter = bytes; return *this; }
    HttpReply& stallingAfter(size_t bytes) { stallAfter = bytes; return *this; }
    HttpReply& tricklingEvery(int ms) { trickleMs = ms; return *this; }
    HttpReply& withLength(long long length) { contentLength = length; return *this; }
};

class LoopbackHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpSeen&)>;

    explicit LoopbackHttpServer(Handler handler);
    // On a given loopback port (a stand-in server told its port on the command line).
    LoopbackHttpServer(Handler handler, std::uint16_t port);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" + path.
    std::string url(std::string_view path) const;
    std::vector<HttpSeen> requests() const;
    // Bytes of response bodies written so far, over all connections.
    size_t bodyBytesSent() const { return bodyBytesSent_.load(); }

private:
    void acceptLoop();
    void serve(int fd);

    Handler handler_;
    int listenFd_ = -1;
    int wake_[2] = {-1, -1};  // written once on destruction
    std::uint16_t port_ = 0;
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::vector<HttpSeen> seen_;
    std::atomic<size_t> bodyBytesSent_{0};
};

}  // namespace qftest
