// The --camera-look mode, run as the real executable on the real chart DNG
// and on a DNG of the same sensor data that carries a camera picture.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <filesystem>

#include "engine/SyntheticDng.h"
#include "engine/source/ImageSource.h"
#include "imaging/Filters.h"
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/ImageDecoder.h"
#include "imaging/codec/ImageEncoder.h"
#include "recipe/Adjustments.h"
#include "support/TestData.h"

namespace fs = std::filesystem;

namespace {

// The code -1 marks a run that did not finish within the limit.
struct RunResult {
    int code = -1;
    QString out;
};

// Puts the mode's switch in front of the arguments and runs the executable in the given folder.
// The limit is two minutes.
RunResult cameraLook(const QStringList& args, const fs::path& cwd) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("XDG_CONFIG_HOME", QString::fromStdString((cwd / "config").string()));
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(QString::fromStdString(cwd.string()));
    p.start(QF_EXECUTABLE, QStringList{"--camera-look"} + args);
    if (!p.waitForFinished(120000)) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

QString str(const fs::path& p) { return QString::fromStdString(p.string()); }

// The chart's sensor data as a DNG whose embedded picture is the neutral
// rendering made warmer and more saturated, as a camera's own look would.
void writeDngWithLook(const fs::path& raw, const fs::path& out, const fs::path& scratch) {
    // The sensor data is written twice: first to the scratch file without a picture, so that it
    // can be rendered, and at the end to the real output with the picture made from that
    // rendering.
    const syntheticdng::Bayer bayer = syntheticdng::readBayer(raw);
    syntheticdng::writeDng(scratch, bayer);
    const qf::imaging::Context ctx;
    // Reads the scratch file just written, so that file must be complete by now.
    qf::ImageSource plain(scratch, ctx, 4000);
    const qf::imaging::Image neutral = plain.previewBase(qf::Adjustments());
    // Leaves only this helper, not the test that called it. The caller then notices the missing
    // DNG through the executable's status.
    ASSERT_TRUE(neutral);
    qf::imaging::filters::ColorMatrix warm;
    // Red is multiplied by 1.15 and blue by 0.8, so a grey of 0.5 becomes 0.575 red and 0.4 blue.
    // This is the known difference that the fit has to recover.
    warm.r = {1.15f, 0, 0, 0};
    warm.b = {0, 0, 0.8f, 0};
    const qf::imaging::Image look =
        qf::imaging::filters::colorControls(qf::imaging::filters::colorMatrix(neutral, warm), 1.3);
    auto bm = ctx.render(look, look.extent(), qf::imaging::PixelFormat::RGBA8);
    ASSERT_TRUE(bm);
    qf::imaging::EncodeOptions o;
    o.format = qf::imaging::EncodeFormat::jpeg;
    o.iccProfile = qf::imaging::srgbIccProfile();
    // The same sensor data as in the scratch file, now with one embedded JPEG and its size in
    // pixels.
    syntheticdng::writeDng(out, bayer, {syntheticdng::Preview{qf::imaging::encodeImage(*bm, o), bm->width, bm->height}});
}

}  // namespace

// The shared chart is used as it is. Without a picture to compare with, the mode stops before
// writing any output.
TEST(CameraLookMode, TheChartDngHoldsNoCameraPictureToLearnFrom) {
    QF_SHARED_FILE_OR_SKIP(chart, "raw/colorchart.dng");
    qftest::TempDir dir;
    const RunResult r = cameraLook({str(chart), "neutral.jpg", "fitted.jpg", "camera.jpg"}, dir.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "no embedded JPEG\n");
    for (const char* name : {"neutral.jpg", "fitted.jpg", "camera.jpg"}) EXPECT_FALSE(fs::exists(dir / name));
}

TEST(CameraLookMode, FitsTheCameraPictureAndWritesTheRenderings) {
    QF_SHARED_FILE_OR_SKIP(chart, "raw/colorchart.dng");
    qftest::TempDir dir;
    // The fourth name in the call below belongs to the embedded picture, so this DNG must hold
    // one.
    writeDngWithLook(chart, dir / "look.dng", dir / "plain.dng");

    // One name more than the mode uses; the check further down shows that it is left alone.
    RunResult r = cameraLook({"look.dng", "neutral.jpg", "fitted.jpg", "camera.jpg", "ignored.jpg"}, dir.path());
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    // Anchored at both ends, so this is the only line printed. The two captures are the colour
    // difference before and after the fit.
    const auto m = QRegularExpression(R"(^fit in \d+\.\d\ds, colour difference (\d+\.\d{4}) -> (\d+\.\d{4})\n$)")
                       .match(r.out);
    ASSERT_TRUE(m.hasMatch()) << r.out.toStdString();
    // The fit must more than halve the difference: from 0.0800, for example, it has to fall below
    // 0.0400.
    EXPECT_LT(m.captured(2).toDouble(), 0.5 * m.captured(1).toDouble());
    for (const char* name : {"neutral.jpg", "fitted.jpg", "camera.jpg"}) {
        // Decoding the files shows that they are complete pictures, which a check for existence
        // would not.
        const auto decoded = qf::imaging::decodeImageFile(dir / name);
        EXPECT_EQ(decoded.format, qf::imaging::ImageFileFormat::jpeg) << name;
        EXPECT_GT(decoded.bitmap.width, 1000) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "ignored.jpg"));

    // Two outputs: no camera picture written.
    fs::remove(dir / "camera.jpg");
    // New output names, and the old camera.jpg removed beforehand, so files left from the first
    // run cannot affect the checks.
    r = cameraLook({"look.dng", "n2.jpg", "f2.jpg"}, dir.path());
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(fs::exists(dir / "n2.jpg") && fs::exists(dir / "f2.jpg"));
    EXPECT_FALSE(fs::exists(dir / "camera.jpg"));

    // An output that cannot be written ends with a failure line, before the fit.
    r = cameraLook({"look.dng", "no-such-folder/n.jpg", "f3.jpg"}, dir.path());
    EXPECT_EQ(r.code, 1);
    // Compares the whole output, so a fit line printed before the failure would be noticed.
    EXPECT_EQ(r.out, QString::fromUtf8("failed: Không ghi được “no-such-folder/n.jpg”: thư mục không tồn tại.\n"));
    // This path could have been written, so its absence shows that the run ended at the first
    // output.
    EXPECT_FALSE(fs::exists(dir / "f3.jpg"));
}

// Separates wrong usage, status 2, from a file that cannot be read, status 1.
TEST(CameraLookMode, MissingArgumentsFilesAndFoldersEndWithAMessage) {
    qftest::TempDir dir;
    RunResult r = cameraLook({"a.dng", "n.jpg"}, dir.path());
    // One output name is too few: both the neutral and the fitted rendering need one.
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.startsWith("usage: ")) << r.out.toStdString();

    r = cameraLook({"missing.dng", "n.jpg", "f.jpg"}, dir.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.startsWith("failed: ")) << r.out.toStdString();

    // A name's escapes and bells never reach the terminal.
    r = cameraLook({"\x1b]0;owned\x07missing.dng", "n.jpg", "f.jpg"}, dir.path());
    EXPECT_EQ(r.code, 1);
    // The printable part of the name must survive, so dropping the whole name would not pass
    // either.
    EXPECT_TRUE(r.out.startsWith("failed: ") && r.out.contains("owned")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QChar(0x1b)) || r.out.contains(QChar(0x07))) << r.out.toStdString();
}
