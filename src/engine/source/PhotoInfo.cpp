/*
 * Builds a photo's shooting details from its TIFF, Exif and auxiliary metadata dictionaries.
 * PhotoInfo::read fetches the three once, and the helpers above it each settle one value,
 * returning nullopt when the metadata gives nothing usable. A missing or damaged tag therefore
 * leaves its own field unset without stopping the rest. Several details are kept twice, as display
 * text and as the raw number, and the number can be present without the text. captureDate takes
 * the whole property set and fetches its own dictionary, so it also works without read.
 */
#include "engine/source/PhotoInfo.h"

#include <QLocale>

#include <cmath>

#include "core/Localization.h"
#include "core/TextTrim.h"

namespace qf {
namespace {

namespace props = imaging::props;

// The integer nearest to v, halves away from zero; nothing when it has no
// 64-bit integer (not finite, or too large), so no text is made of it.
std::optional<long long> roundedInteger(double v) {
    // The limit sits just under 2^63 (about 9.223e18), because llround has no defined result
    // outside the 64-bit range.
    if (!std::isfinite(v) || std::abs(v) >= 9.2e18) return std::nullopt;
    return std::llround(v);
}

// A damaged rational (x/0) reads as infinite or NaN: no value, rather than
// "f/inf" or an exposure of infinite seconds handed to the analyses.
std::optional<double> finiteNumber(const QVariantMap& d, const char* key) {
    auto n = imaging::propertyNumber(d, key);
    if (n && !std::isfinite(*n)) return std::nullopt;
    return n;
}

// One digit after a point, whatever the interface language.
QString oneDecimal(double v) { return QString::number(v, 'f', 1); }

// Puts the maker before the model unless the model already begins with the maker's first word,
// ignoring case. With maker "Acme Corp", model "ACME X1" stays as it is, while "X1" becomes "Acme
// Corp X1". A maker that is blank after trimming yields an empty first word, which any model
// starts with, so the model stands alone.
std::optional<QString> cameraName(const QVariantMap& tiff) {
    std::optional<QString> model = imaging::propertyText(tiff, props::tiff::model);
    if (!model) return std::nullopt;
    const QString m = trimSpacesAndTabs(*model);
    // A model that is blank after trimming names no camera.
    if (m.isEmpty()) return std::nullopt;
    const std::optional<QString> maker = imaging::propertyText(tiff, props::tiff::make);
    if (!maker) return m;
    const QString k = trimSpacesAndTabs(*maker);
    const QString lowerMaker = k.toLower();
    const qsizetype space = lowerMaker.indexOf(u' ');
    const QString firstWord = space < 0 ? lowerMaker : lowerMaker.left(space);
    if (m.toLower().startsWith(firstWord)) return m;
    return k + u' ' + m;
}

// Tries three tags in order and takes the first usable one. The ratings count only as a list with
// a number in front; anything else falls through to the two single-value tags.
std::optional<long long> sensitivity(const QVariantMap& exif) {
    const QVariant ratings = exif.value(QLatin1String(props::exif::isoSpeedRatings));
    if (ratings.typeId() == QMetaType::QVariantList) {
        const QVariantList list = ratings.toList();
        if (!list.isEmpty() && imaging::isPropertyNumber(list.front())) {
            const double v = list.front().toDouble();
            // The range is tested before the cast, since converting an out-of-range double to an
            // integer is undefined. The cast drops any fraction.
            if (std::isfinite(v) && std::abs(v) < 9.2e18) return static_cast<long long>(v);
        }
    }
    if (auto n = imaging::propertyInteger(exif, props::exif::isoSpeed)) return n;
    return imaging::propertyInteger(exif, props::exif::recommendedExposureIndex);
}

// Codes without a name here give nullopt, so the program field stays empty rather than showing a
// bare number.
std::optional<QString> programName(long long value) {
    switch (value) {
        case 1: return qfTr("chỉnh tay (M)");
        case 2: return qfTr("tự động (P)");
        case 3: return qfTr("ưu tiên khẩu (Av)");
        case 4: return qfTr("ưu tiên tốc (Tv)");
        default: return std::nullopt;
    }
}

std::optional<QString> meteringName(long long value) {
    switch (value) {
        case 2: return qfTr("trung tâm");
        case 3: return qfTr("điểm");
        case 5: return qfTr("đa vùng");
        case 6: return qfTr("từng phần");
        default: return std::nullopt;
    }
}

}  // namespace

PhotoInfo PhotoInfo::read(const imaging::ImageProperties& properties) {
    const QVariantMap tiff = imaging::propertyDictionary(properties, props::tiffDictionary);
    const QVariantMap exif = imaging::propertyDictionary(properties, props::exifDictionary);
    const QVariantMap aux = imaging::propertyDictionary(properties, props::exifAuxDictionary);

    PhotoInfo info;
    info.camera = cameraName(tiff);

    info.lens = imaging::propertyText(exif, props::exif::lensModel);
    if (!info.lens) info.lens = imaging::propertyText(aux, props::exifAux::lensModel);

    if (auto n = sensitivity(exif)) {
        info.iso = QStringLiteral("ISO ") + QString::number(*n);
        info.isoValue = *n;
    }

    // Requiring a positive time also keeps the division below away from zero.
    if (auto t = finiteNumber(exif, props::exif::exposureTime); t && *t > 0) {
        info.shutterSeconds = *t;
        // 2.5 gives "2.5s" and 0.004 gives "1/250s". A time so tiny that its reciprocal exceeds
        // the integer range gets no text, though shutterSeconds is already set.
        if (*t >= 1)
            info.shutter = oneDecimal(*t) + u's';
        else if (auto d = roundedInteger(1.0 / *t))
            info.shutter = QStringLiteral("1/") + QString::number(*d) + u's';
    }

    if (auto f = finiteNumber(exif, props::exif::fNumber)) {
        info.aperture = QStringLiteral("f/") + oneDecimal(*f);
        info.fNumber = *f;
    }

    // Bit 0 alone says whether the flash fired; the higher bits carry other details. So 25 means
    // fired and 16 means not.
    if (auto flash = imaging::propertyInteger(exif, props::exif::flash)) info.flashFired = (*flash & 1) != 0;
    if (auto p = imaging::propertyInteger(exif, props::exif::exposureProgram)) info.program = programName(*p);
    if (auto wb = imaging::propertyInteger(exif, props::exif::whiteBalance)) info.whiteBalanceManual = *wb == 1;
    if (auto m = imaging::propertyInteger(exif, props::exif::meteringMode)) info.metering = meteringName(*m);
    info.exposureBias = finiteNumber(exif, props::exif::exposureBiasValue);
    info.captured = captureDate(properties);

    if (auto f = finiteNumber(exif, props::exif::focalLength)) {
        // The text is rounded but focalMM keeps the fraction: 4.25 gives "4mm" and 4.25.
        if (auto mm = roundedInteger(*f)) info.focal = QString::number(*mm) + QStringLiteral("mm");
        info.focalMM = *f;
    }
    return info;
}

std::optional<QDateTime> PhotoInfo::captureDate(const imaging::ImageProperties& properties) {
    const QVariantMap exif = imaging::propertyDictionary(properties, props::exifDictionary);
    const std::optional<QString> text = imaging::propertyText(exif, props::exif::dateTimeOriginal);
    if (!text) return std::nullopt;
    // The C locale keeps parsing independent of the interface language. No zone is read, so the
    // result is in local time.
    QDateTime date = QLocale::c().toDateTime(text->trimmed(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!date.isValid()) return std::nullopt;
    // Only text counts: a number has lost the leading zeros that tell "5"
    // from "05". Anything but digits (a sign, an exponent) is ignored.
    if (auto subsec = imaging::propertyText(exif, props::exif::subsecTimeOriginal)) {
        const QString digits = subsec->trimmed();
        bool allDigits = !digits.isEmpty();
        for (QChar c : digits) allDigits = allDigits && c >= u'0' && c <= u'9';
        // The digits are a decimal fraction of a second: "5" adds 500 ms, "05" adds 50. Rounding
        // can reach a full 1000 ms, as with "9996", and addMSecs then carries into the next
        // second.
        if (allDigits) date = date.addMSecs(std::llround(QLocale::c().toDouble(QStringLiteral("0.") + digits) * 1000.0));
    }
    return date;
}

}  // namespace qf
