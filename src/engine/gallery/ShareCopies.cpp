/*
 * Gives each source file its stem plus ".jpg" as a name, has writeUprightJpeg() make the copy, and
 * records only the copies that succeeded.
 */
#include "engine/gallery/ShareCopies.h"

#include <QFile>

#include "engine/gallery/GalleryStaging.h"
#include "engine/gallery/UprightJpeg.h"

namespace qf::gallery {
namespace fs = std::filesystem;

std::vector<GalleryServer::Photo> stageShareCopies(const std::vector<fs::path>& files, const fs::path& folder) {
    std::vector<GalleryServer::Photo> photos;
    for (const fs::path& source : files) {
        const QString name =
            withoutExtension(QFile::decodeName(QByteArray::fromStdString(source.filename().native()))) +
            QStringLiteral(".jpg");
        const fs::path copy = folder / name.toStdString();
        // Quality -1 leaves the compression level to Qt's default for JPEG.
        if (!writeUprightJpeg(source, copy, shareCopyLongEdge, -1)) continue;
        photos.push_back({name, copy, copy});
    }
    return photos;
}

}  // namespace qf::gallery
