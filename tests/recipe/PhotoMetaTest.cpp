/*
 * Pins how PhotoMeta stores photo details as text fields plus one keyword list: tolerant JSON
 * reading, equality and hashing that ignore the Unicode normal form, and the parsing of typed
 * keywords and dates. The rows of PhotoMeta::fields() carry member pointers, which the tests use
 * to fill text fields and to tell keeping() what to retain. The tests share no state, so each can
 * run alone.
 */
#include <gtest/gtest.h>

#include "QtPrinting.h"

#include "core/Json.h"
#include "recipe/PhotoMeta.h"

using namespace qf;
using json::Json;

TEST(PhotoMeta, JsonReadsFieldByField) {
    EXPECT_EQ(PhotoMeta::fromJson(Json::object()), PhotoMeta{});
    // A bad value costs its own field only: the numeric title is dropped, the 3 discards the whole
    // keyword list including "a", the unknown x is ignored, and city remains.
    auto m = PhotoMeta::fromJson(json::parse(R"({"title": 5, "keywords": ["a", 3], "city": "Huế", "x": 1})").value());
    ASSERT_TRUE(m);
    PhotoMeta expected;
    expected.city = QStringLiteral("Huế");
    EXPECT_EQ(*m, expected);
    EXPECT_FALSE(PhotoMeta::fromJson(Json::array()));

    const Json empty = PhotoMeta{}.toJson();
    // An empty PhotoMeta still writes its keys: 19 text fields from the table plus keywords make
    // 20.
    EXPECT_EQ(empty.size(), 20u);
    EXPECT_EQ(empty["keywords"], Json::array());
    EXPECT_EQ(empty["jobID"], "");

    PhotoMeta full;
    // row.key is a pointer to member, so the loop fills each text field in the table; keywords has
    // no row and is set separately.
    for (const MetaFieldInfo& row : PhotoMeta::fields()) full.*row.key = row.label + QStringLiteral(" ✓");
    full.keywords = {QStringLiteral("Lễ Phục Sinh"), QStringLiteral("ca đoàn")};
    EXPECT_EQ(PhotoMeta::fromJson(full.toJson()), full);
}

TEST(PhotoMeta, EqualityIsCanonicalButCaseSensitive) {
    PhotoMeta composed, decomposed;
    composed.place = QStringLiteral("Nhà thờ Đức Bà");  // precomposed letters
    decomposed.place = composed.place.normalized(QString::NormalizationForm_D);
    // Without differing code units here, the equality check below would prove nothing.
    ASSERT_NE(composed.place, decomposed.place);
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(hashOf(composed), hashOf(decomposed));

    PhotoMeta a, b;
    a.keywords = {QStringLiteral("Cưới")};
    b.keywords = {QStringLiteral("cưới")};
    EXPECT_FALSE(a == b);
    PhotoMeta spaces;
    spaces.title = QStringLiteral("  ");
    EXPECT_FALSE(spaces.isEmpty());
}

TEST(PhotoMeta, KeywordsFromText) {
    struct Case {
        const char* text;
        QStringList expected;
    };
    // Comma, semicolon and line break separate keywords. Pieces are trimmed, blanks dropped, and
    // repeats matched without regard to case, with the first spelling and position kept.
    const Case cases[] = {
        {"  Lễ cưới , lễ cưới;Nhà thờ\n\nLỄ CƯỚI ", {QStringLiteral("Lễ cưới"), QStringLiteral("Nhà thờ")}},
        {"a;b\nc,a", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"\t\u00a0ca đoàn\u00a0", {QStringLiteral("ca đoàn")}},
        {" , ;\n\t;", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(PhotoMeta::keywordsFrom(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(PhotoMeta, IptcDate) {
    struct Case {
        const char* text;
        const char* expected;  // nullptr: no date
    };
    // The year may stand first or last and missing parts become zeros, so 10.2026 gives 20261000.
    // Days are limited to 31 without looking at the month, hence 20260231 passes.
    const Case cases[] = {
        {"2026-10-29", "20261029"}, {"29/10/2026", "20261029"}, {"10.2026", "20261000"},
        {"1968", "19680000"},       {"2026-02-31", "20260231"}, {" 2026-1-5 ", "20260105"},
        {"+2026", nullptr},           {"1799", nullptr},          {"2201", nullptr},
        {"2026-13-01", nullptr},    {"2026-10-29-1", nullptr},  {"29/10/26", nullptr},
        {"năm ngoái", nullptr},     {"", nullptr},              {"2026-10-32", nullptr},
        {"2026-x-1", nullptr},      {"--//", nullptr},
    };
    for (const Case& c : cases) {
        auto d = PhotoMeta::iptcDate(QString::fromUtf8(c.text));
        if (c.expected)
            EXPECT_EQ(d, QString::fromLatin1(c.expected)) << c.text;
        else
            EXPECT_FALSE(d) << c.text << " gave " << d.value_or(QString()).toStdString();
    }
}

TEST(PhotoMeta, FieldTableFilledLabelsAndTemplateCopy) {
    const QList<MetaFieldInfo> rows = PhotoMeta::fields();
    ASSERT_EQ(rows.size(), 19);
    EXPECT_EQ(rows[0].key, &PhotoMeta::title);
    EXPECT_EQ(rows[1].key, &PhotoMeta::headline);
    EXPECT_EQ(rows[2].lines, 3);
    EXPECT_EQ(rows[9].hint, QStringLiteral("2026-10-29, hoặc chỉ năm 1968"));
    EXPECT_EQ(rows[18].group, MetaFieldInfo::Group::rights);
    EXPECT_FALSE(rows[0].usualInTemplate);
    EXPECT_TRUE(rows[3].usualInTemplate);
    EXPECT_EQ(title(MetaFieldInfo::Group::place), QStringLiteral("Nơi chụp và thời gian"));

    PhotoMeta onlyKeywords;
    onlyKeywords.keywords = {QStringLiteral("x")};
    EXPECT_EQ(onlyKeywords.filledLabels(), QStringList{QStringLiteral("Từ khóa")});
    PhotoMeta m = onlyKeywords;
    // One space counts as filled, so the title label is listed.
    m.title = QStringLiteral(" ");
    m.creator = QStringLiteral("An");
    EXPECT_EQ(m.filledLabels(),
              (QStringList{QStringLiteral("Tiêu đề"), QStringLiteral("Tác giả"), QStringLiteral("Từ khóa")}));

    // The list names the text fields to keep and the flag decides about keywords; with neither,
    // nothing is left.
    EXPECT_EQ(m.keeping({}, false), PhotoMeta{});
    std::vector<PhotoMeta::TextField> all;
    for (const MetaFieldInfo& row : rows) all.push_back(row.key);
    EXPECT_EQ(m.keeping(all, true), m);
    PhotoMeta creatorOnly;
    creatorOnly.creator = m.creator;
    EXPECT_EQ(m.keeping({&PhotoMeta::creator}, false), creatorOnly);
}
