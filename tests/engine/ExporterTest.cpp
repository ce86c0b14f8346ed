/*
 * Runs the exporter end to end: a photo, mostly one that lives in memory, goes through exportPhoto
 * into a temporary folder, and the written file is decoded again to check its pixels, size, depth
 * and metadata. The failure tests steer the in-memory source instead: its flags make opening fail,
 * its hook changes the disk between the check of the target and the write, and its counter shows
 * how far the export got. They then compare the error with the expected Vietnamese wording and
 * look at what is left on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <new>
#include <sys/stat.h>

#include "RenderTestImages.h"
#include "core/Localization.h"
#include "engine/export/Exporter.h"
#include "engine/render/DecodedPhoto.h"
#include "imaging/codec/ImageDecoder.h"
#include "imaging/metadata/MetadataReader.h"
#include "recipe/RecipeLimits.h"
#include "support/TestData.h"

using qf::Adjustments;
using qf::ExportError;
using qf::ExportFormat;
using qf::ExportOptions;
using qf::Pipeline;
using qf::imaging::ImageProperties;
using rendertest::Image;
using rendertest::imageOf;
using rendertest::Pixel;
namespace fs = std::filesystem;
namespace props = qf::imaging::props;

namespace {

// A photo that exists only in memory, with camera properties like a file's.
class FakeSource final : public qf::RenderSource {
public:
    explicit FakeSource(Image base) : base_(std::move(base)) {}
    bool isRAW() const override { return false; }
    qf::PixelSize fullSize() const override {
        return {int(base_.extent().width), int(base_.extent().height)};
    }
    ImageProperties properties() const override { return properties_; }
    // Counts first, then runs the hook, then fails as the flags ask, so an attempt that throws is
    // counted too. If both flags are set, the runtime_error wins. The adjustments are ignored:
    // whatever a test sees of an edit was done after this call.
    Image fullBase(const Adjustments&) override {
        ++opened;
        if (whileOpening) whileOpening();
        if (throws) throw std::runtime_error("truncated");
        if (outOfMemory) throw std::bad_alloc();
        return base_;
    }
    // A mix of entries that must survive an export (camera, date, position) and entries that must
    // not: an orientation other than 1, the source's width, and the DNG and Canon dictionaries.
    ImageProperties properties_{
        {props::orientation, 6},
        {props::pixelWidth, 300},
        {props::tiffDictionary, QVariantMap{{props::tiff::make, "Canon"}, {props::tiff::model, "Canon EOS 550D"}}},
        {props::exifDictionary, QVariantMap{{props::exif::dateTimeOriginal, "2026:10:29 14:03:05"}}},
        {props::gpsDictionary,
         QVariantMap{{props::gps::latitude, 16.46}, {props::gps::latitudeRef, "N"}, {props::gps::longitude, 107.59},
                     {props::gps::longitudeRef, "E"}}},
        {props::dngDictionary, QVariantMap{{"DNGVersion", "1.4"}}},
        {props::makerCanonDictionary, QVariantMap{{"LensModel", "x"}}},
    };
    bool throws = false;
    bool outOfMemory = false;
    std::function<void()> whileOpening;  // after the target was checked, before the write
    int opened = 0;  // times the full-size photo was asked for

private:
    Image base_;
};

// A flat, opaque image. The value is linear light, so the default 0.18 is mid-grey and should come
// back as about 0.18 when the written file is decoded to linear samples.
Image greyBase(int w = 300, int h = 200, float v = 0.18f) {
    return imageOf(w, h, [v](int, int) { return Pixel{v, v, v, 1}; });
}

// Each call gets a new pipeline and context, so no state held in them passes from one export to
// the next. Errors go through to the caller, where the failure tests catch them.
void exportTo(qf::RenderSource& src, const Adjustments& a, const ExportOptions& o, const fs::path& to,
              const QString& copyright = {}, const qf::PhotoMeta* meta = nullptr) {
    Pipeline pipeline;
    qf::imaging::Context ctx;
    qf::Exporter::exportPhoto(src, a, pipeline, ctx, o, to, nullptr, copyright, meta);
}

// Linear samples can be compared as amounts of light: one stop of exposure is a factor of 2 here,
// which it would not be between the gamma-encoded values of an sRGB file.
qf::imaging::DecodedImage decodeLinear(const fs::path& p) {
    qf::imaging::DecodeOptions o;
    o.target = qf::imaging::DecodeTarget::linearFloat;
    return qf::imaging::decodeImageFile(p, o);
}

// Steps by 4 * x, so the bitmap must hold four float channels for each pixel, as decodeLinear's
// does. The pixel count is multiplied in double and cannot overflow int. An empty bitmap would
// give 0/0, a NaN, which EXPECT_NEAR reports as a failure.
double meanRed(const qf::imaging::Bitmap& b) {
    double sum = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) sum += b.row<float>(y)[4 * x];
    return sum / (double(b.width) * b.height);
}

}  // namespace

TEST(Exporter, PropertiesAreCarriedOverWithOrientationOneAndNoCameraPrivateData) {
    FakeSource src(greyBase());
    ImageProperties p = qf::Exporter::outputProperties(src.properties(), "  ", nullptr);
    // The base is written as it stands, 300 by 200 in and out, so a carried-over 6 would make
    // viewers turn the picture once more. The TIFF dictionary repeats the value and has to agree.
    EXPECT_EQ(p.value(props::orientation).toInt(), 1);
    // Once a size limit shrinks the picture, the source's width would no longer be true.
    EXPECT_FALSE(p.contains(props::pixelWidth));
    EXPECT_FALSE(p.contains(props::dngDictionary));
    EXPECT_FALSE(p.contains(props::makerCanonDictionary));
    EXPECT_TRUE(p.contains(props::gpsDictionary));
    QVariantMap tiff = p.value(props::tiffDictionary).toMap();
    EXPECT_EQ(tiff.value(props::tiff::software).toString(), "Quillframe");
    EXPECT_EQ(tiff.value(props::tiff::orientation).toInt(), 1);
    EXPECT_FALSE(tiff.contains(props::tiff::copyright));  // blank copyright writes none
    EXPECT_FALSE(p.contains(props::iptcDictionary));

    ImageProperties bare = qf::Exporter::outputProperties({}, {}, nullptr);
    EXPECT_FALSE(bare.contains(props::tiffDictionary));
    ImageProperties withLine = qf::Exporter::outputProperties({}, "\t© Studio Sen ", nullptr);
    EXPECT_EQ(withLine.value(props::tiffDictionary).toMap().value(props::tiff::copyright).toString(), "© Studio Sen");
    EXPECT_FALSE(withLine.value(props::tiffDictionary).toMap().contains(props::tiff::software));
    EXPECT_EQ(withLine.value(props::iptcDictionary).toMap().value(props::iptc::copyrightNotice).toString(),
              "© Studio Sen");

    qf::PhotoMeta meta;
    meta.copyright = "© Photographer";
    ImageProperties both = qf::Exporter::outputProperties({}, "© Studio", &meta);
    EXPECT_EQ(both.value(props::iptcDictionary).toMap().value(props::iptc::copyrightNotice).toString(),
              "© Photographer");
    EXPECT_EQ(both.value(props::tiffDictionary).toMap().value(props::tiff::copyright).toString(), "© Photographer");
}

TEST(Exporter, WritesSRGBJpegSixteenBitTiffAndPngWithTheirMetadata) {
    qftest::TempDir dir;
    FakeSource src(greyBase());
    qf::PhotoMeta meta;
    // Vietnamese letters here and the © below also check that text outside ASCII survives being
    // written and read in each format.
    meta.title = "Hội trường";
    struct Case {
        ExportFormat format;
        const char* name;
        int bits;
    } cases[] = {{ExportFormat::jpeg, "a.jpg", 8}, {ExportFormat::tiff16, "a.tif", 16}, {ExportFormat::png, "a.png", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportOptions o;
        o.format = c.format;
        exportTo(src, Adjustments{}, o, dir / c.name, "© Sen", &meta);
        auto d = qf::imaging::decodeImageFile(dir / c.name);
        EXPECT_EQ(d.bitmap.width, 300);
        EXPECT_EQ(d.bitmap.height, 200);
        EXPECT_EQ(d.bitsPerSample, c.bits);
        // Checks only that a colour profile is embedded, not which one.
        EXPECT_FALSE(d.iccProfile.empty());
        EXPECT_EQ(d.orientation, 1);
        ImageProperties back = qf::imaging::readImageProperties(dir / c.name);
        QVariantMap tiff = back.value(props::tiffDictionary).toMap();
        EXPECT_EQ(tiff.value(props::tiff::model).toString(), "Canon EOS 550D");
        EXPECT_EQ(back.value(props::exifDictionary).toMap().value(props::exif::dateTimeOriginal).toString(),
                  "2026:10:29 14:03:05");
        // Exif keeps a position as fractions of degrees, minutes and seconds, so it can come back
        // slightly rounded; 1e-4 of a degree of latitude is about 11 metres.
        EXPECT_NEAR(back.value(props::gpsDictionary).toMap().value(props::gps::latitude).toDouble(), 16.46, 1e-4);
        EXPECT_EQ(back.value(props::iptcDictionary).toMap().value(props::iptc::objectName).toString(), "Hội trường");
        EXPECT_EQ(back.value(props::iptcDictionary).toMap().value(props::iptc::copyrightNotice).toString(), "© Sen");
    }
}

TEST(Exporter, ExposurePlusOneDoublesMidGreyInTheWrittenFile) {
    qftest::TempDir dir;
    FakeSource src(greyBase(64, 48));
    ExportOptions o;
    // Sixteen bits keep rounding far below the tolerances. At 8 bits one step near this grey is
    // already about 0.003 of linear light, more than the 0.002 allowed below.
    o.format = ExportFormat::tiff16;
    Adjustments a;
    exportTo(src, a, o, dir / "0.tif");
    // Exposure counts in stops: 0.18 becomes about 0.36, still well below 1, so nothing clips and
    // the ratio can be checked tightly.
    a.exposure = 1;
    exportTo(src, a, o, dir / "1.tif");
    double m0 = meanRed(decodeLinear(dir / "0.tif").bitmap), m1 = meanRed(decodeLinear(dir / "1.tif").bitmap);
    EXPECT_NEAR(m0, 0.18, 0.002);
    EXPECT_NEAR(m1 / m0, 2.0, 0.01);
}

TEST(Exporter, SizeLimitShrinksButNeverEnlarges) {
    qftest::TempDir dir;
    FakeSource src(greyBase(300, 200));
    // A limit of 100 scales 300 by 200 by one third: 200 / 3 is 66.7, rounded to 67. A limit equal
    // to the long edge, or far above it, must leave the size alone.
    struct Case {
        double limit;
        int w, h;
    } cases[] = {{100, 100, 67}, {300, 300, 200}, {5000, 300, 200}};
    for (const auto& c : cases) {
        ExportOptions o;
        o.limitSize = true;
        o.longEdge = c.limit;
        // The same name is used each round, so the second and third exports also replace an
        // existing file.
        exportTo(src, Adjustments{}, o, dir / "s.png");
        auto d = qf::imaging::decodeImageFile(dir / "s.png");
        EXPECT_EQ(d.bitmap.width, c.w) << c.limit;
        EXPECT_EQ(d.bitmap.height, c.h) << c.limit;
    }
}

TEST(Exporter, TransparentBackdropGoesOnWhiteOnlyInJpeg) {
    qftest::TempDir dir;
    // Columns 0 to 19 are clear and the rest opaque grey. The checks read columns 5 and 30, well
    // away from the border, where JPEG compression smears one side into the other.
    FakeSource src(imageOf(40, 30, [](int x, int) { return x < 20 ? Pixel{0, 0, 0, 0} : Pixel{0.2f, 0.2f, 0.2f, 1}; }));
    Adjustments a;
    a.backdrop = qf::Backdrop{};  // on, transparent
    ExportOptions jpeg, png, tiff;
    png.format = ExportFormat::png;
    tiff.format = ExportFormat::tiff16;
    exportTo(src, a, jpeg, dir / "b.jpg");
    exportTo(src, a, png, dir / "b.png");
    exportTo(src, a, tiff, dir / "b.tif");
    auto j = qf::imaging::decodeImageFile(dir / "b.jpg");
    auto p = qf::imaging::decodeImageFile(dir / "b.png");
    auto t = qf::imaging::decodeImageFile(dir / "b.tif");
    // Four bytes for each pixel, so 4 * 5 is the first channel of column 5 and + 3 its alpha. The
    // bound is 250 and not 255 because JPEG is lossy.
    EXPECT_GE(j.bitmap.row<std::uint8_t>(15)[4 * 5], 250);  // white where it was clear
    EXPECT_EQ(p.bitmap.row<std::uint8_t>(15)[4 * 5 + 3], 0);  // PNG keeps the transparency
    // So does a TIFF, though it is first rendered as if opaque.
    EXPECT_TRUE(t.hasAlpha);
    // Read as 8-bit samples although the file holds 16: the default decode delivers bytes, unlike
    // decodeLinear.
    EXPECT_EQ(t.bitmap.row<std::uint8_t>(15)[4 * 5 + 3], 0);
    EXPECT_EQ(t.bitmap.row<std::uint8_t>(15)[4 * 30 + 3], 255);
}

TEST(Exporter, FailuresThrowAndLeaveNoFileUnderTheTargetName) {
    qftest::TempDir dir;
    FakeSource src(greyBase());
    ExportOptions o;

    // Missing folder: nothing is created, and the reason is told in words.
    try {
        exportTo(src, Adjustments{}, o, dir / "missing" / "x.jpg");
        FAIL() << "no error";
    } catch (const ExportError& e) {
        EXPECT_EQ(e.code(), ExportError::Code::writeFailed);
        EXPECT_EQ(e.reason().toStdString(), "Không ghi được tệp: thư mục không tồn tại");
        // Has to be called inside the handler, since std::current_exception is null outside it.
        // The sentence is a fixed lead, then the reason, then the full stop that this reason does
        // not carry itself.
        EXPECT_EQ(qf::Exporter::failureSentence(std::current_exception()).toStdString(),
                  "Không lưu được ảnh. Không ghi được tệp: thư mục không tồn tại.");
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));

    // An unreadable photo keeps an existing file as it was.
    { std::ofstream(dir / "keep.jpg") << "old"; }
    src.throws = true;
    try {
        exportTo(src, Adjustments{}, o, dir / "keep.jpg");
        FAIL() << "no error";
    } catch (const ExportError& e) {
        // A plain runtime_error from the source is turned into an ExportError that blames the
        // photo, not the target, and keeps the source's own words in what().
        EXPECT_EQ(e.code(), ExportError::Code::readCorrupt);
        EXPECT_NE(std::string(e.what()).find("truncated"), std::string::npos);
    }
    // The three bytes are "old": a failed export must not have truncated the file first.
    EXPECT_EQ(fs::file_size(dir / "keep.jpg"), 3u);

    // A target that cannot be replaced (a folder) leaves no stray temp file.
    src.throws = false;
    // The source opens normally again, so the only thing left to fail is the target.
    fs::create_directory(dir / "taken.jpg");
    EXPECT_THROW(exportTo(src, Adjustments{}, o, dir / "taken.jpg"), ExportError);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);  // keep.jpg only
}

// A write that fails after its target was checked (the folder taken away,
// put out of reach or filled while the photo renders) says which cause, in
// the interface language: not just "Không ghi được tệp"; and keeps the
// writer's own words on where it failed.
TEST(Exporter, AWriteThatFailsAfterTheCheckNamesItsCause) {
    qftest::TempDir dir;
    const fs::path folder = dir / "out";
    // Lives outside the cases because their lambdas fill it. It is reset straight after each
    // export, on the normal and the error path, so that the next round does not try to delete a
    // folder that is still a mount point.
    std::optional<qftest::SmallDisk> disk;
    const struct {
        const char* name;
        ExportFormat format;
        std::function<bool()> spoil;  // false: cannot be arranged here
        const char* cause;
    } cases[] = {
        {"folder removed", ExportFormat::jpeg, [&] { return fs::remove_all(folder) > 0; }, "thư mục không tồn tại"},
        {"a file in the folder's place", ExportFormat::png,
         [&] {
             fs::remove_all(folder);
             std::ofstream(folder) << "x";
             return true;
         },
         "đường dẫn đi qua một tệp, không phải thư mục"},
        {"folder made read-only", ExportFormat::tiff16,
         [&] { return disk.emplace(folder, 1 << 20, true).mounted(); }, "ổ đĩa chỉ cho đọc"},
        {"disk filled", ExportFormat::tiff16, [&] { return disk.emplace(folder, 64 << 10).mounted(); },
         "ổ đĩa đã đầy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before may have left a folder, a plain file or nothing at this name;
        // remove_all copes with each of them.
        fs::remove_all(folder);
        fs::create_directory(folder);
        // Noise, so that even a compressed file outgrows the small disk.
        FakeSource src(imageOf(600, 400, [](int x, int y) {
            // The same noise on every run. The remainder lies between 0 and 996, so v stays below
            // 1, and the largest sum, 599 * 7919 + 399 * 104729 = 46530352, fits an int.
            const float v = float((x * 7919 + y * 104729) % 997) / 997.0f;
            return Pixel{v, 1 - v, v * v, 1};
        }));
        // Tells a fault that was really arranged from one this machine did not allow; in the
        // second case the round ends without a verdict, whether or not the export succeeded.
        bool spoiled = false;
        src.whileOpening = [&] { spoiled = c.spoil(); };
        ExportOptions o;
        o.format = c.format;
        try {
            exportTo(src, Adjustments{}, o, folder / "x.out");
            disk.reset();
            if (!spoiled) continue;  // e.g. no mounting allowed
            ADD_FAILURE() << "written";
        } catch (const ExportError& e) {
            disk.reset();
            if (!spoiled) continue;
            EXPECT_EQ(e.code(), ExportError::Code::writeFailed);
            EXPECT_EQ(e.reason().toStdString(), std::string("Không ghi được tệp: ") + c.cause);
            // The writer's own detail stays for the log: the reason, then
            // what failed where.
            const std::string what = e.what(), lead = e.reason().toStdString() + ": ";
            EXPECT_EQ(what.substr(0, lead.size()), lead) << what;
            // The search starts behind the lead, so the folder has to be named in the writer's
            // detail and cannot be matched inside the reason.
            EXPECT_NE(what.find(folder.string(), lead.size()), std::string::npos) << what;
            EXPECT_EQ(qf::Exporter::failureSentence(std::current_exception()).toStdString(),
                      std::string("Không lưu được ảnh. Không ghi được tệp: ") + c.cause + ".");
        }
    }
}

// A device, a pipe, a socket or a folder at the target would be replaced by
// the written file (as root, /dev/null itself): refused in the window's
// language before the photo is even opened, and left as it was. A link to a
// photo is written through and stays a link.
TEST(Exporter, ATargetThatIsNotARegularFileIsRefusedBeforeAnyWork) {
    qftest::TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.jpg");
    // One link leads to a pipe and one to nothing. The first is reported as what it points to, the
    // second as a symbolic link, so the check has to look through a link and also notice when
    // there is nothing behind it.
    fs::create_symlink("pipe.jpg", dir / "to-pipe.jpg");
    fs::create_symlink("gone.jpg", dir / "dangling.jpg");
    const struct {
        fs::path target;
        const char* says;
    } cases[] = {
        {dir / "pipe.jpg", "đường ống"},
        {dir / "folder.jpg", "thư mục"},
        {dir / "to-pipe.jpg", "đường ống"},
        {dir / "dangling.jpg", "liên kết tượng trưng"},
        {dir / "missing" / "x.jpg", "thư mục không tồn tại"},
        // Only ever refused: were it not, the photo that cannot be opened
        // would stop the export before anything is written.
        {"/dev/null", "thiết bị"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        FakeSource src(greyBase());
        src.throws = true;
        struct stat was {};
        // lstat looks at the link itself, so a link replaced by a regular file would show up as a
        // changed st_mode. For the target in the missing folder it fails both before and after,
        // which proves that nothing was created.
        const bool existed = lstat(c.target.c_str(), &was) == 0;
        try {
            exportTo(src, Adjustments{}, ExportOptions{}, c.target);
            FAIL() << "no error";
        } catch (const ExportError& e) {
            EXPECT_EQ(e.code(), ExportError::Code::writeFailed);
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.target.string()), std::string::npos) << e.what();
        }
        // Zero openings place the refusal before the rendering, not just before the write.
        EXPECT_EQ(src.opened, 0) << "the photo was opened";
        struct stat now {};
        EXPECT_EQ(lstat(c.target.c_str(), &now) == 0, existed);
        if (existed) {
            EXPECT_EQ(now.st_mode, was.st_mode);
        }
    }

    fs::create_directory(dir / "photos");
    { std::ofstream(dir / "photos" / "real.jpg") << "old"; }
    // A relative link is resolved from the folder it lies in, here to photos/real.jpg, so the
    // export has to work in a folder other than the one the target names.
    fs::create_symlink("photos/real.jpg", dir / "link.jpg");
    FakeSource src(greyBase());
    exportTo(src, Adjustments{}, ExportOptions{}, dir / "link.jpg");
    EXPECT_TRUE(fs::is_symlink(dir / "link.jpg"));
    // A width of 300 shows that the new photo took the place of "old" behind the link; the single
    // entry checked next shows that no temporary file stayed beside it.
    EXPECT_EQ(qf::imaging::decodeImageFile(dir / "photos" / "real.jpg").bitmap.width, 300);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "photos"), fs::directory_iterator()), 1);
}

// The editor's own export takes its target when it begins: whatever is put
// at the name while the photo renders (a link to another photo, a folder, a
// pipe) is refused and stays as it is, and the reason names the file and
// what stands there.
TEST(Exporter, ANameChangedWhileThePhotoRendersIsRefusedNamingTheFileAndTheCause) {
    qftest::TempDir dir;
    { std::ofstream(dir / "original.jpg") << "original"; }
    const struct {
        const char* name;
        // put changes the name while the photo is being opened, and stays checks afterwards that
        // the thing is still there, without following a link. put returns nothing, which is what
        // allows ASSERT_EQ inside its lambda.
        std::function<void(const fs::path&)> put;
        std::function<bool(const fs::path&)> stays;
        const char* says;
    } cases[] = {
        {"a link to another photo", [](const fs::path& to) { fs::create_symlink("original.jpg", to); },
         [](const fs::path& to) { return fs::is_symlink(to); },
         "”: trong lúc làm, tên này hoặc thư mục chứa nó đã bị thay bằng một liên kết tượng trưng hoặc một tệp khác, "
         "nên không ghi gì; tệp cũ vẫn được giữ nguyên."},
        {"a folder", [](const fs::path& to) { fs::create_directory(to); },
         [](const fs::path& to) { return fs::is_directory(fs::symlink_status(to)); },
         "”: đó là một thư mục, không phải là một tệp thường."},
        {"a pipe", [](const fs::path& to) { ASSERT_EQ(mkfifo(to.c_str(), 0600), 0); },
         [](const fs::path& to) { return fs::is_fifo(fs::symlink_status(to)); },
         "”: đó là một đường ống (FIFO), không phải là một tệp thường."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own name, at which nothing exists when the export begins, so the first
        // check of the target finds nothing to refuse.
        const fs::path to = dir / (std::string(c.name) + ".jpg");
        FakeSource src(greyBase());
        src.whileOpening = [&] { c.put(to); };
        try {
            exportTo(src, Adjustments{}, ExportOptions{}, to);
            ADD_FAILURE() << "written";
        } catch (const ExportError& e) {
            EXPECT_EQ(e.code(), ExportError::Code::writeFailed);
            EXPECT_EQ(e.reason().toStdString(), "Không ghi được “" + to.string() + c.says);
        }
        // One opening, against none in the test before: the target passed the first check and was
        // refused later, after the hook had run.
        EXPECT_EQ(src.opened, 1);
        EXPECT_TRUE(c.stays(to));
        // Opens the photo the link points to. A write that followed the link would have replaced
        // these bytes while the link itself still looked untouched.
        std::ifstream original(dir / "original.jpg");
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(original), {}) == "original") << "written through the link";
    }
    // Four entries: original.jpg and the link, the folder and the pipe that the cases put there.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4) << "a temporary is left";
}

TEST(Exporter, RunningOutOfMemorySaysSo) {
    qftest::TempDir dir;
    FakeSource src(greyBase());
    src.outOfMemory = true;
    try {
        exportTo(src, Adjustments{}, ExportOptions{}, dir / "x.jpg");
        FAIL() << "no error";
    } catch (const ExportError& e) {
        // Compared whole, so nothing may be added to the sentence, unlike a runtime_error from the
        // source, whose own text is kept in what().
        EXPECT_EQ(std::string(e.what()), qfTr("Không đủ bộ nhớ để mở ảnh gốc").toStdString());
    }
}

TEST(Exporter, ARecipePastWhatAnyRealEditAsksIsRefusedWhole) {
    qftest::TempDir dir;
    FakeSource src(greyBase());
    Adjustments spots;
    // Each stroke is a single point; it is their number that goes past the limit, and the error
    // has to name it.
    for (int i = 0; i < 2000; ++i) spots.heals.push_back(qf::BrushStroke{{{0.5, 0.5}}, 0.01, false, std::nullopt});
    try {
        exportTo(src, spots, ExportOptions{}, dir / "x.jpg");
        FAIL() << "no error";
    } catch (const ExportError& e) {
        EXPECT_EQ(e.code(), ExportError::Code::writeFailed);
        EXPECT_NE(std::string(e.what()).find("2000"), std::string::npos) << e.what();
        // excess returns an optional and must hold a sentence for this recipe. The user sees that
        // sentence after the usual lead, with no further full stop added.
        EXPECT_EQ(qf::Exporter::failureSentence(std::current_exception()).toStdString(),
                  ("Không lưu được ảnh. " + *qf::RecipeLimits::excess(spots))
                      .toStdString());
    }
    // Refused whole: no picture is written with only some of the spots healed.
    EXPECT_FALSE(fs::exists(dir / "x.jpg"));
}

TEST(Exporter, RealCameraFilesDevelopAndKeepTheirCameraData) {
    QF_SHARED_FILE_OR_SKIP(dng, "raw/colorchart.dng");
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/Canon_40D.jpg");
    qftest::TempDir dir;
    for (const fs::path& file : {dng, jpeg}) {
        SCOPED_TRACE(file.filename().string());
        qf::DecodedPhoto photo(file);
        EXPECT_EQ(photo.isRAW(), file.extension() == ".dng");
        ExportOptions o;
        // Both photos go to the same name, so everything about one has to be read back before the
        // next round replaces it. The default options set no size limit, which is why the full
        // size is expected below.
        exportTo(photo, Adjustments{}, o, dir / "out.jpg");
        auto d = qf::imaging::decodeImageFile(dir / "out.jpg");
        EXPECT_EQ(d.bitmap.width, photo.fullSize().width);
        EXPECT_EQ(d.bitmap.height, photo.fullSize().height);
        ImageProperties in = photo.properties(), out = qf::imaging::readImageProperties(dir / "out.jpg");
        // Compared with what the photo itself reports, not with a fixed name, so the check fits
        // whichever camera made the file.
        EXPECT_EQ(out.value(props::tiffDictionary).toMap().value(props::tiff::model),
                  in.value(props::tiffDictionary).toMap().value(props::tiff::model));
        QString date = in.value(props::exifDictionary).toMap().value(props::exif::dateTimeOriginal).toString();
        if (!date.isEmpty()) {  // the DNG's date field is blank
            EXPECT_EQ(out.value(props::exifDictionary).toMap().value(props::exif::dateTimeOriginal).toString(), date);
        }
        // Holds whatever orientation the camera recorded, as for the in-memory photo.
        EXPECT_EQ(out.value(props::orientation).toInt(), 1);
    }
}
