#include "engine/gallery/ShareCopies.h"

#include "engine/gallery/GalleryStaging.h"
#include "engine/gallery/UprightJpeg.h"

namespace qf::gallery {
namespace fs = std::filesystem;

std::vector<GalleryServer::Photo> stageShareCopies(const QStringList& files, const fs::path& folder) {
    std::vector<GalleryServer::Photo> photos;
    for (const QString& file : files) {
        const fs::path source = fs::path(file.toStdString());
        const QString name = withoutExtension(QString::fromStdString(source.filename().string())) +
                             QStringLiteral(".jpg");
        const fs::path copy = folder / name.toStdString();
        if (!writeUprightJpeg(source, copy, shareCopyLongEdge, -1)) continue;
        photos.push_back({name, copy, copy});
    }
    return photos;
}

}  // namespace qf::gallery
