#include "model/meta/CaptureDate.h"

#include <QLocale>

#include "imaging/metadata/MetadataReader.h"

namespace qf {

std::optional<QDateTime> captureDate(const imaging::ImageProperties& properties) {
    namespace props = imaging::props;
    const QVariantMap exif = imaging::propertyDictionary(properties, props::exifDictionary);
    const std::optional<QString> text = imaging::propertyText(exif, props::exif::dateTimeOriginal);
    if (!text) return std::nullopt;
    QDateTime date = QLocale::c().toDateTime(text->trimmed(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!date.isValid()) return std::nullopt;

    // Sub-second digits are a decimal fraction: "5" is half a second, "05" a twentieth.
    QString digits;
    const QVariant subsec = exif.value(QLatin1String(props::exif::subsecTimeOriginal));
    if (subsec.typeId() == QMetaType::QString)
        digits = subsec.toString().trimmed();
    else if (imaging::isPropertyNumber(subsec) && subsec.toLongLong() >= 0)
        digits = QString::number(subsec.toLongLong());
    bool allDigits = !digits.isEmpty();
    for (QChar c : digits) allDigits = allDigits && c >= u'0' && c <= u'9';
    if (allDigits) date = date.addMSecs(qRound(QStringLiteral("0.%1").arg(digits).toDouble() * 1000));
    return date;
}

std::optional<QDateTime> recordedCaptureDate(const QString& path) {
    return captureDate(imaging::readImageProperties(path.toStdString()));
}

}  // namespace qf
