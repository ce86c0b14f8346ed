/*
 * Builds edit snapshots and converts them to and from JSON. Dates are held as seconds since the
 * start of 2001 in UTC, and the helpers here shift between that count, the system clock and
 * QDateTime. Reading needs all four fields, and a recipe that does not read refuses the snapshot.
 */
#include "model/recipe/EditSnapshot.h"

#include <QTimeZone>

#include <chrono>
#include <cmath>

#include "model/recipe/RecipeJson.h"
#include "model/recipe/Uuid.h"

namespace qf {

namespace {
// 2001-01-01 00:00:00 UTC in Unix seconds.
constexpr double kReferenceEpoch = 978307200.0;
}  // namespace

double EditSnapshot::now() {
    using namespace std::chrono;
    const double sinceUnixEpoch = duration<double>(system_clock::now().time_since_epoch()).count();
    return sinceUnixEpoch - kReferenceEpoch;
}

QDateTime EditSnapshot::toDateTime(double secondsSince2001) {
    // Rounded, not truncated, to whole milliseconds: a value a hair under one through
    // floating-point error would otherwise lose a millisecond. 0 gives 2001-01-01 00:00:00 UTC.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround((secondsSince2001 + kReferenceEpoch) * 1000)),
                                          QTimeZone::utc());
}

double EditSnapshot::fromDateTime(const QDateTime& time) {
    return static_cast<double>(time.toMSecsSinceEpoch()) / 1000.0 - kReferenceEpoch;
}

// Sets only the name and the recipe; id and date keep what the type's own initializers give them.
EditSnapshot EditSnapshot::make(QString name, Adjustments adjustments) {
    EditSnapshot s;
    s.name = std::move(name);
    s.adjustments = std::move(adjustments);
    return s;
}

json::Json EditSnapshot::toJson() const {
    json::Json j{{"id", uuidText(id)}, {"name", recipejson::text(name)}, {"date", date},
                 {"adjustments", adjustments.toJson()}};
    // Checked over the finished tree, so a bad date is caught as well as a bad number in the
    // recipe.
    if (!json::allFinite(j)) throw json::NonFiniteNumber();
    return j;
}

std::optional<EditSnapshot> EditSnapshot::fromJson(const json::Json& j) {
    auto idText = json::find<std::string>(j, "id");
    auto id = idText ? uuidFromText(*idText) : std::nullopt;
    auto name = recipejson::findText(j, "name");
    auto date = json::find<double>(j, "date");
    const json::Json* recipe = json::child(j, "adjustments");
    auto adjustments = recipe ? Adjustments::fromJson(*recipe) : std::nullopt;
    if (!id || !name || !date || !adjustments) return std::nullopt;
    return EditSnapshot{*id, *name, *date, std::move(*adjustments)};
}

}  // namespace qf
