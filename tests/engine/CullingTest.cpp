// Culling: verdicts from measures (a table of the rules), bursts of generated
// frames with EXIF times, measures of black, white and blurred frames, and
// the stored record.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "engine/analysis/Culling.h"
#include "engine/analysis/CullStore.h"
#include "engine/analysis/FaceSearch.h"
#include "engine/analysis/RecordFile.h"
#include "core/AtomicFile.h"
#include "imaging/codec/ImageDecoder.h"
#include "imaging/codec/ImageEncoder.h"
#include "imaging/metadata/ImageProperties.h"
#include "support/TestData.h"

using namespace qf;
using Flag = CullInfo::Flag;

namespace {

// Rounds to the nearest millisecond instead of cutting off. A product such as 3.001 * 1000 may
// fall just under 3001, and truncation would then turn a gap that is too long into one of exactly
// 3.0 s.
QDateTime at(double seconds) {
    return QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).addMSecs(qint64(std::llround(seconds * 1000)));
}

// Frames that share this print count as the same scene, so a test that uses it splits bursts by
// time alone.
vision::ScenePrint samePrint() { return vision::ScenePrint{{1, 0, 0}}; }

// Builds a frame with nothing wrong: p50 of 0.5 stays clear of the dark rule, and no faces are
// set. Passing no seconds leaves the date unset, which is how a photo without a capture time looks
// to judge.
CullMeasure measureOf(const std::string& name, std::optional<double> seconds, double sharpness = 100) {
    CullMeasure m;
    m.url = "/photos/" + name;
    if (seconds) m.date = at(*seconds);
    m.sharpness = sharpness;
    m.p50 = 0.5;
    m.print = samePrint();
    return m;
}

}  // namespace

TEST(CullingJudge, AlonePhotoScoresNinetyAndIsBest) {
    EXPECT_TRUE(Culling::judge({}).empty());
    const auto v = Culling::judge({measureOf("a.jpg", 0)});
    const CullInfo& info = v.at("/photos/a.jpg");
    EXPECT_EQ(info.group, 0);
    EXPECT_EQ(info.groupSize, 1);
    EXPECT_TRUE(info.best);
    // 90 is the score of a lone frame with no flags, and the starting point for the losses in the
    // table further down.
    EXPECT_EQ(info.score, 90);
    EXPECT_TRUE(info.flags.empty());
}

TEST(CullingJudge, BurstGapLikenessAndUndatedPhotos) {
    // Exactly 3.0 s apart joins; a millisecond more does not.
    auto v = Culling::judge({measureOf("a.jpg", 0), measureOf("b.jpg", 3.0)});
    EXPECT_EQ(v.at("/photos/b.jpg").groupSize, 2);
    v = Culling::judge({measureOf("a.jpg", 0), measureOf("b.jpg", 3.001)});
    EXPECT_EQ(v.at("/photos/b.jpg").groupSize, 1);
    // 0, 2.5, 5.0: one burst.
    v = Culling::judge({measureOf("a.jpg", 0), measureOf("b.jpg", 2.5), measureOf("c.jpg", 5.0)});
    // The whole run lasts 5 s, longer than the limit, but each frame is measured against the one
    // before it, and both gaps are 2.5 s.
    EXPECT_EQ(v.at("/photos/c.jpg").groupSize, 3);
    // Undated photos first, each alone; the first dated one starts a new burst.
    v = Culling::judge({measureOf("d.jpg", 0), measureOf("u1.jpg", std::nullopt), measureOf("u2.jpg", std::nullopt)});
    // The dated photo comes first in the input yet gets the last group number, so the numbers
    // follow the judged order and not the order passed in.
    EXPECT_EQ(v.at("/photos/u1.jpg").group, 0);
    EXPECT_EQ(v.at("/photos/u2.jpg").group, 1);
    EXPECT_EQ(v.at("/photos/d.jpg").group, 2);
    // A different scene does not join.
    CullMeasure other = measureOf("e.jpg", 1);
    other.print = vision::ScenePrint{{0, 1, 0}};
    v = Culling::judge({measureOf("a.jpg", 0), other});
    EXPECT_EQ(v.at("/photos/e.jpg").groupSize, 1);
    // Likeness: a print just inside the limit joins, one just past it does not.
    for (const auto& [distance, size] : {std::pair{0.54f, 2}, std::pair{0.56f, 1}}) {
        // The print differs from samePrint in its second component alone, by 0.54 or 0.56, so the
        // likeness limit is pinned between those two. At 1 s apart, time cannot be what splits the
        // pair.
        CullMeasure near = measureOf("f.jpg", 1);
        near.print = vision::ScenePrint{{1, distance, 0}};
        v = Culling::judge({measureOf("a.jpg", 0), near});
        EXPECT_EQ(v.at("/photos/f.jpg").groupSize, size) << distance;
    }
}

TEST(CullingJudge, FlagsAndScoresTable) {
    // Relative blur: 0.44 of the best frame is blurry, 0.45 is not.
    auto v = Culling::judge({measureOf("a.jpg", 0, 1000), measureOf("b.jpg", 1, 440), measureOf("c.jpg", 2, 450)});
    EXPECT_EQ(v.at("/photos/b.jpg").flags, std::vector<Flag>{Flag::blurry});
    EXPECT_TRUE(v.at("/photos/c.jpg").flags.empty());

    // A case changes the faultless frame from measureOf and lists the flags, in order, and the
    // score expected when that frame is judged alone.
    struct Case {
        const char* what;
        std::function<void(CullMeasure&)> change;
        std::vector<Flag> flags;
        double score;
    };
    // Losses are taken from 90: a soft face costs 30 (60 left), and two faces with closed eyes
    // cost 50 (40 left). Too dark and too bright together still cost 15 (75 left), though both
    // flags are set. Darkness needs a low p50 and a high clipLow at once, so each of the two "not
    // dark" rows puts one of them on its limit and the other well past it. The limits themselves
    // do not raise a flag.
    const std::vector<Case> cases{
        {"face 29.9", [](CullMeasure& m) { m.judgedFaces = 1, m.faceSharpness = 29.9; }, {Flag::blurry}, 60},
        {"face 30", [](CullMeasure& m) { m.judgedFaces = 1, m.faceSharpness = 30; }, {}, 90},
        {"p50 0.12 is not dark", [](CullMeasure& m) { m.p50 = 0.12, m.clipLow = 0.5; }, {}, 90},
        {"clipLow 0.2 is not dark", [](CullMeasure& m) { m.p50 = 0.05, m.clipLow = 0.2; }, {}, 90},
        {"clipHigh 0.18 is not bright", [](CullMeasure& m) { m.clipHigh = 0.18; }, {}, 90},
        {"dark and bright lose 15 once",
         [](CullMeasure& m) { m.p50 = 0.05, m.clipLow = 0.3, m.clipHigh = 0.3; },
         {Flag::tooDark, Flag::tooBright},
         75},
        {"two closed faces", [](CullMeasure& m) { m.judgedFaces = 2, m.closedEyes = 2, m.faceSharpness = 100; },
         {Flag::eyesClosed}, 40},
        {"three closed and blurry", [](CullMeasure& m) { m.judgedFaces = 3, m.closedEyes = 3, m.faceSharpness = 10; },
         {Flag::eyesClosed, Flag::blurry}, 0},
        {"not finite measures read as absent",
         [](CullMeasure& m) {
             m.faceQuality = std::numeric_limits<double>::quiet_NaN();
             // Infinity must not pass as the sharpest possible frame; it ends up blurry, like a
             // frame with no sharpness at all.
             m.sharpness = std::numeric_limits<double>::infinity();
         },
         {Flag::blurry}, 40},
    };
    for (const Case& c : cases) {
        // A fresh measure for each case, so that one change does not leak into the next.
        CullMeasure m = measureOf("x.jpg", 0);
        c.change(m);
        const CullInfo info = Culling::judge({m}).at("/photos/x.jpg");
        EXPECT_EQ(info.flags, c.flags) << c.what;
        EXPECT_DOUBLE_EQ(info.score, c.score) << c.what;
    }
    // Equal top scores: the earlier frame is best.
    v = Culling::judge({measureOf("a.jpg", 0), measureOf("b.jpg", 1)});
    // Both frames have the same measures, so the scores tie and the time decides.
    EXPECT_TRUE(v.at("/photos/a.jpg").best);
    EXPECT_FALSE(v.at("/photos/b.jpg").best);
}

TEST(CullInfoJson, RoundTripAndStrictReading) {
    CullInfo info{{Flag::eyesClosed, Flag::tooBright}, 42.5, 3, 2, true};
    const json::OrderedJson j = info.toJson();
    // Comparing the text pins the key order and the spelling of the flag names, which a comparison
    // of parsed values would not notice.
    EXPECT_EQ(j.dump(), R"({"flags":["eyesClosed","tooBright"],"score":42.5,"group":3,"groupSize":2,"best":true})");
    EXPECT_EQ(CullInfo::fromJson(json::Json(j)), info);
    json::Json missing = json::Json(j);
    missing.erase("best");
    // A missing field rejects the whole record; it is not filled in with a default.
    EXPECT_FALSE(CullInfo::fromJson(missing));
    json::Json badFlag = json::Json(j);
    // An unknown flag name is refused too, not dropped from the list.
    badFlag["flags"] = {"sleepy"};
    EXPECT_FALSE(CullInfo::fromJson(badFlag));
}

TEST(CullStoreFile, BadRecordsCostOnlyThemselvesAndUnreadableFilesAreKeptAside) {
    const std::filesystem::path file = CullStore::file();
    // The second record lacks groupSize. It must be left out while its complete neighbour is still
    // read.
    writeFileAtomically(file, R"({"/a.jpg":{"flags":[],"score":80,"group":0,"groupSize":1,"best":true},)"
                              R"("/b.jpg":{"flags":[],"score":80,"group":0,"best":true}})");
    QHash<QString, CullInfo> read = CullStore::load();
    EXPECT_EQ(read.size(), 1);
    EXPECT_TRUE(read.contains("/a.jpg"));

    writeFileAtomically(file, "{not json");
    EXPECT_TRUE(CullStore::load().isEmpty());
    // The broken text is kept under another name, so the next save cannot destroy it.
    EXPECT_EQ(readFile(file.parent_path() / "Cull.unreadable.json"), "{not json");

    // Two libraries saving in turn keep both sets.
    CullStore::save({{"/one.jpg", CullInfo{{}, 90, 0, 1, true}}});
    // This save passes only its own record, so /one.jpg survives only if save merges with what the
    // file already holds.
    CullStore::save({{"/two.jpg", CullInfo{{Flag::blurry}, 50, 0, 1, true}}});
    read = CullStore::load();
    EXPECT_TRUE(read.contains("/one.jpg"));
    EXPECT_TRUE(read.contains("/two.jpg"));
    // A score that is not finite never reaches the file.
    CullStore::save({{"/three.jpg", CullInfo{{}, std::numeric_limits<double>::quiet_NaN(), 0, 1, true}}});
    EXPECT_FALSE(CullStore::load().contains("/three.jpg"));
    EXPECT_TRUE(CullStore::load().contains("/two.jpg"));
}

TEST(CullStoreFile, ThreadsSavingAtOnceLoseNoRecord) {
    qftest::TempDir dir;
    const std::filesystem::path file = dir / "Records.json";
    constexpr int kThreads = 8, kSaves = 12;
    std::vector<std::thread> threads;
    // t is captured by value: a reference would see the loop counter move on while the thread is
    // still running. Thread and save number together make each key unique.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kSaves; ++i)
                RecordFile::save(file, {{"/t" + std::to_string(t) + "-" + std::to_string(i) + ".jpg",
                                         json::OrderedJson{{"n", i}}}});
        });
    for (auto& t : threads) t.join();
    // 8 threads with 12 saves make 96 records. A save has to read, merge and write as one step; if
    // two overlapped, the later write would drop the other's record.
    EXPECT_EQ(RecordFile::read(file).size(), std::size_t(kThreads * kSaves));
}

namespace {

// Returns the contents of the copies, not their names, so a test need not know how further copies
// are named.
std::vector<std::string> keptCopies(const std::filesystem::path& file) {
    std::vector<std::string> out;
    // For Cull.json the prefix is Cull.unreadable, which matches Cull.unreadable.json and other
    // names that start alike. The file itself does not match.
    const std::string prefix = file.stem().string() + ".unreadable";
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(readFile(e.path()));
    // A directory is listed in no fixed order, so the contents are sorted before they are
    // compared.
    std::sort(out.begin(), out.end());
    return out;
}

// Clears the copies so that a later count starts from nothing; the store file itself is left
// alone.
void removeKeptCopies(const std::filesystem::path& file) {
    const std::string prefix = file.stem().string() + ".unreadable";
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
        if (e.path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(e.path());
}

}  // namespace

TEST(CullStoreFile, DeeplyNestedFilesAreKeptAsideWithoutCrashing) {
    // The brackets balance, so this is well-formed JSON. What makes it hard is the depth: a reader
    // that calls itself once per level could run out of stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string deepObject = [] {
        std::string s = "{";
        for (int i = 0; i < 100000; ++i) s += "\"a\":{";
        // The opening brace plus 100,000 nested ones need 100,001 closing braces.
        return s + std::string(100001, '}');
    }();
    for (const std::string& text : {deep, deepObject}) {
        writeFileAtomically(CullStore::file(), text);
        EXPECT_TRUE(CullStore::load().isEmpty());
        // The file is moved aside, not copied, so nothing is left at its old place to be read
        // again.
        EXPECT_FALSE(std::filesystem::exists(CullStore::file()));
        removeKeptCopies(CullStore::file());
    }
    writeFileAtomically(FacePrintStore::file(), deep);
    EXPECT_TRUE(FacePrintStore::load().isEmpty());
    // The face store follows the same rule, and the copy it keeps must match the original byte for
    // byte.
    EXPECT_EQ(keptCopies(FacePrintStore::file()), std::vector<std::string>{deep});
    removeKeptCopies(FacePrintStore::file());
}

TEST(CullStoreFile, EachUnreadableFileKeepsACopyOfItsOwn) {
    const std::filesystem::path file = CullStore::file();
    // Another test may have left a copy behind, and it would show up in the exact list expected
    // below.
    removeKeptCopies(file);
    for (const char* broken : {"{first", "{second", "{third"}) {
        // Three broken files in a row need three different names. With one fixed name, the third
        // copy would replace the first two.
        writeFileAtomically(file, broken);
        EXPECT_TRUE(CullStore::load().isEmpty());
    }
    EXPECT_EQ(keptCopies(file), (std::vector<std::string>{"{first", "{second", "{third"}));
    removeKeptCopies(file);
}

TEST(CullStoreFile, AFileThatCannotBeReadIsNeverSavedOver) {
    const std::filesystem::path file = CullStore::file();
    const QHash<QString, CullInfo> verdict{{"/one.jpg", CullInfo{{}, 90, 0, 1, true}}};
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"no permission",
         [&] {
             writeFileAtomically(file, R"({"/kept.jpg":{"flags":[],"score":80,"group":0,"groupSize":1,"best":true}})");
             std::filesystem::permissions(file, std::filesystem::perms::none);
         }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        // mkfifo fails when the name is already taken, so the place must be empty before a case is
        // set up.
        std::filesystem::remove(file);
        c.make();
        if (::geteuid() == 0 && std::string(c.what) == "no permission") {
            std::filesystem::remove(file);
            continue;  // root reads it anyway
        }
        // Reads the type and permissions without opening the file, which matters for the pipe and
        // works on the file that has no read permission.
        const auto before = std::filesystem::symlink_status(file);
        const RecordFile::Saved saved = CullStore::save(verdict);
        EXPECT_FALSE(saved) << c.what;
        // The result must say why it failed, not just that it did.
        EXPECT_TRUE(saved.unreadable) << c.what;
        const auto after = std::filesystem::symlink_status(file);
        // Writing a new file and renaming it over the old one would turn the pipe into a regular
        // file and reset the permissions, so these two checks show that nothing was replaced.
        EXPECT_EQ(after.type(), before.type()) << c.what;
        EXPECT_EQ(after.permissions(), before.permissions()) << c.what;
        std::filesystem::remove(file);
    }
    // Once the file reads again, saving works.
    EXPECT_TRUE(CullStore::save(verdict));
    EXPECT_TRUE(CullStore::load().contains("/one.jpg"));
}

TEST(CullStoreFile, TwoProcessesSavingAtOnceKeepEveryRecord) {
    qftest::TempDir dir;
    const std::filesystem::path file = dir / "Cull.json";
    constexpr int each = 300;
    std::vector<pid_t> children;
    for (int process = 0; process < 2; ++process) {
        // Real processes are used because a mutex inside the program cannot keep them apart; the
        // save needs a lock that holds between processes.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child must end inside this block. If it ran on, it would fork again, and its TempDir
        // would delete the folder that the others still use.
        if (pid == 0) {
            bool ok = true;
            for (int i = 0; i < each; ++i) {
                const std::string path = "/p" + std::to_string(process) + "/" + std::to_string(i) + ".jpg";
                // save stands to the left of && so that it still runs after an earlier failure,
                // while ok remembers that failure.
                ok = RecordFile::save(file, {{path, json::OrderedJson{{"i", i}}}}) && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child killed by a signal has no exit code, so WIFEXITED is tested first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Two processes with 300 saves each must leave 600 records, one per path.
    EXPECT_EQ(RecordFile::read(file).size(), std::size_t(2 * each));
}

namespace {

// Writes `image` as a JPEG with an EXIF capture time at `seconds`.
void writeFrame(const std::filesystem::path& to, const QImage& image, double seconds) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    imaging::Bitmap b(rgba.width(), rgba.height(), imaging::PixelFormat::RGBA8);
    // Going through constScanLine respects whatever row stride the QImage has, while the bitmap is
    // filled as packed rows of width * 4 bytes.
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(b.bytes.data() + std::size_t(y) * rgba.width() * 4, rgba.constScanLine(y), std::size_t(rgba.width()) * 4);
    imaging::EncodeOptions o;
    const QDateTime t = at(seconds);
    QVariantMap exif;
    exif.insert("DateTimeOriginal", t.toString("yyyy:MM:dd HH:mm:ss"));
    // DateTimeOriginal holds whole seconds, so the fraction goes here in tenths: 2.5 s gives 500
    // ms and is written as "5". Anything finer than a tenth is lost.
    exif.insert("SubsecTimeOriginal", QString::number(t.time().msec() / 100));
    o.properties.insert("{Exif}", exif);
    imaging::writeImageFile(to, b, o);
}

// RGB888 has three bytes per pixel, the layout exposed counts on. A file that does not load gives
// a null image.
QImage decoded(const std::filesystem::path& file) {
    return QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB888);
}

QImage exposed(const QImage& in, double factor) {
    // The copy shares its pixels with in until scanLine is called; that call gives out its own, so
    // the caller's image stays as it was.
    QImage out = in;
    for (int y = 0; y < out.height(); ++y) {
        uchar* row = out.scanLine(y);
        // Stops at width * 3 so that padding at the end of a row is not touched. The cap matters
        // for bright pixels: 240 * 1.1 = 264 does not fit in a byte and becomes 255.
        for (int x = 0; x < out.width() * 3; ++x) row[x] = uchar(std::min(255.0, row[x] * factor));
    }
    return out;
}

}  // namespace

TEST(CullingMeasure, GeneratedBurstBlurAndExposure) {
    QF_SHARED_FILE_OR_SKIP(scene, "jpeg/DSCN0010.jpg");
    QF_SHARED_FILE_OR_SKIP(other, "jpeg/IMG_5910.jpg");
    qftest::TempDir dir;
    const QImage base = decoded(scene);
    ASSERT_FALSE(base.isNull());
    // A fiftieth of the width is cut from the left of f2, like a camera that moved slightly
    // between frames.
    const int dx = base.width() / 50;
    writeFrame(dir / "f0.jpg", base, 0);
    writeFrame(dir / "f1.jpg", exposed(base, 1.1), 2.5);
    writeFrame(dir / "f2.jpg", base.copy(dx, 0, base.width() - dx, base.height()), 5.0);
    // Taken at 1.0 s, between f0 at 0 s and f1 at 2.5 s, so that only its content can keep it out
    // of the burst.
    writeFrame(dir / "x.jpg", decoded(other), 1.0);
    // Shrinking to a sixteenth and enlarging again removes the fine detail but keeps the picture
    // size.
    QImage blurred = base.scaled(base.width() / 16, base.height() / 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .scaled(base.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // 100, 200 and 300 s lie far beyond the 3 s gap, so these three frames are judged alone.
    writeFrame(dir / "blur.jpg", blurred, 100);
    QImage black(400, 300, QImage::Format_RGB888), white(400, 300, QImage::Format_RGB888);
    black.fill(Qt::black), white.fill(Qt::white);
    writeFrame(dir / "black.jpg", black, 200);
    writeFrame(dir / "white.jpg", white, 300);

    std::vector<CullMeasure> measures;
    // The order matters below, where black is read as measures[4] and white as measures[5].
    for (const char* name : {"f0.jpg", "f1.jpg", "f2.jpg", "blur.jpg", "black.jpg", "white.jpg"}) {
        auto m = Culling::measure(dir / name);
        ASSERT_TRUE(m) << name;
        // Without a date a frame would be put in a group of its own, and the burst check would
        // fail for a reason that has nothing to do with likeness.
        ASSERT_TRUE(m->date) << name;
        measures.push_back(*m);
    }
    auto v = Culling::judge(measures);
    EXPECT_EQ(v.at(dir / "f0.jpg").groupSize, 3);
    EXPECT_EQ(v.at(dir / "f2.jpg").group, v.at(dir / "f0.jpg").group);
    // Another scene shot in between stands alone (and, as each frame is
    // compared with the one before, splits the burst around it).
    std::vector<CullMeasure> withOther = measures;
    withOther.push_back(*Culling::measure(dir / "x.jpg"));
    EXPECT_EQ(Culling::judge(withOther).at(dir / "x.jpg").groupSize, 1);
    const auto has = [&](const char* name, Flag f) {
        const auto& flags = v.at(dir / name).flags;
        return std::find(flags.begin(), flags.end(), f) != flags.end();
    };
    EXPECT_TRUE(has("blur.jpg", Flag::blurry));
    EXPECT_TRUE(has("black.jpg", Flag::tooDark));
    EXPECT_TRUE(has("white.jpg", Flag::tooBright));
    // In a black frame the middle tone is 0 and the clipped dark share is the whole picture, 1.
    // The white frame mirrors this at the bright end.
    EXPECT_EQ(measures[4].p50, 0);
    EXPECT_EQ(measures[4].clipLow, 1);
    EXPECT_EQ(measures[5].p50, 1);
    EXPECT_EQ(measures[5].clipHigh, 1);
    // A flat frame has no edges, so its sharpness is exactly 0.
    EXPECT_EQ(measures[5].sharpness, 0);
}

TEST(CullingMeasure, UnreadableFilesAndMissingDates) {
    qftest::TempDir dir;
    writeFileAtomically(dir / "broken.jpg", "not a photo");
    EXPECT_FALSE(Culling::measure(dir / "broken.jpg"));
    QImage grey(200, 100, QImage::Format_RGB888);
    grey.fill(QColor(128, 128, 128));
    grey.save(QString::fromStdString((dir / "plain.png").string()));
    const auto m = Culling::measure(dir / "plain.png");
    ASSERT_TRUE(m);
    // The PNG carries no capture time, and the time of the file on disk must not stand in for it.
    EXPECT_FALSE(m->date);
    EXPECT_EQ(m->sharpness, 0);
    EXPECT_EQ(m->faces, 0);
    // Absent, not 0: a sharpness of 0 would lie under the limit of 30 for faces and read as a
    // blurry one.
    EXPECT_FALSE(m->faceSharpness);
}

TEST(CullingMeasure, OpennessNeedsFourPointsAndAWidth) {
    using P = vision::PixelPoint;
    EXPECT_FALSE(Culling::openness({P{0, 0}, P{1, 1}, P{2, 0}}));
    // The four points share x = 1, so the width is 0 and there is nothing to divide the height by.
    EXPECT_FALSE(Culling::openness({P{1, 0}, P{1, 1}, P{1, 2}, P{1, 3}}));
    // The width is 10 and the height runs from -1 to 1, so openness is 2 / 10 = 0.2.
    EXPECT_DOUBLE_EQ(*Culling::openness({P{0, 0}, P{10, 0}, P{5, 1}, P{5, -1}}), 0.2);
}

TEST(CullingMeasure, EyesCountAsClosedBelowTheThreshold) {
    struct Case {
        std::optional<double> left, right;
        bool closed;
    };
    // Both eyes must be below 0.15, and 0.15 itself counts as open. The pair 0.15 and 0.05
    // averages 0.10 and still counts as open, so the eyes are judged one by one. An eye without a
    // measure keeps the face from counting as closed.
    const Case cases[] = {{0.14, 0.14, true},  {0.149, 0.05, true},     {0.15, 0.05, false},
                          {0.05, 0.16, false}, {0.2, 0.2, false},       {0.05, std::nullopt, false},
                          {std::nullopt, 0.05, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Culling::eyesClosed(c.left, c.right), c.closed)
            << c.left.value_or(-1) << " " << c.right.value_or(-1);
}

TEST(CullingMeasure, OrientedCopiesMeasureAlike) {
    std::vector<CullMeasure> all;
    for (int i = 1; i <= 8; ++i) {
        const std::string name = "jpeg/orientation/landscape_" + std::to_string(i) + ".jpg";
        const auto file = qftest::sharedFile(name);
        if (!file) GTEST_SKIP() << "shared test data absent";
        const auto m = Culling::measure(*file);
        ASSERT_TRUE(m) << name;
        all.push_back(*m);
    }
    // The first copy is the reference for the other seven. Small differences are allowed, but a
    // copy measured without its orientation applied would show a differently turned scene.
    for (const CullMeasure& m : all) {
        EXPECT_NEAR(m.p50, all[0].p50, 0.02);
        EXPECT_LE(*vision::sceneDistance(*m.print, *all[0].print), 0.2f);
    }
}
