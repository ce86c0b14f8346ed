/*
 * Covers the small value types behind the library's filters, sort menu and labels: their stored
 * raw text, their display labels, the accepts tests that decide whether a photo passes a filter,
 * and the name parts of a LibraryItem. Raw values must survive a round trip, since fromRaw turns
 * away text that differs even in case. The title of a label additionally draws on the shared
 * LabelNames object, so that test changes state which outlives it.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "core/AppLanguage.h"
#include "model/library/LabelNames.h"
#include "model/library/LibraryItem.h"
#include "model/library/LibraryValues.h"

using namespace qf;

TEST(LibraryValues, RawValuesRoundTripAndRejectOtherText) {
    // Running over allCases means a newly added case is covered here as soon as it is part of that
    // list.
    for (ColorLabel c : allCases<ColorLabel>()) EXPECT_EQ(fromRaw<ColorLabel>(rawValue(c)), c);
    for (LibrarySort s : allCases<LibrarySort>()) EXPECT_EQ(fromRaw<LibrarySort>(rawValue(s)), s);
    for (FlagFilter f : allCases<FlagFilter>()) EXPECT_EQ(fromRaw<FlagFilter>(rawValue(f)), f);
    EXPECT_EQ(rawValue(FlagFilter::notRejected), "notRejected");
    EXPECT_EQ(rawValue(LibrarySort::captureTime), "captureTime");
    EXPECT_EQ(rawValue(RatingOp::atMost), "atMost");
    EXPECT_EQ(rawText(ColorLabel::purple), QStringLiteral("purple"));
    // Only the exact lower-case raw values decode.
    EXPECT_FALSE(fromRaw<ColorLabel>("Red"));
    EXPECT_FALSE(fromRaw<LibrarySort>("Name"));
    EXPECT_FALSE(fromRaw<FileKindFilter>(""));

    EXPECT_EQ(rawValue(PhotoFlag::rejected), -1);
    EXPECT_EQ(rawValue(PhotoFlag::picked), 1);
    EXPECT_EQ(photoFlagFromRaw(-1), PhotoFlag::rejected);
    EXPECT_EQ(photoFlagFromRaw(1), PhotoFlag::picked);
    // 4294967297 is 2^32 + 1. Cut down to 32 bits before the check it would become 1 and pass for
    // picked, so the range must be tested on the full 64-bit value.
    for (long long notAFlag : {0LL, 2LL, -2LL, 4294967297LL}) EXPECT_FALSE(photoFlagFromRaw(notAFlag)) << notAFlag;
}

TEST(LibraryValues, CaseOrderLabelsAndKeys) {
    EXPECT_EQ(allCases<ColorLabel>(), (std::array{ColorLabel::red, ColorLabel::yellow, ColorLabel::green,
                                                   ColorLabel::blue, ColorLabel::purple}));
    EXPECT_EQ(allPhotoFlags, (std::array{PhotoFlag::rejected, PhotoFlag::picked}));
    EXPECT_EQ(label(ColorLabel::blue), QStringLiteral("Xanh dương"));
    EXPECT_EQ(label(FlagFilter::notRejected), QStringLiteral("Trừ ảnh loại"));
    EXPECT_EQ(label(FileKindFilter::other), QStringLiteral("TIFF, PNG, HEIC"));
    EXPECT_EQ(label(EditFilter::unedited), QStringLiteral("Chưa chỉnh"));
    EXPECT_EQ(label(LibrarySort::flag), QStringLiteral("Cờ (chọn trước, loại sau)"));
    EXPECT_EQ(shortcutDigit(ColorLabel::red), 6);
    EXPECT_EQ(shortcutDigit(ColorLabel::blue), 9);
    // Digits follow the case order from 6 for red, so blue, the fourth label, takes 9. No single
    // digit is left for purple and the result is empty.
    EXPECT_FALSE(shortcutDigit(ColorLabel::purple));
    EXPECT_EQ(color(ColorLabel::green), (LabelRgb{0.35, 0.75, 0.40}));
}

TEST(LibraryValues, TitleCarriesTheLabelMeaning) {
    // This is the one shared instance, so a meaning left set here would still show in titles asked
    // for later in the same process.
    LabelNames& names = LabelNames::shared();
    names.set(QStringLiteral("Gửi in ấn"), ColorLabel::red);
    // A name made only of spaces counts as no meaning: the title below is the plain colour name
    // without a dash.
    names.set(QStringLiteral("   "), ColorLabel::green);
    EXPECT_EQ(title(ColorLabel::red), QStringLiteral("Đỏ — Gửi in ấn"));
    EXPECT_EQ(title(ColorLabel::green), QStringLiteral("Xanh lá"));
    names.set(QString(), ColorLabel::red);
    EXPECT_EQ(title(ColorLabel::red), QStringLiteral("Đỏ"));
}

TEST(LibraryValues, FilterTests) {
    struct Case {
        FlagFilter filter;
        // The expected answers for a photo without a flag, a picked one and a rejected one, in
        // that order.
        bool none, picked, rejected;
    };
    for (const Case& c : {Case{FlagFilter::all, true, true, true}, Case{FlagFilter::picked, false, true, false},
                          Case{FlagFilter::notRejected, true, true, false},
                          Case{FlagFilter::rejected, false, false, true},
                          Case{FlagFilter::unflagged, true, false, false}}) {
        EXPECT_EQ(accepts(c.filter, std::nullopt), c.none) << rawValue(c.filter);
        EXPECT_EQ(accepts(c.filter, PhotoFlag::picked), c.picked) << rawValue(c.filter);
        EXPECT_EQ(accepts(c.filter, PhotoFlag::rejected), c.rejected) << rawValue(c.filter);
    }

    // The second member marks an item as RAW and takes precedence over the extension, which is why
    // odd.jpg is built with it set.
    const LibraryItem upperJpg{"/f/IMG_1.JPG", false}, jpeg{"/f/IMG_1.jpeg", false}, heic{"/f/a.heic", false},
        raw{"/f/a.CR3", true}, rawNamedJpg{"/f/odd.jpg", true}, noExt{"/f/README", false};
    EXPECT_TRUE(accepts(FileKindFilter::jpeg, upperJpg));
    EXPECT_TRUE(accepts(FileKindFilter::jpeg, jpeg));
    EXPECT_FALSE(accepts(FileKindFilter::jpeg, heic));
    EXPECT_TRUE(accepts(FileKindFilter::raw, raw));
    EXPECT_FALSE(accepts(FileKindFilter::raw, upperJpg));
    EXPECT_TRUE(accepts(FileKindFilter::other, heic));
    // The other kind takes whatever is neither RAW nor JPEG, even a name without an extension,
    // although its label lists only three formats.
    EXPECT_TRUE(accepts(FileKindFilter::other, noExt));
    EXPECT_FALSE(accepts(FileKindFilter::other, upperJpg));
    EXPECT_FALSE(accepts(FileKindFilter::other, rawNamedJpg));  // RAW whatever its extension
    for (const LibraryItem& item : {upperJpg, heic, raw}) EXPECT_TRUE(accepts(FileKindFilter::all, item));

    // The photo's stars come first and the filter's number second: 3 is at least 2. Swapping them
    // would turn the atLeast and atMost answers around.
    EXPECT_TRUE(accepts(RatingOp::atLeast, 3, 2));
    EXPECT_FALSE(accepts(RatingOp::atLeast, 1, 2));
    EXPECT_TRUE(accepts(RatingOp::exactly, 2, 2));
    EXPECT_FALSE(accepts(RatingOp::exactly, 3, 2));
    EXPECT_TRUE(accepts(RatingOp::atMost, 0, 2));
    EXPECT_FALSE(accepts(RatingOp::atMost, 3, 2));
}

TEST(LibraryValues, ItemNameParts) {
    // The folder name contains a dot as well, so the split has to look at the file name alone, and
    // there at the last dot: "IMG_0001.tar" and "CR3".
    const LibraryItem item{"/photos/2024.06 cưới/IMG_0001.tar.CR3", true};
    EXPECT_EQ(item.fileName(), u"IMG_0001.tar.CR3");
    EXPECT_EQ(item.extension(), u"CR3");
    EXPECT_EQ(item.baseName(), u"IMG_0001.tar");
    const LibraryItem bare{"/p/README", false};
    EXPECT_EQ(bare.extension(), u"");
    // Without a dot the whole name is the base and the extension is empty.
    EXPECT_EQ(bare.baseName(), u"README");
    // Composed and decomposed spellings of one name pair; case does not.
    EXPECT_EQ((LibraryItem{QStringLiteral("/p/Đà Nẵng.jpg")}.pairKey()),
              (LibraryItem{QStringLiteral("/p/Đa\u0300 Na\u0306\u0303ng.CR2")}.pairKey()));
    EXPECT_NE((LibraryItem{"/p/img_1.jpg"}.pairKey()), (LibraryItem{"/p/IMG_1.CR2"}.pairKey()));
}
