// The gallery server: routing over real staged files, confinement to the
// staging folder, and the network side driven by a real HTTP client on
// 127.0.0.1 (index, thumbnails, originals, 404, 405, traversal, time-outs,
// the port search).
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <system_error>

#include "GalleryTestClient.h"
#include "core/AtomicFile.h"
#include "engine/gallery/ConfinedFolder.h"
#include "engine/gallery/GalleryAddress.h"
#include "engine/gallery/GalleryServer.h"
#include "support/TestData.h"

using qf::GalleryServer;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

QByteArray fileBytes(const fs::path& p) { return QByteArray::fromStdString(qf::readFile(p)); }

// A staged share of three photos (one name twice) in a private folder.
class GalleryFixture : public ::testing::Test {
protected:
    // Full images are 64 x 48 and red, thumbnails 16 x 12 and blue, so serving one for the other
    // changes the bytes. The third photo repeats the name a.jpg, but its files are never written:
    // if the name led to it instead of the first entry, the answer would be 404.
    void SetUp() override {
        fs::create_directories(staging / "t");
        for (const char* name : {"a.jpg", "Cô dâu 1.jpg"}) {
            gallerytest::writeJpeg(staging / name, 64, 48, Qt::red);
            gallerytest::writeJpeg(staging / "t" / name, 16, 12, Qt::blue);
        }
        gallerytest::writeJpeg(outside / "secret.jpg", 8, 8);
        photos = {
            {QStringLiteral("a.jpg"), staging / "a.jpg", staging / "t" / "a.jpg"},
            {QString::fromUtf8("Cô dâu 1.jpg"), staging / "Cô dâu 1.jpg", staging / "t" / "Cô dâu 1.jpg"},
            {QStringLiteral("a.jpg"), staging / "other.jpg", staging / "t" / "other.jpg"},
        };
    }

    // Short limits let a dropped connection be seen within a test's waiting time. silenceTimeout,
    // maxConnections and maxPerClient keep their defaults unless a test sets them.
    GalleryServer::Limits quickLimits() const {
        GalleryServer::Limits limits;
        limits.loopbackOnly = true;
        limits.requestTimeout = 300ms;
        limits.sendTimeout = 1000ms;
        limits.closeDelay = 300ms;
        return limits;
    }

    qftest::TempDir dir;
    qftest::TempDir outsideDir;
    // Members are initialised in the order of declaration, so both TempDirs must stay above the
    // paths taken from them.
    fs::path staging = dir.path();
    fs::path outside = outsideDir.path();
    std::vector<GalleryServer::Photo> photos;
};

// Holds loopback ports so the server must look further.
class PortHolder {
public:
    // Keeps the socket open and listening until destruction. Listening matters: on Linux two
    // sockets with SO_REUSEADDR may both bind one port as long as neither listens. Returns false
    // when the port could not be taken, with nothing held.
    bool hold(std::uint16_t port) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Past connections of earlier tests may linger on the port in TIME_WAIT.
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0) {
            ::close(fd);
            return false;  // someone else has it: busy all the same
        }
        fds_.push_back(fd);
        return true;
    }
    ~PortHolder() {
        for (int fd : fds_) ::close(fd);
    }

private:
    std::vector<int> fds_;
};

}  // namespace

// The server is never started: response() takes the target as it would stand in a request line and
// returns status, type and body.
TEST_F(GalleryFixture, RoutesPagesAndImagesAndAnswers404OtherwiseWithoutNetwork) {
    GalleryServer server(QStringLiteral("Tiệc"), photos, staging, quickLimits());
    EXPECT_EQ(server.order().size(), 3);

    for (const char* target : {"/", "/index.html", "/?x=1"}) {
        auto r = server.response(target);
        EXPECT_EQ(r.status, 200) << target;
        EXPECT_EQ(r.contentType, "text/html; charset=utf-8");
        // The literal is split because a hex escape takes in all hex digits that follow, and the c
        // would be read as part of it.
        EXPECT_TRUE(r.body.contains("<h1>Ti\xe1\xbb\x87" "c</h1>"));
    }
    // Precomposed and decomposed spellings of one name are the same photo.
    auto viewer = server.response("/v/C%C3%B4%20d%C3%A2u%201.jpg");
    EXPECT_EQ(viewer.status, 200);
    EXPECT_TRUE(viewer.body.contains("<small>2/3</small>"));
    EXPECT_EQ(server.response("/v/Co%CC%82%20da%CC%82u%201.jpg").status, 200);
    // The name given twice opens its first photo at its first position.
    EXPECT_TRUE(server.response("/v/a.jpg").body.contains("<small>1/3</small>"));

    auto thumb = server.response("/t/a.jpg");
    EXPECT_EQ(thumb.status, 200);
    EXPECT_EQ(thumb.contentType, "image/jpeg");
    EXPECT_EQ(thumb.body, fileBytes(staging / "t" / "a.jpg"));
    EXPECT_EQ(server.response("/p/C%C3%B4%20d%C3%A2u%201.jpg").body, fileBytes(staging / "Cô dâu 1.jpg"));

    // Near misses: a route or prefix that is almost right, an empty or unlisted name, a trailing
    // slash, a broken escape, and dots that appear only after decoding. They share one answer, so
    // it does not tell which rule failed.
    for (const char* target : {"/index.htm", "/v/missing.jpg", "/t/", "/p/../x.jpg", "/x", "/p/%zz", "/v/",
                               "/p/a.jpg/", "/P/a.jpg", "/p/%2E%2E/outside/secret.jpg"}) {
        auto r = server.response(target);
        EXPECT_EQ(r.status, 404) << target;
        EXPECT_EQ(r.contentType, "text/plain; charset=utf-8");
        EXPECT_EQ(r.body, QString::fromUtf8("Không có").toUtf8());
    }

    // A deleted thumbnail is a 404 while its full image is still served.
    fs::remove(staging / "t" / "a.jpg");
    // Files are read at request time, so a deletion after the server was built shows at once.
    EXPECT_EQ(server.response("/t/a.jpg").status, 404);
    EXPECT_EQ(server.response("/p/a.jpg").status, 200);
}

TEST_F(GalleryFixture, NeverServesFilesOutsideTheStagingFolder) {
    // Records pointing outside, or reaching outside through links planted in
    // the folder, serve nothing.
    fs::create_symlink(outside / "secret.jpg", staging / "link.jpg");
    fs::create_directory_symlink(outside, staging / "dirlink");
    ::mkfifo((staging / "fifo.jpg").c_str(), 0600);
    // Each name is a listed photo, so the lookup by name succeeds and the 404 has to come from the
    // step that reads the file. The fifo has no writer: a plain blocking open would hang here
    // instead of failing. The last entry is the staging folder itself, which is no regular file.
    const std::vector<GalleryServer::Photo> sneaky = {
        {QStringLiteral("abs.jpg"), outside / "secret.jpg", outside / "secret.jpg"},
        {QStringLiteral("dots.jpg"), staging / ".." / outside.filename() / "secret.jpg", staging / "t" / ".." / ".." / "x"},
        {QStringLiteral("link.jpg"), staging / "link.jpg", staging / "link.jpg"},
        {QStringLiteral("dir.jpg"), staging / "dirlink" / "secret.jpg", staging / "dirlink" / "secret.jpg"},
        {QStringLiteral("fifo.jpg"), staging / "fifo.jpg", staging / "fifo.jpg"},
        {QStringLiteral("root.jpg"), staging, staging},
    };
    GalleryServer server(QStringLiteral("x"), sneaky, staging, quickLimits());
    for (const char* target : {"/p/abs.jpg", "/p/dots.jpg", "/t/dots.jpg", "/p/link.jpg", "/p/dir.jpg",
                               "/p/fifo.jpg", "/t/root.jpg"})
        EXPECT_EQ(server.response(target).status, 404) << target;
}

TEST_F(GalleryFixture, AnswersARealHttpClientOnLoopback) {
    GalleryServer server(QStringLiteral("Tiệc"), photos, staging, quickLimits());
    const std::uint16_t port = server.start();
    EXPECT_GE(port, 8080);
    EXPECT_LE(port, 8099);
    EXPECT_EQ(server.port(), port);

    auto index = gallerytest::curlRequest(port, "/");
    ASSERT_TRUE(index.ok);
    EXPECT_EQ(index.status, 200);
    // Searching with the closing CRLF checks the whole value and not a prefix of it. The page goes
    // out with no-store, unlike the thumbnail below.
    EXPECT_NE(index.headers.find("Content-Type: text/html; charset=utf-8\r\n"), std::string::npos);
    EXPECT_NE(index.headers.find("Cache-Control: no-store\r\n"), std::string::npos);
    EXPECT_NE(index.headers.find("Connection: close\r\n"), std::string::npos);
    EXPECT_NE(index.body.find("<img loading=\"lazy\" src=\"/t/C%C3%B4%20d%C3%A2u%201.jpg\""), std::string::npos);

    auto thumb = gallerytest::curlRequest(port, "/t/a.jpg");
    EXPECT_EQ(thumb.status, 200);
    EXPECT_EQ(QByteArray::fromStdString(thumb.body), fileBytes(staging / "t" / "a.jpg"));
    EXPECT_NE(thumb.headers.find("Cache-Control: max-age=600\r\n"), std::string::npos);
    auto full = gallerytest::curlRequest(port, "/p/C%C3%B4%20d%C3%A2u%201.jpg");
    EXPECT_EQ(full.status, 200);
    EXPECT_EQ(QByteArray::fromStdString(full.body), fileBytes(staging / "Cô dâu 1.jpg"));
    EXPECT_EQ(gallerytest::curlRequest(port, "/v/a.jpg").status, 200);

    auto missing = gallerytest::curlRequest(port, "/nothing");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "Không có");

    for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS"}) {
        auto r = gallerytest::curlRequest(port, "/", method);
        EXPECT_EQ(r.status, 405) << method;
        EXPECT_EQ(r.body, "Method not allowed");
    }
    // None of these names a photo once decoded. The last one shows that the paths arrive as
    // written: curl by default folds /p/./a.jpg into /p/a.jpg, and that would be answered with
    // 200.
    for (const char* path : {"/p/../../../../etc/passwd", "/p/%2e%2e/%2e%2e/etc/passwd", "/p//etc/passwd",
                             "/t/..%2F..%2Fetc%2Fpasswd", "/../a.jpg", "/p/./a.jpg"}) {
        auto r = gallerytest::curlRequest(port, path, nullptr, true);
        EXPECT_EQ(r.status, 404) << path;
    }
}

TEST_F(GalleryFixture, AnswersRawRequestsAsTheProtocolSays) {
    GalleryServer server(QStringLiteral("x"), photos, staging, quickLimits());
    const std::uint16_t port = server.start();
    // The answer depends on the request line alone: headers may be missing, as in the HTTP/1.0
    // case that ends after one line, and the reply says HTTP/1.1 all the same. A broken escape
    // gets a 404, not a dropped connection.
    const struct {
        std::string request;
        std::string startsWith;
    } cases[] = {
        {"GET\r\n\r\n", "HTTP/1.1 405 Method Not Allowed\r\n"},
        {"HEAD / HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed\r\n"},
        {"GET /t/a.jpg HTTP/1.1\r\nHost: x\r\n\r\nGET / HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n"},
        {"\r\nGET /index.html HTTP/1.0\r\n", "HTTP/1.1 200 OK\r\nContent-Type: text/html"},
        {"GET /%zz HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found\r\n"},
    };
    for (const auto& c : cases) {
        auto r = gallerytest::rawRequest(port, c.request);
        EXPECT_TRUE(r.closed) << c.request;
        EXPECT_EQ(r.bytes.substr(0, c.startsWith.size()), c.startsWith) << c.request;
    }
    // A pipelined second request is never answered: exactly one response.
    auto twice = gallerytest::rawRequest(port, "GET /v/a.jpg HTTP/1.1\r\n\r\nGET /v/a.jpg HTTP/1.1\r\n\r\n");
    EXPECT_EQ(QByteArray::fromStdString(twice.bytes).count("HTTP/1.1 "), 1);
    // Bytes that are no text get no answer at all.
    auto binary = gallerytest::rawRequest(port, std::string("\xff\xfe GET / HTTP/1.1\r\n", 20));
    EXPECT_TRUE(binary.closed);
    EXPECT_TRUE(binary.bytes.empty());
    // An oversized request line is cut at the limit and still answered.
    auto huge = gallerytest::rawRequest(port, "GET /" + std::string(40000, 'a'));
    EXPECT_EQ(huge.bytes.substr(0, 22), "HTTP/1.1 404 Not Found");
}

TEST_F(GalleryFixture, SilentAndTricklingClientsAreDroppedAndHoldNobodyUp) {
    GalleryServer::Limits limits = quickLimits();
    // This stays above the 300 ms allowed to the other client below, so an answer within that time
    // cannot have waited for the two stalled ones to be dropped.
    limits.requestTimeout = 400ms;
    GalleryServer server(QStringLiteral("x"), photos, staging, limits);
    const std::uint16_t port = server.start();

    int silent = gallerytest::connectLoopback(port);
    int partial = gallerytest::connectLoopback(port);
    ASSERT_GE(silent, 0);
    ASSERT_GE(partial, 0);
    ::send(partial, "GET /t/a.jpg", 12, MSG_NOSIGNAL);

    // Others are served at once meanwhile.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(gallerytest::curlRequest(port, "/t/a.jpg").status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 300ms);

    // Both end without a single byte: twelve bytes without a line end are no complete request, so
    // not even an error is sent. The bound of 2000 ms leaves room above the 400 ms limit for a
    // slow machine.
    auto s = gallerytest::readUntilClosed(silent, 3000);
    auto p = gallerytest::readUntilClosed(partial, 3000);
    EXPECT_TRUE(s.closed);
    EXPECT_TRUE(p.closed);
    EXPECT_TRUE(s.bytes.empty());
    EXPECT_TRUE(p.bytes.empty());
    EXPECT_LT(s.after, 2000ms);
    ::close(silent);
    ::close(partial);
}

TEST_F(GalleryFixture, EndsItsSideAfterTheResponseAndBoundsOpenConnections) {
    GalleryServer::Limits limits = quickLimits();
    limits.maxConnections = 2;
    GalleryServer server(QStringLiteral("x"), photos, staging, limits);
    const std::uint16_t port = server.start();

    // The response is followed by the end of the stream even though the client stays.
    int fd = gallerytest::connectLoopback(port);
    const std::string request = "GET / HTTP/1.1\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // The client has neither closed nor shut down its side, so the end seen here comes from the
    // server.
    auto r = gallerytest::readUntilClosed(fd, 3000);
    EXPECT_TRUE(r.closed);
    EXPECT_EQ(r.bytes.substr(0, 15), "HTTP/1.1 200 OK");
    ::close(fd);

    // Two silent clients fill the server; a third request waits in the backlog
    // (connections are taken in the order they came) and is answered only once
    // the server has dropped one of them.
    int a = gallerytest::connectLoopback(port);
    int b = gallerytest::connectLoopback(port);
    int c = gallerytest::connectLoopback(port);
    ASSERT_TRUE(a >= 0 && b >= 0 && c >= 0);
    ::send(c, request.data(), request.size(), MSG_NOSIGNAL);
    // A dropped connection becomes readable, since the end of the stream counts as input. poll
    // returns at the first event: were c answered while a and b were open, only the third entry
    // would be set. The call blocks this thread, so the server has to be working on another one.
    pollfd ends[3] = {{a, POLLIN, 0}, {b, POLLIN, 0}, {c, POLLIN, 0}};
    ASSERT_GT(::poll(ends, 3, 5000), 0);
    EXPECT_TRUE(ends[0].revents || ends[1].revents) << "the third was answered while both others were open";
    auto third = gallerytest::readUntilClosed(c, 5000);
    EXPECT_EQ(third.bytes.substr(0, 15), "HTTP/1.1 200 OK");
    ::close(a);
    ::close(b);
    ::close(c);
}

TEST_F(GalleryFixture, AnIdleConnectionFloodFromOneClientIsBoundedInCountAndTime) {
    GalleryServer::Limits limits = quickLimits();
    // Only the bounds on connections can help here, not the time-outs.
    limits.requestTimeout = 60s;
    limits.silenceTimeout = 60s;
    GalleryServer server(QStringLiteral("x"), photos, staging, limits);
    const std::uint16_t port = server.start();

    constexpr int floodSize = 300;
    std::vector<int> flood;
    for (int i = 0; i < floodSize; ++i) {
        const int fd = gallerytest::connectLoopback(port);
        ASSERT_GE(fd, 0);
        flood.push_back(fd);
    }
    // A real request from the same address is answered at once.
    const auto before = std::chrono::steady_clock::now();
    // The flood came from the same address, so an answer means that a newcomer is not refused
    // because of the idle ones before it. Two seconds is far below the 60 s limits, so no time-out
    // made the room.
    EXPECT_EQ(gallerytest::curlRequest(port, "/t/a.jpg").status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);

    // The server keeps no more than its per-client bound of them open.
    std::vector<bool> closed(flood.size(), false);
    // A non-blocking recv gives 0 once the server has ended the connection, and -1 while it is
    // open with nothing to read. Closed sockets are remembered and not read again, so repeated
    // calls can only raise the count.
    auto closedCount = [&] {
        int count = 0;
        for (std::size_t i = 0; i < flood.size(); ++i) {
            if (!closed[i]) {
                char byte;
                closed[i] = ::recv(flood[i], &byte, 1, MSG_DONTWAIT) == 0;
            }
            count += closed[i];
        }
        return count;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return closedCount() >= floodSize - limits.maxPerClient; }, 5000))
        << closedCount() << " of " << floodSize << " closed";
    for (int fd : flood) ::close(fd);
}

TEST_F(GalleryFixture, SilenceBeforeTheFirstBytesEndsAConnectionSoonerThanASlowRequest) {
    GalleryServer::Limits limits = quickLimits();
    // The two limits lie far apart, so the 2 s check below can tell which one ended the silent
    // connection.
    limits.requestTimeout = 5s;
    limits.silenceTimeout = 200ms;
    GalleryServer server(QStringLiteral("x"), photos, staging, limits);
    const std::uint16_t port = server.start();
    const int silent = gallerytest::connectLoopback(port);
    const int slow = gallerytest::connectLoopback(port);
    ASSERT_GE(silent, 0);
    ASSERT_GE(slow, 0);
    ::send(slow, "GET /t/", 7, MSG_NOSIGNAL);
    // Waiting for the silent one to close takes the slow one past 200 ms as well; that it still
    // gets an answer shows that its first seven bytes moved it to the longer limit.
    const auto s = gallerytest::readUntilClosed(silent, 3000);
    EXPECT_TRUE(s.closed);
    EXPECT_LT(s.after, 2s);
    // The slow one is still there to finish its request.
    const std::string rest = "a.jpg HTTP/1.1\r\n\r\n";
    ::send(slow, rest.data(), rest.size(), MSG_NOSIGNAL);
    const auto r = gallerytest::readUntilClosed(slow, 3000);
    EXPECT_EQ(r.bytes.substr(0, 15), "HTTP/1.1 200 OK");
    ::close(silent);
    ::close(slow);
}

TEST_F(GalleryFixture, OneFileSentToManyClientsIsHeldOnce) {
    qf::gallery::ConfinedFolder folder(staging);
    auto first = folder.read("a.jpg", GalleryServer::maxFileBytes);
    auto second = folder.read("a.jpg", GalleryServer::maxFileBytes);
    ASSERT_TRUE(first && second);
    // constData() never detaches, whereas data() on a non-const array could make a private copy
    // and so give two addresses.
    EXPECT_EQ(first->constData(), second->constData()) << "the bytes are shared, not read again";
    // A changed file is read anew.
    const QByteArray old = *first;
    first.reset();
    second.reset();
    gallerytest::writeJpeg(staging / "a.jpg", 80, 60, Qt::green);
    auto changed = folder.read("a.jpg", GalleryServer::maxFileBytes);
    ASSERT_TRUE(changed);
    EXPECT_EQ(*changed, fileBytes(staging / "a.jpg"));
    EXPECT_NE(*changed, old);
}

TEST_F(GalleryFixture, TakesTheNextFreePortAndThrowsWhenAllAreBusy) {
    GalleryServer first(QStringLiteral("1"), photos, staging, quickLimits());
    GalleryServer second(QStringLiteral("2"), photos, staging, quickLimits());
    const std::uint16_t p1 = first.start();
    const std::uint16_t p2 = second.start();
    EXPECT_NE(p1, p2);
    EXPECT_LE(p2, 8099);
    EXPECT_EQ(second.start(), p2);  // already listening
    // The heading is the second server's title, which shows that the port belongs to it and not to
    // the first.
    EXPECT_NE(gallerytest::curlRequest(p2, "/").body.find("<h1>2</h1>"), std::string::npos);
    first.stop();
    second.stop();
    EXPECT_FALSE(first.isListening());
    EXPECT_LT(gallerytest::connectLoopback(p1), 0);

    {
        PortHolder holder;
        // The whole search range has to be busy, or start() would settle on the port left free.
        for (int port = GalleryServer::firstPort; port <= GalleryServer::lastPort; ++port)
            holder.hold(static_cast<std::uint16_t>(port));
        GalleryServer blocked(QStringLiteral("3"), photos, staging, quickLimits());
        EXPECT_THROW(blocked.start(), std::system_error);
        EXPECT_FALSE(blocked.isListening());
        EXPECT_EQ(blocked.port(), 0);
    }
}

TEST_F(GalleryFixture, StopKeepsAnsweringAcceptedRequestsAndDestructionIsPrompt) {
    GalleryServer::Limits limits = quickLimits();
    limits.requestTimeout = 10s;
    auto server = std::make_unique<GalleryServer>(QStringLiteral("x"), photos, staging, limits);
    const std::uint16_t port = server->start();

    int accepted = gallerytest::connectLoopback(port);
    // A finished connect only means that the kernel completed the handshake; the connection may
    // still wait in the backlog, and closing the listener resets what waits there. An empty queue
    // means that the server has taken it, which is the case stop() has to honour.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallerytest::acceptQueueLength(port) == 0; }, 3000));
    server->stop();
    EXPECT_LT(gallerytest::connectLoopback(port), 0);
    const std::string request = "GET /t/a.jpg HTTP/1.1\r\n\r\n";
    ::send(accepted, request.data(), request.size(), MSG_NOSIGNAL);
    auto r = gallerytest::readUntilClosed(accepted, 3000);
    EXPECT_EQ(r.bytes.substr(0, 15), "HTTP/1.1 200 OK");
    ::close(accepted);

    // A silent client does not keep the owner waiting when it lets the server go.
    int silent = gallerytest::connectLoopback(port);
    (void)silent;
    const auto before = std::chrono::steady_clock::now();
    // A destructor that waited for the 10 s request time-out would miss the limit of one second.
    server.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    if (silent >= 0) ::close(silent);
}

TEST(GalleryAddress, PrefersWiredAndWifiAndSkipsLinkLocal) {
    using qf::gallery::InterfaceAddress;
    using qf::gallery::pickLocalAddress;
    auto a = [](const char* i, const char* addr) { return InterfaceAddress{i, addr}; };
    // nullopt stands for no usable address, whether the list is empty or holds only 169.254 ones.
    EXPECT_EQ(pickLocalAddress({}), std::nullopt);
    EXPECT_EQ(pickLocalAddress({a("enp3s0", "169.254.3.4")}), std::nullopt);
    // tun0 and docker0 come first in their lists and still lose to wlp2s0 and eth0, so the
    // interface name counts for more than the position. A tunnel is not excluded, though: tun0 is
    // taken below when en0 has just a link-local address.
    EXPECT_EQ(pickLocalAddress({a("tun0", "10.8.0.2"), a("wlp2s0", "192.168.1.20")}), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(pickLocalAddress({a("docker0", "172.17.0.1"), a("eth0", "10.0.0.5"), a("wlan0", "192.168.1.9")}),
              QStringLiteral("10.0.0.5"));
    EXPECT_EQ(pickLocalAddress({a("en0", "169.254.1.1"), a("tun0", "10.8.0.2")}), QStringLiteral("10.8.0.2"));

    // Whatever this machine has, the answer is never loopback or link-local.
    if (auto mine = GalleryServer::localAddress()) {
        EXPECT_FALSE(mine->startsWith(u"127."));
        EXPECT_FALSE(mine->startsWith(u"169.254."));
        EXPECT_EQ(mine->count(u'.'), 3);
    }
}
