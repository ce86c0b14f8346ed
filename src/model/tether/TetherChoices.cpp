/*
 * Maps the tether's choices to fixed raw texts and to labels in the interface language, and words
 * the warning for an arrival's problems. Raw texts are read back by searching the same functions
 * that write them, so each spelling stands in one place.
 */
#include "model/tether/TetherChoices.h"

#include <algorithm>

#include "core/Localization.h"

namespace qf {

QString rawValue(TetherSource source) {
    return source == TetherSource::usb ? QStringLiteral("usb") : QStringLiteral("folder");
}

QString rawValue(ArrivalEdit edit) {
    switch (edit) {
    case ArrivalEdit::none: return QStringLiteral("none");
    case ArrivalEdit::copied: return QStringLiteral("copied");
    case ArrivalEdit::automatic: return QStringLiteral("auto");
    }
    return {};
}

// The match is exact, letter case included; an unknown text gives nothing, and the caller picks
// the fallback.
std::optional<TetherSource> tetherSourceFromRaw(const QString& raw) {
    for (TetherSource s : kAllTetherSources)
        if (rawValue(s) == raw) return s;
    return std::nullopt;
}

// "auto" gives automatic, while "automatic" gives nothing.
std::optional<ArrivalEdit> arrivalEditFromRaw(const QString& raw) {
    for (ArrivalEdit e : kAllArrivalEdits)
        if (rawValue(e) == raw) return e;
    return std::nullopt;
}

QString label(TetherSource source) {
    return source == TetherSource::usb ? qfTr("Máy ảnh qua USB") : qfTr("Theo dõi thư mục");
}

QString label(ArrivalEdit edit) {
    switch (edit) {
    case ArrivalEdit::none: return qfTr("Không chỉnh");
    case ArrivalEdit::copied: return qfTr("Dán chỉnh sửa đã chép");
    case ArrivalEdit::automatic: return qfTr("Sửa tự động + phong cách");
    }
    return {};
}

QString label(ArrivalFlag flag) {
    switch (flag) {
    case ArrivalFlag::eyesClosed: return qfTr("nhắm mắt");
    case ArrivalFlag::blurry: return qfTr("mờ nét");
    case ArrivalFlag::tooDark: return qfTr("quá tối");
    case ArrivalFlag::tooBright: return qfTr("cháy sáng");
    }
    return {};
}

// The list is taken by value, so sorting leaves the caller's order alone. The sort follows the
// enumerators' declaration order: tooDark, blurry for a.jpg gives "a.jpg: mờ nét, quá tối". An
// empty list would leave just the name and the colon.
QString arrivalWarning(const QString& fileName, QList<ArrivalFlag> flags) {
    std::sort(flags.begin(), flags.end());
    QStringList labels;
    for (ArrivalFlag f : flags) labels << label(f);
    return fileName + QStringLiteral(": ") + labels.join(QStringLiteral(", "));
}

}  // namespace qf
