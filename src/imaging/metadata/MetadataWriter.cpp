/*
 * Merges a property tree into an already encoded image as EXIF, IPTC and XMP and returns the new
 * bytes. embedImageProperties picks a route by format: Exiv2 gets a small file without the pixels,
 * and the result is joined to the original pixel data. If that does not work out, the whole file
 * goes through Exiv2. Both routes run embedImagePropertiesWhole, where a property that is missing
 * or of the wrong kind leaves the file's old entry in place, apart from contact details, which are
 * replaced as a block.
 */
#include "imaging/metadata/MetadataWriter.h"

#include "imaging/codec/ImageFileError.h"
#include "imaging/codec/JpegSegments.h"
#include "imaging/codec/PngChunks.h"
#include "imaging/codec/TiffStrips.h"
#include "imaging/HugePages.h"
#include "imaging/metadata/Exiv2Support.h"
#include "imaging/metadata/PropertyMap.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace qf::imaging {
namespace {

using namespace props;
using namespace meta;

// The closest fraction with a denominator up to 1,000,000 (continued
// fractions), so 1/160 s stays 1/160 and 7.1 stays 71/10.
std::string rational(double v) {
    if (!std::isfinite(v)) return "0/1";
    const bool negative = v < 0;
    double x = std::abs(v);
    // p1/q1 is the current fraction and p0/q0 the one before it. For 7.1 the first whole part 7
    // gives 7/1; the rest 0.1 inverts to 10, giving (10*7+1)/(10*1+0) = 71/10, which matches and
    // ends the loop.
    long long p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double f = x;
    for (int i = 0; i < 32; ++i) {
        double a = std::floor(f);
        // Checked before the cast below, so the products stay within 64 bits. Breaking here or at
        // the next limit keeps the last fraction that fitted.
        if (a > 4e9) break;
        long long p2 = (long long)a * p1 + p0, q2 = (long long)a * q1 + q0;
        if (q2 > 1'000'000 || p2 > 4'000'000'000LL) break;
        p0 = p1, q0 = q1, p1 = p2, q1 = q2;
        if (std::abs(double(p1) / double(q1) - x) < 1e-12 * std::max(1.0, x)) break;
        double frac = f - a;
        // A remainder of practically zero means the fraction is exact; inverting it would yield a
        // huge, meaningless next term.
        if (frac < 1e-12) break;
        f = 1.0 / frac;
    }
    // The denominator is still zero only if the first step broke off, for a magnitude above 4e9.
    if (q1 == 0) return "0/1";
    std::string out(negative ? "-" : "");
    out.append(std::to_string(p1)).append("/").append(std::to_string(q1));
    return out;
}

std::string utf8(const QVariant& v) { return v.toString().toUtf8().toStdString(); }

bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString; }

// EXIF values are handed to Exiv2 as text: 2.8 becomes "14/5" as a fraction, and 2.5 becomes "3"
// as a rounded integer.
std::string numberText(const QVariant& v, bool asRational) {
    double d = v.toDouble();
    return asRational ? rational(d) : std::to_string(std::llround(d));
}

// The Exiv2 text for a property value, or empty when the value has the wrong kind.
std::string exifValue(const QVariant& v, Kind kind) {
    switch (kind) {
        case Kind::text: return isText(v) ? utf8(v) : std::string();
        case Kind::comment: {
            if (!isText(v)) return {};
            QString s = v.toString();
            bool ascii = true;
            // Exiv2 reads the charset prefix to choose how the comment is stored. One character
            // outside ASCII switches the whole text to Unicode, so that accents survive.
            for (QChar c : s) ascii = ascii && c.unicode() < 128;
            std::string out(ascii ? "charset=Ascii " : "charset=Unicode ");
            out.append(s.toUtf8().toStdString());
            return out;
        }
        case Kind::number: return isPropertyNumber(v) ? numberText(v, true) : std::string();
        case Kind::integer: return isPropertyNumber(v) ? numberText(v, false) : std::string();
        case Kind::integerList:
        case Kind::numberList: {
            // A bare number is accepted as a list of one. The items are joined with spaces, the
            // form Exiv2 parses, and one item that is not a number rejects the whole list.
            QVariantList list = v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList{v};
            std::string out;
            for (const QVariant& item : list) {
                if (!isPropertyNumber(item)) return {};
                if (!out.empty()) out += ' ';
                out += numberText(item, kind == Kind::numberList);
            }
            return out;
        }
        case Kind::coordinate: {
            if (!isPropertyNumber(v)) return {};
            // The sign is dropped because EXIF keeps the hemisphere in a separate reference tag.
            double deg = std::abs(v.toDouble());
            if (!std::isfinite(deg)) return {};
            double d = std::floor(deg), m = std::floor((deg - d) * 60.0);
            // Undoes the reader's sum: 48.8582 gives 48 degrees, 0.8582 * 60 = 51.492 so 51
            // minutes, and 0.492 * 60 = 29.52 seconds, written as "48/1 51/1 295200/10000".
            double s = ((deg - d) * 60.0 - m) * 60.0;
            return std::to_string((long long)d) + "/1 " + std::to_string((long long)m) + "/1 " +
                   std::to_string(std::llround(s * 10000.0)) + "/10000";
        }
        case Kind::gpsTime: {
            if (!isText(v)) return {};
            int h = 0, m = 0;
            double s = 0;
            // All three fields must parse, or the tag is not written. "09:05:07.50" becomes "9/1
            // 5/1 7500/1000".
            if (std::sscanf(utf8(v).c_str(), "%d:%d:%lf", &h, &m, &s) != 3) return {};
            return std::to_string(h) + "/1 " + std::to_string(m) + "/1 " + std::to_string(std::llround(s * 1000.0)) +
                   "/1000";
        }
    }
    return {};
}

// Sets the tags the rules can fill from the properties and leaves the image's other EXIF tags as
// they are. Width and height describe the encoded image, not the photo it was made from.
void writeExif(Exiv2::ExifData& exif, const ImageProperties& props, int width, int height) {
    for (const ExifRule& rule : exifRules()) {
        const QVariantMap d = propertyDictionary(props, rule.dictionary);
        auto it = d.constFind(QString::fromLatin1(rule.key));
        if (it == d.constEnd()) continue;
        std::string value = exifValue(*it, rule.kind);
        if (value.empty()) continue;
        // The index operator creates the tag when the image has none, so new and existing tags
        // take the same path.
        exif[rule.exiv2].setValue(value);
    }
    // Comes after the rules so that the top-level orientation has the last word on this tag.
    if (auto o = propertyInteger(props, orientation); o && *o >= 1 && *o <= 8)
        exif["Exif.Image.Orientation"].setValue(std::to_string(*o));
    // These come from the arguments and overwrite sizes copied from the properties, which would be
    // wrong after a resize. Without an Exif dictionary no Exif section is started just for them.
    if (props.contains(exifDictionary)) {
        exif["Exif.Photo.PixelXDimension"].setValue(std::to_string(width));
        exif["Exif.Photo.PixelYDimension"].setValue(std::to_string(height));
    }
}

// Gives a single text and a list of texts the same shape. Items that are not texts are skipped,
// and a missing value gives an empty list, which callers take as nothing to write.
QStringList texts(const QVariant& v) {
    QStringList out;
    if (v.typeId() == QMetaType::QString) out << v.toString();
    else if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList)
        for (const QVariant& item : v.toList())
            if (item.typeId() == QMetaType::QString) out << item.toString();
    return out;
}

void writeIptc(Exiv2::IptcData& iptcData, const QVariantMap& d) {
    bool any = false;
    for (const IptcRule& rule : iptcRules()) {
        QStringList values = texts(d.value(QString::fromLatin1(rule.key)));
        if (values.isEmpty()) continue;
        Exiv2::IptcKey key(rule.exiv2);
        // Old entries go first, because add would put the new ones beside them. Erasing
        // invalidates the iterator, so the search starts again each time.
        for (auto it = iptcData.findKey(key); it != iptcData.end(); it = iptcData.findKey(key)) iptcData.erase(it);
        // A key that holds one text takes the first and ignores the rest; a list key gets one
        // dataset per text.
        if (!rule.list) values = values.mid(0, 1);
        for (const QString& s : values) {
            Exiv2::StringValue value(s.toUtf8().toStdString());
            iptcData.add(key, &value);
        }
        any = true;
    }
    if (auto date = propertyText(d, iptc::dateCreated); date && date->size() == 8) {
        // Exiv2 parses the date from its dashed form, so "20240131" is passed as "2024-01-31".
        iptcData["Iptc.Application2.DateCreated"].setValue(
            (date->left(4) + "-" + date->mid(4, 2) + "-" + date->mid(6, 2)).toStdString());
        any = true;
    }
    if (auto time = propertyText(d, iptc::timeCreated); time && time->size() >= 6) {
        QString t = time->left(2) + ":" + time->mid(2, 2) + ":" + time->mid(4, 2);
        // Eleven characters mean that a zone follows the time: "143005+0200" becomes
        // "14:30:05+02:00". With another length the time is written without a zone.
        if (time->size() == 11) t += time->mid(6, 1) + time->mid(7, 2) + ":" + time->mid(9, 2);
        iptcData["Iptc.Application2.TimeCreated"].setValue(t.toStdString());
        any = true;
    }
    // Marks the block as UTF-8, the encoding used for the texts above; without it other programs
    // may read accents wrongly. It is set only when something was written, so an untouched block
    // keeps its own marker.
    if (any) iptcData["Iptc.Envelope.CharacterSet"] = std::string("\x1b%G");
}

// Replaces one XMP property in the form its rule names. With no values it returns before the
// erase, so an old property survives.
void setXmp(Exiv2::XmpData& xmp, const char* key, XmpForm form, const QStringList& values) {
    if (values.isEmpty()) return;
    Exiv2::XmpKey k(key);
    auto it = xmp.findKey(k);
    if (it != xmp.end()) xmp.erase(it);
    switch (form) {
        case XmpForm::text: {
            Exiv2::XmpTextValue v(values.front().toUtf8().toStdString());
            xmp.add(k, &v);
            break;
        }
        case XmpForm::langAlt: {
            Exiv2::LangAltValue v;
            v.value_["x-default"] = values.front().toUtf8().toStdString();
            xmp.add(k, &v);
            break;
        }
        case XmpForm::seq:
        case XmpForm::bag: {
            Exiv2::XmpArrayValue v(form == XmpForm::seq ? Exiv2::xmpSeq : Exiv2::xmpBag);
            // Each read appends one item to the array, keeping the order of the list. The text
            // forms above use the first value alone.
            for (const QString& s : values) v.read(s.toUtf8().toStdString());
            xmp.add(k, &v);
            break;
        }
    }
}

void writeXmp(Exiv2::XmpData& xmp, const QVariantMap& iptcDict, const QVariantMap& aux) {
    for (const XmpRule& rule : xmpIptcRules())
        setXmp(xmp, rule.exiv2, rule.form, texts(iptcDict.value(QString::fromLatin1(rule.key))));
    if (auto date = propertyText(iptcDict, iptc::dateCreated); date && date->size() == 8)
        setXmp(xmp, "Xmp.photoshop.DateCreated", XmpForm::text,
               {date->left(4) + "-" + date->mid(4, 2) + "-" + date->mid(6, 2)});

    const QVariantMap contact = propertyDictionary(iptcDict, iptc::creatorContactInfo);
    if (!contact.isEmpty()) {
        for (auto it = xmp.begin(); it != xmp.end();) {
            // Matching the start of the key also catches the fields inside the structure, so none
            // of the old contact details remains beside the new ones.
            if (it->key().rfind("Xmp.iptc.CreatorContactInfo", 0) == 0) it = xmp.erase(it);
            else ++it;
        }
        Exiv2::XmpTextValue structure;
        structure.setXmpStruct();
        // The empty structure goes in ahead of its fields, which need it as their parent.
        xmp.add(Exiv2::XmpKey("Xmp.iptc.CreatorContactInfo"), &structure);
        for (const XmpRule& rule : xmpContactRules())
            setXmp(xmp, rule.exiv2, XmpForm::text, texts(contact.value(QString::fromLatin1(rule.key))));
    }
    for (const XmpRule& rule : xmpAuxRules()) {
        const QVariant v = aux.value(QString::fromLatin1(rule.key));
        QStringList values = texts(v);
        if (values.isEmpty() && isPropertyNumber(v)) values << QString::number(v.toLongLong());
        setXmp(xmp, rule.exiv2, XmpForm::text, values);
    }
    const QVariantList info = aux.value(exifAux::lensInfo).toList();
    // The reverse of the reader's parsing: 70, 200, 2.8 and 2.8 are written as "70/1 200/1 14/5
    // 14/5". A list of another length is not written.
    if (info.size() == 4) {
        QString s;
        for (const QVariant& n : info) s += (s.isEmpty() ? "" : " ") + QString::fromStdString(rational(n.toDouble()));
        setXmp(xmp, "Xmp.aux.LensInfo", XmpForm::text, {s});
    }
}

}  // namespace

// Runs the complete file through Exiv2 in memory and returns what it wrote. Throws ImageFileError
// with writeFailed when the format is unknown, Exiv2 reports an error or the result cannot be read
// back.
std::vector<std::uint8_t> embedImagePropertiesWhole(std::span<const std::uint8_t> encoded,
                                                    const ImageProperties& properties, int pixelWidth,
                                                    int pixelHeight) {
    meta::ensureExiv2();
    try {
        auto image = Exiv2::ImageFactory::open(encoded.data(), long(encoded.size()));
        if (!image.get()) throw ImageFileError(ImageFileError::Kind::writeFailed, "metadata: unknown format");
        // Held until the function returns, since writing the metadata runs the XMP toolkit again
        // and needs the same protection as parsing.
        auto lock = meta::exiv2ParseLock();
        image->readMetadata();
        writeExif(image->exifData(), properties, pixelWidth, pixelHeight);
        const QVariantMap iptcDict = propertyDictionary(properties, iptcDictionary);
        writeIptc(image->iptcData(), iptcDict);
        writeXmp(image->xmpData(), iptcDict, propertyDictionary(properties, exifAuxDictionary));
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        if (io.open() != 0) throw ImageFileError(ImageFileError::Kind::writeFailed, "metadata: cannot read back");
        std::vector<std::uint8_t> out(std::size_t(io.size()));
        // Reading starts at the beginning whatever position the write left, and a count that
        // differs from the size is treated as a failure, so no truncated image is returned.
        io.seek(0, Exiv2::BasicIo::beg);
        const long got = io.read(out.data(), long(out.size()));
        io.close();
        if (got != long(out.size())) throw ImageFileError(ImageFileError::Kind::writeFailed, "metadata: short read");
        return out;
    } catch (const Exiv2::AnyError& e) {
        throw ImageFileError(ImageFileError::Kind::writeFailed, std::string("metadata: ") + e.what());
    }
}

namespace {

// Exiv2 gets the part of the file before `tailStart` followed by `closing`
// (the format's end); what it writes must end in `closing` again, which is
// then replaced by the file's own bytes from `tailStart` on, unchanged.
// Nothing when Exiv2 does not keep that shape.
std::optional<std::vector<std::uint8_t>> embedBeforeTail(std::span<const std::uint8_t> encoded, std::size_t tailStart,
                                                         std::span<const std::uint8_t> closing,
                                                         const ImageProperties& properties, int pixelWidth,
                                                         int pixelHeight) {
    // tailStart must lie within the file. The head is a copy, small because the pixels are left
    // behind, and the closing bytes make it a complete file for Exiv2.
    std::vector<std::uint8_t> head(encoded.begin(), encoded.begin() + std::ptrdiff_t(tailStart));
    head.insert(head.end(), closing.begin(), closing.end());
    std::vector<std::uint8_t> out = embedImagePropertiesWhole(head, properties, pixelWidth, pixelHeight);
    // The size test comes first, because stepping back from the end of a shorter result would
    // leave the buffer.
    if (out.size() < closing.size() ||
        !std::equal(closing.begin(), closing.end(), out.end() - std::ptrdiff_t(closing.size())))
        return std::nullopt;
    out.resize(out.size() - closing.size());
    // Room for the whole file is reserved before the huge-page advice, so the advice covers the
    // final buffer and the insert below does not move it.
    out.reserve(out.size() + encoded.size() - tailStart);
    adviseHugePages(out.data(), out.capacity());
    out.insert(out.end(), encoded.begin() + std::ptrdiff_t(tailStart), encoded.end());
    return out;
}

}  // namespace

std::vector<std::uint8_t> embedImageProperties(std::span<const std::uint8_t> encoded, const ImageProperties& properties,
                                               int pixelWidth, int pixelHeight) {
    // The compressed pixels stay out of Exiv2, instead of megabytes going
    // through its copies: a JPEG's metadata all sits before its scan, a PNG's
    // (as our encoder writes it) before its image data. A TIFF's directory
    // may sit anywhere and points at its strips by offset: Exiv2 rewrites a
    // stand-in with one-byte strips, which then make room for the real ones.
    if (const std::optional<codec::JpegScan> scan = codec::firstJpegScan(encoded)) {
        // Exiv2 copies everything from the scan header on as it was: the
        // scan header stays in the head, closed by an end marker.
        static constexpr std::uint8_t eoi[2] = {0xFF, 0xD9};
        // The scan header runs from its marker to the first compressed byte. It is part of the
        // closing bytes, so it is cut off after the write and comes back with the tail, which
        // starts at the same marker.
        const std::span<const std::uint8_t> scanHeader = encoded.subspan(scan->sos, scan->dataStart - scan->sos);
        std::vector<std::uint8_t> closing(scanHeader.begin(), scanHeader.end());
        closing.insert(closing.end(), eoi, eoi + 2);
        if (auto out = embedBeforeTail(encoded, scan->sos, closing, properties, pixelWidth, pixelHeight))
            return std::move(*out);
    } else if (const std::optional<codec::TiffStandIn> standIn = codec::tiffStandIn(encoded)) {
        std::vector<std::uint8_t> out =
            embedImagePropertiesWhole(standIn->bytes, properties, pixelWidth, pixelHeight);
        // The result is used only if the real strips could be put back; otherwise it is dropped
        // and the whole file is processed below.
        if (codec::restoreTiffStrips(out, standIn->strips)) return out;
    } else if (const std::optional<std::size_t> data = codec::trailingImageData(encoded)) {
        // A PNG ends with an empty IEND chunk, so this makes the shortened file complete. It is
        // cut off again, and the file's own ending returns with the tail.
        static constexpr std::uint8_t iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
        if (auto out = embedBeforeTail(encoded, *data, iend, properties, pixelWidth, pixelHeight))
            return std::move(*out);
    }
    // Reached for other formats and whenever a shorter route gave no result. It costs more copying
    // but does not depend on where the metadata sits.
    return embedImagePropertiesWhole(encoded, properties, pixelWidth, pixelHeight);
}

}  // namespace qf::imaging
