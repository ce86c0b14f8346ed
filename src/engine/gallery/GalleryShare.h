#pragma once
// One running local-network share of a library tab, and the worker that
// prepares it: every chosen photo is rendered into the share's staging folder
// with a thumbnail beside it, then the gallery server is started over the
// photos that made it.
#include <QImage>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/CancelFlag.h"
#include "engine/gallery/GalleryServer.h"

namespace qf {

struct GalleryShare {
    std::shared_ptr<GalleryServer> server;
    QString address;  // "http://<IPv4>:<port>/"
    QImage qr;        // 512 × 512 QR code of address; null when it could not be made
    int count = 0;    // photos served
    std::filesystem::path folder;  // the staging folder
    friend bool operator==(const GalleryShare&, const GalleryShare&) = default;
};

namespace gallery {

// Output of every shared photo: JPEG, quality 85, long edge at most 2048, no
// watermark, copyright or metadata; thumbnails at most 480 px at quality 80,
// made from the exported JPEG.
constexpr int shareLongEdge = 2048;
constexpr int shareQuality = 85;
constexpr int thumbLongEdge = 480;
constexpr int thumbQuality = 80;
constexpr int qrSize = 512;

// The address people open: "http://<host>:<port>/".
QString pageAddress(const QString& host, std::uint16_t port);

// "Không mở được cổng chia sẻ trên máy này." in the interface language.
QString noPortMessage();
// "Máy chưa kết nối Wi-Fi hoặc mạng nội bộ nên chưa chia sẻ được." in the interface language.
QString noNetworkMessage();

struct ShareJob {
    std::vector<std::filesystem::path> targets;  // photo files, in the order they are shown
    std::filesystem::path folder;                // from newShareFolder()
    QString title;                               // the gallery's title
    QString host;                                // the local address found when the share began
    CancelFlagPtr cancel;                        // polled before every photo and once after the last
    // Renders photo into out with the share's output settings (through the
    // export path, with the photo's recipe); false or an exception means the photo failed.
    std::function<bool(const std::filesystem::path& photo, const std::filesystem::path& out)> exportPhoto;
    // After each photo, on the worker's thread, in order; ok false when it failed.
    std::function<void(const std::filesystem::path& photo, bool ok)> photoDone;
    GalleryServer::Limits limits;
};

struct ShareOutcome {
    enum class State {
        cancelled,      // the cancel flag was set: no server started
        nothingShared,  // every photo failed: no server started
        noPort,         // no port from 8080 to 8099 could be opened
        sharing,        // share holds the running share
    };
    State state = State::nothingShared;
    std::optional<GalleryShare> share;
    QString logLine;  // "Đang chia sẻ %lld ảnh tại %@" when sharing
};

// The share worker. Blocks for the whole preparation and the port search; run
// it off the main thread. Staged files of a share that did not start stay
// until the next share clears the staging root.
ShareOutcome prepareShare(const ShareJob& job);

// The progress log's line while the share runs: "Đang chia sẻ %n ảnh tại %@".
QString sharingLine(const GalleryShare& share);
// The line in its place once the share has stopped: "Đã dừng chia sẻ %n ảnh.".
QString stoppedLine(const GalleryShare& share);

// Ends a running share: its server stops accepting connections and its
// staging folder is deleted.
void endShare(const GalleryShare& share);

}  // namespace gallery
}  // namespace qf
