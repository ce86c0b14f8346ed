// The photo summary: how EXIF entries become display texts and numbers, and
// that real camera files give what exiftool reports for camera, lens,
// exposure, ISO and capture date.
#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <limits>

#include "engine/source/ImageSource.h"
#include "engine/source/PhotoInfo.h"
#include "imaging/metadata/MetadataReader.h"
#include "support/TestData.h"

using namespace qf;
namespace props = imaging::props;

namespace {

// Nests the entries in the dictionaries PhotoInfo::read looks them up in. An empty dictionary is
// left out altogether, so a test that passes none covers the missing dictionary rather than an
// empty one.
QVariantMap withExif(QVariantMap exif, QVariantMap tiff = {}, QVariantMap aux = {}) {
    QVariantMap p;
    if (!exif.isEmpty()) p[props::exifDictionary] = exif;
    if (!tiff.isEmpty()) p[props::tiffDictionary] = tiff;
    if (!aux.isEmpty()) p[props::exifAuxDictionary] = aux;
    return p;
}

// An invalid QVariant leaves its entry out, which lets a test tell a missing maker from one that
// is blank or of the wrong type.
std::optional<QString> cameraOf(const QVariant& make, const QVariant& model) {
    QVariantMap tiff;
    if (make.isValid()) tiff[props::tiff::make] = make;
    if (model.isValid()) tiff[props::tiff::model] = model;
    return PhotoInfo::read(withExif({}, tiff)).camera;
}

// Expected dates are built in the zone of the machine running the test, as the captured ones are,
// so the comparisons hold in whatever zone that is.
QDateTime local(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

}  // namespace

TEST(PhotoInfo, CameraNameLeavesOutAMakerTheModelAlreadyNames) {
    EXPECT_EQ(cameraOf("Acme", "Acme X1"), QStringLiteral("Acme X1"));
    // The whole maker text is not part of this model, yet it is dropped, so comparing the full
    // strings would not be enough. A shared later word does not count, though: among the real
    // files below, "Eastman Kodak Company" stays in front of a model that begins with "Kodak".
    EXPECT_EQ(cameraOf("ACME CORPORATION", "ACME D5"), QStringLiteral("ACME D5"));
    EXPECT_EQ(cameraOf("ACME", "Z-7"), QStringLiteral("ACME Z-7"));
    EXPECT_EQ(cameraOf({}, "Z-7"), QStringLiteral("Z-7"));
    EXPECT_EQ(cameraOf(" \t ", "Z-7"), QStringLiteral("Z-7"));
    // Spaces and tabs around both parts go before they are joined with a single space.
    EXPECT_EQ(cameraOf("\tNikon  ", " D750\t"), QStringLiteral("Nikon D750"));
    // The maker is recognised whatever its case, and the model keeps its own spelling.
    EXPECT_EQ(cameraOf("canon", "CANON EOS R5"), QStringLiteral("CANON EOS R5"));
    // A maker without a usable model names no camera; the next two cases reach the same result
    // through a blank and a non-text model.
    EXPECT_EQ(cameraOf("ACME", {}), std::nullopt);
    EXPECT_EQ(cameraOf("ACME", "   "), std::nullopt);
    EXPECT_EQ(cameraOf(42, "Z-7"), QStringLiteral("Z-7"));  // a maker that is not text counts as missing
    EXPECT_EQ(cameraOf("ACME", 7), std::nullopt);
}

TEST(PhotoInfo, ExposureTextsAndNumbers) {
    struct Shutter {
        double seconds;
        const char* text;
    };
    // Below one second the text is 1 over the rounded reciprocal: 0.3 gives 3.33 and so 1/3s, 0.8
    // gives 1.25 and so 1/1s, 0.0025575 gives 391.007 and so 1/391s. From one second on it is the
    // seconds with one decimal.
    for (const Shutter& s : {Shutter{0.004, "1/250s"}, {0.3, "1/3s"}, {0.8, "1/1s"}, {1, "1.0s"}, {30, "30.0s"},
                             {1.0 / 3.0, "1/3s"}, {0.0025575, "1/391s"}}) {
        const PhotoInfo info = PhotoInfo::read(withExif({{props::exif::exposureTime, s.seconds}}));
        EXPECT_EQ(info.shutter, QString::fromLatin1(s.text)) << s.seconds;
        // The number stays exactly as recorded; only the text is rounded.
        EXPECT_EQ(info.shutterSeconds, s.seconds);
    }
    // Zero and infinity have no usable reciprocal, a negative time has no meaning, and text is not
    // parsed even when it reads like a fraction. Text and number are then both absent, so neither
    // can appear without the other.
    for (const QVariant& bad : {QVariant(0.0), QVariant(-1.0), QVariant(QStringLiteral("1/250")),
                                QVariant(std::numeric_limits<double>::infinity())}) {
        const PhotoInfo info = PhotoInfo::read(withExif({{props::exif::exposureTime, bad}}));
        EXPECT_FALSE(info.shutter) << bad.toString().toStdString();
        EXPECT_FALSE(info.shutterSeconds);
    }

    // The focal length is rounded to whole millimetres for display while focalMM keeps 23.6.
    PhotoInfo info = PhotoInfo::read(withExif({{props::exif::fNumber, 2.8}, {props::exif::focalLength, 23.6}}));
    EXPECT_EQ(info.aperture, QStringLiteral("f/2.8"));
    EXPECT_EQ(info.fNumber, 2.8);
    EXPECT_EQ(info.focal, QStringLiteral("24mm"));
    EXPECT_EQ(info.focalMM, 23.6);
    // Entries stored as integers are accepted like doubles, and the aperture still shows one
    // decimal.
    info = PhotoInfo::read(withExif({{props::exif::fNumber, 11}, {props::exif::focalLength, 50}}));
    EXPECT_EQ(info.aperture, QStringLiteral("f/11.0"));
    EXPECT_EQ(info.focal, QStringLiteral("50mm"));
    // A half rounds up here, 2.5 to 3; formatting that rounds halves to the even digit would give
    // 2.
    EXPECT_EQ(PhotoInfo::read(withExif({{props::exif::focalLength, 2.5}})).focal, QStringLiteral("3mm"));
    EXPECT_EQ(PhotoInfo::read(withExif({{props::exif::exposureBiasValue, -0.7}})).exposureBias, -0.7);
    // NaN has to be caught explicitly, since it would otherwise end up in the text.
    EXPECT_FALSE(PhotoInfo::read(withExif({{props::exif::fNumber, std::nan("")}})).aperture);
}

TEST(PhotoInfo, SensitivityFromTheFirstRatingThenTheOtherEntries) {
    // The ratings entry is a list, and its first element is the one used.
    PhotoInfo info = PhotoInfo::read(withExif({{props::exif::isoSpeedRatings, QVariantList{100, 200}}}));
    EXPECT_EQ(info.iso, QStringLiteral("ISO 100"));
    EXPECT_EQ(info.isoValue, 100);
    // An empty list counts as no rating, so the search goes on to the next entry instead of ending
    // without a value.
    info = PhotoInfo::read(withExif({{props::exif::isoSpeedRatings, QVariantList{}}, {props::exif::isoSpeed, 640}}));
    EXPECT_EQ(info.iso, QStringLiteral("ISO 640"));
    info = PhotoInfo::read(withExif({{props::exif::recommendedExposureIndex, 12800}}));
    EXPECT_EQ(info.iso, QStringLiteral("ISO 12800"));
    EXPECT_EQ(info.isoValue, 12800);
    // The rating must be a number or a list: the text "400" is not converted.
    EXPECT_FALSE(PhotoInfo::read(withExif({{props::exif::isoSpeedRatings, QStringLiteral("400")}})).iso);
}

TEST(PhotoInfo, FlashProgramMeteringWhiteBalanceAndLens) {
    // Reads a summary from a single integer EXIF entry, so no other entry can influence the field
    // under test.
    auto read = [](const char* key, long long v) { return PhotoInfo::read(withExif({{key, v}})); };
    // Only the lowest bit says whether the flash fired: 16 is binary 10000, not fired, and 25 is
    // 11001, fired. Testing for a value other than zero would get 16 wrong.
    EXPECT_EQ(read(props::exif::flash, 16).flashFired, false);
    EXPECT_EQ(read(props::exif::flash, 25).flashFired, true);
    // Indexed by the recorded value; nullptr marks values that must give no text at all. The
    // loop's upper bound has to stay the last index of this table, and likewise for the metering
    // table below.
    const char* programs[] = {nullptr, "chỉnh tay (M)", "tự động (P)", "ưu tiên khẩu (Av)", "ưu tiên tốc (Tv)",
                              nullptr, nullptr,         nullptr,       nullptr};
    for (int v = 0; v <= 8; ++v)
        EXPECT_EQ(read(props::exif::exposureProgram, v).program,
                  programs[v] ? std::optional(QString::fromUtf8(programs[v])) : std::nullopt)
            << v;
    const char* metering[] = {nullptr, nullptr, "trung tâm", "điểm", nullptr, "đa vùng", "từng phần", nullptr};
    for (int v = 0; v <= 7; ++v)
        EXPECT_EQ(read(props::exif::meteringMode, v).metering,
                  metering[v] ? std::optional(QString::fromUtf8(metering[v])) : std::nullopt)
            << v;
    // The field is optional, so false differs from absent: automatic white balance has to be
    // reported as a value, not left out.
    EXPECT_EQ(read(props::exif::whiteBalance, 0).whiteBalanceManual, false);
    EXPECT_EQ(read(props::exif::whiteBalance, 1).whiteBalanceManual, true);
    // Without any properties every field keeps its default, so no reader fills in a value of its
    // own.
    EXPECT_EQ(PhotoInfo::read({}), PhotoInfo{});

    // The auxiliary dictionary supplies the lens only when EXIF has none; with both present, EXIF
    // wins. Unlike the camera name, the lens text is not trimmed.
    const QVariantMap aux{{props::exifAux::lensModel, QStringLiteral("Aux 50mm")}};
    EXPECT_EQ(PhotoInfo::read(withExif({}, {}, aux)).lens, QStringLiteral("Aux 50mm"));
    EXPECT_EQ(PhotoInfo::read(withExif({{props::exif::lensModel, QStringLiteral(" EF 50mm ")}}, {}, aux)).lens,
              QStringLiteral(" EF 50mm "));  // as recorded
}

TEST(PhotoInfo, CaptureDateIsLocalClockTimeWithSubseconds) {
    // The sub-second entry is added only when given, so a date without one is tested as truly
    // missing rather than empty.
    auto date = [](QVariant text, QVariant subsec = {}) {
        QVariantMap exif{{props::exif::dateTimeOriginal, text}};
        if (subsec.isValid()) exif[props::exif::subsecTimeOriginal] = subsec;
        return ImageSource::captureDate(withExif(exif));
    };
    // Sub-seconds are the digits after a decimal point, not a count of milliseconds: "5" is 0.5 s
    // or 500 ms, "05" is 50 ms and "054" is 54 ms. Leading zeros therefore matter, which is why
    // the entry must be text.
    EXPECT_EQ(date("2024:05:01 14:03:22", "5"), local(2024, 5, 1, 14, 3, 22, 500));
    EXPECT_EQ(date("2024:05:01 14:03:22", "05"), local(2024, 5, 1, 14, 3, 22, 50));
    EXPECT_EQ(date("2024:05:01 14:03:22", "054"), local(2024, 5, 1, 14, 3, 22, 54));
    // Unreadable sub-seconds cost only the fraction; the date itself survives.
    EXPECT_EQ(date("2024:05:01 14:03:22", "ab"), local(2024, 5, 1, 14, 3, 22));
    EXPECT_EQ(date("2024:05:01 14:03:22", 5), local(2024, 5, 1, 14, 3, 22));  // not text: ignored
    EXPECT_EQ(date(" 2024:05:01 14:03:22 ", " 25 "), local(2024, 5, 1, 14, 3, 22, 250));
    // A number parser would accept several of these: "5e3" behind "0." would read as 500 seconds.
    // Only plain digits may count.
    for (const char* odd : {"5e3", "-5", "+5", "5.5", "inf"})
        EXPECT_EQ(date("2024:05:01 14:03:22", odd), local(2024, 5, 1, 14, 3, 22)) << odd;
    EXPECT_EQ(date("2024:05:01 14:03:22").value().timeSpec(), Qt::LocalTime);
    // The separators are checked strictly: a date with dashes is refused, not guessed at.
    EXPECT_FALSE(date("2024-05-01 14:03:22"));
    // Blanks between the colons have the shape of a date but hold no digits, so there is none.
    EXPECT_FALSE(date("    :  :     :  :  "));
    EXPECT_FALSE(date(20240501));
    EXPECT_FALSE(ImageSource::captureDate({}));
    EXPECT_EQ(PhotoInfo::read(withExif({{props::exif::dateTimeOriginal, "2001:02:03 04:05:06"}})).captured,
              local(2001, 2, 3, 4, 5, 6));
}

// Expected values checked with exiftool 12.57 (-n for the numbers).
TEST(PhotoInfo, RealFilesMatchExiftool) {
    // In each row nullptr, or an invalid QDateTime, means the summary must leave the field empty;
    // it does not mean the field goes unchecked.
    struct Expected {
        const char* file;
        const char* camera;
        const char* lens;
        const char* shutter;
        const char* aperture;
        const char* iso;
        const char* focal;
        QDateTime captured;
    };
    // Zeros are shown as read: "f/0.0", "ISO 0" and "0mm" are expected texts, unlike a zero
    // exposure time, which gives no shutter at all.
    const Expected cases[] = {
        {"raw/colorchart.dng", "Canon EOS Kiss X4", nullptr, nullptr, "f/0.0", "ISO 0", "0mm", {}},
        // exiftool finds no ISO here and dates the file only by its IFD0
        // ModifyDate; LibRaw's parse of the container gives both.
        {"raw/RAW_KODAK_DC50_é.KDC", "Eastman Kodak Company Kodak Digital Science DC50 Zoom Camera", nullptr, "1/230s",
         "f/6.2", "ISO 84", "37mm", local(1997, 4, 23, 8, 0, 47)},
        // Without a LensModel, the lens exiftool names in its Lens tags
        // (the maker notes', or XMP aux:Lens).
        {"raw-stubs/CanonRaw.cr2", "Canon EOS 350D DIGITAL", "18.0 - 55.0 mm", "1/15s", "f/8.0", "ISO 400", "55mm",
         local(2005, 8, 3, 18, 59, 18)},
        {"raw-stubs/CanonRaw.cr3", "Canon EOS M50", "EF-M15-45mm f/3.5-6.3 IS STM", "1/80s", "f/3.5", "ISO 12800", "15mm",
         local(2018, 2, 21, 12, 8, 56, 210)},
        {"raw-stubs/DNG.dng", "Canon EOS 350D DIGITAL", "18.0-55.0 mm", "1/15s", "f/8.0", "ISO 400", "55mm",
         local(2005, 8, 3, 18, 59, 18)},
        {"raw-stubs/FujiFilm.raf", "FUJIFILM FinePix S5Pro", nullptr, "1/250s", "f/8.0", "ISO 100", "70mm",
         local(2007, 5, 22, 13, 58, 30)},
        {"raw-stubs/Nikon.nef", "NIKON D70", "18-70mm f/3.5-4.5", "1/20s", "f/3.5", "ISO 200", "18mm", local(2004, 6, 9, 16, 2, 35)},
        {"raw-stubs/Panasonic.rw2", "Panasonic DMC-LX3", nullptr, "1/250s", "f/4.0", "ISO 80", "5mm",
         local(2008, 8, 6, 15, 21, 56)},
        {"heic/IMG_5195.HEIC", "Apple iPhone 11 Pro Max", "iPhone 11 Pro Max back triple camera 4.25mm f/1.8", "1/391s",
         "f/1.8", "ISO 32", "4mm", local(2021, 4, 11, 15, 47, 53, 54)},
        {"heic/heic-single.heic", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}},
        {"jpeg/Canon_40D.jpg", "Canon EOS 40D", nullptr, "1/160s", "f/7.1", "ISO 100", "135mm",
         local(2008, 5, 30, 15, 56, 1)},
        {"jpeg/DSCN0010.jpg", "NIKON COOLPIX P6000", nullptr, "1/75s", "f/5.9", "ISO 64", "24mm",
         local(2008, 10, 22, 16, 28, 39)},
        {"jpeg/GPS.jpg", "FUJIFILM FinePixS1Pro", nullptr, nullptr, "f/0.6", "ISO 0", "0mm", local(2002, 7, 13, 15, 58, 28)},
        {"jpeg/IMG_5910.jpg", "Canon EOS 600D", "EF-S15-85mm f/3.5-5.6 IS USM", "1/800s", "f/5.6", "ISO 3200", "85mm",
         local(2015, 6, 11, 10, 29, 26, 690)},
        {"jpeg/iptc-agency-photographer-example.jpg", "NIKON D2X", "70.0-200.0 mm f/2.8", "1/160s", "f/4.0", "ISO 100",
         "130mm", local(2009, 6, 24, 9, 41, 7, 720)},
        {"jpeg/orientation/landscape_6.jpg", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}},
        {"tiff/tif-with-iptc-icc-xmp.tif", "Canon EOS 5D Mark III", "EF70-200mm f/2.8L USM", "1/400s", "f/7.1", "ISO 100",
         "200mm", local(2013, 9, 7, 6, 45, 12)},
    };
    // Turns nullptr into an absent value, so a summary holding an empty string would not pass for
    // one without the field.
    auto text = [](const char* s) { return s ? std::optional(QString::fromUtf8(s)) : std::nullopt; };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.file);
        QF_SHARED_FILE_OR_SKIP(file, e.file);
        const PhotoInfo info = PhotoInfo::read(imaging::readImageProperties(file));
        EXPECT_EQ(info.camera, text(e.camera));
        EXPECT_EQ(info.lens, text(e.lens));
        EXPECT_EQ(info.shutter, text(e.shutter));
        EXPECT_EQ(info.aperture, text(e.aperture));
        EXPECT_EQ(info.iso, text(e.iso));
        EXPECT_EQ(info.focal, text(e.focal));
        // To the second: sub-seconds are not read from every container (CR3).
        EXPECT_EQ(info.captured.has_value(), e.captured.isValid());
        // EXPECT_EQ above does not stop the test, so both dates are checked again before either is
        // used.
        if (info.captured && e.captured.isValid()) {
            // A fraction the reader missed stays within the limit, such as 720 ms for the D2X
            // file, while a whole-second error against a date without a fraction reaches 1000 and
            // fails.
            EXPECT_LT(std::abs(info.captured->msecsTo(e.captured)), 1000);
        }
    }

    // An opened photo carries the same summary and its numbers.
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/iptc-agency-photographer-example.jpg");
    // The same file as in the table, now through ImageSource: this covers the way the summary
    // reaches an opened photo, and the raw numbers the table does not compare.
    ImageSource source(jpeg, imaging::Context{}, 600);
    EXPECT_EQ(source.info().isoValue, 100);
    EXPECT_EQ(source.info().fNumber, 4.0);
    EXPECT_EQ(source.info().focalMM, 130.0);
    EXPECT_EQ(source.info().whiteBalanceManual, true);
    EXPECT_EQ(source.info().program, QStringLiteral("chỉnh tay (M)"));
    EXPECT_EQ(source.info().metering, QStringLiteral("đa vùng"));
    // A third has no exact binary form, hence the tolerance. A missing bias turns into 0 and fails
    // too.
    EXPECT_NEAR(source.info().exposureBias.value_or(0), 1.0 / 3.0, 1e-6);
    EXPECT_EQ(source.info().flashFired, false);
}
