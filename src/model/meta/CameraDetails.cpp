/*
 * Turns a photo's property dictionaries into the labelled rows of the metadata panel. Each helper
 * reads one fact and returns nothing when the value is missing or unusable, and RowList drops such
 * results, so one bad tag costs only its own row. Raw values pass through num or text first, then
 * through whole, roundedWhole or shortNumber, which guard the conversion to integers. The GPS
 * position is also kept as signed numbers, from which the map link is built later without reading
 * the file again.
 */
#include "model/meta/CameraDetails.h"

#include <QFileInfo>
#include <cmath>

#include "core/AppLanguage.h"
#include "core/Localization.h"
#include "core/TextTrim.h"
#include "engine/source/PhotoInfo.h"
#include "imaging/metadata/MetadataReader.h"

namespace qf {

namespace {

namespace props = imaging::props;

// Numbers as image properties hold them: a number, or text that reads as one.
// Values that are not finite count as no number.
std::optional<double> num(const QVariant& value) {
    std::optional<double> out;
    if (imaging::isPropertyNumber(value)) {
        out = value.toDouble();
    } else if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);  // C locale, point
        if (ok) out = d;
    }
    if (out && !std::isfinite(*out)) return std::nullopt;
    return out;
}

std::optional<double> num(const QVariantMap& dict, const char* key) {
    const auto it = dict.constFind(QLatin1String(key));
    return it == dict.constEnd() ? std::nullopt : num(*it);
}

std::optional<QString> text(const QVariantMap& dict, const char* key) {
    const auto it = dict.constFind(QLatin1String(key));
    if (it == dict.constEnd() || it->typeId() != QMetaType::QString) return std::nullopt;
    return it->toString();
}

// Whole numbers that fit a 64-bit integer; others are not shown.
std::optional<long long> whole(double value) {
    // The limit lies just under 2^63, about 9.22e18; casting a double beyond the integer's range
    // is undefined. The cast cuts the fraction off, so 3.9 gives 3.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return std::nullopt;
    return static_cast<long long>(value);
}

std::optional<long long> roundedWhole(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return std::nullopt;
    return std::llround(value);  // halves away from zero
}

// A whole number when within 0.05 of one, else one decimal; a decimal comma
// in the Vietnamese interface.
std::optional<QString> shortNumber(double value) {
    // 49.97 is 0.03 from 50 and gives "50"; 2.8 is 0.2 from 3 and gives "2.8", or "2,8" in
    // Vietnamese. Values too large for roundedWhole give nothing, which also drops the caller's
    // row.
    const std::optional<long long> rounded = roundedWhole(value);
    if (!rounded) return std::nullopt;
    if (std::fabs(value - static_cast<double>(*rounded)) < 0.05) return QString::number(*rounded);
    QString s = QString::fromStdString(formatFixed(value, 1));
    if (AppLanguage::current() == AppLanguage::vi) s.replace(u'.', u',');
    return s;
}

QString mediumDateTime(const QDateTime& date) {
    // The patterns are fixed here and the locale supplies only the words, such as month names.
    // Fourteen hours, 7 minutes and 9 seconds reads "2:07:09 PM" in English and "14:07:09"
    // otherwise.
    const QLocale locale = uiLocale();
    const bool english = AppLanguage::current() == AppLanguage::en;
    return locale.toString(date, english ? QStringLiteral("MMM d, yyyy, h:mm:ss AP")
                                         : QStringLiteral("d MMM, yyyy HH:mm:ss"));
}

// The single gate through which rows enter the list: no value, or one that is blank after
// trimming, adds nothing. Helpers can therefore return an empty or padded text without checking
// it. It holds a reference, so the list must outlive it.
class RowList {
public:
    explicit RowList(QList<CameraDetails::Row>& rows) : rows_(rows) {}
    void add(const QString& label, const std::optional<QString>& value) {
        if (!value) return;
        const QString trimmed = trimSpacesAndTabs(*value);
        if (!trimmed.isEmpty()) rows_.append({label, trimmed});
    }

private:
    QList<CameraDetails::Row>& rows_;
};

// The make is left out when the model already begins with its first word, ignoring case. Make
// "Acme Corp" with model "ACME X1" gives "ACME X1", while model "X1" gives "Acme Corp X1". An
// empty make has an empty first word, which every model starts with, so the model stands alone.
// With no model the trailing space is trimmed by RowList.
std::optional<QString> cameraName(const QVariantMap& tiff) {
    const QString make = trimSpacesAndTabs(text(tiff, props::tiff::make).value_or(QString()));
    const QString model = trimSpacesAndTabs(text(tiff, props::tiff::model).value_or(QString()));
    const QString firstWord = make.section(u' ', 0, 0).toLower();
    if (model.toLower().startsWith(firstWord)) return model;
    return make + u' ' + model;
}

std::optional<QString> focalLength(const QVariantMap& exif) {
    const std::optional<double> f = num(exif, props::exif::focalLength);
    if (!f) return std::nullopt;
    const std::optional<QString> shortF = shortNumber(*f);
    if (!shortF) return std::nullopt;
    QString value = *shortF + QStringLiteral(" mm");
    const std::optional<double> e = num(exif, props::exif::focalLenIn35mmFilm);
    // The equivalent is added only when it differs by more than half a millimetre: 35 with 52
    // shows both, 50 with 50 shows just "50 mm".
    if (e && std::fabs(*e - *f) > 0.5) {
        if (const std::optional<QString> shortE = shortNumber(*e))
            value += u' ' + fill(qfTr("(tương đương %@ mm)"), {*shortE});
    }
    return value;
}

// Half a second and longer is shown in seconds, shorter times as a fraction with a rounded
// denominator: 0.004 gives 1 / 0.004 = 250, so "1/250 s", and 0.4 gives 2.5, rounded to "1/3 s".
// Rejecting zero and negative times first keeps the division valid.
std::optional<QString> shutterSpeed(const QVariantMap& exif) {
    const std::optional<double> t = num(exif, props::exif::exposureTime);
    if (!t || *t <= 0) return std::nullopt;
    if (*t >= 0.5) {
        const std::optional<QString> s = shortNumber(*t);
        return s ? std::optional<QString>(*s + QStringLiteral(" s")) : std::nullopt;
    }
    const std::optional<long long> denominator = roundedWhole(1.0 / *t);
    if (!denominator) return std::nullopt;
    return QStringLiteral("1/%1 s").arg(*denominator);
}

// The property must be a list, and its first entry is the one shown; a bare number gives no row.
std::optional<QString> iso(const QVariantMap& exif) {
    const QVariant ratings = exif.value(QLatin1String(props::exif::isoSpeedRatings));
    if (ratings.typeId() != QMetaType::QVariantList) return std::nullopt;
    const QVariantList list = ratings.toList();
    if (list.isEmpty()) return std::nullopt;
    const std::optional<double> first = num(list.first());
    if (!first) return std::nullopt;
    const std::optional<long long> value = whole(*first);
    return value ? std::optional<QString>(QString::number(*value)) : std::nullopt;
}

std::optional<QString> exposureBias(const QVariantMap& exif) {
    const std::optional<double> b = num(exif, props::exif::exposureBiasValue);
    // A bias of practically zero gets no row. The plus sign is added by hand because shortNumber
    // writes only the minus: 0.333 gives "+0.3 EV".
    if (!b || std::fabs(*b) <= 0.01) return std::nullopt;
    const std::optional<QString> s = shortNumber(*b);
    if (!s) return std::nullopt;
    return (*b > 0 ? QStringLiteral("+") : QString()) + *s + QStringLiteral(" EV");
}

std::optional<QString> flash(const QVariantMap& exif) {
    const std::optional<double> value = num(exif, props::exif::flash);
    if (!value) return std::nullopt;
    const std::optional<long long> bits = whole(*value);
    if (!bits) return std::nullopt;
    // Bit 0 of the EXIF flash value tells whether the flash fired; the higher bits carry other
    // details. So 25 counts as fired and 16 as not fired.
    return (*bits % 2 != 0) ? qfTr("Có nháy") : qfTr("Không nháy");
}

// 6000 by 4000 stored pixels make 24,000,000 / 1,000,000 = 24 MP. Orientations 5 to 8 swap the
// sides, so the same file with orientation 6 reads 4000 × 6000; the megapixels do not depend on
// the order.
std::optional<QString> pixelSize(const imaging::ImageProperties& properties) {
    const std::optional<double> w = num(properties.value(QLatin1String(props::pixelWidth)));
    const std::optional<double> h = num(properties.value(QLatin1String(props::pixelHeight)));
    if (!w || !h) return std::nullopt;
    std::optional<long long> width = whole(*w), height = whole(*h);
    const std::optional<QString> megapixels = shortNumber(*w * *h / 1'000'000.0);
    if (!width || !height || !megapixels) return std::nullopt;
    const std::optional<double> o = num(properties.value(QLatin1String(props::orientation)));
    if (o && *o >= 5) std::swap(width, height);  // the picture stands turned by a quarter
    return QStringLiteral("%1 \u00D7 %2 px (%3 MP)").arg(*width).arg(*height).arg(*megapixels);
}

// A missing path, or one that names a folder, gives no row. Sizes use powers of 1000, with one
// decimal.
std::optional<QString> fileLine(const std::optional<QString>& path) {
    if (!path) return std::nullopt;
    const QFileInfo info(*path);
    if (!info.exists() || !info.isFile()) return std::nullopt;
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toUpper();
    return extension + QStringLiteral(" \u00B7 ") + uiLocale().formattedDataSize(info.size(), 1, QLocale::DataSizeSIFormat);
}

}  // namespace

CameraDetails CameraDetails::read(const QString& path) {
    const imaging::ImageProperties properties = imaging::readImageProperties(path.toStdString());
    // Returning here keeps an unreadable file from getting a lone file row.
    if (properties.isEmpty()) return {};
    return from(properties, path);
}

CameraDetails CameraDetails::from(const imaging::ImageProperties& properties, const std::optional<QString>& path) {
    const QVariantMap tiff = imaging::propertyDictionary(properties, props::tiffDictionary);
    const QVariantMap exif = imaging::propertyDictionary(properties, props::exifDictionary);
    const QVariantMap aux = imaging::propertyDictionary(properties, props::exifAuxDictionary);
    const QVariantMap gps = imaging::propertyDictionary(properties, props::gpsDictionary);

    // The order of the add calls is the order of the rows in the panel.
    CameraDetails out;
    RowList rows(out.rows);
    rows.add(qfTr("Máy ảnh"), cameraName(tiff));
    std::optional<QString> lens = text(exif, props::exif::lensModel);
    // The auxiliary dictionary is asked only when the EXIF one holds no lens text.
    if (!lens) lens = text(aux, props::exifAux::lensModel);
    rows.add(qfTr("Ống kính"), lens);
    rows.add(qfTr("Tiêu cự"), focalLength(exif));
    if (const std::optional<double> n = num(exif, props::exif::fNumber)) {
        if (const std::optional<QString> s = shortNumber(*n)) rows.add(qfTr("Khẩu độ"), QStringLiteral("f/") + *s);
    }
    rows.add(qfTr("Tốc độ"), shutterSpeed(exif));
    rows.add(QStringLiteral("ISO"), iso(exif));
    rows.add(qfTr("Bù sáng"), exposureBias(exif));
    rows.add(qfTr("Đèn flash"), flash(exif));
    if (const std::optional<QDateTime> shot = PhotoInfo::captureDate(properties)) rows.add(qfTr("Chụp lúc"), mediumDateTime(*shot));
    rows.add(qfTr("Kích thước"), pixelSize(properties));
    rows.add(qfTr("Tệp"), fileLine(path));

    std::optional<double> latitude = num(gps, props::gps::latitude);
    std::optional<double> longitude = num(gps, props::gps::longitude);
    // Both coordinates are needed, so the two fields are set together or not at all. The
    // hemisphere letter supplies the sign: 33.5 with "S" becomes -33.5. A missing letter leaves
    // the number as it is.
    if (latitude && longitude) {
        if (text(gps, props::gps::latitudeRef).value_or(QString()).toUpper() == u"S") *latitude = -*latitude;
        if (text(gps, props::gps::longitudeRef).value_or(QString()).toUpper() == u"W") *longitude = -*longitude;
        out.latitude = latitude;
        out.longitude = longitude;
        rows.add(qfTr("Vị trí GPS"), QString::fromStdString(formatFixed(*latitude, 5) + ", " + formatFixed(*longitude, 5)));
    }
    return out;
}

// Latitude 10.5 and longitude 106.25 give geo:10.50000,106.25000 with the query
// q=10.50000,106.25000(Ảnh), before URL encoding. The numbers bypass shortNumber, whose decimal
// comma would clash with the separator.
std::optional<QUrl> CameraDetails::mapURL() const {
    if (!latitude || !longitude) return std::nullopt;
    const QString position = QString::fromStdString(formatFixed(*latitude, 5) + "," + formatFixed(*longitude, 5));
    // RFC 5870 position; the query names the pin, as maps applications read it.
    QUrl url(QStringLiteral("geo:") + position);
    url.setQuery(QStringLiteral("q=") + position + u'(' + qfTr("Ảnh") + u')');
    return url;
}

}  // namespace qf
