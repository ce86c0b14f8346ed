#pragma once
// The small values of the library's marks, filters and sort orders.
//
// Each enumeration iterates its cases in the order pickers list them, has a
// raw value (what the project file stores) and, except RatingOp, a localized
// `label`. Decoding a raw value that is not one of the cases gives nullopt:
// there is no fallback case, so a stored value that is not understood is an
// error of the record that holds it.
#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>

#include "recipe/EnumText.h"

namespace qf {

struct LibraryItem;

// Pick or reject. An unflagged photo has no entry at all; raw values are the
// integers the project file stores.
enum class PhotoFlag : int { rejected = -1, picked = 1 };

enum class ColorLabel { red, yellow, green, blue, purple };

enum class FlagFilter { all, picked, notRejected, rejected, unflagged };

enum class FileKindFilter { all, raw, jpeg, other };

enum class EditFilter { all, edited, unedited };

enum class RatingOp { atLeast, exactly, atMost };

enum class LibrarySort { name, captureTime, rating, edited, flag, label };

inline constexpr std::array<PhotoFlag, 2> allPhotoFlags{PhotoFlag::rejected, PhotoFlag::picked};

// Text raw values in case order; allCases<E>(), rawValue(e) and fromRaw<E>(text)
// come from EnumText.h and match letter case exactly.
template <>
struct EnumText<ColorLabel> {
    static constexpr std::array<std::string_view, 5> raw{"red", "yellow", "green", "blue", "purple"};
};
template <>
struct EnumText<FlagFilter> {
    static constexpr std::array<std::string_view, 5> raw{"all", "picked", "notRejected", "rejected", "unflagged"};
};
template <>
struct EnumText<FileKindFilter> {
    static constexpr std::array<std::string_view, 4> raw{"all", "raw", "jpeg", "other"};
};
template <>
struct EnumText<EditFilter> {
    static constexpr std::array<std::string_view, 3> raw{"all", "edited", "unedited"};
};
template <>
struct EnumText<RatingOp> {
    static constexpr std::array<std::string_view, 3> raw{"atLeast", "exactly", "atMost"};
};
template <>
struct EnumText<LibrarySort> {
    static constexpr std::array<std::string_view, 6> raw{"name", "captureTime", "rating", "edited", "flag", "label"};
};

// The raw value as a QString (settings and dictionary keys).
template <TextEnum E>
QString rawText(E value) {
    const std::string_view raw = rawValue(value);
    return QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()));
}

// ---- PhotoFlag
constexpr int rawValue(PhotoFlag f) { return static_cast<int>(f); }
// -1 and 1 only; 0, 2 and anything else are not flags.
std::optional<PhotoFlag> photoFlagFromRaw(long long raw);

// ---- ColorLabel
// The localized colour name ("Đỏ").
QString label(ColorLabel c);
// The name shown in menus, badges and the filter bar: the colour name, then
// " — " and the user's meaning of the label when one is set (LabelNames).
QString title(ColorLabel c);
// Position in the label order: red 0 … purple 4.
constexpr int orderIndex(ColorLabel c) { return static_cast<int>(c); }

struct LabelRgb {
    double red, green, blue;  // sRGB, 0…1, opaque
    friend bool operator==(const LabelRgb&, const LabelRgb&) = default;
};
LabelRgb color(ColorLabel c);
// The digit key that toggles the label (6 to 9); purple has none.
std::optional<int> shortcutDigit(ColorLabel c);

// ---- Filters and sort orders
QString label(FlagFilter f);
QString label(FileKindFilter f);
QString label(EditFilter f);
QString label(LibrarySort s);

// Whether a photo with this flag (nullopt: unflagged) passes the flag filter.
bool accepts(FlagFilter filter, std::optional<PhotoFlag> flag);
// Whether the file passes the file-kind filter; the extension is compared lower-cased.
bool accepts(FileKindFilter filter, const LibraryItem& item);
// Whether `stars` passes the rating threshold under the operator.
bool accepts(RatingOp op, int stars, int threshold);

inline size_t qHash(ColorLabel c, size_t seed = 0) { return ::qHash(static_cast<int>(c), seed); }
inline size_t qHash(PhotoFlag f, size_t seed = 0) { return ::qHash(static_cast<int>(f), seed); }

}  // namespace qf
