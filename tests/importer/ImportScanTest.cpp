#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

#include "ImportTestSupport.h"
#include "core/PathText.h"
#include "model/importer/ImportLog.h"
#include "model/importer/Importer.h"

using namespace qf;
using namespace importtest;

namespace {

QDateTime local(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// A card: DCIM/100CANON and 101CANON with copies of real files, a RAW with a
// JPEG of the same name, a sidecar and a hidden file.
struct FakeCard {
    qftest::TempDir dir;
    fs::path root() const { return dir / "card"; }
    bool make() {
        const auto jpeg40D = qftest::sharedFile("jpeg/Canon_40D.jpg");
        const auto nikon = qftest::sharedFile("jpeg/DSCN0010.jpg");
        const auto heic = qftest::sharedFile("heic/IMG_5195.HEIC");
        const auto cr2 = qftest::sharedFile("raw-stubs/CanonRaw.cr2");
        const auto xmp = qftest::sharedFile("jpeg/IMG_5910.xmp");
        if (!jpeg40D || !nikon || !heic || !cr2 || !xmp) return false;
        const fs::path a = root() / "DCIM/100CANON", b = root() / "DCIM/101CANON";
        copyTo(*jpeg40D, a / "Canon_40D.jpg");
        copyTo(*nikon, a / "DSCN0010.jpg");
        copyTo(*cr2, a / "CanonRaw.cr2");
        copyTo(*jpeg40D, a / "CanonRaw.JPG");
        copyTo(*xmp, a / "IMG_5910.xmp");
        copyTo(*nikon, a / ".hidden.jpg");
        copyTo(*heic, b / "IMG_5195.HEIC");
        return true;
    }
};

QStringList namesOf(const QList<Importer::Item>& items) {
    QStringList out;
    for (const auto& i : items) out << QFileInfo(i.url).fileName();
    return out;
}

}  // namespace

TEST(ImportScan, ListsPhotosByDateThenNameWithExifDatesAndCameras) {
    FakeCard card;
    if (!card.make()) GTEST_SKIP() << "shared test data absent";
    const QList<Importer::Item> items = Importer::scan(qpath(card.root()), true);
    // Dates and cameras as exiftool reads them.
    EXPECT_EQ(namesOf(items), (QStringList{"CanonRaw.cr2", "CanonRaw.JPG", "Canon_40D.jpg", "DSCN0010.jpg",
                                           "IMG_5195.HEIC"}));
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0].date, local(2005, 8, 3, 18, 59, 18));
    EXPECT_EQ(items[0].camera, "Canon EOS 350D DIGITAL");
    EXPECT_EQ(items[2].date, local(2008, 5, 30, 15, 56, 1));
    EXPECT_EQ(items[2].camera, "Canon EOS 40D");
    EXPECT_EQ(items[3].date, local(2008, 10, 22, 16, 28, 39));
    EXPECT_EQ(items[3].camera, "COOLPIX P6000");
    EXPECT_EQ(items[4].date, local(2021, 4, 11, 15, 47, 53, 54));
    EXPECT_EQ(items[4].camera, "iPhone 11 Pro Max");
    EXPECT_EQ(items[3].size, 161713);

    // Without subfolders only the source's own files count.
    EXPECT_TRUE(Importer::scan(qpath(card.root()), false).isEmpty());
    EXPECT_EQ(Importer::scan(qpath(card.root() / "DCIM/101CANON"), false).size(), 1);
    EXPECT_TRUE(Importer::scan(qpath(card.dir / "missing"), true).isEmpty());
}

TEST(ImportScan, UnreadablePhotoTakesItsModificationDate) {
    qftest::TempDir dir;
    writeBytes(dir / "card/broken.jpg", "not a jpeg");
    const QDateTime mtime = local(2020, 1, 2, 3, 4, 5);
    QFile f(qpath(dir / "card/broken.jpg"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(mtime, QFileDevice::FileModificationTime));
    f.close();
    const auto items = Importer::scan(qpath(dir / "card"), true);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].date, mtime);
    EXPECT_FALSE(items[0].camera);
}

TEST(ImportScan, NewItemsFollowTheLogAndTheStoreByContent) {
    qftest::TempDir dir;
    auto nikon = qftest::sharedFile("jpeg/DSCN0010.jpg");
    if (!nikon) GTEST_SKIP();
    copyTo(*nikon, dir / "card/A/IMG_0001.JPG");
    ImportLog log(dir / "ImportLog.json");
    ImportSettings s;
    s.destination = qpath(dir / "store");
    auto items = Importer::scan(qpath(dir / "card"), true);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(Importer::newItems(items, s, log).size(), 1);

    // A file of that name and size in the store holding another photo: still new.
    const QString target = Importer::folder(items[0], s) + "/IMG_0001.JPG";
    alteredCopy(*nikon, target.toStdString());
    EXPECT_EQ(Importer::newItems(items, s, log).size(), 1);
    // The same photo: not new.
    copyTo(*nikon, target.toStdString());
    EXPECT_TRUE(Importer::newItems(items, s, log).isEmpty());
    fs::remove_all(dir / "store");

    // In the log: not new, even with the store emptied, under any letter case.
    log.add(items);
    EXPECT_TRUE(Importer::newItems(items, s, log).isEmpty());
    Importer::Item renamed = items[0];
    renamed.url = qpath(dir / "card/A/img_0001.jpg");
    EXPECT_TRUE(log.contains(renamed));
    renamed.date = renamed.date.addSecs(1);
    EXPECT_FALSE(log.contains(renamed));
    // Read back by a second log on the same file; gone with the file.
    ImportLog again(dir / "ImportLog.json");
    EXPECT_TRUE(again.contains(items[0]));
    fs::remove(dir / "ImportLog.json");
    ImportLog fresh(dir / "ImportLog.json");
    EXPECT_EQ(Importer::newItems(items, s, fresh).size(), 1);
}

TEST(ImportLogFile, MergesWritersAndKeepsAnUnreadableFileAside) {
    qftest::TempDir dir;
    const fs::path file = dir / "ImportLog.json";
    const Importer::Item a{"/card/A.JPG", 10, QDateTime::fromSecsSinceEpoch(1000), {}};
    const Importer::Item b{"/card/B.JPG", 20, QDateTime::fromMSecsSinceEpoch(-1500), {}};
    EXPECT_EQ(ImportLog::key(a), "a.jpg|10|1000");
    EXPECT_EQ(ImportLog::key(b), "b.jpg|20|-1");  // cut toward zero
    // Two processes' logs on one file both end up in it.
    ImportLog first(file), second(file);
    first.add({a});
    second.add({b});
    ImportLog reader(file);
    EXPECT_TRUE(reader.contains(a));
    EXPECT_TRUE(reader.contains(b));

    writeBytes(file, "{not json");
    ImportLog broken(file);
    EXPECT_FALSE(broken.contains(a));
    broken.add({b});
    bool keptAside = false;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("ImportLog.unreadable", 0) == 0) keptAside = true;
    EXPECT_TRUE(keptAside);
    EXPECT_TRUE(ImportLog(file).contains(b));
}

TEST(ImportLogFile, NamesKeepTheirBytesAndOlderJournalsStillRead) {
    qftest::TempDir dir;
    const fs::path file = dir / "ImportLog.json";
    fs::path journal = file;
    journal += ".journal";
    // Latin-1 names, a line break, and a character whose second half looks like an escaped byte.
    for (const std::string name : {"Caf\xe9.JPG", "Caf\xe8.JPG", "a\nb.JPG", "\xf0\x9f\x92\xa9.JPG"})
        writeBytes(dir / "card" / name, "photo bytes");
    QList<Importer::Item> items = Importer::scan(qpath(dir / "card"), false);
    ASSERT_EQ(items.size(), 4);
    // Names that a lossy log would confuse with a Latin-1 one.
    const auto at = std::find_if(items.begin(), items.end(),
                                 [](const Importer::Item& i) { return pathOf(i.url).filename() == "Caf\xe8.JPG"; });
    ASSERT_NE(at, items.end());
    const Importer::Item latin = *at;  // never logged
    items.erase(at);
    Importer::Item question = latin, utf8 = latin;
    question.url = qpath(dir / "card/Caf?.JPG");
    utf8.url = qpath(dir / "card/Café.JPG");
    const auto holdsAll = [&](const ImportLog& log) {
        for (const Importer::Item& item : items)
            if (!log.contains(item)) return false;
        return !log.contains(latin) && !log.contains(question) && !log.contains(utf8);
    };
    {
        ImportLog log(file);
        log.add({Importer::Item{"/card/first.jpg", 1, {}, {}}});  // the first add rewrites the file
        log.add(items);  // within the rewrite interval: into the journal only
        ASSERT_GT(fs::file_size(journal), 0u);
        EXPECT_TRUE(holdsAll(ImportLog(file)));  // read back from the journal
        log.flush();
    }
    EXPECT_EQ(fs::file_size(journal), 0u);
    EXPECT_TRUE(holdsAll(ImportLog(file)));  // read back from the file

    // A journal written before names kept their bytes: its lines read as they are.
    const Importer::Item percent{"/card/100%.JPG", 7, QDateTime::fromSecsSinceEpoch(1000), {}};
    const Importer::Item vietnamese{"/card/Ảnh.JPG", 8, QDateTime::fromSecsSinceEpoch(1000), {}};
    writeBytes(journal, "100%.jpg|7|1000\n\xe1\xba\xa3nh.jpg|8|1000\ncaf?.jpg|11|");
    const ImportLog older(file);
    EXPECT_TRUE(older.contains(percent));
    EXPECT_TRUE(older.contains(vietnamese));
    EXPECT_TRUE(holdsAll(older));
}

TEST(ImportLogFile, APipeAsTheJournalIsKeptAsideAndNeverWaitedOn) {
    // Unread, the pipe refuses a non-blocking open for writing; with a reader
    // holding it, it opens, and only its type tells it is no journal.
    for (const bool withReader : {false, true}) {
        SCOPED_TRACE(withReader ? "a reader holds the pipe open" : "nobody reads the pipe");
        qftest::TempDir dir;
        const fs::path file = dir / "ImportLog.json";
        fs::path journal = file;
        journal += ".journal";
        ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
        const int reader = withReader ? ::open(journal.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        ASSERT_EQ(reader >= 0, withReader);
        const Importer::Item a{"/card/A.JPG", 10, QDateTime::fromSecsSinceEpoch(1000), {}};
        const Importer::Item b{"/card/B.JPG", 20, QDateTime::fromSecsSinceEpoch(1000), {}};
        {
            ImportLog log(file);
            log.add({a});  // rewrites the file
            log.add({b});  // within the rewrite interval: into the journal only
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(journal)));
            EXPECT_TRUE(ImportLog(file).contains(b)) << "recorded in the new journal";
        }
        if (reader >= 0) ::close(reader);
        bool keptAside = false;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("ImportLog.json.unreadable", 0) == 0)
                keptAside = fs::is_fifo(fs::symlink_status(e.path()));
        EXPECT_TRUE(keptAside);
        const ImportLog log(file);
        EXPECT_TRUE(log.contains(a));
        EXPECT_TRUE(log.contains(b));
    }
}

TEST(ImportVolumes, EjectableVolumeFromAMountTable) {
    qftest::TempDir dir;
    const fs::path sys = dir / "sys";
    fs::create_directories(sys / "devices/pci0/usb2/sdb/sdb1");
    fs::create_directories(sys / "devices/pci0/ata1/sda/sda1");
    writeBytes(sys / "devices/pci0/usb2/sdb/removable", "1\n");
    writeBytes(sys / "devices/pci0/usb2/sdb/sdb1/partition", "1\n");
    writeBytes(sys / "devices/pci0/ata1/sda/removable", "0\n");
    writeBytes(sys / "devices/pci0/ata1/sda/sda1/partition", "1\n");
    fs::create_directories(sys / "class/block");
    fs::create_directory_symlink("../../devices/pci0/usb2/sdb/sdb1", sys / "class/block/sdb1");
    fs::create_directory_symlink("../../devices/pci0/ata1/sda/sda1", sys / "class/block/sda1");
    writeBytes(dir / "mountinfo",
               "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
               "40 22 8:17 / /media/lan/EOS_DIGITAL rw shared:2 - vfat /dev/sdb1 rw\n");
    platform::VolumeSources sources{qpath(dir / "mountinfo"), qpath(sys / "class/block"), "lan"};
    EXPECT_EQ(Importer::ejectableVolume("/media/lan/EOS_DIGITAL/DCIM/100CANON", sources), "/media/lan/EOS_DIGITAL");
    EXPECT_FALSE(Importer::ejectableVolume("/home/lan/Pictures", sources));
}
