#include "app/ShareMode.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>
#include <unistd.h>

#include "app/HeadlessModes.h"
#include "core/Localization.h"
#include "engine/gallery/GalleryServer.h"
#include "engine/gallery/GalleryShare.h"
#include "engine/gallery/GalleryStaging.h"
#include "engine/gallery/ShareCopies.h"

namespace qf::headless {
namespace fs = std::filesystem;

int runShare(const QStringList& arguments) {
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    // A fresh private folder per run: a fixed name in a shared temporary
    // folder could be made beforehand by someone else. Without a folder the
    // gallery is served empty.
    const fs::path folder = gallery::makePrivateFolder(temp, "qfshare-" + std::to_string(::getpid()) + "-");
    std::vector<GalleryServer::Photo> photos;
    std::vector<fs::path> files;
    for (qsizetype i = 0; i < arguments.size(); ++i) files.push_back(pathArgument(arguments, i));
    if (!folder.empty()) photos = gallery::stageShareCopies(files, folder);

    GalleryServer server(QStringLiteral("Thử chia sẻ"), photos, folder);
    std::uint16_t port = 0;
    try {
        port = server.start();
    } catch (const std::system_error&) {
        printLine(gallery::noPortMessage());
        return 1;
    }
    const QString host = GalleryServer::localAddress().value_or(QStringLiteral("127.0.0.1"));
    printLine(gallery::pageAddress(host, port));

    // The server answers on its own queue; this thread only waits to be killed.
    if (QCoreApplication::instance()) return QCoreApplication::exec();
    for (;;) ::pause();
}

}  // namespace qf::headless
