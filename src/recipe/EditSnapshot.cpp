/*
 * Creates snapshots of a recipe, converts their dates and moves them to and from JSON. Dates are
 * plain seconds counted from 2001, so each conversion to or from system time shifts by the same
 * constant. Writing refuses numbers that are not finite, and reading returns nothing unless all
 * four parts are there.
 */
#include "recipe/EditSnapshot.h"

#include <QTimeZone>

#include <chrono>
#include <cmath>

#include "core/TextTrim.h"
#include "recipe/RecipeJson.h"
#include "recipe/Uuid.h"

namespace qf {

namespace {
// 2001-01-01 00:00:00 UTC in Unix seconds.
constexpr double kReferenceEpoch = 978307200.0;
}  // namespace

double EditSnapshot::now() {
    using namespace std::chrono;
    // The system clock counts from the Unix epoch; the floating-point duration keeps the fraction
    // of a second.
    const double sinceUnixEpoch = duration<double>(system_clock::now().time_since_epoch()).count();
    return sinceUnixEpoch - kReferenceEpoch;
}

QDateTime EditSnapshot::toDateTime(double secondsSince2001) {
    // Shifted to the Unix epoch first, then rounded to the nearest millisecond: 1.5 becomes
    // 978307201500. Finer fractions are lost, so a date sent through QDateTime and back may differ
    // slightly from the stored one.
    const auto msecs = static_cast<qint64>(std::llround((secondsSince2001 + kReferenceEpoch) * 1000));
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
}

double EditSnapshot::fromDateTime(const QDateTime& time) {
    return static_cast<double>(time.toMSecsSinceEpoch()) / 1000.0 - kReferenceEpoch;
}

EditSnapshot EditSnapshot::make(QString name, Adjustments adjustments) {
    // The member initialisers supply the new id and the current time here, so only the name and
    // recipe are left to fill in.
    EditSnapshot s;
    s.name = std::move(name);
    s.adjustments = std::move(adjustments);
    return s;
}

json::Json EditSnapshot::toJson() const {
    json::Json j{{"id", uuidText(id)}, {"name", recipejson::text(name)}, {"date", date},
                 {"adjustments", adjustments.toJson()}};
    // Checks the finished object, so the date and the nested recipe are covered by one test.
    if (!json::allFinite(j)) throw json::NonFiniteNumber();
    return j;
}

std::optional<EditSnapshot> EditSnapshot::fromJson(const json::Json& j) {
    auto id = recipejson::findUuid(j, "id");
    // A name as long as the field it was typed into, at most.
    const std::optional<QString> name = recipejson::findText(j, "name", kMaxFieldChars);
    auto date = json::find<double>(j, "date");
    auto adjustments = recipejson::findNested<Adjustments>(j, "adjustments");
    if (!id || !name || !date || !adjustments) return std::nullopt;
    // Positional, in the order the members are declared. Giving all four values means the stored
    // id and date are used and no fresh ones are generated.
    return EditSnapshot{*id, *name, *date, std::move(*adjustments)};
}

}  // namespace qf
