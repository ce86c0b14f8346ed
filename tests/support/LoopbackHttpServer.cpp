/*
 * A small HTTP server for tests, reachable only from the same machine. One thread accepts
 * connections and gives each its own thread, which reads a single request, records it, asks the
 * handler for a reply, sends that reply and closes. The reply can also misbehave on purpose: wrong
 * length, early close, slow bytes or a stall. A pipe signals shutdown to the accept loop and to
 * the slow and stalled replies, while one mutex guards the recorded requests and the thread list.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace qftest {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // Taking the character as unsigned char matters: std::tolower is undefined for negative
    // values, which bytes above 127 can be in a plain char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Repeats because send may accept only part of the bytes. MSG_NOSIGNAL turns a write to a closed
// connection into an error result; otherwise SIGPIPE could end the whole test process.
bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 404: return "Not Found";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Reads one request; false when the peer closed or sent nonsense.
bool readRequest(int fd, HttpSeen& seen) {
    std::string data;
    size_t headerEnd = std::string::npos;
    char buffer[8192];
    // Searches all the data again after each read, since the blank line that ends the headers may
    // be split between two reads.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        data.append(buffer, size_t(n));
    }
    // head and the views cut from it point into data, so data must not change while they are in
    // use.
    std::string_view head(data.data(), headerEnd);
    size_t lineEnd = head.find("\r\n");
    std::string_view requestLine = head.substr(0, lineEnd);
    // The first and last spaces bound the target: "GET /feed.xml HTTP/1.1" gives the method GET
    // and the target /feed.xml. A line with fewer than two spaces is refused.
    const size_t s1 = requestLine.find(' '), s2 = requestLine.rfind(' ');
    if (s1 == std::string_view::npos || s2 <= s1) return false;
    seen.method = std::string(requestLine.substr(0, s1));
    seen.target = std::string(requestLine.substr(s1 + 1, s2 - s1 - 1));
    while (lineEnd != std::string_view::npos && lineEnd < head.size()) {
        const size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        std::string_view line = head.substr(start, lineEnd == std::string_view::npos ? head.size() - start : lineEnd - start);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        seen.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    size_t length = 0;
    if (const std::string declared = seen.header("Content-Length"); !declared.empty()) length = std::stoul(declared);
    // The reads above may already have taken in part of the body, which starts after the four
    // bytes of the blank line. With a declared length of 10 and 4 bytes here, the loop below waits
    // for 6 more.
    seen.body = data.substr(headerEnd + 4);
    while (seen.body.size() < length) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        seen.body.append(buffer, size_t(n));
    }
    return true;
}

}  // namespace

// Compares names without regard to case and returns the first match. A missing header and one with
// an empty value both give an empty string.
std::string HttpSeen::header(std::string_view name) const {
    const std::string wanted = lower(name);
    for (const auto& [key, value] : headers)
        if (lower(key) == wanted) return value;
    return {};
}

HttpReply HttpReply::redirect(int status, std::string location) {
    HttpReply reply;
    reply.status = status;
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

// Port 0 lets the system pick a free port, so servers in parallel tests do not collide.
LoopbackHttpServer::LoopbackHttpServer(Handler handler) : LoopbackHttpServer(std::move(handler), 0) {}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, std::uint16_t port) : handler_(std::move(handler)) {
    if (::pipe(wake_) != 0) throw std::runtime_error("pipe failed");
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t size = sizeof address;
    // The order matters: getsockname comes after bind, when the system has settled the port, and
    // overwrites address with the real one.
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 16) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    // Started last, because the loop uses the pipe and the listening socket at once.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Nobody reads this byte, so the pipe stays readable and wakes every thread that polls it, not
    // just the first.
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wake_[1], &byte, 1);
    // Once the accept thread has ended, no further connection can be added to the list taken
    // below.
    acceptThread_.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    // Joined without the mutex, since a connection thread may still need it to record its request.
    // The descriptors are closed only after this, as those threads may be polling the pipe.
    for (auto& t : connections) t.join();
    ::close(listenFd_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::string LoopbackHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<HttpSeen> LoopbackHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

void LoopbackHttpServer::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Checked before the listening socket, so shutdown wins over connections still waiting.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        // Finished threads stay in the list until the destructor joins them.
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackHttpServer::serve(int fd) {
    HttpSeen seen;
    if (!readRequest(fd, seen)) {
        ::close(fd);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Recorded before the handler runs, so a client that has its reply will find its request
        // in requests().
        seen_.push_back(seen);
    }
    // Called without the mutex and possibly from several connection threads at once, so a handler
    // must guard its own shared state.
    const HttpReply reply = handler_(seen);
    // A raw reply is sent exactly as given, with no status line or headers added.
    if (reply.raw) {
        sendAll(fd, *reply.raw);
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
        return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    // A set contentLength replaces the real size, and a negative one leaves the header out.
    const long long length = reply.contentLength.value_or((long long)reply.body.size());
    if (length >= 0) head += "Content-Length: " + std::to_string(length) + "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    // These limits cut what is sent, not what was announced: a 1000-byte body with stallAfter 100
    // still declares 1000, sends 100 and then holds the connection.
    size_t bodyBytes = reply.body.size();
    if (reply.closeAfter) bodyBytes = std::min(bodyBytes, *reply.closeAfter);
    if (reply.stallAfter) bodyBytes = std::min(bodyBytes, *reply.stallAfter);
    if (reply.trickleMs && sendAll(fd, head)) {
        pollfd fds[2] = {{wake_[0], POLLIN, 0}, {fd, POLLIN, 0}};
        for (size_t i = 0; i < bodyBytes; ++i) {
            // The poll timeout is also the pause between bytes, so shutdown or a client closing
            // can end the wait early.
            if (::poll(fds, 2, *reply.trickleMs) < 0) continue;
            if (fds[0].revents) break;
            char sink[4096];
            // A readable socket with nothing to receive means that the client has closed; any
            // bytes it did send are discarded.
            if (fds[1].revents && ::recv(fd, sink, sizeof sink, 0) <= 0) break;
            if (!sendAll(fd, std::string_view(reply.body.data() + i, 1))) break;
            ++bodyBytesSent_;
        }
    } else if (sendAll(fd, head) && seen.method != "HEAD") {
        // In pieces, so a reader sees the body arrive over time.
        std::string_view body(reply.body.data(), bodyBytes);
        // The counter grows after each piece, so progress shows while sending. A body of 150000
        // bytes goes out as 65536, 65536 and 18928.
        while (!body.empty()) {
            const size_t piece = std::min<size_t>(body.size(), 64 * 1024);
            if (!sendAll(fd, body.substr(0, piece))) break;
            bodyBytesSent_ += piece;
            body.remove_prefix(piece);
        }
    }
    if (reply.stallAfter) {
        // Silent until the server goes away or the client gives up.
        pollfd fds[2] = {{wake_[0], POLLIN, 0}, {fd, POLLIN, 0}};
        for (;;) {
            // Waits without a time limit; a negative result, such as an interruption by a signal,
            // just starts the wait again.
            if (::poll(fds, 2, -1) < 0) continue;
            if (fds[0].revents) break;
            char sink[4096];
            if (fds[1].revents && ::recv(fd, sink, sizeof sink, 0) <= 0) break;
        }
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

}  // namespace qftest
