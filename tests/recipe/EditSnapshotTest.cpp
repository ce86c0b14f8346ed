/*
 * Covers a named, dated copy of a recipe: its creation, its JSON form, and its equality and hash.
 * Dates are plain seconds from the start of 2001 in UTC. Reading is strict about the snapshot's
 * own four keys and lenient about the settings inside the recipe.
 */
#include <gtest/gtest.h>

#include "QtPrinting.h"

#include <QDateTime>
#include <QTimeZone>

#include <functional>
#include <unordered_set>

#include "RecipeSamples.h"
#include "recipe/EditSnapshot.h"

using namespace qf;
using json::Json;

TEST(EditSnapshot, NewSnapshotsGetAFreshIdAndTheCurrentTime) {
    const double before = EditSnapshot::now();
    const EditSnapshot a = EditSnapshot::make(QStringLiteral("Bản 1"), Adjustments());
    const EditSnapshot b = EditSnapshot::make(QStringLiteral("Bản 1"), Adjustments());
    EXPECT_NE(a.id, b.id);
    // The date must fall between two readings of the clock taken around the calls, so no tolerance
    // is needed.
    EXPECT_GE(a.date, before);
    EXPECT_LE(a.date, EditSnapshot::now());
    // Dates count seconds from 2001-01-01 00:00:00 UTC.
    EXPECT_EQ(EditSnapshot::toDateTime(0), QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));
    // One day and one second: 86400 + 1.
    EXPECT_EQ(EditSnapshot::fromDateTime(QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1), QTimeZone::utc())), 86401.0);
    EXPECT_NEAR(EditSnapshot::fromDateTime(QDateTime::currentDateTimeUtc()), EditSnapshot::now(), 2.0);
}

TEST(EditSnapshot, JsonRoundTripAndStrictKeys) {
    // The .125 is an exact binary fraction, so the date can be compared exactly after the round
    // trip.
    EditSnapshot s{qftest::fixedId(42), QStringLiteral("Trước khi cắt"), 789123456.125, qftest::fullyEdited()};
    const Json j = s.toJson();
    EXPECT_EQ(j.size(), 4u);
    EXPECT_EQ(j["id"], "00000000-0000-4000-8000-000000000042");
    EXPECT_EQ(j["date"], 789123456.125);
    EXPECT_EQ(EditSnapshot::fromJson(j), s);

    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        bool reads;
    };
    // A missing or mistyped key refuses the whole snapshot. A bad value inside the recipe doesn't,
    // and unknown keys are ignored.
    const Case cases[] = {
        {"without date", [](Json& j) { j.erase("date"); }, false},
        {"date as text", [](Json& j) { j["date"] = "2026-01-01"; }, false},
        {"without id", [](Json& j) { j.erase("id"); }, false},
        {"id not a UUID", [](Json& j) { j["id"] = "snap"; }, false},
        {"name null", [](Json& j) { j["name"] = nullptr; }, false},
        {"recipe not an object", [](Json& j) { j["adjustments"] = Json::array(); }, false},
        {"recipe with bad keys", [](Json& j) { j["adjustments"] = Json{{"exposure", "x"}}; }, true},
        {"extra key", [](Json& j) { j["pinned"] = true; }, true},
        {"lower-case id", [](Json& j) { j["id"] = "abcdefab-0000-4000-8000-000000000042"; }, true},
    };
    for (const Case& c : cases) {
        Json changed = j;
        c.change(changed);
        EXPECT_EQ(EditSnapshot::fromJson(changed).has_value(), c.reads) << c.name;
    }
}

TEST(EditSnapshot, EqualityAndHashingCoverAllFour) {
    const EditSnapshot s{qftest::fixedId(1), QStringLiteral("A"), 100.5, Adjustments()};
    EditSnapshot t = s;
    t.adjustments.exposure = -0.0;
    EXPECT_EQ(s, t);
    EXPECT_EQ(hashOf(s), hashOf(t));
    // Dates compare without tolerance, unlike the -0.0 above, which is the same number.
    t.date = 100.5000001;
    EXPECT_FALSE(s == t);
    std::unordered_set<EditSnapshot> set{s};
    EXPECT_FALSE(set.contains(t));

    EditSnapshot nan = s;
    nan.adjustments.exposure = std::numeric_limits<double>::quiet_NaN();
    // JSON has no NaN, so writing one throws instead of storing something that reads back
    // differently.
    EXPECT_THROW(nan.toJson(), json::NonFiniteNumber);
}
