#pragma once
// The tether's two choices (where photos come from, what edit each arrival
// gets) and the problems an arrival check can find, with their texts.
#include <QList>
#include <QString>

#include <optional>

namespace qf {

enum class TetherSource { usb, folder };
inline constexpr TetherSource kAllTetherSources[] = {TetherSource::usb, TetherSource::folder};

enum class ArrivalEdit { none, copied, automatic };  // raw value of `automatic`: "auto"
inline constexpr ArrivalEdit kAllArrivalEdits[] = {ArrivalEdit::none, ArrivalEdit::copied, ArrivalEdit::automatic};

// A problem the arrival check found, in the order a warning lists them.
enum class ArrivalFlag { eyesClosed, blurry, tooDark, tooBright };

QString rawValue(TetherSource source);
QString rawValue(ArrivalEdit edit);
std::optional<TetherSource> tetherSourceFromRaw(const QString& raw);
std::optional<ArrivalEdit> arrivalEditFromRaw(const QString& raw);
QString label(TetherSource source);
QString label(ArrivalEdit edit);
QString label(ArrivalFlag flag);

// "name: nhắm mắt, mờ nét": the labels in flag order, whatever order they came in.
QString arrivalWarning(const QString& fileName, QList<ArrivalFlag> flags);

}  // namespace qf
