#pragma once
// A real HTTP client for the gallery tests (libcurl, loopback only) and a raw
// socket for requests no well-behaved client sends.
#include <QImage>
#include <QString>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace gallerytest {

struct HttpResult {
    bool ok = false;  // a response came
    long status = 0;
    std::string headers;
    std::string body;
};

inline size_t appendTo(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// method: nullptr for GET, else sent as the request method. pathAsIs keeps
// "/../" and "//" as written instead of letting curl tidy them.
inline HttpResult curlRequest(std::uint16_t port, const std::string& path, const char* method = nullptr,
                              bool pathAsIs = false) {
    HttpResult result;
    CURL* curl = curl_easy_init();
    if (!curl) return result;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendTo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendTo);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    if (method) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    if (pathAsIs) curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    result.ok = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);
    return result;
}

inline int connectLoopback(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Everything the peer sends until it closes, or until timeoutMs passes
// (closed false then).
struct Received {
    std::string bytes;
    bool closed = false;
    std::chrono::milliseconds after{0};
};

inline Received readUntilClosed(int fd, int timeoutMs) {
    Received r;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (elapsed.count() >= timeoutMs) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(timeoutMs - elapsed.count())) <= 0) break;
        char buffer[65536];
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            r.closed = true;
            break;
        }
        r.bytes.append(buffer, static_cast<size_t>(n));
    }
    r.after = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return r;
}

// Sends bytes as they are and returns what came back before the server closed.
inline Received rawRequest(std::uint16_t port, const std::string& bytes, int timeoutMs = 5000) {
    int fd = connectLoopback(port);
    if (fd < 0) return {};
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    Received r = readUntilClosed(fd, timeoutMs);
    ::close(fd);
    return r;
}

// How many connections wait in the accept queue of the IPv4 socket listening
// on port, as the kernel reports it; nullopt when nothing listens there.
inline std::optional<int> acceptQueueLength(std::uint16_t port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues;
        fields >> slot >> local >> remote >> state >> queues;
        const auto colon = local.find(':');
        if (state != "0A" || colon == std::string::npos) continue;  // 0A: listening
        if (std::stoul(local.substr(colon + 1), nullptr, 16) != port) continue;
        // "tx:rx"; for a listening socket rx is the accept queue.
        return static_cast<int>(std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16));
    }
    return std::nullopt;
}

inline void writeJpeg(const std::filesystem::path& path, int width, int height, QColor color = Qt::darkCyan) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    image.save(QString::fromStdString(path.string()), "JPEG", 90);
}

}  // namespace gallerytest
