/*
 * Checks the user's own meanings for the colour labels and how they are kept in the settings. Each
 * test sets or preloads the stored JSON, works through LabelNames, and then reads the raw value
 * back, so what is shown and what is stored are checked apart.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QSignalSpy>

#include "core/Json.h"
#include "core/Settings.h"
#include "model/library/LabelNames.h"
#include "support/TestData.h"

using namespace qf;

namespace {

struct LabelNamesTest : ::testing::Test {
    qftest::TempDir dir;
    // The settings file lies inside dir, so dir must stay declared first: it is created before the
    // settings and removed after them.
    Settings settings{QString::fromStdString((dir / "s.ini").string())};

    // Gives JSON null both when nothing is stored and when the bytes do not parse.
    json::Json stored() const {
        auto bytes = settings.data(LabelNames::settingsKey);
        if (!bytes) return nullptr;
        return json::parse(bytes->toStdString()).value_or(nullptr);
    }
};

}  // namespace

TEST_F(LabelNamesTest, SetTrimsRemovesBlankAndWritesTheWholeMap) {
    LabelNames names(settings);
    QSignalSpy spy(&names, &LabelNames::namesChanged);
    names.set(QStringLiteral("  Gửi in ấn\t"), ColorLabel::red);
    names.set(QStringLiteral("Đăng web"), ColorLabel::green);
    EXPECT_EQ(names.name(ColorLabel::red), QStringLiteral("Gửi in ấn"));
    EXPECT_EQ(stored(), (json::Json{{"red", "Gửi in ấn"}, {"green", "Đăng web"}}));

    // The sheet saves all five labels; an empty or blank field loses its meaning.
    names.set(QStringLiteral("  "), ColorLabel::red);
    for (ColorLabel c : {ColorLabel::yellow, ColorLabel::blue, ColorLabel::purple}) names.set(QString(), c);
    EXPECT_FALSE(names.name(ColorLabel::red));
    EXPECT_EQ(stored(), (json::Json{{"green", "Đăng web"}}));
    // Six calls but three signals: red set, green set, red removed. Clearing the three labels that
    // had no meaning changes nothing and stays silent.
    EXPECT_EQ(spy.count(), 3);

    // A line break inside is kept; only spaces and tabs are trimmed.
    names.set(QStringLiteral(" a\nb "), ColorLabel::blue);
    EXPECT_EQ(names.name(ColorLabel::blue), QStringLiteral("a\nb"));

    LabelNames reread(settings);
    EXPECT_EQ(reread.names(), names.names());
}

TEST_F(LabelNamesTest, StoredValueThatIsNotAllTextReadsAsNoMeanings) {
    // The number under "blue" makes the whole map unusable, so the valid text under "red" is not
    // shown either.
    settings.setData(LabelNames::settingsKey, R"({"red":"In","blue":3})");
    LabelNames names(settings);
    EXPECT_TRUE(names.names().isEmpty());
    EXPECT_FALSE(names.name(ColorLabel::red));
    // Left as it was until the next set writes the whole map.
    EXPECT_EQ(stored(), (json::Json{{"red", "In"}, {"blue", 3}}));
    names.set(QStringLiteral("Web"), ColorLabel::green);
    EXPECT_EQ(stored(), (json::Json{{"green", "Web"}}));

    settings.setData(LabelNames::settingsKey, "[1,2");
    EXPECT_TRUE(LabelNames(settings).names().isEmpty());
}

TEST_F(LabelNamesTest, UnknownKeysAreKeptButNeverShown) {
    settings.setData(LabelNames::settingsKey, R"({"orange":"Khác","red":"   "})");
    LabelNames names(settings);
    EXPECT_FALSE(names.name(ColorLabel::red));  // stored meaning of spaces only counts as empty
    names.set(QStringLiteral("In"), ColorLabel::purple);
    // Setting purple writes the other entries back as they were read, even the spaces that count
    // as no meaning.
    EXPECT_EQ(stored(), (json::Json{{"orange", "Khác"}, {"purple", "In"}, {"red", "   "}}));
}
