#include <algorithm>
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>

#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

#include <map>
#include <mutex>

#include "ImportTestSupport.h"
#include "core/AtomicFile.h"
#include "model/importer/ImportCopy.h"
#include "model/importer/ImportLog.h"
#include "model/importer/Importer.h"

using namespace qf;
using namespace importtest;

namespace {

QStringList photoNamesIn(const fs::path& folder) {
    QStringList out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        if (e.is_regular_file()) out << QString::fromStdString(e.path().filename().string());
    out.sort();
    return out;
}

std::string randomBytes(size_t size) {
    std::string s(size, '\0');
    QRandomGenerator gen(42);
    for (size_t i = 0; i < size; i += 4) {
        const quint32 v = gen.generate();
        std::memcpy(s.data() + i, &v, std::min<size_t>(4, size - i));
    }
    return s;
}

// "P<i>.JPG", appended piece by piece (GCC 12 warns falsely about "P" + string).
std::string photoName(int i) {
    std::string name = "P";
    name += std::to_string(i);
    name += ".JPG";
    return name;
}

Importer::Item itemFor(const fs::path& file, const QDateTime& date = QDateTime(QDate(2026, 5, 14), QTime(10, 0))) {
    return {qpath(file), static_cast<std::int64_t>(fs::file_size(file)), date, {}};
}

}  // namespace

// The rollover case: two different photos with one name and one size land in
// one day folder. The second is copied as "-2"; a second run skips both.
TEST(ImportRun, RolloverPhotoIsCopiedAndASecondRunSkipsEverything) {
    qftest::TempDir dir;
    auto nikon = qftest::sharedFile("jpeg/DSCN0010.jpg");
    auto canon = qftest::sharedFile("jpeg/Canon_40D.jpg");
    if (!nikon || !canon) GTEST_SKIP();
    copyTo(*nikon, dir / "card/DCIM/100CANON/IMG_0001.JPG");
    alteredCopy(*nikon, dir / "card/DCIM/101CANON/IMG_0001.JPG");
    copyTo(*canon, dir / "card/DCIM/101CANON/IMG_0002.JPG");
    ImportLog log(dir / "ImportLog.json");
    ImportSettings s;
    s.destination = qpath(dir / "store");
    s.verify = ImportVerify::hash;
    s.backup = qpath(dir / "backup");
    const auto items = Importer::scan(qpath(dir / "card"), true);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(Importer::newItems(items, s, log).size(), 3);

    auto run = ImportRun::start(items, s, log);
    ASSERT_TRUE(waitFinished(run));
    EXPECT_EQ(run->copied(), 3);
    EXPECT_EQ(run->verified(), 3);
    EXPECT_TRUE(run->failed().isEmpty()) << run->failed().join("; ").toStdString();
    EXPECT_EQ(photoNamesIn(dir / "store"), (QStringList{"IMG_0001-2.JPG", "IMG_0001.JPG", "IMG_0002.JPG"}));
    EXPECT_EQ(photoNamesIn(dir / "backup"), photoNamesIn(dir / "store"));
    EXPECT_EQ(run->folders().size(), 2);  // two days
    // Each store file holds its own photo, with the source's time.
    ASSERT_EQ(run->destinations().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(sameFileContent(items[i].url.toStdString(), run->destinations()[i].toStdString()));
        EXPECT_EQ(QFileInfo(run->destinations()[i]).lastModified(), QFileInfo(items[i].url).lastModified());
    }
    EXPECT_FALSE(sameFileContent(run->destinations()[1].toStdString(), run->destinations()[2].toStdString()));

    EXPECT_TRUE(Importer::newItems(items, s, log).isEmpty());
    // Even with the log gone, the store's content says they are there.
    ImportLog emptyLog(dir / "Other.json");
    EXPECT_TRUE(Importer::newItems(items, s, emptyLog).isEmpty());
    auto again = ImportRun::start(items, s, emptyLog);
    ASSERT_TRUE(waitFinished(again));
    EXPECT_EQ(again->skipped(), 3);
    EXPECT_EQ(again->copied(), 0);
    EXPECT_EQ(again->destinations().size(), 3);
    EXPECT_EQ(photoNamesIn(dir / "store").size(), 3);
}

TEST(ImportRun, LinksOnACardAreNeverFollowedAndNamesKeepTheirBytes) {
    qftest::TempDir dir;
    const std::string secret = "outside the card";  // 16 bytes, as the photo below
    writeBytes(dir / "secret.txt", secret);
    writeBytes(dir / "card/DCIM/IMG_0001.JPG", "photo one bytes!");
    const std::string latin = "Caf\xe9.JPG";  // Latin-1: not UTF-8
    writeBytes(dir / "card/DCIM" / latin, "photo two bytes!");
    fs::create_symlink(dir / "secret.txt", dir / "card/DCIM/IMG_0002.JPG");
    fs::create_symlink("../../secret.txt", dir / "card/DCIM/IMG_0003.JPG");

    const auto items = Importer::scan(qpath(dir / "card"), true);
    ASSERT_EQ(items.size(), 2);  // the links are not photos of the card
    ImportLog log(dir / "ImportLog.json");
    ImportSettings s;
    s.destination = qpath(dir / "store");
    s.verify = ImportVerify::hash;
    auto run = ImportRun::start(items, s, log);
    ASSERT_TRUE(waitFinished(run));
    EXPECT_EQ(run->copied(), 2);
    EXPECT_TRUE(run->failed().isEmpty()) << run->failed().join("; ").toStdString();
    std::map<std::string, std::string> stored;
    for (const auto& e : fs::recursive_directory_iterator(dir / "store"))
        if (e.is_regular_file()) stored[e.path().filename().native()] = readFile(e.path());
    EXPECT_EQ(stored, (std::map<std::string, std::string>{{"IMG_0001.JPG", "photo one bytes!"},
                                                          {latin, "photo two bytes!"}}));

    // A photo swapped for a link after the scan is not read through it.
    fs::remove(dir / "card/DCIM/IMG_0001.JPG");
    fs::create_symlink(dir / "secret.txt", dir / "card/DCIM/IMG_0001.JPG");
    ImportLog other(dir / "Other.json");
    s.destination = qpath(dir / "store2");
    auto swapped = ImportRun::start({items[0].url.endsWith("IMG_0001.JPG") ? items[0] : items[1]}, s, other);
    ASSERT_TRUE(waitFinished(swapped));
    EXPECT_EQ(swapped->copied(), 0);
    EXPECT_EQ(swapped->failed().size(), 1);
    EXPECT_TRUE(photoNamesIn(dir / "store2").isEmpty());
}

// The destination is taken as the run begins. Exchanged for a link to
// another folder while a photo is copied, it receives nothing through that
// link: the other folder stays empty, the photos not yet named fail saying
// the folder was replaced, and no hidden temporary stays in the destination
// moved away, not even of the copies made ahead. A link standing at a day
// folder the run would make below the destination is not followed either.
TEST(ImportRun, ADestinationSwappedForALinkReceivesNothingThroughIt) {
    qftest::TempDir dir;
    constexpr int count = 12;
    QList<Importer::Item> items;
    for (int i = 0; i < count; ++i) {
        writeBytes(dir / "card" / photoName(i), randomBytes(20000 + i));
        items << itemFor(dir / "card" / photoName(i));
    }
    fs::create_directory(dir / "other");
    const QString replaced = QString::fromUtf8("đã bị thay bằng một liên kết tượng trưng");
    auto hiddenIn = [](const fs::path& folder) {
        int hidden = 0;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            hidden += e.path().filename().string().starts_with(".qf-import-");
        return hidden;
    };
    ImportSettings s;
    s.destination = qpath(dir / "store");
    s.verify = ImportVerify::hash;
    {
        std::once_flag swapped;
        // The third photo (20002 bytes, read in one piece) swaps the destination as it is copied.
        auto swap = [&](char*, size_t size) {
            if (size == 20002)
                std::call_once(swapped, [&] {
                    fs::rename(dir / "store", dir / "store-moved");
                    fs::create_symlink(dir / "other", dir / "store");
                });
        };
        ImportLog log(dir / "ImportLog.json");
        auto run = ImportRun::start(items, s, log, swap);
        ASSERT_TRUE(waitFinished(run));
        EXPECT_TRUE(fs::is_empty(dir / "other")) << photoNamesIn(dir / "other").join(", ").toStdString();
        EXPECT_EQ(hiddenIn(dir / "store-moved"), 0) << "a temporary was left behind";
        EXPECT_EQ(photoNamesIn(dir / "store-moved").size(), run->copied());
        EXPECT_LT(run->copied(), count);
        EXPECT_EQ(run->copied() + run->failed().size(), count);
        for (const QString& failure : run->failed())
            EXPECT_TRUE(failure.contains(replaced)) << failure.toStdString();
    }
    // A day folder that is a link to another folder.
    fs::create_directories(dir / "store2");
    fs::create_symlink(dir / "other", dir / "store2" / "2026-05-14");
    s.destination = qpath(dir / "store2");
    ImportLog log(dir / "ImportLog2.json");
    auto run = ImportRun::start(items, s, log);
    ASSERT_TRUE(waitFinished(run));
    EXPECT_EQ(run->copied(), 0);
    EXPECT_EQ(run->failed().size(), count);
    EXPECT_TRUE(fs::is_empty(dir / "other"));
    EXPECT_EQ(hiddenIn(dir / "store2"), 0);
}

TEST(ImportRun, FailedChecksLeaveNoPhotoAndAreNotLogged) {
    qftest::TempDir dir;
    writeBytes(dir / "card/A.JPG", randomBytes(300000));
    writeBytes(dir / "card/B.JPG", randomBytes(1000));
    ImportLog log(dir / "ImportLog.json");
    ImportSettings s;
    s.destination = qpath(dir / "store");
    s.verify = ImportVerify::hash;
    QList<Importer::Item> items{itemFor(dir / "card/A.JPG"), itemFor(dir / "card/B.JPG")};
    items[1].size = 999;  // the source changed after the scan

    // A copy that corrupts the bytes it writes.
    auto corrupt = [](char* data, size_t size) {
        if (size > 10) data[10] ^= 1;
    };
    auto run = ImportRun::start(items, s, log, corrupt);
    ASSERT_TRUE(waitFinished(run));
    EXPECT_EQ(run->copied(), 0);
    ASSERT_EQ(run->failed().size(), 2);
    EXPECT_EQ(run->failed()[0], "A.JPG: bản chép khác nội dung (SHA-256)");
    EXPECT_EQ(run->failed()[1], "B.JPG: bản chép khác dung lượng");
    EXPECT_EQ(run->done(), 2);
    EXPECT_TRUE(photoNamesIn(dir / "store").isEmpty());  // not even a hidden temp
    EXPECT_FALSE(fs::exists(dir / "ImportLog.json"));
    EXPECT_FALSE(log.contains(items[0]));
}

TEST(ImportRun, BackupProblemsAndStopping) {
    qftest::TempDir dir;
    for (int i = 0; i < 3; ++i) writeBytes(dir / "card" / photoName(i), randomBytes(5000 + i));
    writeBytes(dir / "blocked", "a file where the backup folder should be");
    ImportLog log(dir / "ImportLog.json");
    ImportSettings s;
    s.destination = qpath(dir / "store");
    s.byDay = false;
    s.backup = qpath(dir / "blocked/backup");
    QList<Importer::Item> items;
    for (int i = 0; i < 3; ++i) items << itemFor(dir / "card" / photoName(i));
    auto run = ImportRun::start(items, s, log);
    ASSERT_TRUE(waitFinished(run));
    EXPECT_EQ(run->failed().size(), 3);
    EXPECT_EQ(run->copied(), 0);
    EXPECT_EQ(run->destinations().size(), 3);  // the good primary copies stay
    EXPECT_FALSE(log.contains(items[0]));

    // An empty run finishes at once and writes no log.
    ImportLog other(dir / "Empty.json");
    auto empty = ImportRun::start({}, s, other);
    ASSERT_TRUE(waitFinished(empty));
    EXPECT_EQ(empty->done(), 0);
    EXPECT_FALSE(fs::exists(dir / "Empty.json"));

    // Stopping: the photo in hand completes, the rest are left.
    s.backup.reset();
    s.destination = qpath(dir / "store2");
    auto stopped = ImportRun::start(items, s, log, [&](char*, size_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    });
    stopped->cancel()->cancel();
    ASSERT_TRUE(waitFinished(stopped));
    EXPECT_TRUE(stopped->cancelled());
    EXPECT_LT(stopped->done(), stopped->total());
}

// A backup folder that exists but takes no file (/proc refuses new files even
// to root): the primary copy stays, the photo fails and is not logged, so the
// next run offers it again.
TEST(ImportRun, ABackupThatCannotBeWrittenFailsThePhotoUnlogged) {
    qftest::TempDir dir;
    writeBytes(dir / "card" / photoName(0), randomBytes(4000));
    ImportLog log(dir / "ImportLog.json");
    ImportSettings s;
    s.destination = qpath(dir / "store");
    s.byDay = false;
    s.backup = QStringLiteral("/proc");
    const QList<Importer::Item> items{itemFor(dir / "card" / photoName(0))};
    auto run = ImportRun::start(items, s, log);
    ASSERT_TRUE(waitFinished(run));
    EXPECT_EQ(run->copied(), 0);
    ASSERT_EQ(run->failed().size(), 1);
    EXPECT_TRUE(run->failed()[0].startsWith(QStringLiteral("P0.JPG: ")));
    EXPECT_EQ(run->destinations().size(), 1);  // the good primary copy stays
    EXPECT_EQ(photoNamesIn(dir / "store"), QStringList{"P0.JPG"});
    EXPECT_FALSE(log.contains(items[0]));

    s.backup.reset();
    auto again = ImportRun::start(items, s, log);
    ASSERT_TRUE(waitFinished(again));
    EXPECT_TRUE(again->failed().isEmpty());
    EXPECT_EQ(again->skipped(), 1);
    EXPECT_TRUE(log.contains(items[0]));
}

// Numbers that would pass the largest one: nothing is copied or logged.
TEST(ImportRun, ABatchItsNumbersCannotCoverIsRefused) {
    qftest::TempDir dir;
    for (int i = 0; i < 2; ++i) writeBytes(dir / "card" / photoName(i), randomBytes(1000 + i));
    ImportLog log(dir / "ImportLog.json");
    ImportSettings s;
    s.destination = qpath(dir / "store");
    s.byDay = false;
    s.rename = true;
    s.startNumber = std::numeric_limits<std::int64_t>::max();
    const QList<Importer::Item> items{itemFor(dir / "card" / photoName(0)), itemFor(dir / "card" / photoName(1))};
    auto run = ImportRun::start(items, s, log);
    ASSERT_TRUE(waitFinished(run));
    EXPECT_EQ(run->done(), 2);
    EXPECT_EQ(run->copied(), 0);
    ASSERT_EQ(run->failed().size(), 2);
    EXPECT_TRUE(run->failed()[0].endsWith(*Importer::numberingProblem(items, s)));
    EXPECT_FALSE(fs::exists(dir / "store"));
    EXPECT_FALSE(log.contains(items[0]));
}

// The same photo twice on a card (one name, the same bytes, two folders): the
// second finds the first one's copy, though copies take their names in batches.
TEST(ImportRun, TheSamePhotoTwiceOnACardIsCopiedOnce) {
    qftest::TempDir dir;
    const std::string bytes = randomBytes(5000);
    writeBytes(dir / "card/100CANON/IMG_0001.JPG", bytes);
    writeBytes(dir / "card/101CANON/IMG_0001.JPG", bytes);
    ImportLog log(dir / "ImportLog.json");
    ImportSettings s;
    s.destination = qpath(dir / "store");
    s.byDay = false;
    const QList<Importer::Item> items{itemFor(dir / "card/100CANON/IMG_0001.JPG"),
                                      itemFor(dir / "card/101CANON/IMG_0001.JPG")};
    auto run = ImportRun::start(items, s, log);
    ASSERT_TRUE(waitFinished(run));
    EXPECT_EQ(run->copied(), 1);
    EXPECT_EQ(run->skipped(), 1);
    EXPECT_EQ(photoNamesIn(dir / "store"), QStringList{"IMG_0001.JPG"});
}

// A card of small photos: what the worker reports reaches the main thread in
// one go per pass of its event loop, not once per photo, and adds up.
TEST(ImportRun, ReportsReachTheMainThreadOncePerPass) {
    qftest::TempDir dir;
    QList<Importer::Item> items;
    for (int i = 0; i < 40; ++i) {
        writeBytes(dir / "card" / photoName(i), randomBytes(2000 + i));
        items << itemFor(dir / "card" / photoName(i));
    }
    ImportLog log(dir / "ImportLog.json");
    ImportSettings s;
    s.destination = qpath(dir / "store");
    s.byDay = false;
    auto run = ImportRun::start(items, s, log);
    int changes = 0;
    QObject::connect(run.get(), &ImportRun::changed, [&] { ++changes; });
    // The main thread is busy elsewhere while the worker copies every photo
    // (each is logged just before it is reported) and ends.
    const auto allLogged = [&] {
        return std::all_of(items.begin(), items.end(), [&](const Importer::Item& i) { return log.contains(i); });
    };
    for (int waited = 0; !allLogged() && waited < 60000; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(allLogged());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(changes, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(run->finished());
    EXPECT_EQ(run->copied(), 40);
    EXPECT_EQ(run->destinations().size(), 40);
    EXPECT_EQ(photoNamesIn(dir / "store").size(), 40);
}

// A full disk (a file-size limit) fails the photo and leaves no file under its name.
TEST(ImportRun, FullDiskLeavesNoPartialPhoto) {
    qftest::TempDir dir;
    writeBytes(dir / "card/BIG.CR2", randomBytes(3 << 20));
    fs::create_directories(dir / "store");
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old;
    limit.rlim_cur = 1 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const ImportCopyResult r =
        copyChecked(dir / "card/BIG.CR2", dir / "store", "BIG.CR2", 3 << 20, ImportVerify::size);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(r.target);
    EXPECT_TRUE(r.failure);
    EXPECT_TRUE(photoNamesIn(dir / "store").isEmpty());
}

// The photos of the killed run below: 9 MB each, told apart by their first
// byte, which is their number.
constexpr std::size_t kKilledRunPhotoBytes = 9 << 20;

// Run inside a child process by the test below, which kills it mid-run. The
// first two photos are copied whole; every later one stops before its last
// part is written and waits there for ever. So the run holds still, however
// slow the machine, with the first two named and recorded and the others
// part-written in their temporary files.
TEST(ImportRunChild, DISABLED_HoldsPartWay) {
    const QString dir = qEnvironmentVariable("QF_IMPORT_CHILD_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "only runs as the child of KilledRunLeavesNoPartialPhoto";
    const fs::path root = dir.toStdString();
    ImportLog log(root / "ImportLog.json");
    ImportSettings s;
    s.destination = qpath(root / "store");
    s.byDay = false;
    QList<Importer::Item> items;
    for (int i = 0; i < 6; ++i) items << itemFor(root / "card" / photoName(i));
    // Called for each part read, on the thread copying that photo: one photo
    // at a time per thread, from its first byte.
    auto run = ImportRun::start(items, s, log, [](char* data, size_t size) {
        thread_local std::size_t read = 0;
        thread_local int photo = -1;
        if (read == 0) photo = static_cast<unsigned char>(data[0]);
        read += size;
        if (read < kKilledRunPhotoBytes) return;
        read = 0;
        while (photo >= 2) std::this_thread::sleep_for(std::chrono::hours(1));
    });
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

TEST(ImportRun, KilledRunLeavesNoPartialPhotoAndLogsEveryFinishedPhoto) {
    qftest::TempDir dir;
    for (int i = 0; i < 6; ++i) {
        std::string bytes = randomBytes(kKilledRunPhotoBytes);
        bytes[0] = char(i);
        writeBytes(dir / "card" / photoName(i), bytes);
    }
    // There from the start, so that every photo is copied ahead: the run
    // then names and records the first two when it reaches one still being
    // copied. (A photo it copied itself would hold it before that.)
    fs::create_directories(dir / "store");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QF_IMPORT_CHILD_DIR", qpath(dir.path()));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_also_run_disabled_tests", "--gtest_filter=ImportRunChild.DISABLED_HoldsPartWay"});
    ASSERT_TRUE(child.waitForStarted());
    // Wait on the run itself until it holds: two photos done and recorded
    // while later ones are being written (copies are made ahead, so several
    // may be under way). It holds there until killed, so no moment is
    // missed; the bound only ends a run that broke.
    QStringList seenLogged;
    const bool held = QTest::qWaitFor(
        [&] {
            if (child.state() == QProcess::NotRunning) return true;
            const QStringList names = photoNamesIn(dir / "store");
            QStringList done;
            for (const QString& n : names)
                if (!n.startsWith(".qf-import-")) done << n;
            if (done.size() < 2 || done.size() == names.size()) return false;
            ImportLog now(dir / "ImportLog.json");
            seenLogged = done;
            return std::all_of(done.begin(), done.end(), [&](const QString& n) {
                return now.contains(itemFor(dir / "card" / n.toStdString()));
            });
        },
        240000);
    ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardOutput().toStdString();
    ASSERT_TRUE(held);
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished());

    QStringList photos;
    bool partial = false;
    for (const QString& name : photoNamesIn(dir / "store")) {
        if (name.startsWith(".qf-import-"))
            partial = true;
        else
            photos << name;
    }
    EXPECT_TRUE(partial);
    ASSERT_GE(photos.size(), 2);
    EXPECT_EQ(photos, QStringList({"P0.JPG", "P1.JPG"}));
    ImportLog log(dir / "ImportLog.json");
    // Every photo under its name is whole; one named but not yet recorded
    // (a kill between a batch's names and its record) would be found as
    // already there by the next run.
    for (const QString& name : photos) {
        const fs::path stored = dir / "store" / name.toStdString();
        EXPECT_EQ(fs::file_size(stored), 9u << 20) << name.toStdString();
        EXPECT_TRUE(sameFileContent(stored, dir / "card" / name.toStdString())) << name.toStdString();
    }
    // What was recorded stays recorded, and nothing is recorded that is not in the store.
    for (const QString& name : seenLogged) EXPECT_TRUE(log.contains(itemFor(dir / "card" / name.toStdString())));
    for (int i = 0; i < 6; ++i) {
        if (log.contains(itemFor(dir / "card" / photoName(i))))
            EXPECT_TRUE(photos.contains(QString::fromStdString(photoName(i)))) << photoName(i);
    }
    // The next run clears the dead run's temp and takes the rest.
    ImportSettings s;
    s.destination = qpath(dir / "store");
    s.byDay = false;
    QList<Importer::Item> items;
    for (int i = 0; i < 6; ++i) items << itemFor(dir / "card" / photoName(i));
    auto run = ImportRun::start(items, s, log);
    ASSERT_TRUE(waitFinished(run));
    EXPECT_EQ(run->skipped(), photos.size());
    EXPECT_EQ(run->copied() + run->skipped(), 6);
    EXPECT_EQ(photoNamesIn(dir / "store").size(), 6);
}

// After a clean run with the eject switch on, the card's volume is ejected
// through the disk service (a stand-in here) and the outcome is said.
TEST(ImportRun, EjectsTheCardAfterACleanRun) {
    qftest::TempDir dir;
    const fs::path card = dir / "media/lan/EOS_DIGITAL";
    writeBytes(card / "DCIM/100CANON/A.JPG", randomBytes(2000));
    const fs::path sys = dir / "sys";
    qftest::fakeBlockDevice(sys, "usb1", "sdc", true);
    writeBytes(dir / "mountinfo", "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n31 22 8:33 / " + card.string() +
                                      " rw - exfat /dev/sdc1 rw\n");
    const platform::VolumeSources sources{qpath(dir / "mountinfo"), qpath(sys / "class/block"), "lan"};
    ImportLog log(dir / "ImportLog.json");
    ImportSettings s;
    s.destination = qpath(dir / "store");
    s.eject = true;
    const QList<Importer::Item> items{itemFor(card / "DCIM/100CANON/A.JPG")};

    auto run = ImportRun::start(items, s, log);
    ASSERT_TRUE(waitFinished(run));
    QString ejected;
    run->ejectSource(qpath(card), [&](const platform::Volume& v) {
        ejected = v.device;
        return true;
    }, sources);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->ejectMessage().has_value(); }));
    EXPECT_EQ(ejected, "/dev/sdc1");
    EXPECT_EQ(run->ejectMessage(), "Đã đẩy thẻ “EOS_DIGITAL” ra, có thể rút thẻ.");

    auto busy = ImportRun::start(items, s, log);
    ASSERT_TRUE(waitFinished(busy));
    busy->ejectSource(qpath(card), [](const platform::Volume&) { return false; }, sources);
    ASSERT_TRUE(QTest::qWaitFor([&] { return busy->ejectMessage().has_value(); }));
    EXPECT_EQ(busy->ejectMessage(),
              "Chưa đẩy thẻ ra được (có chương trình khác đang mở thẻ). Hãy đẩy thẻ trong trình quản lý tệp.");

    // A folder on the start-up disk: nothing to eject, nothing said.
    auto local = ImportRun::start(items, s, log);
    ASSERT_TRUE(waitFinished(local));
    local->ejectSource(qpath(dir / "store"), [](const platform::Volume&) { return true; }, sources);
    EXPECT_FALSE(local->ejectMessage());
}
