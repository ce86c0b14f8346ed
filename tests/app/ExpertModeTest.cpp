// The --expert mode, run as the real executable.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TestData.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int code = -1;
    QString out;
    QString err;
};

RunResult run(const QStringList& args, const fs::path& cwd) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("XDG_CONFIG_HOME", QString::fromStdString((cwd / "config").string()));
    e.insert("XDG_DATA_HOME", QString::fromStdString((cwd / "data").string()));
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(QString::fromStdString(cwd.string()));
    p.start(QF_EXECUTABLE, args);
    if (!p.waitForFinished(240000)) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

QByteArray digest(const fs::path& p) {
    QFile f(q(p));
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs it with arguments given as the system's bytes (QProcess would encode
// them as text); the exit code.
int runRaw(std::vector<std::string> args, const fs::path& cwd) {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (cwd / "config").string(),
                                    "XDG_DATA_HOME=" + (cwd / "data").string()};
    for (std::string& e : qftest::inheritedEnvironment()) env.push_back(std::move(e));
    args.insert(args.begin(), QF_EXECUTABLE);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// An output is named after its photo's bytes, a name that is not UTF-8
// included (not with U+FFFD in place of the bytes it could not read as text).
TEST(ExpertMode, OutputNamesKeepThePhotosBytes) {
    qftest::TempDir dir;
    QImage grey(96, 64, QImage::Format_RGB888);
    grey.fill(QColor(120, 110, 100));
    ASSERT_TRUE(grey.save(q(dir / "p.png")));
    const std::string latin = "caf\xe9";
    fs::rename(dir / "p.png", dir / (latin + ".png"));
    fs::create_directory(dir / "out");
    ASSERT_EQ(runRaw({"--expert", "out", latin + ".png"}, dir.path()), 0);
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(dir / "out")) written.push_back(entry.path().filename());
    EXPECT_EQ(written, std::vector<std::string>{latin + ".jpg"});
}

TEST(ExpertMode, NothingToDoAndNoFolder) {
    qftest::TempDir dir;
    RunResult r = run({"--expert", q(dir.path())}, dir.path());
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.isEmpty());
    r = run({"--expert"}, dir.path());
    EXPECT_EQ(r.code, 2);

    // A missing output folder is said in words, not as "no free file name";
    // a photo that does not open is named with the decoder's reason.
    QImage grey(64, 48, QImage::Format_RGB888);
    grey.fill(QColor(120, 120, 120));
    grey.save(q(dir / "a.png"));
    r = run({"--expert", q(dir / "nowhere"), q(dir / "a.png"), q(dir / "missing.jpg")}, dir.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts).size(), 1);
    const QStringList said = r.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(said.size(), 2) << r.err.toStdString();
    EXPECT_EQ(said.filter(QRegularExpression("^missing\\.jpg: failed: .{5,}")).size(), 1) << r.err.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8("a.png: không có thư mục xuất “") + q(dir / "nowhere") +
                              QString::fromUtf8("”")))
        << r.err.toStdString();
}

TEST(ExpertMode, ARawAndJpegPairWritesTwoFilesAndNeverTouchesAnInput) {
    QF_SHARED_FILE_OR_SKIP(raw, "raw/colorchart.dng");
    qftest::TempDir dir;
    QImage jpeg(300, 200, QImage::Format_RGB888);
    jpeg.fill(QColor(150, 140, 120));
    ASSERT_TRUE(jpeg.save(q(dir / "colorchart.jpg"), "JPG"));
    const QByteArray before = digest(dir / "colorchart.jpg");
    // The output folder is the folder of the JPEG input.
    RunResult r = run({"--expert", q(dir.path()), q(raw), q(dir / "colorchart.jpg"), q(dir / "missing.jpg")}, dir.path());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("missing.jpg: failed: ")) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    for (const QString& line : lines) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("colorchart.")));
        EXPECT_TRUE(line.contains(QStringLiteral(" [lean "))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("]: Cảnh "))) << line.toStdString();
    }
    EXPECT_EQ(digest(dir / "colorchart.jpg"), before);
    for (const char* name : {"colorchart-2.jpg", "colorchart-3.jpg"}) {
        const QImage out(q(dir / name));
        ASSERT_FALSE(out.isNull()) << name;
        EXPECT_LE(std::max(out.width(), out.height()), 700);
    }

    // An output folder that does not exist: the lines, no files, status 1 with a reason.
    r = run({"--expert", q(dir / "nowhere"), q(dir / "colorchart.jpg")}, dir.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts).size(), 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("colorchart.jpg: ")));
}
