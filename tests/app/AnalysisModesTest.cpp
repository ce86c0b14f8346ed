// The --cull, --faces and --auto modes, run as the real executable on real
// and generated photos.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <filesystem>

#include "support/TestData.h"

namespace fs = std::filesystem;

namespace {

// A run that did not finish keeps the code -1, which no test here expects.
struct RunResult {
    int code = -1;
    QString out;
};

// Runs the executable in the given folder, with settings and data kept below it, and returns its
// status and standard output. Standard error is not collected.
RunResult run(const QStringList& args, const fs::path& cwd, bool report = false) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("XDG_CONFIG_HOME", QString::fromStdString((cwd / "config").string()));
    e.insert("XDG_DATA_HOME", QString::fromStdString((cwd / "data").string()));
    // A QF_REPORT set in the shell that runs the tests would add report lines, so it is removed
    // before the caller's choice is applied.
    e.remove("QF_REPORT");
    if (report) e.insert("QF_REPORT", "");
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(QString::fromStdString(cwd.string()));
    p.start(QF_EXECUTABLE, args);
    // False both when the program cannot start and when four minutes pass.
    if (!p.waitForFinished(240000)) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

// Mixes a real photo, a flat picture, a broken file and a hostile name in one run, because the
// order and number of the lines are part of what is checked.
TEST(CullMode, LinesPerPhotoAndTheSummary) {
    qftest::TempDir dir;
    RunResult r = run({"--cull"}, dir.path());
    // Without photos this mode succeeds with a count of zero, unlike --faces and --auto below,
    // which end with status 2 when arguments are missing.
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(QRegularExpression(R"(^0 photos in \d+\.\ds\n$)").match(r.out).hasMatch()) << r.out.toStdString();

    QF_SHARED_FILE_OR_SKIP(scene, "jpeg/DSCN0010.jpg");
    // An even grey gives figures known in advance: 128 of 255 is 0.50, nothing lies near black or
    // white, and there is no edge to call sharp.
    QImage grey(200, 100, QImage::Format_RGB888);
    grey.fill(QColor(128, 128, 128));
    grey.save(q(dir / "b_flat.png"));
    {
        // The file is closed at the end of this block, before the executable opens it.
        QFile broken(q(dir / "broken.jpg"));
        broken.open(QIODevice::WriteOnly);
        broken.write("nope");
    }
    // A name made to drive the terminal and break the one-line output.
    const std::string hostile = "e\x1b]0;owned\x07\nvil.png";
    // A file with these bytes in its name really exists, so the photo is read and the name takes
    // the normal printing path.
    grey.save(q(dir / hostile));
    r = run({"--cull", q(scene), "b_flat.png", "broken.jpg", QString::fromStdString(hostile)}, dir.path());
    EXPECT_EQ(r.code, 0);
    EXPECT_FALSE(r.out.contains(QChar(0x1b)));
    EXPECT_FALSE(r.out.contains(QChar(0x07)));
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // One failure, three photos and the summary. A line break let through from the hostile name
    // would make six.
    ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
    // A photo that cannot be read is named with the decoder's reason, never skipped silently.
    EXPECT_TRUE(lines[0].startsWith("broken.jpg: failed: ")) << lines[0].toStdString();
    // The broken file was given third but is reported first, ahead of the photos that could be
    // read.
    EXPECT_TRUE(lines[1].startsWith("DSCN0010.jpg g")) << lines[1].toStdString();
    // The score and the closing text are left open; the figures that follow from a flat picture
    // without faces are fixed.
    const QRegularExpression flat(
        R"(^b_flat\.png g\d+/1\*  ?score \d+ faces 0/0 closed 0 fsharp - sharp 0 q - p50 0\.50 hi 0\.000 lo 0\.000 \| .+$)");
    EXPECT_TRUE(flat.match(lines[2]).hasMatch()) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("e]0;ownedvil.png g")) << lines[3].toStdString();
    // Four files were given, and the one that failed is not counted.
    EXPECT_TRUE(lines[4].startsWith("3 photos in "));
}

TEST(FacesMode, RanksCopiesFirstAndReportsBadFaceNumbers) {
    QF_SHARED_FILE_OR_SKIP(portrait, "faces/astronaut.png");
    QF_SHARED_FILE_OR_SKIP(scene, "jpeg/DSCN0010.jpg");
    qftest::TempDir dir;
    EXPECT_EQ(run({"--faces", q(portrait)}, dir.path()).code, 2);
    // The portrait has one face, so number 5 does not exist. The faces found are still listed,
    // with status 1.
    RunResult r = run({"--faces", q(portrait), "5"}, dir.path());
    EXPECT_EQ(r.code, 1);
    // Positions and sizes are matched by shape only, so small changes in the detector's figures do
    // not break the test.
    EXPECT_TRUE(QRegularExpression(R"(^faces in ref: 1 \["0\.\d\d,0\.\d\d w0\.\d{3}"\]\n$)").match(r.out).hasMatch())
        << r.out.toStdString();
    // Even number 0 has nothing to point at here, and the list is printed empty.
    EXPECT_EQ(run({"--faces", q(scene), "0"}, dir.path()).out, "faces in ref: 0 []\n");

    // A face number that does not read is said so, not taken as face 0.
    r = run({"--faces", q(portrait), "x", q(scene)}, dir.path());
    // Text that is no number is an argument error with status 2, while a number out of range gave
    // status 1 above.
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, QString::fromUtf8("Số thứ tự khuôn mặt “x” không đọc được: cần một số nguyên, khuôn mặt đầu tiên "
                                       "là 0.\n"));

    // The scene is given first and must still come out last.
    r = run({"--faces", q(portrait), "0", q(scene), q(portrait)}, dir.path());
    EXPECT_EQ(r.code, 0);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // The candidate is the reference photo itself, so the distance is zero.
    EXPECT_EQ(lines[0], "astronaut.png 0.000 plain 0.000 faces 1");
    // No face to compare gives an infinite distance, which sorts behind every real match.
    EXPECT_EQ(lines[1], "DSCN0010.jpg inf plain inf faces 0");
}

// A name is printed as it is: its "%1" … "%4" are never places to fill, and
// the face count after it stays.
TEST(FacesMode, NamesWithPercentSignsPrintAsTheyAre) {
    QF_SHARED_FILE_OR_SKIP(portrait, "faces/astronaut.png");
    qftest::TempDir dir;
    // QString::arg fills the lowest-numbered marker it finds, so a name inserted first could
    // swallow a value meant for a later place. The markers here have different numbers and
    // positions to cover that.
    const char* names[] = {"a%1b.png", "%2%3.png", "c%4.png", "%%1.png"};
    QStringList args{"--faces", q(portrait), "0"};
    for (const char* name : names) {
        fs::create_symlink(portrait, dir / name);  // the shared photo, used in place
        args << name;
    }
    const RunResult r = run(args, dir.path());
    EXPECT_EQ(r.code, 0);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
    // All four links lead to the same picture and tie at zero, so each line is looked up and no
    // order is assumed.
    for (const char* name : names)
        EXPECT_TRUE(lines.contains(QString::fromUtf8(name) + " 0.000 plain 0.000 faces 1")) << name << "\n"
                                                                                         << r.out.toStdString();
}

// Covers missing arguments, unreadable inputs, a plain run and a run with the report switched on.
TEST(AutoMode, PrintsMeasuresChangesAndOptionallyTheReport) {
    QF_SHARED_FILE_OR_SKIP(portrait, "faces/astronaut.png");
    qftest::TempDir dir;
    EXPECT_EQ(run({"--auto", q(portrait)}, dir.path()).code, 2);
    // A photo that cannot be opened: the decoder's reason, not silence.
    for (const char* photo : {"missing.jpg", "folder.jpg"}) {
        // A folder with a photo's name exists but cannot be decoded, which is a different failure
        // from a missing file. Creating it again in the second pass does nothing.
        fs::create_directories(dir / "folder.jpg");
        const RunResult failed = run({"--auto", photo, "out.jpg"}, dir.path());
        EXPECT_EQ(failed.code, 1);
        EXPECT_TRUE(failed.out.startsWith("failed: ") && failed.out.size() > 10) << failed.out.toStdString();
    }

    RunResult r = run({"--auto", q(portrait), "out.jpg", "film"}, dir.path());
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    // The as-shot pair is zero for this PNG. The measured pair may be negative, so the pattern
    // allows a minus sign.
    EXPECT_TRUE(QRegularExpression(R"(^asShot 0K/0 measured-neutral -?\d+K/-?\d+ p50 \d\.\d\d p99 \d\.\d\d clip \d\.\d{3}$)")
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("astronaut.png ")) << lines[1].toStdString();
    const QImage out(q(dir / "out.jpg"));
    ASSERT_FALSE(out.isNull());
    EXPECT_EQ(std::max(out.width(), out.height()), 512);  // the portrait is smaller than 700 px

    // The last argument turns the report on, and the style argument is left out this time.
    r = run({"--auto", q(portrait), "out2.jpg"}, dir.path(), true);
    ASSERT_EQ(r.code, 0);
    lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 5);
    // With the report on, the score line comes first in place of the as-shot line. It finds one
    // face, as --faces does in the same portrait.
    EXPECT_TRUE(QRegularExpression(R"(^score \d+ — .+  sharp=\d+\.\d{3} faces=1$)").match(lines[0]).hasMatch())
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("  ["));
    EXPECT_TRUE(r.out.contains("  colours: "));
}
