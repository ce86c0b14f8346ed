#pragma once
// The read-only photo gallery served to phones and computers on the local
// network: an index page of thumbnails, one viewer page per photo, and the
// thumbnail and full-size JPEG files. It listens on the first free port from
// 8080 to 8099 and answers one GET per connection.
//
// Sockets are plain POSIX sockets driven by one poll loop that runs on the
// serial queue "quillframe.gallery": accepting, reading requests, building
// responses (including reading image files) and writing them all happen there,
// one at a time. Clients cannot hold it: a connection must send its request
// line within Limits::requestTimeout, a response that stops moving is dropped
// after Limits::sendTimeout, and at most Limits::maxConnections are open at
// once, Limits::maxPerClient from one address; past either, a new connection
// takes the place of the oldest one that has sent nothing. A file sent to
// many clients at once is held in memory once.
//
// Only the files of the photo records are ever read, and only when they lie
// inside the staging folder given at creation; request text never becomes a
// file path (names are looked up as whole keys).
#include <QImage>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/gallery/GalleryConnections.h"
#include "engine/gallery/GalleryHttp.h"

namespace qf {

class GalleryServer {
public:
    struct Photo {
        QString name;                 // served and listed under this name
        std::filesystem::path full;   // the full-size JPEG
        std::filesystem::path thumb;  // its thumbnail
        friend bool operator==(const Photo&, const Photo&) = default;
    };

    using Limits = gallery::ServerLimits;

    static constexpr std::uint16_t firstPort = 8080;
    static constexpr std::uint16_t lastPort = 8099;
    // The largest file the server reads into memory for one response.
    static constexpr qint64 maxFileBytes = 64ll << 20;

    // photos keep their order (duplicates included) for the pages; for a name
    // given twice the first photo wins. Files outside stagingFolder are never served.
    GalleryServer(QString title, const std::vector<Photo>& photos, const std::filesystem::path& stagingFolder,
                  Limits limits = {});
    // Stops listening and ends the connections still open.
    ~GalleryServer();
    GalleryServer(const GalleryServer&) = delete;
    GalleryServer& operator=(const GalleryServer&) = delete;

    // Listens on the first free port from 8080 to 8099 and returns it. Throws
    // std::system_error with the last port's error when none is free. A server
    // that is already listening returns its port.
    std::uint16_t start();
    // Stops accepting connections (returns once the port is closed). Requests
    // already accepted are still answered.
    void stop();

    std::uint16_t port() const;
    bool isListening() const;
    const QString& title() const { return title_; }
    const QStringList& order() const { return order_; }

    // The answer to "GET target": the index page, a viewer page, a thumbnail,
    // a full image, or 404 "Không có". Reads image files; changes nothing.
    gallery::HttpResponse response(const QByteArray& target) const;

    // This machine's IPv4 address on the local network, or nullopt.
    static std::optional<QString> localAddress();

    // A level-M QR code of text's UTF-8 bytes, size × size pixels, dark
    // modules on white with the standard four-module quiet zone; a null image
    // when the text does not fit a QR code or size is not positive.
    static QImage qrCode(const QString& text, int size);

private:
    struct Catalog;

    QString title_;
    QStringList order_;
    std::unique_ptr<const Catalog> catalog_;
    Limits limits_;
    std::uint16_t port_ = 0;
    // Declared last: it calls response() until it is gone.
    std::unique_ptr<gallery::ConnectionLoop> loop_;
};

}  // namespace qf
