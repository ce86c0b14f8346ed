/*
 * Checks how MetaStore keeps metadata templates and recent keywords in the settings. A store reads
 * the settings when it is built and writes back after a change, so the tests build a second store
 * on the same settings to see what was really saved. Templates are matched by trimmed name without
 * regard to case, and a list that cannot be decoded is set aside instead of being lost. The last
 * test covers the JSON form of a single template.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QSignalSpy>

#include "core/Settings.h"
#include "model/meta/MetaStore.h"
#include "support/TestData.h"

using namespace qf;

namespace {

struct MetaStoreTest : ::testing::Test {
    // dir must be declared before settings: the settings path is built from it, and members are
    // destroyed in reverse order, so the folder outlives the settings object.
    qftest::TempDir dir;
    Settings settings{QString::fromStdString((dir / "s.ini").string())};

    static PhotoMeta credits(const char* creator) {
        PhotoMeta m;
        m.creator = creator;
        m.copyright = "© 2026 Ban Truyền thông";
        return m;
    }
    QByteArray storedPresets() const { return settings.data(MetaStore::presetsKey).value_or(QByteArray()); }
};

}  // namespace

TEST_F(MetaStoreTest, SavingUnderAKnownNameIgnoringCaseReplacesItsValuesInPlace) {
    MetaStore store(settings);
    store.savePreset("  Đám cưới\t", credits("An"));
    store.savePreset("Hội nghị", credits("Bình"));
    ASSERT_EQ(store.presets().size(), 2);
    // A copy, so that the id from before the second save is still at hand for the comparison.
    const MetaPreset first = store.presets()[0];
    EXPECT_EQ(first.name, QStringLiteral("Đám cưới"));

    store.savePreset(" đám CƯỚI ", credits("Chi"));
    ASSERT_EQ(store.presets().size(), 2);
    // Only the values are replaced. The id and the first spelling of the name stay, so a template
    // remembered by its id can still be found.
    EXPECT_EQ(store.presets()[0].id, first.id);
    EXPECT_EQ(store.presets()[0].name, QStringLiteral("Đám cưới"));
    EXPECT_EQ(store.presets()[0].meta.creator, QStringLiteral("Chi"));

    // A blank name changes and writes nothing.
    const QByteArray before = storedPresets();
    QSignalSpy spy(&store, &MetaStore::presetsChanged);
    // The no-break space counts as blank too, so trimming leaves an empty name.
    store.savePreset(" \t\u00A0", credits("Dũng"));
    EXPECT_EQ(store.presets().size(), 2);
    EXPECT_EQ(storedPresets(), before);
    EXPECT_EQ(spy.count(), 0);

    // Everything reads back from the settings.
    MetaStore reread(settings);
    EXPECT_EQ(reread.presets(), store.presets());
    EXPECT_EQ(reread.preset(first.id), store.presets()[0]);
    EXPECT_FALSE(reread.preset(std::nullopt));
    EXPECT_FALSE(reread.preset(QUuid::createUuid()));
}

TEST_F(MetaStoreTest, DeletingAGoneTemplateStillWrites) {
    MetaStore store(settings);
    store.savePreset("A", credits("An"));
    store.savePreset("B", credits("Bình"));
    const MetaPreset a = store.presets()[0];
    store.deletePreset(a);
    EXPECT_EQ(store.presets().size(), 1);
    // With the key removed behind the store's back, only a write by the next deletePreset can
    // bring it back, which is what the last check relies on.
    settings.remove(MetaStore::presetsKey);
    store.deletePreset(a);  // no longer there: the list stays, and is written
    EXPECT_EQ(store.presets().size(), 1);
    EXPECT_FALSE(storedPresets().isEmpty());
}

TEST_F(MetaStoreTest, UnreadableTemplatesLoadAsNoneAndAreKeptAside) {
    // One template lacks its name: the whole list is unreadable.
    const QByteArray broken =
        R"([{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","name":"A","meta":{}},)"
        R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","meta":{}}])";
    // The bytes must be in place before the store is built, because that is when it reads them.
    settings.setData(MetaStore::presetsKey, broken);
    MetaStore store(settings);
    EXPECT_TRUE(store.presets().isEmpty());
    store.savePreset("Mới", credits("An"));
    // The save puts a new list under the normal key; by then the old bytes must be under the
    // second key, unchanged.
    EXPECT_EQ(settings.data(MetaStore::unreadablePresetsKey), broken);
    EXPECT_EQ(MetaStore(settings).presets().size(), 1);

    // In turn: not an array, an element that is no object, no JSON, and an id that is not a UUID.
    for (const char* bad : {"{}", "[1]", "not json", R"([{"id":"x","name":"A","meta":{}}])"}) {
        settings.setData(MetaStore::presetsKey, bad);
        EXPECT_TRUE(MetaStore(settings).presets().isEmpty()) << bad;
    }
}

TEST_F(MetaStoreTest, RecentKeywordsNewestFirstWithoutRepeatsAtMostThirty) {
    MetaStore store(settings);
    store.noteKeywords({"cưới", "Cô dâu"});
    store.noteKeywords({"hoa", "CƯỚI"});  // already known: moves to the front with this spelling
    // The new call's keywords go in front in their own order. The older "cưới" drops out as a
    // repeat of "CƯỚI", and "Cô dâu" moves behind them.
    EXPECT_EQ(store.recentKeywords(), (QStringList{"hoa", "CƯỚI", "Cô dâu"}));

    QSignalSpy spy(&store, &MetaStore::recentKeywordsChanged);
    store.noteKeywords({});
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(MetaStore(settings).recentKeywords(), store.recentKeywords());

    QStringList many;
    // Makes k0 to k30, one more than the limit, so k30 falls off along with the keywords noted
    // earlier.
    for (int i = 0; i < 31; ++i) many.append(QString("k%1").arg(i));
    store.noteKeywords(many);
    EXPECT_EQ(store.recentKeywords(), many.mid(0, 30));
    EXPECT_EQ(MetaStore(settings).recentKeywords(), many.mid(0, 30));
}

TEST(MetaPreset, JsonNeedsAllThreeKeys) {
    MetaPreset p{QUuid::createUuid(), "Đám cưới", {}};
    p.meta.keywords = {"cưới"};
    const json::Json j = p.toJson();
    // The id is written in upper case and without braces.
    EXPECT_EQ(j["id"].get<std::string>(), p.id.toString(QUuid::WithoutBraces).toUpper().toStdString());
    EXPECT_EQ(MetaPreset::fromJson(j), p);
    for (const char* key : {"id", "name", "meta"}) {
        json::Json missing = j;
        missing.erase(key);
        EXPECT_FALSE(MetaPreset::fromJson(missing)) << key;
    }
    json::Json wrongName = j;
    wrongName["name"] = 3;
    EXPECT_FALSE(MetaPreset::fromJson(wrongName));
}
