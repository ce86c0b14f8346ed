/*
 * Fills the gaps in a property tree from what LibRaw reads out of a RAW file. Once the file is
 * open, fillFromLibRaw cleans each value with text or widen and passes it to putIfMissing, which
 * leaves existing entries alone; empty names and zero readings count as unknown and are not
 * stored. Orientation and pixel size sit at the top level, so they are checked and inserted
 * directly. A false return leaves the tree untouched.
 */
#include "imaging/metadata/RawMetadata.h"

#include "imaging/codec/ImageFileError.h"
#include "imaging/raw/LibRawSupport.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <memory>

namespace qf::imaging::meta {
namespace {

using namespace props;

// Works on a copy of the dictionary, so the copy has to be put back into the tree for the new
// entry to count.
void putIfMissing(ImageProperties& props, const char* dictionary, const char* key, const QVariant& value) {
    QVariantMap d = propertyDictionary(props, dictionary);
    if (d.contains(QString::fromLatin1(key))) return;
    d.insert(QString::fromLatin1(key), value);
    props.insert(QString::fromLatin1(dictionary), d);
}

// The scan stops at n because a name that fills its fixed array may have no terminating zero.
QString text(const char* s, std::size_t n) {
    std::size_t len = 0;
    while (len < n && s[len]) ++len;
    return QString::fromUtf8(s, qsizetype(len)).trimmed();
}

// LibRaw keeps single-precision values: 1/230 s arrives as 0.00435f. The
// shortest decimal that reads back as that float is what the camera wrote.
double widen(float v) {
    // For example 2.8f cast straight to double gives 2.7999999523, while its shortest text "2.8"
    // parses to 2.8.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

}  // namespace

bool fillFromLibRaw(const std::filesystem::path& path, ImageProperties& props) {
    if (!isRegularFile(path)) return false;
    auto raw = raw::quietLibRaw();
    if (raw->open_file(path.c_str()) != LIBRAW_SUCCESS) return false;
    const auto& id = raw->imgdata.idata;
    const auto& other = raw->imgdata.other;
    const auto& sizes = raw->imgdata.sizes;

    QString make = text(id.make, sizeof id.make), model = text(id.model, sizeof id.model);
    if (!make.isEmpty()) putIfMissing(props, tiffDictionary, tiff::make, make);
    if (!model.isEmpty()) putIfMissing(props, tiffDictionary, tiff::model, model);
    if (other.shutter > 0) putIfMissing(props, exifDictionary, exif::exposureTime, widen(other.shutter));
    if (other.aperture > 0) putIfMissing(props, exifDictionary, exif::fNumber, widen(other.aperture));
    if (other.focal_len > 0) putIfMissing(props, exifDictionary, exif::focalLength, widen(other.focal_len));
    if (other.iso_speed > 0)
        putIfMissing(props, exifDictionary, exif::isoSpeedRatings, QVariantList{qlonglong(std::llround(other.iso_speed))});
    if (other.timestamp > 0) {
        // LibRaw turned the camera's clock time into a time_t as local time.
        std::time_t t = other.timestamp;
        std::tm tm{};
        if (localtime_r(&t, &tm)) {
            char buf[32];
            std::strftime(buf, sizeof buf, "%Y:%m:%d %H:%M:%S", &tm);
            putIfMissing(props, exifDictionary, exif::dateTimeOriginal, QString::fromLatin1(buf));
        }
    }
    QString lens = text(raw->imgdata.lens.Lens, sizeof raw->imgdata.lens.Lens);
    if (lens.isEmpty()) lens = text(raw->imgdata.lens.makernotes.Lens, sizeof raw->imgdata.lens.makernotes.Lens);
    // An EXIF lens model already names the lens, so no second name is added under ExifAux.
    if (!lens.isEmpty() && !propertyDictionary(props, exifDictionary).contains(exif::lensModel))
        putIfMissing(props, exifAuxDictionary, exifAux::lensModel, lens);
    if (!props.contains(orientation)) props.insert(orientation, qlonglong(raw::orientationFromFlip(sizes.flip)));
    // Width and height go in as a pair, so that they describe the same picture.
    if (!props.contains(pixelWidth) && sizes.width > 0 && sizes.height > 0) {
        props.insert(pixelWidth, qlonglong(sizes.width));
        props.insert(pixelHeight, qlonglong(sizes.height));
    }
    return true;
}

}  // namespace qf::imaging::meta
