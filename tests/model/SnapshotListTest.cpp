/*
 * Checks the named snapshots of an edit and what the compare view shows as "before". The list
 * functions return a new list and leave the one passed in unchanged, so each test assigns the
 * result to carry it on. Snapshots are found by id, since names may repeat. CompareBefore then
 * turns the current edit and an optional snapshot into the adjustments and title of the before
 * side.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "model/editor/CompareBefore.h"
#include "model/editor/SnapshotList.h"

using namespace qf;

namespace {

Adjustments exposure(double ev) {
    Adjustments a;
    a.exposure = ev;
    return a;
}

QStringList names(const QList<EditSnapshot>& list) {
    QStringList out;
    for (const EditSnapshot& s : list) out << s.name;
    return out;
}

}  // namespace

TEST(SnapshotListTest, BlankNamesCountTheListAndNamesAreTrimmedOnlyWhenAdding) {
    // A name of only spaces and tabs counts as blank and gets the list's length plus one: 0 + 1
    // gives "Bản 1".
    QList<EditSnapshot> list = SnapshotList::added({}, QStringLiteral(" \t"), exposure(1));
    list = SnapshotList::added(list, QString(), exposure(2));
    list = SnapshotList::added(list, QStringLiteral("  Cưới  "), exposure(3));
    EXPECT_EQ(names(list), (QStringList{"Bản 1", "Bản 2", "Cưới"}));
    EXPECT_EQ(list[1].adjustments, exposure(2));

    list = SnapshotList::removed(list, list[0].id);
    // Two snapshots are left after the removal, so the next number is 3.
    list = SnapshotList::added(list, QString(), exposure(4));
    EXPECT_EQ(names(list), (QStringList{"Bản 2", "Cưới", "Bản 3"}));
    list = SnapshotList::removed(list, list[2].id);
    list = SnapshotList::removed(list, list[1].id);
    // Only "Bản 2" is left, so the count gives 2 again and the name appears twice.
    EXPECT_EQ(names(SnapshotList::added(list, QString(), exposure(5))), (QStringList{"Bản 2", "Bản 2"}));

    // Starts as true so that the check below shows renamed really wrote false.
    bool changed = true;
    EXPECT_EQ(SnapshotList::renamed(list, list[0].id, QStringLiteral("   "), &changed), list);
    EXPECT_FALSE(changed);
    EXPECT_EQ(SnapshotList::renamed(list, list[0].id, QStringLiteral(" Bìa "))[0].name, QStringLiteral(" Bìa "));
}

TEST(SnapshotListTest, DuplicatesFollowTheirOriginalAndOverwritesKeepNameAndPlace) {
    QList<EditSnapshot> list;
    for (int i = 1; i <= 3; ++i) list = SnapshotList::added(list, QStringLiteral("S%1").arg(i), exposure(i));
    const EditSnapshot second = list[1];

    QList<EditSnapshot> dup = SnapshotList::duplicated(list, second);
    EXPECT_EQ(names(dup), (QStringList{"S1", "S2", "S2 (bản sao)", "S3"}));
    EXPECT_NE(dup[2].id, second.id);
    EXPECT_EQ(dup[2].adjustments, second.adjustments);
    EditSnapshot stranger = EditSnapshot::make(QStringLiteral("X"), exposure(9));
    // A snapshot that is not in the list has no place to follow, so its copy goes to the end.
    EXPECT_EQ(SnapshotList::duplicated(list, stranger).last().name, QStringLiteral("X (bản sao)"));

    QList<EditSnapshot> over = SnapshotList::overwritten(list, second.id, exposure(7));
    EXPECT_EQ(over[1].name, QStringLiteral("S2"));
    EXPECT_EQ(over[1].adjustments, exposure(7));
    // Not strictly later, as both dates can fall on the same clock reading.
    EXPECT_GE(over[1].date, second.date);
    EXPECT_EQ(over[0], list[0]);
}

TEST(SnapshotListTest, TheBeforeSideIsTheSnapshotOrTheUntouchedPhotoInTheEditsFraming) {
    Adjustments edit = exposure(1.5);
    edit.rotation = 3;
    edit.crop = CropRect{0.1, 0.1, 0.8, 0.8};
    edit.quarterTurns = 1;
    edit.rawTemperature = 4800;
    edit.profile = ColorProfile::apple;

    // With no snapshot, rotation, crop, quarter turns and profile carry over from the edit, while
    // exposure 1.5 and temperature 4800 fall back to their defaults.
    Adjustments before = CompareBefore::recipe(edit, std::nullopt);
    Adjustments framed;
    framed.rotation = 3;
    framed.crop = edit.crop;
    framed.quarterTurns = 1;
    framed.profile = ColorProfile::apple;
    EXPECT_EQ(before, framed);
    EXPECT_EQ(CompareBefore::title(std::nullopt), QStringLiteral("TRƯỚC"));

    EditSnapshot snap = EditSnapshot::make(QStringLiteral("Bản 2"), exposure(-1));
    // A snapshot is used whole: the edit's rotation and crop are not laid over it.
    EXPECT_EQ(CompareBefore::recipe(edit, snap), exposure(-1));
    EXPECT_EQ(CompareBefore::title(snap), QStringLiteral("BẢN: BẢN 2"));
}
