// The --horizon mode, run as the real executable on generated pictures.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/HorizonMode.h"
#include "engine/SyntheticPrints.h"
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/ImageEncoder.h"
#include "support/TestData.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    // Stays -1 when the program does not finish in time, so a hang fails the checks for 0, 1 or 2.
    int code = -1;
    QString out;
};

// Runs the program with --horizon ahead of args and cwd as its working folder, so the tests pass
// bare file names. Only standard output is kept, which means the usage and failure messages are
// expected there too. An empty locale leaves the inherited one.
RunResult horizon(const QStringList& args, const fs::path& cwd, const QString& locale = {}) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("XDG_CONFIG_HOME", QString::fromStdString((cwd / "config").string()));
    if (!locale.isEmpty()) e.insert("LC_ALL", locale);
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(QString::fromStdString(cwd.string()));
    p.start(QF_EXECUTABLE, QStringList{"--horizon"} + args);
    if (!p.waitForFinished(60000)) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

// Returns void because ASSERT_TRUE can only leave a void function.
void writePng(const synth::Image& image, const fs::path& path) {
    static const qf::imaging::Context ctx;
    auto bm = ctx.render(image, image.extent(), qf::imaging::PixelFormat::RGBA8);
    ASSERT_TRUE(bm);
    qf::imaging::EncodeOptions o;
    o.format = qf::imaging::EncodeFormat::png;
    o.iccProfile = qf::imaging::srgbIccProfile();
    qf::imaging::writeImageFile(path, *bm, o);
}

}  // namespace

TEST(HorizonMode, SuggestsTheRotationThatUndoesAKnownTilt) {
    qftest::TempDir dir;
    writePng(synth::tiltedHorizon(1200, 800, 0), dir / "level.png");
    // Matches the whole output: one line, then a newline. \S+ takes the numbers as printed, so
    // their form is judged by the later checks.
    const QRegularExpression line(R"(^tilted (\S+) -> suggested Optional\((\S+)\)\n$)");
    for (const char* tilt : {"-5", "-3.3", "-1", "0.45", "2", "4.2", "5"}) {
        const RunResult r = horizon({"level.png", tilt}, dir.path());
        ASSERT_EQ(r.code, 0) << tilt;
        const auto m = line.match(r.out);
        ASSERT_TRUE(m.hasMatch()) << r.out.toStdString();
        EXPECT_EQ(m.captured(1).toDouble(), std::atof(tilt));
        // The detector may be off by a tenth of a degree: for 4.2 anything from -4.3 to -4.1
        // passes. The 1e-9 absorbs the rounding of decimal fractions, which could otherwise fail a
        // result exactly 0.1 away.
        EXPECT_NEAR(m.captured(2).toDouble(), -std::atof(tilt), 0.1 + 1e-9) << tilt;
    }
    // Whole numbers keep a decimal point, in every locale.
    const RunResult r = horizon({"level.png", "3"}, dir.path(), "de_DE.UTF-8");
    EXPECT_EQ(r.out, "tilted 3.0 -> suggested Optional(-3.0)\n");
}

// Finding no line is a normal answer with exit code 0, and so is a rotation that cannot be read,
// which counts as no tilt.
TEST(HorizonMode, SaysNilWithoutADominantLineAndReadsBadNumbersAsZero) {
    qftest::TempDir dir;
    writePng(synth::blobs(800, 600, 5), dir / "blobs.png");
    writePng(synth::tiltedHorizon(800, 600, 0), dir / "level.png");

    RunResult r = horizon({"blobs.png", "2"}, dir.path());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "tilted 2.0 -> suggested nil\n");

    r = horizon({"level.png", "abc"}, dir.path());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "tilted 0.0 -> suggested Optional(0.0)\n");
}

// Exit code 2 means wrong usage, 1 a picture that could not be read.
TEST(HorizonMode, MissingArgumentsAndUnreadableImagesEndWithAMessage) {
    qftest::TempDir dir;
    RunResult r = horizon({"only-one.png"}, dir.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.startsWith("usage: ")) << r.out.toStdString();

    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // program reads it.
    std::ofstream(dir / "broken.png") << "not a picture";
    for (const char* name : {"broken.png", "missing.png"}) {
        r = horizon({name, "1"}, dir.path());
        EXPECT_EQ(r.code, 1) << name;
        EXPECT_TRUE(r.out.startsWith("failed: ")) << r.out.toStdString();
    }
}

TEST(HorizonMode, RotationTextAndNumberForms) {
    using qf::headless::rotationArgument;
    // The whole text has to be a finite number: a decimal comma, a leading space, a double sign or
    // an overflow such as 1e999 gives 0.
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"3", 3},      {"+2.5", 2.5}, {"-0.5", -0.5}, {"1e1", 10},  {"abc", 0},  {"", 0},
                 {"3,5", 0},    {" 3", 0},     {"+-3", 0},     {"nan", 0},   {"inf", 0},  {"1e999", 0}};
    for (const auto& c : cases) EXPECT_EQ(rotationArgument(QString::fromLatin1(c.text)), c.value) << c.text;

    using qf::headless::decimalText;
    EXPECT_EQ(decimalText(3), "3.0");
    // The sign of negative zero is kept.
    EXPECT_EQ(decimalText(-0.0), "-0.0");
    EXPECT_EQ(decimalText(0.1), "0.1");
    EXPECT_EQ(decimalText(-1.3), "-1.3");
    EXPECT_EQ(decimalText(123456), "123456.0");
    // Text with an exponent gets no ".0" added.
    EXPECT_EQ(decimalText(1e20), "1e+20");
    EXPECT_EQ(qf::headless::horizonLine(-2, std::nullopt), "tilted -2.0 -> suggested nil");
}
