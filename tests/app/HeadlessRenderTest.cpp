// The --render mode, run as the real executable on generated and real photos.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "imaging/codec/ImageDecoder.h"
#include "imaging/metadata/MetadataReader.h"
#include "support/TestData.h"

namespace fs = std::filesystem;
namespace props = qf::imaging::props;
using qf::imaging::ImageFileFormat;

namespace {

// The default code of -1 stands for a run that gave no exit code at all, so it can't be mistaken
// for the 0, 1 or 2 that the tests expect.
struct RunResult {
    int code = -1;
    QString out, err;
};

// Runs the executable in --render mode with `cwd` as its working folder, so relative names in
// `args` resolve there. The child gets the system environment with the test's own values over it,
// and the `env` entries go in last, so they win over both. Configuration and runtime folders sit
// below `cwd`, which keeps the user's own settings out of the run.
RunResult render(const QStringList& args, const fs::path& cwd, const QStringList& env = {}) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("XDG_CONFIG_HOME", QString::fromStdString((cwd / "config").string()));
    // Qt warns on standard error without a private runtime folder.
    fs::create_directories(cwd / "runtime");
    // create_directories leaves the mode to the umask, so it is set to exactly owner-only here. A
    // stray warning would break the tests that compare the start, or the whole, of standard error.
    fs::permissions(cwd / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    e.insert("XDG_RUNTIME_DIR", QString::fromStdString((cwd / "runtime").string()));
    // Splits at the first '=' only: "LC_ALL=vi_VN.UTF-8" gives the key LC_ALL and the value
    // vi_VN.UTF-8, and a value with further '=' signs stays whole.
    for (const QString& kv : env) e.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(QString::fromStdString(cwd.string()));
    p.start(QF_EXECUTABLE, QStringList{"--render"} + args);
    // A run that fails to start or lasts over two minutes returns the default result, code -1 with
    // empty texts. Leaving the function destroys the QProcess, which kills a child that is still
    // running.
    if (!p.waitForFinished(120000)) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// child can be started to read it. An existing file is truncated.
void writeText(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

// A mid-grey PNG: sRGB 118 is about 0.18 in linear light.
void writeGrey(const fs::path& p, int w = 96, int h = 64) {
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(QColor(118, 118, 118));
    // A fatal assertion returns only from this helper, not from the test that called it, and it
    // needs the enclosing function to return void.
    ASSERT_TRUE(img.save(QString::fromStdString(p.string())));
}

// Judges a file by its leading bytes, not its name, which is what lets the tests check that
// extension and content agree. When the file has fewer than 16 bytes, the rest of the buffer stays
// zero.
ImageFileFormat formatOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::uint8_t> head(16);
    in.read(reinterpret_cast<char*>(head.data()), 16);
    return qf::imaging::sniffImageFormat(head);
}

// Averages the red channel in linear light, where doubling the exposure doubles the number; sRGB
// values would not scale that way. Pixels are four floats wide, so red of pixel x is at index 4 *
// x. The width is cast to double before the multiplication, so the pixel count can't overflow an
// int.
double meanLinearRed(const fs::path& p) {
    qf::imaging::DecodeOptions o;
    o.target = qf::imaging::DecodeTarget::linearFloat;
    auto d = qf::imaging::decodeImageFile(p, o);
    double sum = 0;
    for (int y = 0; y < d.bitmap.height; ++y)
        for (int x = 0; x < d.bitmap.width; ++x) sum += d.bitmap.row<float>(y)[4 * x];
    return sum / (double(d.bitmap.width) * d.bitmap.height);
}

// Matches a line such as "ok out.jpg 96x64 raw=no in 0.41s". The groups are 1 the output name, 2
// the width, 3 the height and 4 the raw flag. The name must have no spaces, and the seconds need a
// point and exactly two decimals, so a decimal comma fails the match.
const QRegularExpression resultLine(R"(^ok (\S+) (\d+)x(\d+) raw=(yes|no) in \d+\.\d\ds\n$)");

const char* typicalRecipe = R"({"exposure":0.3,"contrast":15,"highlights":-40,"shadows":30,"clarity":20,
  "vibrance":15,"sharpening":40,"vignette":-15,
  "curves":{"master":[{"x":0,"y":0},{"x":0.25,"y":0.22},{"x":0.75,"y":0.8},{"x":1,"y":1}],
            "red":[{"x":0,"y":0},{"x":1,"y":1}],"green":[{"x":0,"y":0},{"x":1,"y":1}],
            "blue":[{"x":0,"y":0},{"x":1,"y":1}]}})";

}  // namespace

// Fixes the contract for scripts: 2 for wrong arguments or an unusable recipe, 1 for a render that
// fails, 0 for success.
TEST(HeadlessRender, UsageAndErrorsGoToStandardErrorWithTheirExitCodes) {
    qftest::TempDir dir;
    writeGrey(dir / "grey.png");
    writeText(dir / "array.json", "[1, 2]");
    writeText(dir / "text.json", "exposure up");
    writeText(dir / "empty.json", "{}");
    // The rows also pin an order: a missing photo together with a malformed recipe gives 2, not 1,
    // so the recipe is judged before the photo's absence is reported. The last row shows that
    // arguments after the recipe are ignored.
    struct Case {
        QStringList args;
        int code;
        const char* errStart;  // nullptr: success
    } cases[] = {
        {{}, 2, "usage: quillframe --render <input> <output> [adjustments.json]\n"},
        {{"grey.png"}, 2, "usage: quillframe --render <input> <output> [adjustments.json]\n"},
        {{"missing.jpg", "out.jpg"}, 1, "failed: "},
        {{"grey.png", "no-folder/out.jpg"}, 1, "failed: "},
        {{"grey.png", "out.jpg", "array.json"}, 2, "bad adjustments: "},
        {{"missing.jpg", "out.jpg", "text.json"}, 2, "bad adjustments: "},
        {{"grey.png", "out.jpg", "missing.json"}, 2, "bad adjustments: "},
        {{"grey.png", "out.jpg", "/dev"}, 2, "bad adjustments: "},
        {{"grey.png", "out.jpg", "empty.json", "ignored", "too"}, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        RunResult r = render(c.args, dir.path());
        EXPECT_EQ(r.code, c.code);
        // A failure must leave standard output empty, so that a caller reading results there never
        // takes an error for one.
        if (c.errStart) {
            EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.errStart))) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty());
        } else {
            EXPECT_TRUE(resultLine.match(r.out).hasMatch()) << r.out.toStdString();
        }
    }
    // A failed render must not create the folder that its output path lacks.
    EXPECT_FALSE(fs::exists(dir / "no-folder"));
}

// Extensions are matched whatever their case. One that can't be written, such as .heic, or none at
// all falls back to JPEG under the name as given, so "d.heic" holds JPEG data.
TEST(HeadlessRender, OutputExtensionChoosesTheFormat) {
    qftest::TempDir dir;
    writeGrey(dir / "grey.png");
    struct Case {
        const char* name;
        ImageFileFormat format;
    } cases[] = {{"a.TIF", ImageFileFormat::tiff}, {"b.Tiff", ImageFileFormat::tiff}, {"c.PNG", ImageFileFormat::png},
                 {"d.heic", ImageFileFormat::jpeg}, {"e.jpeg", ImageFileFormat::jpeg}, {"f", ImageFileFormat::jpeg}};
    for (const auto& c : cases) {
        RunResult r = render({"grey.png", c.name}, dir.path());
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(formatOf(dir / c.name), c.format) << c.name;
    }
    // The source PNG has 8 bits per sample, so 16 here shows that the TIFF gets its depth from the
    // writer and not from the input.
    EXPECT_EQ(qf::imaging::decodeImageFile(dir / "a.TIF").bitsPerSample, 16);
}

TEST(HeadlessRender, ExposurePlusOneDoublesMidGreyAndACropStillPrintsTheFullSize) {
    qftest::TempDir dir;
    writeGrey(dir / "grey.png", 96, 64);
    // Only the exposure and the crop are usable here. The unknown key and the contrast given as
    // text must be passed over without refusing the recipe or changing the tone, which the ratio
    // below would reveal.
    writeText(dir / "plus1.json", R"({"exposure": 1, "crop": {"x": 0, "y": 0, "w": 0.5, "h": 0.5}, "bogus": "x",
                                      "contrast": "high"})");
    // The reference is rendered without a recipe, so whatever the pipeline does to every photo is
    // in both files and cancels out in the ratio.
    ASSERT_EQ(render({"grey.png", "0.tif"}, dir.path()).code, 0);
    // The result line has a decimal point whatever the locale says.
    RunResult r = render({"grey.png", "1.tif", "plus1.json"}, dir.path(), {"LC_ALL=vi_VN.UTF-8", "LANG=vi_VN.UTF-8"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    auto m = resultLine.match(r.out);
    ASSERT_TRUE(m.hasMatch()) << r.out.toStdString();
    EXPECT_EQ(m.captured(1), "1.tif");
    EXPECT_EQ(m.captured(2), "96");
    EXPECT_EQ(m.captured(3), "64");
    EXPECT_EQ(m.captured(4), "no");
    // The crop keeps half of 96 columns, so the file is 48 wide, although the result line still
    // says 96x64.
    EXPECT_EQ(qf::imaging::decodeImageFile(dir / "1.tif").bitmap.width, 48);
    // The picture is one flat grey, so the crop doesn't affect the mean. One stop up takes about
    // 0.18 to about 0.36, a ratio of 2; the tolerance accepts 1.97 to 2.03.
    double ratio = meanLinearRed(dir / "1.tif") / meanLinearRed(dir / "0.tif");
    EXPECT_NEAR(ratio, 2.0, 0.03);
}

TEST(HeadlessRender, RealCameraFilesRenderWithTheirCameraDataAndAnSRGBProfile) {
    QF_SHARED_FILE_OR_SKIP(dng, "raw/colorchart.dng");
    QF_SHARED_FILE_OR_SKIP(kdc, "raw/RAW_KODAK_DC50_é.KDC");
    QF_SHARED_FILE_OR_SKIP(heic, "heic/IMG_5195.HEIC");
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    qftest::TempDir dir;
    writeText(dir / "typical.json", typicalRecipe);
    for (const fs::path& photo : {dng, kdc, heic, jpeg}) {
        const auto in = qf::imaging::readImageProperties(photo);
        for (const char* recipe : {"", "typical.json"}) {
            SCOPED_TRACE(photo.filename().string() + " " + recipe);
            QStringList args{QString::fromStdString(photo.string()), "out.jpg"};
            // Only a non-empty name is passed on as the third argument; otherwise the photo is
            // rendered with no adjustments.
            if (*recipe) args << recipe;
            RunResult r = render(args, dir.path());
            // This has to be fatal: out.jpg is reused by every turn of the loop, and after a
            // failed run the checks below could read the picture left by the turn before.
            ASSERT_EQ(r.code, 0) << r.err.toStdString();
            auto m = resultLine.match(r.out);
            ASSERT_TRUE(m.hasMatch()) << r.out.toStdString();
            // The comparison is case-sensitive and follows the spelling of the shared files, .dng
            // in lower case and .KDC in upper case. Another raw sample needs its own extension
            // added here.
            EXPECT_EQ(m.captured(4), photo.extension() == ".dng" || photo.extension() == ".KDC" ? "yes" : "no");

            auto d = qf::imaging::decodeImageFile(dir / "out.jpg");
            // Neither recipe crops, so here the printed size and the size of the file must agree.
            EXPECT_EQ(d.bitmap.width, m.captured(2).toInt());
            EXPECT_EQ(d.bitmap.height, m.captured(3).toInt());
            EXPECT_FALSE(d.iccProfile.empty());
            // Orientation 1 means the pixels are stored upright. Any rotation from the camera has
            // to be in the pixels already, or a viewer would turn the picture a second time.
            EXPECT_EQ(d.orientation, 1);
            const auto out = qf::imaging::readImageProperties(dir / "out.jpg");
            // A key that the dictionary lacks reads as an empty string, so a photo without the tag
            // matches only an output where it is absent or empty as well.
            auto text = [](const qf::imaging::ImageProperties& p, const char* dict, const char* key) {
                return p.value(dict).toMap().value(key).toString();
            };
            EXPECT_EQ(text(out, props::tiffDictionary, props::tiff::model),
                      text(in, props::tiffDictionary, props::tiff::model));
            EXPECT_EQ(text(out, props::exifDictionary, props::exif::dateTimeOriginal),
                      text(in, props::exifDictionary, props::exif::dateTimeOriginal));
        }
    }
}

TEST(HeadlessRender, AHugeMarkSizeRendersLikeTheLargestTheSliderOffers) {
    qftest::TempDir dir;
    writeGrey(dir / "grey.png", 96, 64);
    writeText(dir / "marks.json", R"({"restore":{"scratches":50,"markSize":1e12}})");
    writeText(dir / "largest.json", R"({"restore":{"scratches":50,"markSize":100}})");
    RunResult r = render({"grey.png", "huge.png", "marks.json"}, dir.path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_EQ(render({"grey.png", "largest.png", "largest.json"}, dir.path()).code, 0);
    // PNG is lossless, so the two pictures can be compared pixel for pixel: a size of 1e12 has to
    // act exactly like 100.
    EXPECT_EQ(QImage(QString::fromStdString((dir / "huge.png").string())),
              QImage(QString::fromStdString((dir / "largest.png").string())));
}

namespace {

// Starts the executable with arguments given as raw bytes (QProcess would
// re-encode them), from `cwd`, its standard error into cwd/stderr.txt.
pid_t startRaw(const std::vector<std::string>& args, const fs::path& cwd) {
    std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (cwd / "config").string(),
                                 "XDG_RUNTIME_DIR=" + (cwd / "runtime").string(), "HOME=" + cwd.string()};
    // The inherited variables go after the test's own, because glibc's getenv returns the first
    // match when a name occurs twice.
    for (std::string& e : qftest::inheritedEnvironment()) env.push_back(std::move(e));
    fs::create_directories(cwd / "runtime");
    fs::permissions(cwd / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    std::vector<std::string> all{QF_EXECUTABLE, "--render"};
    all.insert(all.end(), args.begin(), args.end());
    // These arrays point into the strings of `all` and `env`, so neither vector may change from
    // here until execve. They are built before the fork so that the child need not allocate, which
    // could hang on a lock another thread held at that moment. Both end in the null pointer that
    // execve requires.
    std::vector<char*> argv, envp;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const fs::path errFile = cwd / "stderr.txt";
    const pid_t child = fork();
    // Ignored signals stay ignored across execve. Without the resets below, a runner that ignores
    // SIGHUP, as under nohup, would pass that on to the render.
    if (child == 0) {
        // As from a terminal, whatever the test runner ignores.
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, SIG_DFL);
        const rlimit noCore{0, 0};  // SIGQUIT's core dump is not wanted here
        setrlimit(RLIMIT_CORE, &noCore);
        // The child leaves with _exit, so it doesn't run the test program's exit handlers or flush
        // its copied buffers a second time. 127 is the shell's code for a command that couldn't be
        // run and differs from every code the tests expect.
        if (chdir(cwd.c_str()) != 0) _exit(127);
        int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) dup2(fd, 2);
        // execve does not search PATH and comes after the chdir, so a relative path to the
        // executable would be looked up in `cwd`.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return child;
}

// Runs it so; the exit code, or -1 when it does not end within the time allowed.
int renderRaw(const std::vector<std::string>& args, const fs::path& cwd, std::string* err = nullptr,
              int timeoutMs = 120000) {
    const pid_t child = startRaw(args, cwd);
    const fs::path errFile = cwd / "stderr.txt";
    int status = 0;
    QElapsedTimer timer;
    timer.start();
    // With WNOHANG, waitpid returns 0 while the child is running. The loop polls every 20 ms, and
    // qWait keeps Qt's events moving meanwhile.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (timer.elapsed() > timeoutMs) {
            kill(child, SIGKILL);
            // The killed child still has to be waited for, or it would remain as a zombie. `err`
            // is left untouched on this path.
            waitpid(child, &status, 0);
            return -1;
        }
        QTest::qWait(20);
    }
    if (err) {
        std::ifstream in(errFile);
        // assign replaces the old text, so one string can serve several runs in a row.
        err->assign(std::istreambuf_iterator<char>(in), {});
    }
    // An end by a signal also gives -1, so a crash can't pass for an ordinary exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An uncompressed 8 × `declared` grey TIFF with one strip of `held` rows
// (and no entries for the strips its height would need beyond).
std::string tiffWithFalseHeight(std::uint32_t declared, std::uint32_t held) {
    // The length is given because the mark contains a zero byte, at which a plain C string would
    // end. "II" announces little-endian numbers, hence the low byte first in the two helpers
    // below.
    std::string t("II*\0", 4);
    auto u16 = [&](std::uint16_t v) { t.push_back(char(v & 0xff)), t.push_back(char(v >> 8)); };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) t.push_back(char((v >> (8 * i)) & 0xff));
    };
    u32(8);
    const std::uint16_t entries = 8;
    // The pixels follow the directory: 8 bytes of header, 2 for the entry count, 8 entries of 12
    // bytes and 4 for the next directory's offset make 110. `entries` must equal the number of tag
    // calls below, or this offset and the directory are both wrong.
    const std::uint32_t pixels = 8 + 2 + entries * 12 + 4;
    u16(entries);
    // Writes one 12-byte entry holding a single value. Type 3 is a 16-bit number, which takes the
    // first two value bytes and is padded with two zeros; type 4 fills all four. TIFF wants the
    // entries in ascending order of id, so a new one has to go in its place.
    auto tag = [&](std::uint16_t id, std::uint16_t type, std::uint32_t value) {
        u16(id), u16(type), u32(1);
        if (type == 3) u16(std::uint16_t(value)), u16(0);
        else u32(value);
    };
    tag(256, 3, 8);           // width
    tag(257, 4, declared);    // height
    tag(258, 3, 8);           // bits per sample
    tag(259, 3, 1);           // no compression
    tag(262, 3, 1);           // black is zero
    tag(273, 4, pixels);      // strip offset
    tag(278, 4, held);        // rows per strip: the rest would be in strips never written
    tag(279, 4, 8 * held);    // strip bytes
    // A zero offset ends the chain of directories.
    u32(0);
    for (std::uint32_t i = 0; i < 8 * held; ++i) t.push_back(char(i * 7));
    return t;
}

}  // namespace

TEST(HeadlessRender, APipeOrAFolderAsThePhotoFailsAtOnceWithItsOwnReason) {
    qftest::TempDir dir;
    ASSERT_EQ(mkfifo((dir / "photo.jpg").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.jpg");
    // The two links point at each other, so following either never arrives at a file. The first
    // can be made before its target exists, since a link stores only a path.
    fs::create_symlink("loop-b.jpg", dir / "loop-a.jpg");
    fs::create_symlink("loop-a.jpg", dir / "loop-b.jpg");
    struct Case {
        const char* input;
        const char* reason;
    } cases[] = {{"photo.jpg", "not a regular file"}, {"folder.jpg", "a folder"}, {"loop-a.jpg", "loop"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::string err;
        // Before, the pipe blocked the render for ever.
        EXPECT_EQ(renderRaw({c.input, "out.jpg"}, dir.path(), &err, 30000), 1);
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir / "out.jpg"));
    }
}

// The four outputs reach the input by its own name, a roundabout path, a symbolic link and a hard
// link. The hard link has a path of its own, so comparing resolved paths would not show that it is
// the same file.
TEST(HeadlessRender, TheOutputMayNotBeTheInputThroughAnyPathAndAReplacedOutputKeepsItsPermissions) {
    qftest::TempDir dir;
    writeGrey(dir / "grey.png");
    fs::create_directory(dir / "sub");
    // A relative link is resolved from the folder that holds it, so this one leads from sub back
    // up to grey.png.
    fs::create_symlink("../grey.png", dir / "sub" / "link.png");
    fs::create_hard_link(dir / "grey.png", dir / "hard.png");
    const std::string original = fileText(dir / "grey.png");
    for (const char* output : {"grey.png", "./sub/../grey.png", "sub/link.png", "hard.png"}) {
        SCOPED_TRACE(output);
        RunResult r = render({"grey.png", output}, dir.path());
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.startsWith("bad output: ")) << r.err.toStdString();
        EXPECT_EQ(fileText(dir / "grey.png"), original);
    }
    EXPECT_TRUE(fs::is_symlink(dir / "sub" / "link.png"));

    // The file starts as text readable by its owner only. Afterwards its content must be JPEG,
    // which shows it was replaced, and its mode still 0600 and not what the umask would give a new
    // file.
    writeText(dir / "private.jpg", "old");
    fs::permissions(dir / "private.jpg", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    ASSERT_EQ(render({"grey.png", "private.jpg"}, dir.path()).code, 0);
    EXPECT_EQ(formatOf(dir / "private.jpg"), ImageFileFormat::jpeg);
    EXPECT_EQ(fs::status(dir / "private.jpg").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(HeadlessRender, FileNamesKeepTheirBytesAndLongNamesAreWritten) {
    qftest::TempDir dir;
    writeGrey(dir / "grey.png");
    // Latin-1 "é": not valid UTF-8.
    const std::string input = "caf\xe9.png", output = "r\xe9sultat.jpg";
    fs::copy_file(dir / "grey.png", dir / input);
    std::string err;
    // The names go through renderRaw because the byte 0xE9 alone is not valid UTF-8 and would not
    // survive a QString.
    ASSERT_EQ(renderRaw({input, output}, dir.path(), &err), 0) << err;
    EXPECT_EQ(formatOf(dir / output), ImageFileFormat::jpeg);
    EXPECT_FALSE(fs::exists(dir / "r\xef\xbf\xbdsultat.jpg")) << "not under a replacement character";

    // 240 bytes: room for the name, none for a temporary named after it.
    const std::string longName = std::string(236, 'n') + ".jpg";
    ASSERT_EQ(renderRaw({"grey.png", longName}, dir.path(), &err), 0) << err;
    EXPECT_EQ(formatOf(dir / longName), ImageFileFormat::jpeg);
    // Temporaries have names that start with a dot, so no entry in the folder may start with one.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary was left behind";
}

TEST(HeadlessRender, DamagedFilesAreReportedNotRenderedAsSomethingElse) {
    qftest::TempDir dir;
    // The file claims 65535 rows of 8 bytes, 524280 in all, but holds 23 rows, 184 bytes. Filling
    // in the absent rows would give a picture that was never in the file, so the render must fail.
    writeText(dir / "tall.tif", tiffWithFalseHeight(65535, 23));
    RunResult r = render({"tall.tif", "out.jpg"}, dir.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith("failed: ")) << r.err.toStdString();
    EXPECT_FALSE(fs::exists(dir / "out.jpg"));
    // The same file with its true height renders.
    writeText(dir / "true.tif", tiffWithFalseHeight(23, 23));
    // Same builder, same pixels: this shows that the false height alone caused the failure above.
    EXPECT_EQ(render({"true.tif", "out.jpg"}, dir.path()).code, 0);
}

TEST(HeadlessRender, ATruncatedRawFileIsReportedNotRenderedAsItsThumbnail) {
    QF_SHARED_FILE_OR_SKIP(kdc, "raw/RAW_KODAK_DC50_é.KDC");
    qftest::TempDir dir;
    const std::string whole = fileText(kdc);
    // Keeps the opening bytes and drops the second half. The string carries its length, so zero
    // bytes in the raw data are written like any others.
    writeText(dir / "cut.KDC", whole.substr(0, whole.size() / 2));
    RunResult r = render({"cut.KDC", "out.jpg"}, dir.path());
    EXPECT_EQ(r.code, 1) << r.out.toStdString();
    EXPECT_TRUE(r.err.startsWith("failed: ")) << r.err.toStdString();
    EXPECT_FALSE(fs::exists(dir / "out.jpg"));
}

TEST(HeadlessRender, HostileRecipesAreRefusedQuicklyAndWhole) {
    qftest::TempDir dir;
    writeGrey(dir / "grey.png");
    // 2000 heal spots: past what any real edit has.
    std::string spots = R"({"heals":[)";
    for (int i = 0; i < 2000; ++i)
        spots += std::string(i ? "," : "") + R"({"points":[{"x":0.5,"y":0.5}],"radius":0.01,"erase":false})";
    spots += "]}";
    writeText(dir / "spots.json", spots);
    // Ten megabytes of empty objects: no recipe is that large.
    std::string objects = "[";
    while (objects.size() < (10u << 20)) objects += "{},";
    // The closing empty object uses up the last comma, which keeps the text valid JSON, so a
    // syntax error can't be the reason for the refusal.
    objects += "{}]";
    writeText(dir / "objects.json", objects);
    // One heal spot as large as a thousand photos: 70 bytes that would blur for ever.
    writeText(dir / "huge-spot.json", R"({"heals":[{"points":[{"x":0.5,"y":0.5}],"radius":1000,"erase":false}]})");
    for (const char* recipe : {"spots.json", "objects.json", "huge-spot.json"}) {
        SCOPED_TRACE(recipe);
        const auto before = std::chrono::steady_clock::now();
        RunResult r = render({"grey.png", "out.jpg", recipe}, dir.path());
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.startsWith("bad adjustments: ")) << r.err.toStdString();
        // The time includes starting the program. It is only measured here; what stops a run that
        // hangs is the two-minute limit in render.
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(20));
        EXPECT_FALSE(fs::exists(dir / "out.jpg"));
    }
}

namespace {

// Newline is let through because the messages end with one. Tab, carriage return, escape and bell
// all count as controls.
bool hasControls(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 && c != u'\n'; });
}

}  // namespace

// A file name may hold escapes and bells that would set the terminal's
// title, clear it or ring it: every line the mode prints goes without them.
TEST(HeadlessRender, NamesAreNeverPrintedWithTheirControlCharacters) {
    qftest::TempDir dir;
    writeGrey(dir / "grey.png");
    // ESC ]0; up to the bell sets a terminal's title, and ESC [2J clears its screen. A \x escape
    // takes in every hex digit that follows, so the character after it must not be one.
    const QString title = "\x1b]0;owned\x07", clear = "\x1b[2J";
    fs::copy_file(dir / "grey.png", dir / (clear + "in\x07.png").toStdString());
    ASSERT_EQ(mkfifo((dir / (title + "pipe.jpg").toStdString()).c_str(), 0600), 0);
    // Each row makes the mode print a hostile name by another route: the result line, a missing
    // photo, an output that is the input, an output that is a pipe, and a missing recipe.
    const struct {
        QStringList args;
        int code;
        const char* start;
    } cases[] = {
        {{"grey.png", title + "out.jpg"}, 0, "ok "},
        {{clear + "missing\x07.jpg", "out.jpg"}, 1, "failed: "},
        {{clear + "in\x07.png", "./" + clear + "in\x07.png"}, 2, "bad output: "},
        {{"grey.png", title + "pipe.jpg"}, 2, "bad output: "},
        {{"grey.png", "out.jpg", clear + "recipe\x07.json"}, 2, "bad adjustments: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const RunResult r = render(c.args, dir.path());
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_TRUE((c.code ? r.err : r.out).startsWith(c.start)) << r.out.toStdString() << r.err.toStdString();
        // The printable rest of the name must still be there, which shows that only the control
        // characters were dropped and not the whole name.
        EXPECT_TRUE((c.code ? r.err : r.out).contains("owned") || (c.code ? r.err : r.out).contains("[2J"));
        EXPECT_FALSE(hasControls(r.out + r.err)) << r.out.toStdString() << r.err.toStdString();
    }
}

// The rename would put the render where a device, a pipe, a socket or a
// folder is (as root, over /dev/null itself): refused with its reason before
// the photo is opened, and left as it was. Through a link to a photo the
// photo is replaced and the link stays.
TEST(HeadlessRender, AnOutputThatIsNotARegularFileIsRefusedBeforeTheRender) {
    qftest::TempDir dir;
    writeGrey(dir / "grey.png");
    ASSERT_EQ(mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);
    qftest::makeSocket(dir / "socket.jpg");
    fs::create_directory(dir / "folder.jpg");
    // The link is judged by the pipe it leads to, but the message names the link, as the user
    // typed it.
    fs::create_symlink("pipe.jpg", dir / "to-pipe.jpg");
    const struct {
        const char* input;
        const char* output;
        const char* says;
    } cases[] = {
        {"grey.png", "pipe.jpg",
         "bad output: Không ghi được “pipe.jpg”: đó là một đường ống (FIFO), không phải là một tệp thường.\n"},
        {"grey.png", "socket.jpg",
         "bad output: Không ghi được “socket.jpg”: đó là một socket, không phải là một tệp thường.\n"},
        {"grey.png", "folder.jpg",
         "bad output: Không ghi được “folder.jpg”: đó là một thư mục, không phải là một tệp thường.\n"},
        {"grey.png", "to-pipe.jpg",
         "bad output: Không ghi được “to-pipe.jpg”: đó là một đường ống (FIFO), không phải là một tệp thường.\n"},
        // Only ever refused: were it not, the missing photo would stop the
        // render before anything is written.
        {"missing.jpg", "/dev/null",
         "bad output: Không ghi được “/dev/null”: đó là một thiết bị, không phải là một tệp thường.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        struct stat was {};
        // lstat looks at the link itself, so for to-pipe.jpg the comparison below also notices a
        // link replaced by a file. st_mode covers both the type and the permissions.
        ASSERT_EQ(lstat((dir / c.output).c_str(), &was), 0);
        const RunResult r = render({c.input, c.output}, dir.path());
        EXPECT_EQ(r.code, 2);
        // Standard error is compared whole, so one extra line from any library fails the test.
        EXPECT_EQ(r.err.toStdString(), c.says);
        struct stat now {};
        ASSERT_EQ(lstat((dir / c.output).c_str(), &now), 0);
        EXPECT_EQ(now.st_mode, was.st_mode);
    }

    fs::create_directory(dir / "photos");
    writeText(dir / "photos" / "real.jpg", "old");
    fs::create_symlink("photos/real.jpg", dir / "link.jpg");
    const RunResult r = render({"grey.png", "link.jpg"}, dir.path());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(fs::is_symlink(dir / "link.jpg"));
    EXPECT_EQ(formatOf(dir / "photos" / "real.jpg"), ImageFileFormat::jpeg);
}

// Ctrl-C, Ctrl-\ (SIGQUIT), a kill or a closed terminal while the file is
// being written removes its temporary; the process still ends by that signal.
TEST(HeadlessRender, AnInterruptedRenderLeavesNoTemporaryBehind) {
    qftest::TempDir dir;
    // 24 million pixels written as TIFF keep the temporary in place long enough for a poll every
    // millisecond to catch it.
    writeGrey(dir / "big.png", 6000, 4000);
    writeText(dir / "slow.json", typicalRecipe);
    // A folder of its own keeps the count of temporaries apart from the test's inputs, settings
    // and error file.
    fs::create_directory(dir / "out");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t child = startRaw({"big.png", "out/big.tif", "slow.json"}, dir.path());
        ASSERT_GT(child, 0);
        auto temporaries = [&] {
            int count = 0;
            for (const auto& entry : fs::directory_iterator(dir / "out"))
                count += entry.path().filename().string().starts_with(".qf-");
            return count;
        };
        bool seen = false;
        int status = 0;
        QElapsedTimer timer;
        timer.start();
        // The folder is checked before waitpid. Once a temporary is seen, the loop ends without
        // reaping the child, so its process id is still valid for the kill below.
        while (!(seen = temporaries() > 0) && waitpid(child, &status, WNOHANG) == 0 && timer.elapsed() < 120000)
            usleep(1000);
        if (!seen) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the render ended without a temporary being seen";
        }
        kill(child, signal);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The render has to die by the signal and not exit with a code after cleaning up, because
        // a shell or script tells an interruption from a failure that way.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(temporaries(), 0) << "a temporary was left behind";
        // Nor may a half-written file appear under the final name. This also leaves the folder
        // empty for the next signal's turn.
        EXPECT_FALSE(fs::exists(dir / "out" / "big.tif"));
    }
}
