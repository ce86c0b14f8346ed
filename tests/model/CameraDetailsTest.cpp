/*
 * Feeds hand-built property maps, then real and broken files, to CameraDetails and checks the
 * labelled rows, the position and the map link that come out. CameraDetails::from works on a map,
 * with an optional path for the file row, while read starts from a file. Most tests look a row up
 * by its label and get nullopt if there is none, so a missing row is told apart from a wrong
 * value. Capture dates are checked too, down to the millisecond.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <filesystem>
#include <fstream>

#include "core/AppLanguage.h"
#include "engine/source/PhotoInfo.h"
#include "model/meta/CameraDetails.h"
#include "model/meta/CaptureDate.h"
#include "support/TestData.h"

using namespace qf;
namespace props = qf::imaging::props;

namespace {

// Runs in Vietnamese unless a test switches; restores it afterwards.
struct CameraDetailsTest : ::testing::Test {
    void TearDown() override { AppLanguage::setCurrentForTesting(AppLanguage::vi); }

    static QVariantMap exif(const QVariantMap& entries) { return {{props::exifDictionary, entries}}; }
    static std::optional<QString> row(const CameraDetails& d, const QString& label) {
        for (const auto& r : d.rows)
            if (r.label == label) return r.value;
        return std::nullopt;
    }
    static std::optional<QString> exifRow(const QVariantMap& entries, const QString& label) {
        return row(CameraDetails::from(exif(entries)), label);
    }
};

}  // namespace

TEST_F(CameraDetailsTest, CameraNameDropsAMakeTheModelRepeats) {
    // NIKON CORPORATION is dropped although the model repeats just its first word, and "canon EOS
    // R5" shows that the comparison ignores case. SONY stays, because its model does not repeat
    // it.
    struct Case {
        QVariant make, model;
        std::optional<QString> shown;
    };
    for (const Case& c : {
             Case{"NIKON CORPORATION", "NIKON D850", "NIKON D850"},
             Case{"Canon", "canon EOS R5", "canon EOS R5"},
             Case{"SONY", "ILCE-7M4", "SONY ILCE-7M4"},
             Case{" FUJIFILM\t", "", "FUJIFILM"},       // an empty model shows the make alone
             Case{QVariant(), "X100V", "X100V"},          // no make: the model alone
             Case{42, QVariant(), std::nullopt},          // not texts: no row
         }) {
        QVariantMap tiff;
        // An invalid QVariant stands for a missing entry, so its key is left out of the map
        // altogether.
        if (c.make.isValid()) tiff[props::tiff::make] = c.make;
        if (c.model.isValid()) tiff[props::tiff::model] = c.model;
        EXPECT_EQ(row(CameraDetails::from({{props::tiffDictionary, tiff}}), "Máy ảnh"), c.shown)
            << c.make.toString().toStdString() << " / " << c.model.toString().toStdString();
    }
}

TEST_F(CameraDetailsTest, ExposureRowsInVietnameseAndEnglish) {
    EXPECT_EQ(exifRow({{"FocalLength", 50}, {"FocalLenIn35mmFilm", 75}}, "Tiêu cự"), "50 mm (tương đương 75 mm)");
    // 50.4 rounds to 50, the same as the real focal length, so the equivalent would say nothing
    // new and is left out.
    EXPECT_EQ(exifRow({{"FocalLength", 50}, {"FocalLenIn35mmFilm", 50.4}}, "Tiêu cự"), "50 mm");
    EXPECT_EQ(exifRow({{"FocalLength", "23.5"}}, "Tiêu cự"), "23,5 mm");  // a number written as text
    EXPECT_EQ(exifRow({{"FNumber", 2.8}}, "Khẩu độ"), "f/2,8");
    // One decimal is kept at most and a zero decimal is dropped: 8.02 becomes 8.0 and then 8.
    EXPECT_EQ(exifRow({{"FNumber", 8.02}}, "Khẩu độ"), "f/8");
    // Short times are shown by their inverse: 1 / 0.004 = 250.
    EXPECT_EQ(exifRow({{"ExposureTime", 0.004}}, "Tốc độ"), "1/250 s");
    EXPECT_EQ(exifRow({{"ExposureTime", 1.0 / 3}}, "Tốc độ"), "1/3 s");
    EXPECT_EQ(exifRow({{"ExposureTime", 2.5}}, "Tốc độ"), "2,5 s");
    // Half a second is written as a decimal while a third is still a fraction, so the change of
    // form lies above 1/3 and no higher than 1/2.
    EXPECT_EQ(exifRow({{"ExposureTime", 0.5}}, "Tốc độ"), "0,5 s");
    EXPECT_FALSE(exifRow({{"ExposureTime", 0}}, "Tốc độ"));
    EXPECT_FALSE(exifRow({{"ExposureTime", 1e-300}}, "Tốc độ"));  // a denominator past 64 bits: no row
    // The first list entry counts and is cut, not rounded: 3200.7 gives 3200.
    EXPECT_EQ(exifRow({{"ISOSpeedRatings", QVariantList{3200.7, 100}}}, "ISO"), "3200");
    EXPECT_FALSE(exifRow({{"ISOSpeedRatings", 3200}}, "ISO"));  // not a list
    // A bias this small would read as zero at one decimal, so it gets no row.
    EXPECT_FALSE(exifRow({{"ExposureBiasValue", 0.005}}, "Bù sáng"));
    EXPECT_EQ(exifRow({{"ExposureBiasValue", 1}}, "Bù sáng"), "+1 EV");
    EXPECT_EQ(exifRow({{"ExposureBiasValue", -0.67}}, "Bù sáng"), "-0,7 EV");
    // In Exif the lowest bit tells whether the flash fired: 16 is even, so it did not, and 25 is
    // odd, so it did.
    EXPECT_EQ(exifRow({{"Flash", 16}}, "Đèn flash"), "Không nháy");
    EXPECT_EQ(exifRow({{"Flash", 25}}, "Đèn flash"), "Có nháy");
    EXPECT_FALSE(exifRow({{"Flash", std::nan("")}}, "Đèn flash"));

    // The label looked up stays Vietnamese; the language changes only the decimal sign of the
    // value here.
    AppLanguage::setCurrentForTesting(AppLanguage::en);
    EXPECT_EQ(exifRow({{"ExposureBiasValue", -0.67}}, "Bù sáng"), "-0.7 EV");
}

TEST_F(CameraDetailsTest, LensFallsBackToTheAuxiliaryDictionary) {
    // The number 7 is not text, so it counts as no lens name and the auxiliary dictionary is asked
    // next.
    QVariantMap p{{props::exifDictionary, QVariantMap{{"LensModel", 7}}},
                  {props::exifAuxDictionary, QVariantMap{{"LensModel", "EF24-70mm f/2.8L II USM"}}}};
    EXPECT_EQ(row(CameraDetails::from(p), "Ống kính"), "EF24-70mm f/2.8L II USM");
    p[props::exifDictionary] = QVariantMap{{"LensModel", "  \u00A0"}};  // blank after trimming: no row, no fallback
    EXPECT_FALSE(row(CameraDetails::from(p), "Ống kính"));
}

TEST_F(CameraDetailsTest, PixelSizeTurnsWithTheOrientation) {
    // Orientation 6 is a quarter turn, so width and height swap. The megapixels come from the
    // product: 6000 × 4000 is 24 million, and below 6016 × 4016 is about 24.16 million, shown as
    // 24,2.
    EXPECT_EQ(row(CameraDetails::from({{"PixelWidth", 6000}, {"PixelHeight", 4000}, {"Orientation", 6}}), "Kích thước"),
              "4000 × 6000 px (24 MP)");
    EXPECT_EQ(row(CameraDetails::from({{"PixelWidth", 6016}, {"PixelHeight", 4016}}), "Kích thước"),
              "6016 × 4016 px (24,2 MP)");
}

TEST_F(CameraDetailsTest, GpsPositionAndMapLink) {
    // The lower-case "s" still means south and makes the latitude negative.
    const CameraDetails d = CameraDetails::from(
        {{props::gpsDictionary, QVariantMap{{"Latitude", 16.0544}, {"LatitudeRef", "s"}, {"Longitude", 108.20217},
                                            {"LongitudeRef", "E"}}}});
    EXPECT_EQ(d.latitude, -16.0544);
    EXPECT_EQ(d.longitude, 108.20217);
    // The decimal point stays even in Vietnamese, since a comma already separates the two numbers.
    EXPECT_EQ(row(d, "Vị trí GPS"), "-16.05440, 108.20217");
    ASSERT_TRUE(d.mapURL());
    EXPECT_EQ(d.mapURL()->scheme(), "geo");
    // Only the start is compared, because a label follows the bracket.
    EXPECT_TRUE(d.mapURL()->toString().startsWith("geo:-16.05440,108.20217?q=-16.05440,108.20217("));

    // One coordinate alone is no position: the result equals an empty CameraDetails and has no
    // link.
    const CameraDetails half = CameraDetails::from({{props::gpsDictionary, QVariantMap{{"Latitude", 16.0}}}});
    EXPECT_EQ(half, CameraDetails{});
    EXPECT_FALSE(half.mapURL());
}

TEST_F(CameraDetailsTest, RowsComeInTheirOrderAndTheFileRowNeedsTheFile) {
    qftest::TempDir dir;
    const std::filesystem::path file = dir / "IMG_0001.jpg";
    // The temporary stream closes at the end of this statement, so all 2500 bytes are on disk
    // before the size is read. They show as 2,5, which means units of 1000 bytes.
    std::ofstream(file) << std::string(2500, 'x');
    QVariantMap p{{props::tiffDictionary, QVariantMap{{"Make", "Canon"}, {"Model", "Canon EOS R6"}}},
                  {props::exifDictionary, QVariantMap{{"ISOSpeedRatings", QVariantList{400}},
                                                     {"DateTimeOriginal", "2024:06:01 14:03:05"},
                                                     {"FNumber", 4}}},
                  {"PixelWidth", 100}, {"PixelHeight", 50}};
    const CameraDetails d = CameraDetails::from(p, QString::fromStdString(file.string()));
    QStringList labels;
    for (const auto& r : d.rows) labels.append(r.label);
    // QVariantMap sorts by key, so this order comes from CameraDetails and not from the way the
    // map was written.
    EXPECT_EQ(labels, (QStringList{"Máy ảnh", "Khẩu độ", "ISO", "Chụp lúc", "Kích thước", "Tệp"}));
    EXPECT_TRUE(row(d, "Tệp")->startsWith("JPG · 2,5"));
    EXPECT_TRUE(row(d, "Chụp lúc")->contains("2024"));
    EXPECT_FALSE(row(CameraDetails::from(p, QString::fromStdString((dir / "gone.jpg").string())), "Tệp"));
}

TEST(CaptureDate, ExifOriginalDateWithSubseconds) {
    const QVariantMap p{{props::exifDictionary,
                         QVariantMap{{"DateTimeOriginal", "2024:06:01 14:03:05"}, {"SubsecTimeOriginal", "25"}}}};
    const std::optional<QDateTime> d = PhotoInfo::captureDate(p);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->date(), QDate(2024, 6, 1));
    // The subsecond text is a decimal fraction: "25" means 0.25 s, or 250 ms, not 25 ms.
    EXPECT_EQ(d->time(), QTime(14, 3, 5, 250));
    // All zeros, wrong separators, empty text and plain words each give no date rather than a
    // made-up one.
    for (const char* bad : {"0000:00:00 00:00:00", "2024-06-01 14:03:05", "", "yesterday"})
        EXPECT_FALSE(PhotoInfo::captureDate({{props::exifDictionary, QVariantMap{{"DateTimeOriginal", bad}}}})) << bad;
    EXPECT_FALSE(PhotoInfo::captureDate({}));
}

TEST(CameraDetailsRead, RealCameraFiles) {
    QF_SHARED_FILE_OR_SKIP(nikon, "jpeg/DSCN0010.jpg");
    const CameraDetails d = CameraDetails::read(QString::fromStdString(nikon.string()));
    const QList<CameraDetails::Row> expected{
        {"Máy ảnh", "NIKON COOLPIX P6000"},  {"Tiêu cự", "24 mm (tương đương 112 mm)"},
        {"Khẩu độ", "f/5,9"},                {"Tốc độ", "1/75 s"},
        {"ISO", "64"},                       {"Đèn flash", "Không nháy"}};
    ASSERT_GE(d.rows.size(), expected.size());
    // Only the leading rows are compared in full; the position row is checked as the last one
    // below.
    EXPECT_EQ(d.rows.mid(0, expected.size()), expected);
    ASSERT_TRUE(d.latitude && d.longitude);
    EXPECT_NEAR(*d.latitude, 43.46745, 1e-4);
    EXPECT_NEAR(*d.longitude, 11.88513, 1e-4);
    EXPECT_EQ(d.rows.last(), (CameraDetails::Row{"Vị trí GPS", "43.46745, 11.88513"}));
    EXPECT_EQ(recordedCaptureDate(QString::fromStdString(nikon.string())),
              QDateTime(QDate(2008, 10, 22), QTime(16, 28, 39)));

    QF_SHARED_FILE_OR_SKIP(cr3, "raw-stubs/CanonRaw.cr3");
    const CameraDetails raw = CameraDetails::read(QString::fromStdString(cr3.string()));
    ASSERT_FALSE(raw.rows.isEmpty());
    EXPECT_EQ(raw.rows.first(), (CameraDetails::Row{"Máy ảnh", "Canon EOS M50"}));
    EXPECT_FALSE(raw.latitude);

    qftest::TempDir dir;
    std::ofstream(dir / "broken.jpg") << "not a photo";
    // An unreadable file and a missing one both give an empty value, so callers see no error.
    EXPECT_EQ(CameraDetails::read(QString::fromStdString((dir / "broken.jpg").string())), CameraDetails{});
    EXPECT_EQ(CameraDetails::read(QString::fromStdString((dir / "gone.jpg").string())), CameraDetails{});
}
