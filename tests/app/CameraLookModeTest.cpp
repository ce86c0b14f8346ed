// The --camera-look mode, run as the real executable.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>

#include "support/TestData.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int code = -1;
    QString out;
};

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

}  // namespace

TEST(CameraLookMode, TheChartDngHoldsNoCameraPictureToLearnFrom) {
    QF_SHARED_FILE_OR_SKIP(chart, "raw/colorchart.dng");
    qftest::TempDir dir;
    const RunResult r = cameraLook({str(chart), "neutral.jpg", "fitted.jpg", "camera.jpg"}, dir.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "no embedded JPEG\n");
    for (const char* name : {"neutral.jpg", "fitted.jpg", "camera.jpg"}) EXPECT_FALSE(fs::exists(dir / name));
}

TEST(CameraLookMode, MissingArgumentsFilesAndFoldersEndWithAMessage) {
    qftest::TempDir dir;
    RunResult r = cameraLook({"a.dng", "n.jpg"}, dir.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.startsWith("usage: ")) << r.out.toStdString();

    r = cameraLook({"missing.dng", "n.jpg", "f.jpg"}, dir.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.startsWith("failed: ")) << r.out.toStdString();
}
