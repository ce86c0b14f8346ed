// Photo metadata read through Exiv2 (LibRaw for what RAW containers hide),
// compared with what exiftool reports for the same files, and written back
// into exported JPEG, PNG and TIFF files.
#include "core/AtomicFile.h"
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/ImageDecoder.h"
#include "imaging/codec/ImageEncoder.h"
#include "imaging/codec/JpegSegments.h"
#include "imaging/codec/PngChunks.h"
#include "imaging/codec/TiffStrips.h"
#include "imaging/metadata/Exiv2Support.h"
#include "imaging/metadata/MetadataReader.h"
#include "imaging/metadata/MetadataWriter.h"
#include "support/TestData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

using namespace qf::imaging;
namespace fs = std::filesystem;
namespace p = qf::imaging::props;

namespace {

QVariantMap dict(const ImageProperties& props, const char* key) { return propertyDictionary(props, key); }

// A missing value turns into the text "<absent>", so tables can expect absence like any other
// string and a failed comparison shows it plainly.
std::string text(const QVariantMap& d, const char* key) { return propertyText(d, key).value_or("<absent>").toStdString(); }

// The lens as a summary would show it: the EXIF lens model, else the
// auxiliary one.
std::string lensOf(const ImageProperties& props) {
    if (auto l = propertyText(dict(props, p::exifDictionary), p::exif::lensModel)) return l->toStdString();
    return text(dict(props, p::exifAuxDictionary), p::exifAux::lensModel);
}

// Each fourth byte is 255, which makes the image opaque; the others step by 7, so the second pixel
// starts 28, 35, 42. The 40 × 30 size matters to the round trip test, which expects it back in the
// decoded bitmap and in the EXIF dimensions.
Bitmap smallImage() {
    Bitmap b(40, 30, PixelFormat::RGBA8);
    for (std::size_t i = 0; i < b.bytes.size(); ++i) b.bytes[i] = std::uint8_t(i % 4 == 3 ? 255 : (i * 7) % 256);
    return b;
}

}  // namespace

TEST(MetadataReader, ShootingDataMatchesExiftool) {
    // Values as `exiftool -n` prints them for these files.
    struct Case {
        const char* file;
        const char* make;
        const char* model;
        const char* lens;  // "<absent>" when exiftool shows none
        double exposure, fNumber;
        long long iso;  // 0: none recorded
        double focal;
        const char* captured;
        const char* subsec;
    };
    const Case cases[] = {
        {"jpeg/Canon_40D.jpg", "Canon", "Canon EOS 40D", "<absent>", 1.0 / 160, 7.1, 100, 135, "2008:05:30 15:56:01", "00"},
        {"jpeg/DSCN0010.jpg", "NIKON", "COOLPIX P6000", "<absent>", 1.0 / 75, 5.9, 64, 24, "2008:10:22 16:28:39", "<absent>"},
        {"jpeg/IMG_5910.jpg", "Canon", "Canon EOS 600D", "EF-S15-85mm f/3.5-5.6 IS USM", 1.0 / 800, 5.6, 3200, 85,
         "2015:06:11 10:29:26", "69"},
        {"jpeg/iptc-agency-photographer-example.jpg", "NIKON CORPORATION", "NIKON D2X", "70.0-200.0 mm f/2.8", 1.0 / 160,
         4.0, 100, 130, "2009:06:24 09:41:07", "72"},
        {"heic/IMG_5195.HEIC", "Apple", "iPhone 11 Pro Max", "iPhone 11 Pro Max back triple camera 4.25mm f/1.8",
         0.002557544757, 1.8, 32, 4.25, "2021:04:11 15:47:53", "054"},
        {"tiff/tif-with-iptc-icc-xmp.tif", "Canon", "Canon EOS 5D Mark III", "EF70-200mm f/2.8L USM", 1.0 / 400, 7.1, 100,
         200, "2013:09:07 06:45:12", "<absent>"},
        {"raw-stubs/CanonRaw.cr2", "Canon", "Canon EOS 350D DIGITAL", "18.0 - 55.0 mm", 1.0 / 15, 8.0, 400, 55,
         "2005:08:03 18:59:18", "<absent>"},
        {"raw-stubs/DNG.dng", "Canon", "Canon EOS 350D DIGITAL", "18.0-55.0 mm", 1.0 / 15, 8.0, 400, 55,
         "2005:08:03 18:59:18", "<absent>"},
        {"raw-stubs/Nikon.nef", "NIKON CORPORATION", "NIKON D70", "18-70mm f/3.5-4.5", 1.0 / 20, 3.5, 200, 18,
         "2004:06:09 16:02:35", "00"},
        {"raw-stubs/FujiFilm.raf", "FUJIFILM", "FinePix S5Pro  ", "<absent>", 1.0 / 250, 8.0, 100, 70,
         "2007:05:22 13:58:30", "<absent>"},
        {"raw-stubs/Panasonic.rw2", "Panasonic", "DMC-LX3", "<absent>", 1.0 / 250, 4.0, 80, 5.1, "2008:08:06 15:21:56",
         "<absent>"},
        // Exiv2 refuses this stripped CR3; LibRaw's reading fills in (its
        // model name drops the maker, which a summary adds back).
        {"raw-stubs/CanonRaw.cr3", "Canon", "EOS M50", "EF-M15-45mm f/3.5-6.3 IS STM", 1.0 / 80, 3.5, 12800, 15,
         "2018:02:21 12:08:56", "<absent>"},
        // Kodak's exposure data lives outside EXIF: LibRaw supplies it.
        {"raw/RAW_KODAK_DC50_é.KDC", "Eastman Kodak Company", "Kodak Digital Science DC50 Zoom Camera", "<absent>",
         0.00435, 6.2, 84, 37, "1997:04:23 08:00:47", "<absent>"},
    };
    for (const Case& c : cases) {
        // Adds the file name to any failure below, since all rows share the same expectations.
        SCOPED_TRACE(c.file);
        QF_SHARED_FILE_OR_SKIP(file, c.file);
        const ImageProperties props = readImageProperties(file);
        const QVariantMap tiff = dict(props, p::tiffDictionary), exif = dict(props, p::exifDictionary);
        EXPECT_EQ(text(tiff, p::tiff::make), c.make);
        EXPECT_EQ(text(tiff, p::tiff::model), c.model);
        EXPECT_EQ(lensOf(props), c.lens);
        // No row expects a negative number, so the -1 default makes a missing value fail here
        // instead of passing for a real one.
        EXPECT_NEAR(propertyNumber(exif, p::exif::exposureTime).value_or(-1), c.exposure, 1e-9);
        EXPECT_NEAR(propertyNumber(exif, p::exif::fNumber).value_or(-1), c.fNumber, 1e-9);
        EXPECT_NEAR(propertyNumber(exif, p::exif::focalLength).value_or(-1), c.focal, 1e-9);
        const QVariantList iso = exif.value(p::exif::isoSpeedRatings).toList();
        // ISO is a list, and a row with 0 expects it to be empty. The check is an ASSERT because
        // front() below must not run on an empty list.
        ASSERT_EQ(iso.size(), c.iso ? 1 : 0);
        if (c.iso) {
            EXPECT_EQ(iso.front().toLongLong(), c.iso);
        }
        EXPECT_EQ(text(exif, p::exif::dateTimeOriginal), c.captured);
        EXPECT_EQ(text(exif, p::exif::subsecTimeOriginal), c.subsec);
        // A file without an orientation tag counts as upright, so absent and 1 both pass.
        EXPECT_EQ(propertyInteger(props, p::orientation).value_or(1), 1);
    }
}

TEST(MetadataReader, SizesProfilesAndNumbersHaveTheirKinds) {
    QF_SHARED_FILE_OR_SKIP(heic, "heic/IMG_5195.HEIC");
    const ImageProperties props = readImageProperties(heic);
    // The HEIF image as stored, not the camera's original EXIF dimensions.
    EXPECT_EQ(props.value(p::pixelWidth).toLongLong(), 2566);
    EXPECT_EQ(props.value(p::pixelHeight).toLongLong(), 3313);
    EXPECT_EQ(props.value(p::profileName).toString(), "Display P3");
    const QVariantMap exif = dict(props, p::exifDictionary);
    // QVariant converts freely between numbers and strings, so comparing values would not notice a
    // number stored as text. The type ids pin down what each property really holds.
    EXPECT_EQ(exif.value(p::exif::flash).typeId(), QMetaType::LongLong);
    EXPECT_EQ(exif.value(p::exif::fNumber).typeId(), QMetaType::Double);
    EXPECT_EQ(exif.value(p::exif::dateTimeOriginal).typeId(), QMetaType::QString);

    QF_SHARED_FILE_OR_SKIP(orientation, "jpeg/orientation/landscape_6.jpg");
    // The stored orientation is passed on as it is, here 6 for an image to be turned a quarter
    // clockwise, and not normalised to 1.
    EXPECT_EQ(readImageProperties(orientation).value(p::orientation).toLongLong(), 6);

    // RAW containers report no pixel size of their own here: Exiv2's is an
    // embedded preview's (the decoder knows the sensor size).
    QF_SHARED_FILE_OR_SKIP(raf, "raw-stubs/FujiFilm.raf");
    // The key itself must be missing; a zero width would still be a claim about the size.
    EXPECT_FALSE(readImageProperties(raf).contains(p::pixelWidth));
}

// EXIF stores degrees, minutes and seconds as separate rationals, while the properties hold one
// decimal number: 54° 59′ 22.8″ becomes 54.98966…. The number stays positive and the hemisphere is
// told only by the reference, so 94.288 with "W" lies west of Greenwich.
TEST(MetadataReader, GpsCoordinatesAreDegreesWithReferences) {
    struct Case {
        const char* file;
        double lat;
        const char* latRef;
        double lon;
        const char* lonRef;
    };
    const Case cases[] = {
        {"jpeg/DSCN0010.jpg", 43.4674483333333, "N", 11.8851266666639, "E"},
        {"heic/IMG_5195.HEIC", 39.0513444444444, "N", 94.2887722222222, "W"},
        {"jpeg/GPS.jpg", 54.9896666666667, "N", 1.91416666666667, "W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QF_SHARED_FILE_OR_SKIP(file, c.file);
        const QVariantMap gps = dict(readImageProperties(file), p::gpsDictionary);
        // The default of 0 is far from each expected coordinate, so a missing position fails.
        EXPECT_NEAR(propertyNumber(gps, p::gps::latitude).value_or(0), c.lat, 1e-9);
        EXPECT_NEAR(propertyNumber(gps, p::gps::longitude).value_or(0), c.lon, 1e-9);
        EXPECT_EQ(text(gps, p::gps::latitudeRef), c.latRef);
        EXPECT_EQ(text(gps, p::gps::longitudeRef), c.lonRef);
    }
}

TEST(MetadataReader, IptcComesFromIimAndXmp) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/iptc-agency-photographer-example.jpg");
    const QVariantMap iptc = dict(readImageProperties(file), p::iptcDictionary);
    // The byline is a list even when there is one name, unlike the headline, which is plain text.
    EXPECT_EQ(iptc.value(p::iptc::byline).toList(), QVariantList{"Julie Doe"});
    EXPECT_EQ(text(iptc, p::iptc::headline), "Lincoln Memorial");
    EXPECT_EQ(text(iptc, p::iptc::copyrightNotice), "©2009 Julie Doe / Mugwum Press, all rights reserved");
    // The date has the IIM form without separators, unlike the colons of EXIF dates.
    EXPECT_EQ(text(iptc, p::iptc::dateCreated), "20090624");
    const QVariantList keywords = iptc.value(p::iptc::keywords).toList();
    // Stops the test before front() could touch an empty list. The first keyword then shows that
    // the order in the file is kept.
    ASSERT_EQ(keywords.size(), 34);
    EXPECT_EQ(keywords.front().toString(), "North America");
    // Only XMP can hold these.
    const QVariantMap contact = propertyDictionary(iptc, p::iptc::creatorContactInfo);
    // Contact details form a dictionary nested inside the IPTC one, so they are looked up in two
    // steps.
    EXPECT_EQ(text(contact, p::iptc::contactInfoEmails), "j.doe@mugwum.com");
    EXPECT_EQ(text(contact, p::iptc::contactInfoWebURLs), "http://www.mugwum.com");
    // Only the first 29 characters are compared, which is enough to recognise the long text. If
    // the value is missing, substr returns the shorter "<absent>" and the comparison fails without
    // throwing.
    EXPECT_EQ(text(iptc, p::iptc::rightsUsageTerms).substr(0, 29), "Image to be used One-time onl");
}

TEST(MetadataReader, UnreadableFilesGiveEmptyProperties) {
    qftest::TempDir dir;
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the reader opens the file.
    std::ofstream(dir / "noise.jpg") << "not an image at all";
    // Opening the stream is enough to create a file of zero length.
    std::ofstream(dir / "empty.nef");
    // Failure is reported as an empty map and not as an exception, whether the content is noise,
    // the file has no bytes, the path does not exist or the span in memory is empty.
    EXPECT_TRUE(readImageProperties(dir / "noise.jpg").isEmpty());
    EXPECT_TRUE(readImageProperties(dir / "empty.nef").isEmpty());
    EXPECT_TRUE(readImageProperties(dir / "absent.jpg").isEmpty());
    EXPECT_TRUE(readImageProperties(std::span<const std::uint8_t>{}).isEmpty());
}

// Reads the same files from several threads at once and compares each result with one obtained
// beforehand on a single thread, so state shared between parallel reads would show up as a
// mismatch.
TEST(MetadataReader, ConcurrentReadsAgree) {
    std::vector<fs::path> files;
    for (const char* name : {"jpeg/iptc-agency-photographer-example.jpg", "heic/IMG_5195.HEIC", "tiff/tif-with-iptc-icc-xmp.tif",
                             "raw-stubs/Nikon.nef", "raw-stubs/CanonRaw.cr3", "jpeg/XMP.jpg"})
        if (auto f = qftest::sharedFile(name)) files.push_back(*f);
    // Any one of the samples is enough to run the test; it is skipped only when none is there.
    if (files.empty()) GTEST_SKIP() << "shared test data absent: none of the metadata sample files";
    std::vector<ImageProperties> expected;
    // The reference results must be complete before the first thread starts. From then on files
    // and expected are only read, so the threads need no lock for them.
    for (const auto& f : files) expected.push_back(readImageProperties(f));
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 12; ++i) {
                // Starting at t makes neighbouring threads read different files at the same
                // moment. With all six files present, threads 0 and 6 both start at file 0, so the
                // same file is also read twice at once, and twelve rounds take each thread through
                // the whole list twice.
                const std::size_t k = std::size_t(t + i) % files.size();
                // Threads only count; the one expectation is checked on the main thread after they
                // have finished.
                if (readImageProperties(files[k]) != expected[k]) ++mismatches;
            }
        });
    // All threads must be joined before the count is final, and before the vectors they hold by
    // reference go out of scope. Destroying a thread that is still joinable would end the program.
    for (auto& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

namespace {

// What an exporter hands over: the source's properties, upright, with our
// own descriptive metadata merged in (Vietnamese included).
ImageProperties exportedProperties(const fs::path& source) {
    ImageProperties props = readImageProperties(source);
    props.insert(p::orientation, 1);
    // The nested dictionary is a copy, so it has to be inserted again after the edit for props to
    // change. Entries not touched here, such as the camera make, stay in it and are expected back
    // after the export.
    QVariantMap tiff = dict(props, p::tiffDictionary);
    tiff.insert(p::tiff::software, "Quillframe");
    tiff.insert(p::tiff::artist, "Nguyễn Văn Ảnh");
    props.insert(p::tiffDictionary, tiff);
    QVariantMap iptc = dict(props, p::iptcDictionary);
    iptc.insert(p::iptc::objectName, "Lễ cưới ở Hà Nội");
    // Given as plain text here, the byline is expected back as a list with one name.
    iptc.insert(p::iptc::byline, "Nguyễn Văn Ảnh");
    // insert replaces the value under a key, so these three keywords take the place of the 34 in
    // the source.
    iptc.insert(p::iptc::keywords, QVariantList{"cưới", "Hà Nội", "áo dài"});
    // The whole contact dictionary is replaced, not merged: the source's e-mail and web addresses
    // are gone, and only the two fields given here should be read back.
    iptc.insert(p::iptc::creatorContactInfo, QVariantMap{{p::iptc::contactInfoEmails, "anh@example.vn"},
                                                         {p::iptc::contactInfoPhones, "+84 90 000 0000"}});
    props.insert(p::iptcDictionary, iptc);
    return props;
}

}  // namespace

class MetadataRoundTrip : public ::testing::TestWithParam<EncodeFormat> {};

// Writes a small image with the merged properties in the format given by the parameter, then reads
// the file back through our own decoder and metadata reader and, if possible, through exiftool.
// The same expectations hold for each format, although each one stores its metadata differently.
TEST_P(MetadataRoundTrip, ExportedFilesCarryTheProperties) {
    QF_SHARED_FILE_OR_SKIP(source, "jpeg/iptc-agency-photographer-example.jpg");
    const ImageProperties props = exportedProperties(source);
    EncodeOptions options;
    options.format = GetParam();
    options.iccProfile = srgbIccProfile();
    options.properties = props;
    qftest::TempDir dir;
    // The extension names no format, so the writer has to go by the options and the readers by the
    // content.
    const fs::path out = dir / "exported.img";
    writeImageFile(out, smallImage(), options);

    // Pixels and profile survive the metadata pass.
    DecodedImage decoded = decodeImageFile(out);
    EXPECT_EQ(decoded.bitmap.width, 40);
    // The profile is compared byte for byte, so a lost or rewritten one fails.
    EXPECT_EQ(decoded.iccProfile, srgbIccProfile());

    const ImageProperties back = readImageProperties(out);
    const QVariantMap t = dict(back, p::tiffDictionary), e = dict(back, p::exifDictionary),
                      g = dict(back, p::gpsDictionary), i = dict(back, p::iptcDictionary);
    // Make and model come from the source and were not edited, which shows that merging our own
    // fields did not drop them.
    EXPECT_EQ(text(t, p::tiff::make), "NIKON CORPORATION");
    EXPECT_EQ(text(t, p::tiff::model), "NIKON D2X");
    EXPECT_EQ(text(t, p::tiff::software), "Quillframe");
    EXPECT_EQ(text(t, p::tiff::artist), "Nguyễn Văn Ảnh");
    EXPECT_EQ(propertyInteger(back, p::orientation).value_or(0), 1);
    // Compared to within a few units in the last place, so the exposure has to survive as a
    // fraction. A bias of 1/3 has no finite decimal form, and rounding it to a few digits would
    // fail on the next line.
    EXPECT_DOUBLE_EQ(propertyNumber(e, p::exif::exposureTime).value_or(0), 1.0 / 160);
    EXPECT_DOUBLE_EQ(propertyNumber(e, p::exif::exposureBiasValue).value_or(0), 1.0 / 3);
    EXPECT_EQ(e.value(p::exif::isoSpeedRatings).toList(), QVariantList{100});
    EXPECT_EQ(text(e, p::exif::dateTimeOriginal), "2009:06:24 09:41:07");
    // EXIF puts an eight-byte character code in front of this text, which must not show up in the
    // value.
    EXPECT_EQ(text(e, p::exif::userComment), "Copyright 2008 David Riecks");
    // The written image is 40 × 30, whatever the source said.
    EXPECT_EQ(propertyInteger(e, p::exif::pixelXDimension).value_or(0), 40);
    EXPECT_EQ(propertyInteger(e, p::exif::pixelYDimension).value_or(0), 30);
    // The defaults differ, 0 and -1, so a latitude missing on both sides does not pass as equal.
    // The coordinate is converted to rationals and back, hence the tolerance of 1e-6 degrees,
    // about 0.1 m on the ground.
    EXPECT_NEAR(propertyNumber(g, p::gps::latitude).value_or(0),
                propertyNumber(dict(props, p::gpsDictionary), p::gps::latitude).value_or(-1), 1e-6);
    EXPECT_EQ(text(i, p::iptc::objectName), "Lễ cưới ở Hà Nội");
    EXPECT_EQ(i.value(p::iptc::byline).toList(), QVariantList{"Nguyễn Văn Ảnh"});
    EXPECT_EQ(i.value(p::iptc::keywords).toList(), (QVariantList{"cưới", "Hà Nội", "áo dài"}));
    EXPECT_EQ(text(i, p::iptc::headline), "Lincoln Memorial");
    EXPECT_EQ(text(i, p::iptc::dateCreated), "20090624");
    // Compared with the source's value because this long text was not edited on the way.
    EXPECT_EQ(text(i, p::iptc::rightsUsageTerms), text(dict(props, p::iptcDictionary), p::iptc::rightsUsageTerms));
    const QVariantMap contact = propertyDictionary(i, p::iptc::creatorContactInfo);
    EXPECT_EQ(text(contact, p::iptc::contactInfoEmails), "anh@example.vn");
    EXPECT_EQ(text(contact, p::iptc::contactInfoPhones), "+84 90 000 0000");
    // No city was given in the new contact dictionary, so none may appear, not even as an empty
    // entry.
    EXPECT_FALSE(contact.contains(p::iptc::contactInfoCity));

    // Other software reads the same fields (checked where exiftool is installed).
    const QString exiftool = QStandardPaths::findExecutable("exiftool");
    // Without exiftool on the search path the test ends here, and the checks above decide the
    // result.
    if (exiftool.isEmpty()) return;
    QProcess run;
    // Title and keywords are asked for once as IPTC and once as XMP, so both stored copies are
    // checked. The charset option makes exiftool take IPTC text as UTF-8 where the file does not
    // declare an encoding; otherwise the Vietnamese could be misread.
    run.start(exiftool, {"-j", "-charset", "iptc=UTF8", "-IPTC:ObjectName", "-XMP-dc:Title", "-IPTC:Keywords",
                         "-XMP-dc:Subject", "-EXIF:Artist", "-EXIF:Model", QString::fromStdString(out.string())});
    // False means that exiftool did not start or took longer than 20 seconds; there would be no
    // complete output to parse.
    ASSERT_TRUE(run.waitForFinished(20000));
    // exiftool prints an array with one object for each file, and only one file was passed. The
    // keys come without their group, so XMP-dc:Title is found under "Title".
    const QJsonObject o = QJsonDocument::fromJson(run.readAllStandardOutput()).array().at(0).toObject();
    EXPECT_EQ(o.value("ObjectName").toString(), "Lễ cưới ở Hà Nội");
    EXPECT_EQ(o.value("Title").toString(), "Lễ cưới ở Hà Nội");
    // A value that is not an array converts to an empty one, so a missing or single keyword also
    // fails the count.
    EXPECT_EQ(o.value("Keywords").toArray().size(), 3);
    EXPECT_EQ(o.value("Subject").toArray().size(), 3);
    EXPECT_EQ(o.value("Artist").toString(), "Nguyễn Văn Ảnh");
    EXPECT_EQ(o.value("Model").toString(), "NIKON D2X");
}

INSTANTIATE_TEST_SUITE_P(Formats, MetadataRoundTrip,
                         ::testing::Values(EncodeFormat::jpeg, EncodeFormat::png, EncodeFormat::tiff16),
                         [](const auto& info) {
                             // The name becomes the end of the test's name, as in
                             // Formats/MetadataRoundTrip.ExportedFilesCarryTheProperties/Jpeg, and
                             // must be unique and free of punctuation. Whatever is neither JPEG
                             // nor PNG is called "Tiff", so a further format needs a branch of its
                             // own.
                             return info.param == EncodeFormat::jpeg ? "Jpeg" : info.param == EncodeFormat::png ? "Png" : "Tiff";
                         });

// Metadata goes into a JPEG's segments or a PNG's chunks without touching
// the compressed pixels: a large strip- or band-encoded file keeps its scan
// or image data byte for byte.
TEST(MetadataWriter, CompressedPixelsPassThroughUnchanged) {
    Bitmap b(1200, 900, PixelFormat::RGBA8);
    // Opaque alpha with a pattern that repeats slowly: multiplication, division and remainder
    // apply from left to right, so bytes 4, 5 and 6 hold 7, 9 and 11. The size_t arithmetic has
    // ample room for the 4,320,000 bytes.
    for (std::size_t i = 0; i < b.bytes.size(); ++i) b.bytes[i] = std::uint8_t(i % 4 == 3 ? 255 : (i * 13) / 7 % 256);
    for (EncodeFormat format : {EncodeFormat::jpeg, EncodeFormat::png}) {
        const bool jpeg = format == EncodeFormat::jpeg;
        SCOPED_TRACE(jpeg ? "JPEG" : "PNG");
        EncodeOptions plain;
        plain.format = format;
        plain.quality = 0.92;
        plain.iccProfile = srgbIccProfile();
        const std::vector<std::uint8_t> bare = encodeImage(b, plain);
        // Copying the plain options keeps format, quality and profile the same. The two encodings
        // then differ only in the metadata, without which comparing compressed bytes would mean
        // nothing.
        EncodeOptions described = plain;
        described.properties.insert(p::tiffDictionary, QVariantMap{{p::tiff::artist, "Nguyễn Văn Ảnh"}});
        const std::vector<std::uint8_t> with = encodeImage(b, described);

        // Where the compressed pixels begin: the scan header, or the first IDAT.
        auto pixels = [&](const std::vector<std::uint8_t>& file) -> std::optional<std::size_t> {
            // The two branches yield different types, so the lambda names its return type and both
            // convert to an optional offset. Nothing is returned when the place cannot be found.
            if (!jpeg) return qf::imaging::codec::trailingImageData(file);
            const auto scan = qf::imaging::codec::firstJpegScan(file);
            return scan ? std::optional(scan->sos) : std::nullopt;
        };
        const auto a = pixels(bare), c = pixels(with);
        // Both offsets are dereferenced below, so the test cannot go on without them.
        ASSERT_TRUE(a && c);
        // The metadata sits in front of the pixels and pushes them back. Equal offsets would mean
        // that nothing was added.
        EXPECT_GT(*c, *a);
        // With both end iterators given, std::equal also compares the lengths. The match therefore
        // runs from the first compressed pixels to the last byte of the file, and no metadata may
        // follow the image data.
        EXPECT_TRUE(std::equal(bare.begin() + std::ptrdiff_t(*a), bare.end(), with.begin() + std::ptrdiff_t(*c),
                               with.end()));

        qftest::TempDir dir;
        const fs::path out = dir / (jpeg ? "described.jpg" : "described.png");
        std::ofstream(out, std::ios::binary)
            .write(reinterpret_cast<const char*>(with.data()), std::streamsize(with.size()));
        // The identical pixels prove something only if the artist was really written, so it is
        // read back from disk.
        EXPECT_EQ(text(dict(readImageProperties(out), p::tiffDictionary), p::tiff::artist), "Nguyễn Văn Ảnh");
        const DecodedImage d = decodeImageFile(out);
        EXPECT_EQ(d.bitmap.width, 1200);
        EXPECT_EQ(d.iccProfile, srgbIccProfile());
    }
}

namespace {

// Every EXIF, IPTC and XMP entry Exiv2 reads from `file`, in its order, as
// "key type value".
std::vector<std::string> exiv2Entries(const std::vector<std::uint8_t>& file) {
    // The library has to be set up before the first call into it.
    qf::imaging::meta::ensureExiv2();
    auto image = Exiv2::ImageFactory::open(file.data(), long(file.size()));
    // Taken before readMetadata and held until the function returns, so parsing and the walk over
    // the entries both run under the lock.
    auto lock = qf::imaging::meta::exiv2ParseLock();
    image->readMetadata();
    std::vector<std::string> out;
    // EXIF, IPTC and XMP data are three unrelated container types with the same interface, which
    // is why the lambda is generic. With the type in the text, an entry that keeps its value but
    // changes its type still counts as different.
    auto add = [&](const auto& data) {
        for (const auto& d : data) out.push_back(d.key() + " " + d.typeName() + " " + d.toString());
    };
    add(image->exifData());
    add(image->iptcData());
    add(image->xmpData());
    return out;
}

}  // namespace

// A TIFF's metadata goes in without its strips passing through Exiv2, and
// the file is the one Exiv2 made when it rewrote the whole file, strips and
// all: the same entries read back, the same pixels, depth and profile.
TEST(MetadataWriter, TiffStripsStayOutOfExiv2AndTheFileIsUnchanged) {
    QF_SHARED_FILE_OR_SKIP(source, "jpeg/iptc-agency-photographer-example.jpg");
    ImageProperties props = exportedProperties(source);
    // Adds a lens to the auxiliary dictionary by the same copy, edit and insert, so that this
    // group too is known to hold a value when it is read back.
    QVariantMap aux = dict(props, p::exifAuxDictionary);
    aux.insert(p::exifAux::lensModel, "70.0-200.0 mm f/2.8");
    props.insert(p::exifAuxDictionary, aux);
    // Collected over both passes and checked after the loop, since it is enough for one of them to
    // produce a strip of odd length.
    bool oddStrip = false;
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "RGBA" : "RGB");
        // Several strips of about a megabyte each.
        Bitmap b(1500, 700, PixelFormat::RGBA16);
        // The fixed seed gives the same image on each run and the same colours in both passes.
        // Without noise the gradients would compress well and the strips would shrink.
        std::uint32_t noise = 99;
        for (int y = 0; y < b.height; ++y) {
            std::uint16_t* px = b.row<std::uint16_t>(y);
            for (int x = 0; x < b.width; ++x, px += 4) {
                // Unsigned arithmetic wraps at 32 bits, which the generator relies on.
                noise = noise * 1664525u + 1013904223u;
                // The gradient leaves room for one byte of noise: at most 1499 * 40 + 255 = 60215
                // here and 699 * 90 + 255 = 63165 in the next channel, so neither wraps in 16
                // bits. The third channel is noise alone.
                px[0] = std::uint16_t(x * 40 + (noise >> 24));
                px[1] = std::uint16_t(y * 90 + (noise >> 20 & 0xFF));
                px[2] = std::uint16_t(noise >> 8);
                // With alpha on, one pixel in five along each row gets a random alpha. With it off
                // all are opaque, and the file is expected to have no alpha channel at all.
                px[3] = alpha && (x + y) % 5 == 0 ? std::uint16_t(noise >> 16) : 65535;
            }
        }
        EncodeOptions bare;
        bare.format = EncodeFormat::tiff16;
        bare.iccProfile = srgbIccProfile();
        const std::vector<std::uint8_t> plain = encodeImage(b, bare);
        // Splits the plain TIFF into a version for Exiv2 to work on and the strips kept apart from
        // it. The result is optional and has to be checked before use.
        const auto standIn = qf::imaging::codec::tiffStandIn(plain);
        ASSERT_TRUE(standIn);
        // A file with only a few strips would hardly test how they are taken out and put back in
        // order.
        ASSERT_GT(standIn->strips.size(), 4u);
        for (const auto& strip : standIn->strips) oddStrip |= strip.size() % 2 == 1;

        EncodeOptions described = bare;
        described.properties = props;
        const std::vector<std::uint8_t> fast = encodeImage(b, described);
        // This is the reference: the plain TIFF is rewritten complete with its strips. The size is
        // passed separately because the properties still describe the source photo.
        const std::vector<std::uint8_t> whole = embedImagePropertiesWhole(plain, props, b.width, b.height);
        // The stand-in keeps the shape that lets its strips be put back.
        std::vector<std::uint8_t> viaStandIn = embedImagePropertiesWhole(standIn->bytes, props, b.width, b.height);
        // Works on viaStandIn in place and reports failure if the strips cannot be put back, so
        // the comparison below runs only on a complete file.
        ASSERT_TRUE(qf::imaging::codec::restoreTiffStrips(viaStandIn, standIn->strips));
        // Compared inside EXPECT_TRUE because EXPECT_EQ would try to print the contents of files
        // several megabytes long.
        EXPECT_TRUE(viaStandIn == whole);
        const std::vector<std::string> entries = exiv2Entries(fast);
        // If the metadata differs, this names the entry, while the byte comparison below only says
        // that something is different.
        EXPECT_EQ(entries, exiv2Entries(whole));
        EXPECT_TRUE(fast == whole) << "the files differ in bytes";
        // Written to disk piece by piece, the file is the same.
        qftest::TempDir dir;
        writeImageFile(dir / "described.tif", b, described);
        // The file comes back as a string, so its characters are converted to bytes before they
        // can be compared with the encoded vector.
        const std::string onDisk = qf::readFile(dir / "described.tif");
        EXPECT_TRUE(std::vector<std::uint8_t>(onDisk.begin(), onDisk.end()) == fast) << "the written file differs";
        // A write that fails while the strips are compressed (the disk full
        // half-way) leaves the file there as it was, and no temporary.
        qf::writeFileAtomically(dir / "described.tif", std::string_view("old"));
        {
            // Half the finished size lets the write begin and then fail on the way. The limit
            // belongs to the inner block, so it no longer applies when the file is read again
            // below.
            qftest::FileSizeLimit limit(fast.size() / 2);
            EXPECT_THROW(writeImageFile(dir / "described.tif", b, described), ImageFileError);
        }
        EXPECT_EQ(qf::readFile(dir / "described.tif"), "old");
        // The one entry is described.tif itself; a temporary file left behind would make it two.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

        DecodedImage d = decodeImage(fast), before = decodeImage(whole);
        EXPECT_EQ(d.bitsPerSample, 16);
        // Whether there is an alpha channel follows from the pixels: the input is RGBA16 in both
        // passes, but the opaque one must be stored as RGB.
        EXPECT_EQ(d.hasAlpha, alpha);
        EXPECT_EQ(d.iccProfile, srgbIccProfile());
        // Also decodes the reference, so equal pixels are confirmed independently of the
        // comparison of the files.
        EXPECT_TRUE(d.bitmap.bytes == before.bitmap.bytes);
        const ImageProperties back = readImageProperties(fast);
        EXPECT_EQ(text(dict(back, p::exifDictionary), p::exif::dateTimeOriginal), "2009:06:24 09:41:07");
        EXPECT_EQ(text(dict(back, p::tiffDictionary), p::tiff::model), "NIKON D2X");
        EXPECT_EQ(text(dict(back, p::exifAuxDictionary), p::exifAux::lensModel), "70.0-200.0 mm f/2.8");
        EXPECT_EQ(text(dict(back, p::iptcDictionary), p::iptc::objectName), "Lễ cưới ở Hà Nội");
        // No XMP rating, as before: the properties carry none to write.
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [](const std::string& e) { return e.rfind("Xmp.xmp.Rating ", 0) == 0; }),
                  0);
    }
    // The padding of odd strips to even offsets was exercised.
    EXPECT_TRUE(oddStrip);
}
