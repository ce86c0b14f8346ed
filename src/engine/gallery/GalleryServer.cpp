/*
 * Answers gallery requests from tables fixed at construction. The constructor checks each photo's
 * paths against the staging folder and files them under normalized names. start() binds a port and
 * gives the socket to a connection loop, whose callback parses a request and passes GET targets to
 * response(). That method works from the title, the order and the catalog, none of which change
 * afterwards. stop() ends listening but keeps the loop object, which lives until the next
 * successful start() or the destructor.
 */
#include "engine/gallery/GalleryServer.h"

#include <QHash>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <system_error>

#include "core/Localization.h"
#include "engine/gallery/ConfinedFolder.h"
#include "engine/gallery/GalleryConnections.h"
#include "engine/gallery/GalleryPages.h"

namespace qf {
namespace fs = std::filesystem;

namespace {

// Names are compared as Unicode text under canonical equivalence.
QString lookupKey(const QString& name) { return name.normalized(QString::NormalizationForm_C); }

// The listening socket for port, or the errno of the step that failed.
int openListener(std::uint16_t port, bool loopbackOnly, int& error) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    // Lets a new share take a port whose previous owner's connections are in
    // TIME_WAIT; a port with a live listener still refuses the bind.
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Port and address are stored in network byte order, hence htons() and htonl().
    // INADDR_LOOPBACK makes the port reachable from this machine alone.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        // Saved before close(), which may overwrite errno.
        error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// orderKeys keeps duplicates while photos has one entry per key, so an index found in orderKeys is
// also valid in order_.
struct GalleryServer::Catalog {
    struct Entry {
        Photo photo;
        std::optional<fs::path> full;   // relative to the staging folder; absent when outside it
        std::optional<fs::path> thumb;
    };
    explicit Catalog(const fs::path& folder) : staging(folder) {}
    gallery::ConfinedFolder staging;
    QHash<QString, Entry> photos;  // by lookup key; the first photo of a name wins
    QStringList orderKeys;         // the lookup keys of order_, position by position
};

GalleryServer::GalleryServer(QString title, const std::vector<Photo>& photos, const fs::path& stagingFolder,
                             Limits limits)
    : title_(std::move(title)), catalog_(nullptr), limits_(limits) {
    auto catalog = std::make_unique<Catalog>(stagingFolder);
    for (const Photo& photo : photos) {
        const QString key = lookupKey(photo.name);
        order_ << photo.name;
        catalog->orderKeys << key;
        // A repeated name keeps its place in the order but adds no entry: a.jpg, b.jpg, a.jpg
        // gives three positions and two entries, with a.jpg leading to the first record's files.
        if (catalog->photos.contains(key)) continue;
        catalog->photos.insert(key, Catalog::Entry{photo, catalog->staging.inside(photo.full),
                                                   catalog->staging.inside(photo.thumb)});
    }
    catalog_ = std::move(catalog);
}

GalleryServer::~GalleryServer() = default;

std::uint16_t GalleryServer::start() {
    // After stop() this test fails, so a restart searches again from firstPort and may end on
    // another port.
    if (loop_ && loop_->isListening()) return port_;
    int error = EADDRINUSE;
    for (int port = firstPort; port <= lastPort; ++port) {
        int fd = openListener(static_cast<std::uint16_t>(port), limits_.loopbackOnly, error);
        // Any failure moves on to the next port, not just a port in use.
        if (fd < 0) continue;
        // A stopped loop may still be answering accepted requests through this object, so it is
        // destroyed before its successor is built.
        loop_.reset();
        port_ = static_cast<std::uint16_t>(port);
        using Framed = gallery::ConnectionLoop::Framed;
        loop_ = std::make_unique<gallery::ConnectionLoop>(fd, limits_, [this](const QByteArray& request) -> std::optional<Framed> {
            std::optional<gallery::HttpRequest> parsed = gallery::parseRequest(request);
            if (!parsed) return std::nullopt;
            gallery::HttpResponse r = parsed->kind == gallery::HttpRequest::Kind::get ? response(parsed->target)
                                                                                      : gallery::methodNotAllowed();
            // Braced initializers are evaluated left to right, so the head is framed while r still
            // holds its body.
            return Framed{gallery::frameHead(r), std::move(r.body)};
        });
        return port_;
    }
    throw std::system_error(error, std::generic_category(), "no free gallery port from 8080 to 8099");
}

void GalleryServer::stop() {
    if (loop_) loop_->stopListening();
}

// 0 until the first successful start(); after stop() it still gives the last port.
std::uint16_t GalleryServer::port() const { return port_; }

bool GalleryServer::isListening() const { return loop_ && loop_->isListening(); }

gallery::HttpResponse GalleryServer::response(const QByteArray& target) const {
    // The path is the first non-empty piece between question marks: "/v/a.jpg?x=1" gives
    // "/v/a.jpg", and an empty target keeps "/".
    QByteArray path = "/";
    for (const QByteArray& piece : target.split('?'))
        if (!piece.isEmpty()) {
            path = piece;
            break;
        }
    // An invalid escape leaves a path that matches no route.
    const QString decoded = gallery::percentDecode(path).value_or(QString());

    if (decoded == u"/" || decoded == u"/index.html")
        return {200, "text/html; charset=utf-8", gallery::indexPage(title_, order_).toUtf8()};

    if (decoded.startsWith(u"/v/")) {
        // Each route prefix is three characters, so mid(3) leaves the name. It is normalized like
        // the stored keys, and a duplicated name opens at its first position.
        const qsizetype at = catalog_->orderKeys.indexOf(lookupKey(decoded.mid(3)));
        if (at >= 0)
            return {200, "text/html; charset=utf-8", gallery::viewerPage(order_, static_cast<int>(at)).toUtf8()};
    }

    // The member pointer selects which of an entry's two paths a prefix serves, so one loop
    // handles both image routes.
    struct Route {
        const char16_t* prefix;
        std::optional<fs::path> Catalog::Entry::*file;
    };
    static const Route routes[] = {{u"/t/", &Catalog::Entry::thumb}, {u"/p/", &Catalog::Entry::full}};
    for (const Route& route : routes) {
        if (!decoded.startsWith(QStringView(route.prefix))) continue;
        auto it = catalog_->photos.constFind(lookupKey(decoded.mid(3)));
        if (it == catalog_->photos.constEnd()) continue;
        const std::optional<fs::path>& relative = (*it).*route.file;
        if (!relative) continue;
        // An unknown name, an absent path and a failed read all end in the 404 below, since no
        // second prefix can match.
        if (std::optional<QByteArray> bytes = catalog_->staging.read(*relative, maxFileBytes))
            return {200, "image/jpeg", std::move(*bytes)};
    }
    return {404, "text/plain; charset=utf-8", qfTr("Không có").toUtf8()};
}

}  // namespace qf
