// The gallery server under a burst of phones: 200 connections on 127.0.0.1
// each ask for a thumbnail at the same moment; every one must be answered in
// full. Reports requests per second (items_per_second).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gallery/GalleryServer.h"
#include "engine/gallery/GalleryStaging.h"

namespace fs = std::filesystem;

namespace {

// Four times photoCount, so in one burst each thumbnail is asked for by exactly four connections.
constexpr int concurrent = 200;
constexpr int photoCount = 50;

// A staged share of photoCount real 480 × 320 thumbnails, served on loopback.
struct StagedGallery {
    StagedGallery() {
        folder = qf::gallery::makePrivateFolder(fs::temp_directory_path(), "qfbench-gallery-");
        fs::create_directory(folder / "t");
        std::vector<qf::GalleryServer::Photo> photos;
        for (int i = 0; i < photoCount; ++i) {
            QImage image(480, 320, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, qRgb((x * 7 + i * 13) & 255, (y * 5 + x) & 255, (x ^ y ^ i) & 255));
            const std::string name = "IMG_" + std::to_string(1000 + i) + ".jpg";
            image.save(QString::fromStdString((folder / name).string()), "JPEG", 85);
            // The thumbnail keeps the full 480 × 320 pixels and differs from the file above only
            // in JPEG quality, 80 against 85.
            image.save(QString::fromStdString((folder / "t" / name).string()), "JPEG", 80);
            photos.push_back({QString::fromStdString(name), folder / name, folder / "t" / name});
            names.push_back(name);
        }
        qf::GalleryServer::Limits limits;
        limits.loopbackOnly = true;
        server = std::make_unique<qf::GalleryServer>(QStringLiteral("bench"), photos, folder, limits);
        port = server->start();
    }
    // The server goes first, so that it no longer exists when its folder is deleted. The
    // error_code overload keeps a failed delete from throwing out of the destructor.
    ~StagedGallery() {
        server.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
    std::vector<std::string> names;
    std::unique_ptr<qf::GalleryServer> server;
    // Stays 0 until start() has returned in the constructor; burst() connects to whatever it
    // holds.
    std::uint16_t port = 0;
};

// One connection's progress. It is writing while `sent` is below the request's size and reading
// from then on, until `closed` is set.
struct Client {
    int fd = -1;
    std::string request;
    size_t sent = 0;
    std::string response;
    bool closed = false;
};

// Opens every connection at once, sends every request, reads every answer.
// Returns how many came back as a complete 200 response.
int burst(const StagedGallery& g, int round) {
    std::vector<Client> clients(concurrent);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(g.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < concurrent; ++i) {
        Client& c = clients[static_cast<size_t>(i)];
        // Non-blocking, so one thread can start all 200 connections without waiting for any
        // handshake. A connect that fails later shows up as an error from send or recv.
        c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(c.fd, reinterpret_cast<sockaddr*>(&address), sizeof address);  // EINPROGRESS
        // The round shifts the choice: connection 0 asks for IMG_1000.jpg in round 0 and
        // IMG_1001.jpg in round 1, wrapping after 50.
        c.request = "GET /t/" + g.names[static_cast<size_t>((i + round) % photoCount)] +
                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: bench\r\n\r\n";
    }
    // Counts the clients not yet closed, so each place that sets `closed` must also decrement it
    // once, or the loop waits for the timeout. The loop does not run Qt's event loop, so the
    // server cannot rely on this thread to answer.
    int open = concurrent;
    std::vector<pollfd> fds(concurrent);
    while (open > 0) {
        for (int i = 0; i < concurrent; ++i) {
            const Client& c = clients[static_cast<size_t>(i)];
            // poll skips a negative descriptor and clears its revents, so finished clients keep
            // their slot and fds[i] still belongs to clients[i].
            fds[static_cast<size_t>(i)] = {c.closed ? -1 : c.fd,
                                           static_cast<short>(c.sent < c.request.size() ? POLLOUT : POLLIN), 0};
        }
        if (::poll(fds.data(), fds.size(), 10'000) <= 0) break;  // a stall: count what came
        for (int i = 0; i < concurrent; ++i) {
            Client& c = clients[static_cast<size_t>(i)];
            const short re = fds[static_cast<size_t>(i)].revents;
            if (c.closed || !re) continue;
            if (c.sent < c.request.size()) {
                // MSG_NOSIGNAL turns a connection closed by the peer into an EPIPE error;
                // otherwise SIGPIPE would end the process.
                ssize_t n = ::send(c.fd, c.request.data() + c.sent, c.request.size() - c.sent, MSG_NOSIGNAL);
                if (n > 0) {
                    c.sent += static_cast<size_t>(n);
                } else if (errno != EAGAIN && errno != EINPROGRESS) {
                    c.closed = true;
                    --open;
                }
                continue;
            }
            char buffer[65536];
            // One read per wake-up is enough, as poll reports the socket again while bytes remain.
            // The client is done when the peer closes or an error occurs, not when Content-Length
            // bytes have arrived.
            ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                c.response.append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EAGAIN) {
                c.closed = true;
                --open;
            }
        }
    }
    int answered = 0;
    for (Client& c : clients) {
        ::close(c.fd);
        const size_t head = c.response.find("\r\n\r\n");
        const size_t lengthAt = c.response.find("Content-Length: ");
        if (c.response.rfind("HTTP/1.1 200 OK\r\n", 0) != 0 || head == std::string::npos ||
            lengthAt == std::string::npos)
            continue;
        // 16 is the length of "Content-Length: "; stoul stops at the carriage return after the
        // digits.
        const size_t length = std::stoul(c.response.substr(lengthAt + 16));
        // The 4 is the blank line's \r\n\r\n. With `head` at 120 and 1124 bytes received, the body
        // is 1000 bytes and must equal the announced length exactly.
        if (c.response.size() - head - 4 == length) ++answered;
    }
    return answered;
}

}  // namespace

static void BM_Gallery200ConcurrentThumbnails(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles on an
    // iteration count; the 100 JPEG files are written once, outside the timed loop.
    static StagedGallery gallery;
    int round = 0;
    int unanswered = 0;
    for (auto _ : state) unanswered += concurrent - burst(gallery, round++);
    state.SetItemsProcessed(state.iterations() * concurrent);
    state.counters["unanswered"] = unanswered;
    state.counters["thumb_bytes"] = static_cast<double>(fs::file_size(gallery.folder / "t" / gallery.names[0]));
    if (unanswered > 0) state.SkipWithError("some thumbnail requests were not answered in full");
}
// Wall-clock time, since CPU time would leave out what this thread spends waiting in poll.
BENCHMARK(BM_Gallery200ConcurrentThumbnails)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
