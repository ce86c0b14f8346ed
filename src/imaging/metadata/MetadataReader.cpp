/*
 * Opens a photo through Exiv2 from a path or from memory, parses it under the shared lock, and has
 * fromImage turn the result into a property tree. The EXIF rules fill the tree first, maker notes
 * and serial numbers then close gaps, and IPTC and XMP follow. That order decides which source
 * wins: XMP captions and credits give way to IPTC entries, while XMP lens and body entries replace
 * earlier ones. A RAW file that still lacks shooting data, even because Exiv2 failed, goes on to
 * LibRaw.
 */
#include "imaging/metadata/MetadataReader.h"

#include "imaging/codec/ImageFileError.h"
#include "imaging/PhotoFileTypes.h"
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/FormatDecoders.h"
#include "imaging/metadata/Exiv2Support.h"
#include "imaging/metadata/PropertyMap.h"
#include "imaging/metadata/RawMetadata.h"

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace qf::imaging {
namespace {

using namespace props;
using namespace meta;

// Tells convert whether a tag's components can be read as numbers. Texts and undefined bytes fall
// outside, so a numeric rule rejects them instead of storing a made-up zero.
bool isNumericType(Exiv2::TypeId t) {
    switch (t) {
        case Exiv2::unsignedByte:
        case Exiv2::unsignedShort:
        case Exiv2::unsignedLong:
        case Exiv2::unsignedRational:
        case Exiv2::signedByte:
        case Exiv2::signedShort:
        case Exiv2::signedLong:
        case Exiv2::signedRational:
        case Exiv2::tiffFloat:
        case Exiv2::tiffDouble:
        case Exiv2::tiffIfd: return true;
        default: return false;
    }
}

// EXIF texts are nominally ASCII but cameras and editors write UTF-8; other
// bytes are read as Latin-1 rather than dropped.
QString decodeText(const std::string& raw) {
    std::string s = raw;
    while (!s.empty() && s.back() == '\0') s.pop_back();
    // The text ends at the first NUL, so "abc\0xyz" gives "abc" and leftovers in a fixed-size
    // field do not reach the user.
    if (auto nul = s.find('\0'); nul != std::string::npos) s.resize(nul);
    QString utf8 = QString::fromUtf8(s.data(), qsizetype(s.size()));
    // Qt puts a replacement character where the bytes are not valid UTF-8, and that triggers the
    // second reading. A lone byte 0xE9 fails as UTF-8 and comes out as é, since Latin-1 has a
    // character for each byte value.
    if (!utf8.contains(QChar::ReplacementCharacter)) return utf8;
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// Component i as a double, or nothing when it is past the end, has a zero denominator or is not
// finite, so callers need no checks of their own.
std::optional<double> numberAt(const Exiv2::Value& v, long i) {
    if (i >= v.count()) return std::nullopt;
    // Fractions are divided in double precision, because toFloat yields a single-precision value:
    // 1/160 stays 0.00625 instead of picking up float noise.
    if (v.typeId() == Exiv2::unsignedRational || v.typeId() == Exiv2::signedRational) {
        Exiv2::Rational r = v.toRational(i);
        if (r.second == 0) return std::nullopt;
        return double(r.first) / double(r.second);
    }
    double d = v.toFloat(i);
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// Turns one EXIF entry into the value form its rule asks for. An empty entry, or one whose stored
// type does not suit the kind, gives nothing, and fromImage then leaves the key out.
std::optional<QVariant> convert(const Exiv2::Exifdatum& d, Kind kind) {
    const Exiv2::Value& v = d.value();
    if (v.count() <= 0) return std::nullopt;
    const bool numeric = isNumericType(v.typeId());
    switch (kind) {
        case Kind::text:
            if (numeric) return std::nullopt;
            return QVariant(decodeText(v.toString()));
        case Kind::comment: {
            // A comment value carries a character-set prefix, which comment() removes; plain
            // toString would leave it in the text. A comment of blanks counts as missing.
            auto* c = dynamic_cast<const Exiv2::CommentValue*>(&v);
            QString text = decodeText(c ? c->comment() : v.toString()).trimmed();
            if (text.isEmpty()) return std::nullopt;
            return QVariant(text);
        }
        case Kind::number: {
            if (!numeric) return std::nullopt;
            auto n = numberAt(v, 0);
            if (!n) return std::nullopt;
            return QVariant(*n);
        }
        case Kind::integer: {
            if (!numeric) return std::nullopt;
            auto n = numberAt(v, 0);
            if (!n) return std::nullopt;
            // Rounded to the nearest whole number, not cut off, in case a camera stored an integer
            // tag as a fraction.
            return QVariant(qlonglong(std::llround(*n)));
        }
        case Kind::integerList:
        case Kind::numberList: {
            if (!numeric) return std::nullopt;
            QVariantList list;
            for (long i = 0; i < v.count(); ++i) {
                auto n = numberAt(v, i);
                // One unreadable component drops the whole list. Skipping it would shift the later
                // ones, and in a lens specification the position tells focal length from aperture.
                if (!n) return std::nullopt;
                list.append(kind == Kind::integerList ? QVariant(qlonglong(std::llround(*n))) : QVariant(*n));
            }
            return QVariant(list);
        }
        case Kind::coordinate: {
            if (!numeric || v.count() < 1) return std::nullopt;
            double deg = 0, scale = 1;
            // Degrees, minutes and seconds are divided by 1, 60 and 3600 and added up: 48/1 51/1
            // 2952/100 gives 48 + 0.85 + 0.0082 = 48.8582. Fewer than three components work too,
            // as for whole degrees with decimal minutes. The hemisphere is not applied here.
            for (long i = 0; i < std::min<long>(v.count(), 3); ++i, scale *= 60) {
                auto n = numberAt(v, i);
                if (!n) return std::nullopt;
                deg += *n / scale;
            }
            return QVariant(deg);
        }
        case Kind::gpsTime: {
            // All three components are needed. Hours 9, minutes 5 and seconds 7.5 give
            // "09:05:07.50".
            if (!numeric || v.count() < 3) return std::nullopt;
            auto h = numberAt(v, 0), m = numberAt(v, 1), s = numberAt(v, 2);
            if (!h || !m || !s) return std::nullopt;
            char buf[32];
            std::snprintf(buf, sizeof buf, "%02d:%02d:%05.2f", int(*h), int(*m), *s);
            return QVariant(QString::fromLatin1(buf));
        }
    }
    return std::nullopt;
}

// Stores a value in a sub-dictionary, or at the top level when dictionary is null. An existing
// value under the key is replaced, so callers that must not overwrite ask has() first.
void put(ImageProperties& props, const char* dictionary, const char* key, const QVariant& value) {
    if (!dictionary) {
        props.insert(QString::fromLatin1(key), value);
        return;
    }
    // The sub-dictionary comes out as a copy, so the changed copy has to be inserted again for the
    // tree to see it. A missing one starts out empty.
    QVariantMap d = propertyDictionary(props, dictionary);
    d.insert(QString::fromLatin1(key), value);
    props.insert(QString::fromLatin1(dictionary), d);
}

// Tells whether a sub-dictionary holds the key, whatever its value. The later sources use it to
// leave the entries of earlier ones alone.
bool has(const ImageProperties& props, const char* dictionary, const char* key) {
    return propertyDictionary(props, dictionary).contains(QString::fromLatin1(key));
}

// One text from an XMP value. Of a text in several languages the default one is taken, else the
// first in the map's order; of a list with several items, the first.
QString xmpText(const Exiv2::Xmpdatum& d) {
    if (auto* alt = dynamic_cast<const Exiv2::LangAltValue*>(&d.value())) {
        auto it = alt->value_.find("x-default");
        if (it == alt->value_.end()) it = alt->value_.begin();
        return it == alt->value_.end() ? QString() : QString::fromStdString(it->second);
    }
    if (d.count() > 1) return QString::fromStdString(d.toString(0));
    return QString::fromStdString(d.toString());
}

// The XMP value as a list. A text in several languages becomes a list of one, so keys that readers
// expect to hold a list do so even when XMP stores a single text.
QVariantList xmpList(const Exiv2::Xmpdatum& d) {
    QVariantList list;
    if (dynamic_cast<const Exiv2::LangAltValue*>(&d.value())) {
        list.append(xmpText(d));
        return list;
    }
    for (long i = 0; i < d.count(); ++i) list.append(QString::fromStdString(d.toString(i)));
    return list;
}

QString twoDigits(int v) { return QString::asprintf("%02d", v); }

void readIptc(const Exiv2::IptcData& data, ImageProperties& props) {
    // detectCharset can return null. With UTF-8 established the bytes are decoded directly;
    // otherwise decodeText tries UTF-8 and falls back to Latin-1.
    const char* charset = data.detectCharset();
    const bool utf8 = charset && std::string(charset) == "UTF-8";
    auto text = [&](const Exiv2::Iptcdatum& d) {
        std::string s = d.toString();
        return utf8 ? QString::fromUtf8(s.data(), qsizetype(s.size())) : decodeText(s);
    };
    for (const IptcRule& rule : iptcRules()) {
        QVariantList values;
        // A repeated dataset, such as one per keyword, appears as several entries with the same
        // key, so the whole block is scanned for each rule. A rule that is not a list keeps the
        // first entry.
        for (auto it = data.begin(); it != data.end(); ++it)
            if (it->key() == rule.exiv2) values.append(text(*it));
        if (values.isEmpty()) continue;
        put(props, iptcDictionary, rule.key, rule.list ? QVariant(values) : values.front());
    }
    auto date = data.findKey(Exiv2::IptcKey("Iptc.Application2.DateCreated"));
    if (date != data.end()) {
        // Date and time are taken from their typed values so that the tree gets its own compact
        // form, 31 January 2024 as "20240131". A value that was not parsed as a date is skipped.
        if (auto* dv = dynamic_cast<const Exiv2::DateValue*>(&date->value())) {
            const auto& dd = dv->getDate();
            put(props, iptcDictionary, iptc::dateCreated,
                QString::asprintf("%04d%02d%02d", dd.year, dd.month, dd.day));
        }
    }
    auto time = data.findKey(Exiv2::IptcKey("Iptc.Application2.TimeCreated"));
    if (time != data.end()) {
        if (auto* tv = dynamic_cast<const Exiv2::TimeValue*>(&time->value())) {
            const auto& t = tv->getTime();
            // The sign is held in both zone parts, and the minutes must be tested as well: half an
            // hour west of Greenwich has hour 0 and minute -30. 14:30:05 with -3 and -30 gives
            // "143005-0330".
            const bool negative = t.tzHour < 0 || t.tzMinute < 0;
            put(props, iptcDictionary, iptc::timeCreated,
                twoDigits(t.hour) + twoDigits(t.minute) + twoDigits(t.second) + (negative ? "-" : "+") +
                    twoDigits(std::abs(t.tzHour)) + twoDigits(std::abs(t.tzMinute)));
        }
    }
}

void readXmp(const Exiv2::XmpData& data, ImageProperties& props) {
    for (const XmpRule& rule : xmpIptcRules()) {
        // IPTC was read before, and its entry stays; XMP fills the gaps.
        if (has(props, iptcDictionary, rule.key)) continue;
        auto it = data.findKey(Exiv2::XmpKey(rule.exiv2));
        if (it == data.end() || it->count() == 0) continue;
        // The byline title is a single text in XMP but a list in the property tree, so it is
        // wrapped here despite its form.
        const bool list = rule.form == XmpForm::seq || rule.form == XmpForm::bag || std::string(rule.key) == iptc::bylineTitle;
        put(props, iptcDictionary, rule.key, list ? QVariant(xmpList(*it)) : QVariant(xmpText(*it)));
    }
    if (!has(props, iptcDictionary, iptc::dateCreated)) {
        auto it = data.findKey(Exiv2::XmpKey("Xmp.photoshop.DateCreated"));
        if (it != data.end()) {
            QString s = QString::fromStdString(it->toString());
            // "2024-01-31T10:00:00" becomes "20240131". A date without month and day, such as
            // "2024", is too short and is left out.
            if (s.size() >= 10 && s[4] == '-' && s[7] == '-')
                put(props, iptcDictionary, iptc::dateCreated, s.left(4) + s.mid(5, 2) + s.mid(8, 2));
        }
    }
    QVariantMap contact;
    for (const XmpRule& rule : xmpContactRules()) {
        auto it = data.findKey(Exiv2::XmpKey(rule.exiv2));
        if (it != data.end()) contact.insert(QString::fromLatin1(rule.key), xmpText(*it));
    }
    // The contact details are stored as one dictionary, and not at all when none of the fields was
    // found.
    if (!contact.isEmpty() && !has(props, iptcDictionary, iptc::creatorContactInfo))
        put(props, iptcDictionary, iptc::creatorContactInfo, contact);
    for (const XmpRule& rule : xmpAuxRules()) {
        auto it = data.findKey(Exiv2::XmpKey(rule.exiv2));
        if (it == data.end()) continue;
        QString text = xmpText(*it);
        const std::string key = rule.key;
        if (key == exifAux::imageNumber || key == exifAux::flashCompensation) {
            // Numbers written as XMP texts ("24", "-1/3").
            QStringList nd = text.split('/');
            bool ok = false, okDen = true;
            // split yields at least one part, so nd[0] exists even for an empty text. "24" has no
            // denominator and is divided by 1; "-1/3" becomes about -0.333. If a part does not
            // parse or the denominator is zero, the text itself is stored below.
            double n = nd[0].toDouble(&ok), den = nd.size() == 2 ? nd[1].toDouble(&okDen) : 1.0;
            if (ok && okDen && den != 0.0) {
                put(props, exifAuxDictionary, rule.key, key == exifAux::imageNumber ? QVariant(qlonglong(std::llround(n / den))) : QVariant(n / den));
                continue;
            }
        }
        // There is no has() check here, so an XMP entry replaces what the EXIF rules, the maker
        // notes or readSerial stored under the same key.
        put(props, exifAuxDictionary, rule.key, text);
    }
    auto info = data.findKey(Exiv2::XmpKey("Xmp.aux.LensInfo"));
    if (info != data.end()) {
        // "70/1 200/1 28/10 28/10"
        QVariantList list;
        for (const QString& part : QString::fromStdString(info->toString()).split(' ', Qt::SkipEmptyParts)) {
            auto nd = part.split('/');
            double den = nd.size() == 2 ? nd[1].toDouble() : 1.0;
            // The sample gives 70, 200, 2.8 and 2.8. A part with a zero denominator is left out,
            // which makes the list shorter than four, and the size check then rejects it.
            if (den != 0.0) list.append(nd[0].toDouble() / den);
        }
        if (list.size() == 4) put(props, exifAuxDictionary, exifAux::lensInfo, list);
    }
}

QString formatFocal(double mm, bool oneDecimal) {
    return oneDecimal ? QString::number(mm, 'f', 1) : QString::number(mm, 'g', 6);
}

// The lens description of the maker notes, for files whose EXIF has no lens
// model (older Canon and Nikon bodies).
void readMakerLens(const Exiv2::ExifData& data, ImageProperties& props) {
    // Runs before XMP is read, so it sees just what the EXIF rules found. The three sources below
    // are tried from the most to the least descriptive, and the first usable one ends the search.
    if (has(props, exifAuxDictionary, exifAux::lensModel)) return;
    auto canonModel = data.findKey(Exiv2::ExifKey("Exif.Canon.LensModel"));
    if (canonModel != data.end()) {
        QString s = decodeText(canonModel->toString()).trimmed();
        if (!s.isEmpty()) {
            put(props, exifAuxDictionary, exifAux::lensModel, s);
            return;
        }
    }
    auto nikon = data.findKey(Exiv2::ExifKey("Exif.Nikon3.Lens"));
    if (nikon != data.end() && nikon->count() == 4) {
        auto f0 = numberAt(nikon->value(), 0), f1 = numberAt(nikon->value(), 1);
        auto a0 = numberAt(nikon->value(), 2), a1 = numberAt(nikon->value(), 3);
        // The four numbers are the shortest and longest focal length and the apertures at each.
        // 18, 55, 3.5 and 5.6 give "18-55mm f/3.5-5.6"; equal pairs are written once, so 50, 50,
        // 1.8 and 1.8 give "50mm f/1.8".
        if (f0 && f1 && a0 && a1 && *f0 > 0) {
            QString s = formatFocal(*f0, false);
            if (*f1 != *f0) s += "-" + formatFocal(*f1, false);
            s += "mm f/" + QString::number(*a0, 'f', 1);
            if (*a1 != *a0) s += "-" + QString::number(*a1, 'f', 1);
            put(props, exifAuxDictionary, exifAux::lensModel, s);
            put(props, exifAuxDictionary, exifAux::lensInfo, QVariantList{*f0, *f1, *a0, *a1});
            return;
        }
    }
    auto canon = data.findKey(Exiv2::ExifKey("Exif.CanonCs.Lens"));
    if (canon != data.end() && canon->count() >= 3) {
        // The long end comes first in this tag, and both lengths are divided by the units per
        // millimetre: 105, 24 and 1 give "24.0 - 105.0 mm". The test for positive units also
        // guards the division.
        double longF = canon->toFloat(0), shortF = canon->toFloat(1), units = canon->toFloat(2);
        if (units > 0 && shortF > 0) {
            QString s = formatFocal(shortF / units, true);
            if (longF != shortF) s += " - " + formatFocal(longF / units, true);
            put(props, exifAuxDictionary, exifAux::lensModel, s + " mm");
        }
    }
}

// Takes the first serial number that is not blank, the standard EXIF tag ahead of the maker notes,
// unless the EXIF rules have already supplied one.
void readSerial(const Exiv2::ExifData& data, ImageProperties& props) {
    if (has(props, exifAuxDictionary, exifAux::serialNumber)) return;
    for (const char* key : {"Exif.Photo.BodySerialNumber", "Exif.Canon.SerialNumber", "Exif.Nikon3.SerialNumber"}) {
        auto it = data.findKey(Exiv2::ExifKey(key));
        if (it == data.end() || it->count() == 0) continue;
        QString s = decodeText(it->toString()).trimmed();
        if (!s.isEmpty()) {
            put(props, exifAuxDictionary, exifAux::serialNumber, s);
            return;
        }
    }
}

// Builds the whole tree from an image whose metadata has been parsed. Pass false for
// pixelSizeIsTheImage when Exiv2's size may belong to a preview; the size is then left out.
ImageProperties fromImage(Exiv2::Image& image, bool pixelSizeIsTheImage) {
    ImageProperties props;
    if (pixelSizeIsTheImage && image.pixelWidth() > 0 && image.pixelHeight() > 0) {
        props.insert(pixelWidth, qlonglong(image.pixelWidth()));
        props.insert(pixelHeight, qlonglong(image.pixelHeight()));
    }
    const Exiv2::ExifData& exifData = image.exifData();
    for (const ExifRule& rule : exifRules()) {
        auto it = exifData.findKey(Exiv2::ExifKey(rule.exiv2));
        if (it == exifData.end()) continue;
        if (auto v = convert(*it, rule.kind)) put(props, rule.dictionary, rule.key, *v);
    }
    const QVariantMap tiffDict = propertyDictionary(props, tiffDictionary);
    // Only a valid orientation is copied to the top level. A value such as 0 leaves that key
    // missing, so readers can apply their own default.
    if (auto o = propertyInteger(tiffDict, tiff::orientation); o && *o >= 1 && *o <= 8)
        props.insert(orientation, qlonglong(*o));
    if (auto xr = propertyNumber(tiffDict, tiff::xResolution)) {
        auto yr = propertyNumber(tiffDict, tiff::yResolution);
        // Unit 3 means dots per centimetre, and 2.54 turns them into dots per inch: 118 becomes
        // 299.72. A missing unit counts as 2, inches, and a missing vertical value takes the
        // horizontal one.
        double unit = propertyInteger(tiffDict, tiff::resolutionUnit).value_or(2) == 3 ? 2.54 : 1.0;
        props.insert(dpiWidth, *xr * unit);
        props.insert(dpiHeight, yr.value_or(*xr) * unit);
    }
    readMakerLens(exifData, props);
    readSerial(exifData, props);
    readIptc(image.iptcData(), props);
    readXmp(image.xmpData(), props);
    if (image.iccProfileDefined()) {
        const Exiv2::DataBuf* icc = image.iccProfile();
        std::string name = iccProfileDescription({icc->pData_, std::size_t(icc->size_)});
        if (!name.empty()) props.insert(profileName, QString::fromStdString(name));
    }
    return props;
}

// Judges by the first 16 bytes of the content, so a wrong file extension does not matter.
bool isHeifFile(const std::filesystem::path& path) {
    return sniffImageFormat(readImageFileHead(path, 16)) == ImageFileFormat::heif;
}

// True as soon as one of the six basic entries is absent. An empty tree qualifies, which is how a
// RAW file that Exiv2 could not open reaches LibRaw.
bool missingShootingData(const ImageProperties& props) {
    const QVariantMap e = propertyDictionary(props, exifDictionary);
    const QVariantMap t = propertyDictionary(props, tiffDictionary);
    return !t.contains(tiff::make) || !t.contains(tiff::model) || !e.contains(exif::exposureTime) ||
           !e.contains(exif::fNumber) || !e.contains(exif::focalLength) || !e.contains(exif::dateTimeOriginal);
}

}  // namespace

ImageProperties readImageProperties(const std::filesystem::path& path) {
    // Exiv2 would wait for ever on a pipe; a folder has no properties.
    if (!isRegularFile(path)) return {};
    meta::ensureExiv2();
    const bool raw = isRawFile(path);
    ImageProperties props;
    try {
        auto image = Exiv2::ImageFactory::open(path.string());
        if (image.get()) {
            {
                // The lock covers the parse alone. Building the tree afterwards works on this
                // call's own image and can run in parallel with other threads.
                auto lock = meta::exiv2ParseLock();
                image->readMetadata();
            }
            // For RAW containers Exiv2's pixel size is often an embedded preview's.
            props = fromImage(*image, !raw);
            // For HEIF the decoder's size replaces the one from Exiv2. If the probe fails, Exiv2's
            // size stays.
            if (isHeifFile(path)) {
                int w = 0, h = 0;
                if (codec::probeHeifSize(path, w, h)) {
                    props.insert(pixelWidth, qlonglong(w));
                    props.insert(pixelHeight, qlonglong(h));
                }
            }
        }
    } catch (const std::exception&) {
        // A half-finished result is dropped. For a RAW file this is not the end, since the LibRaw
        // step comes after the catch.
        props.clear();
    }
    if (raw && missingShootingData(props)) meta::fillFromLibRaw(path, props);
    return props;
}

// Does the same from memory but without the RAW and HEIF steps: the size is the one Exiv2 reports,
// and a failure gives an empty tree.
ImageProperties readImageProperties(std::span<const std::uint8_t> bytes) {
    meta::ensureExiv2();
    if (bytes.empty()) return {};
    try {
        auto image = Exiv2::ImageFactory::open(bytes.data(), long(bytes.size()));
        if (!image.get()) return {};
        {
            auto lock = meta::exiv2ParseLock();
            image->readMetadata();
        }
        return fromImage(*image, true);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace qf::imaging
