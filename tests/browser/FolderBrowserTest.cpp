/*
 * Drives FolderBrowserModel over real folder trees made under a temporary directory, with its
 * settings in a file beside them. The tests call the model, then check its state and the keys it
 * saved; a second model built on the same settings stands for the next start of the program.
 * Listings come in two ways: read() returns one directly, while entries() starts a read in the
 * background and gives an empty list until the result lands. Tests of the second way therefore
 * wait on a signal, a summary or isListed() before they look at the contents.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "core/AppFolders.h"
#include "core/PathText.h"
#include "core/Settings.h"
#include "model/browser/FolderBrowserModel.h"
#include "support/TestData.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

// Decodes the path as UTF-8, so it fits only names that are valid UTF-8. The tests with raw bytes
// in a name go through pathText() and pathOf() instead.
QString qpath(const fs::path& p) { return QString::fromStdString(p.string()); }

// Parents are made first because an ofstream creates no folders. The stream is a temporary that
// closes at the end of its statement, so the file is complete when this returns.
void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

// Keeps the order of the entries, so comparing the result checks the sorting as well as the
// contents.
QStringList names(const QList<FolderBrowserModel::Entry>& entries) {
    QStringList out;
    for (const auto& e : entries) out << QFileInfo(e.url).fileName();
    return out;
}

// Each test gets a new fixture, hence its own folder and settings file. Every model from make()
// shares the one Settings object, which is how a later model sees what an earlier one saved.
// Members are destroyed in reverse order, so settings must stay declared after temp: it then goes
// while its folder still exists.
class BrowserFixture : public ::testing::Test {
protected:
    Settings& store() { return *settings; }
    void SetUp() override { settings = std::make_unique<Settings>(qpath(temp / "settings.ini")); }
    std::unique_ptr<FolderBrowserModel> make() { return std::make_unique<FolderBrowserModel>(*settings); }
    // Listing of a folder once its read has landed.
    QList<FolderBrowserModel::Entry> listed(FolderBrowserModel& m, const QString& url) {
        // This call is made only to start the read. The wait runs the event loop so that the
        // result can be delivered, and summary() having a value marks its arrival, even for an
        // empty or absent folder. A timeout records a failure but does not stop the test.
        m.entries(url);
        EXPECT_TRUE(QTest::qWaitFor([&] { return m.summary(url).has_value(); }, 10000));
        return m.entries(url);
    }
    qftest::TempDir temp;
    std::unique_ptr<Settings> settings;
    const QString home = QDir::cleanPath(QString::fromStdString(folders::home().string()));
};

}  // namespace

TEST_F(BrowserFixture, StartsAtHomeAndRestoresWhatWasSaved) {
    auto m = make();
    EXPECT_EQ(m->root(), home);
    EXPECT_EQ(m->folder(), home);
    EXPECT_EQ(m->mode(), FolderBrowserModel::Mode::list);
    EXPECT_TRUE(m->back().isEmpty());
    EXPECT_TRUE(m->expanded().isEmpty());

    store().setString("browser.mode", "tiles");
    m = make();
    // An unknown mode reads as list, yet the saved text stays untouched until setMode() replaces
    // it.
    EXPECT_EQ(m->mode(), FolderBrowserModel::Mode::list);
    EXPECT_EQ(store().stringValue("browser.mode"), "tiles");
    m->setMode(FolderBrowserModel::Mode::gallery);
    EXPECT_EQ(store().stringValue("browser.mode"), "gallery");

    // A card that is not mounted: home. A folder elsewhere with no root: it is the root.
    store().setString("browser.folder", "/media/nobody/EOS_DIGITAL/DCIM");
    m = make();
    EXPECT_EQ(m->folder(), home);
    const QString other = qpath(temp / "elsewhere/a/b");
    QDir().mkpath(other);
    store().setString("browser.folder", other);
    store().remove("browser.root");
    m = make();
    EXPECT_EQ(m->folder(), other);
    EXPECT_EQ(m->root(), other);
    // A saved root that holds the folder, with the chain expanded down to the folder's parent.
    store().setString("browser.root", qpath(temp / "elsewhere"));
    m = make();
    EXPECT_EQ(m->root(), qpath(temp / "elsewhere"));
    EXPECT_EQ(m->expanded(), (QSet<QString>{qpath(temp / "elsewhere"), qpath(temp / "elsewhere/a")}));

    // A folder whose name is not UTF-8 is saved with its bytes and found again
    // by the next start (read back from the file).
    const fs::path latin1 = temp / std::string("Cu\xF4i") / "a";
    fs::create_directories(latin1);
    m->go(pathText(latin1), true);
    ASSERT_EQ(pathOf(m->folder()), latin1);
    // Writes the settings out before a second Settings object opens the same file; the check is on
    // what the file holds, not on what the first object has in memory.
    store().sync();
    Settings reread(qpath(temp / "settings.ini"));
    m = std::make_unique<FolderBrowserModel>(reread);
    EXPECT_EQ(pathOf(m->folder()), latin1);
    EXPECT_EQ(pathOf(m->root()), latin1);
}

TEST_F(BrowserFixture, NavigationHistoryAndTheTree) {
    const QString root = qpath(temp / "r");
    QDir().mkpath(root + "/a/b/c");
    auto m = make();
    m->setRoot(root);
    EXPECT_EQ(m->folder(), root);
    // Setting a root also moves to it, so the folder shown before, home, becomes the back entry.
    EXPECT_EQ(m->back(), QStringList{home});
    EXPECT_EQ(store().stringValue("browser.root"), root);

    // The trailing slash is dropped from the stored folder. Going there expands the ancestors, r
    // and r/a, but not r/a/b itself.
    m->go(root + "/a/b/", true);
    EXPECT_EQ(m->folder(), root + "/a/b");
    EXPECT_TRUE(m->expanded().contains(root));
    EXPECT_TRUE(m->expanded().contains(root + "/a"));
    EXPECT_FALSE(m->expanded().contains(root + "/a/b"));
    const auto backBefore = m->back();
    m->go(root + "/a/./b", true);  // the same folder: nothing changes
    EXPECT_EQ(m->back(), backBefore);

    // Unlike go() above, pick() also expands and selects the folder it moves to.
    m->pick(root + "/a/b/c");
    EXPECT_TRUE(m->expanded().contains(root + "/a/b/c"));
    EXPECT_EQ(m->selection(), root + "/a/b/c");
    m->goBack();
    EXPECT_EQ(m->folder(), root + "/a/b");
    EXPECT_EQ(m->forward(), QStringList{root + "/a/b/c"});
    m->goForward();
    EXPECT_EQ(m->folder(), root + "/a/b/c");
    EXPECT_TRUE(m->forward().isEmpty());

    EXPECT_EQ(m->chain(root + "/a/b"), (QStringList{root, root + "/a", root + "/a/b"}));
    // A folder outside the root has no chain of its own, so only the root comes back.
    EXPECT_EQ(m->chain("/elsewhere"), QStringList{root});
    EXPECT_EQ(m->chain(root), QStringList{root});

    // Up past the root widens it.
    m->setRoot(root + "/a");
    // The shown folder is the root r/a here, so going up has to move the root to r along with the
    // folder.
    m->goUp();
    EXPECT_EQ(m->root(), root);
    EXPECT_EQ(m->folder(), root);
    EXPECT_EQ(m->back().last(), root + "/a");

    // Root set to the shown folder: one back entry; going back stays put.
    const auto depth = m->back().size();
    m->setRoot(root);
    // The entry is added although the folder does not change, where go() to the same folder adds
    // none. That entry is r itself, so the step back below shows r again and leaves r in the
    // forward list.
    EXPECT_EQ(m->back().size(), depth + 1);
    m->goBack();
    EXPECT_EQ(m->folder(), root);
    EXPECT_EQ(m->forward().last(), root);

    EXPECT_TRUE(FolderBrowserModel::isInside("/a/b", "/a/"));
    // Whole path components count, not leading text: "/Volumes/Card2" begins with "/Volumes/Card"
    // but is not inside it.
    EXPECT_FALSE(FolderBrowserModel::isInside("/Volumes/Card2", "/Volumes/Card"));
    EXPECT_TRUE(FolderBrowserModel::same(std::nullopt, std::nullopt));
    EXPECT_FALSE(FolderBrowserModel::same(std::nullopt, QString("/a")));

    // Relies on r/a still being expanded from the go() to r/a/b above, so the first toggle closes
    // it and the second opens it again.
    m->toggle(root + "/a");
    EXPECT_FALSE(m->expanded().contains(root + "/a"));
    m->toggle(root + "/a");
    EXPECT_TRUE(m->expanded().contains(root + "/a"));

    // The chooser.
    m->setFolderChooser([&](const QString& message, const QString&) {
        EXPECT_EQ(message, "Chọn thư mục để duyệt");
        return std::optional<QString>(root + "/a/b");
    });
    m->choosePlace();
    EXPECT_EQ(m->root(), root + "/a/b");
}

TEST_F(BrowserFixture, ListingOrderAndWhatIsLeftOut) {
    const fs::path f = temp / "f";
    touch(f / "IMG_0001.JPG");
    touch(f / "notes.txt");
    touch(f / ".hidden.jpg");
    touch(f / "Photo 10.jpg");
    touch(f / "Photo 2.jpg");
    touch(f / "photo 1.jpg");
    touch(f / "A.cr3");
    fs::create_directories(f / "Raw");
    fs::create_directories(f / "zeta");
    fs::create_directories(temp / "target");
    // The link leads to a folder that exists, so its absence from the listing is not down to a
    // broken target.
    fs::create_directory_symlink(temp / "target", f / "link");
    const auto entries = FolderBrowserModel::read(qpath(f));
    // Folders come first, then photos, each group by name with case ignored and numbers compared
    // by value: "photo 1" before "Photo 2" before "Photo 10". The text file, the dot file and the
    // linked folder are left out.
    EXPECT_EQ(names(entries), (QStringList{"Raw", "zeta", "A.cr3", "IMG_0001.JPG", "photo 1.jpg", "Photo 2.jpg",
                                           "Photo 10.jpg"}));
    EXPECT_TRUE(entries[0].isDir);
    EXPECT_FALSE(entries[2].isDir);
    EXPECT_TRUE(FolderBrowserModel::read(qpath(temp / "missing")).isEmpty());
}

// Folders and photos whose names are not UTF-8 list as the escaped text of
// their bytes (never through QDir, which decodes with loss), so they open.
TEST_F(BrowserFixture, NamesThatAreNotUtf8KeepTheirBytes) {
    const fs::path f = temp / "f";
    const fs::path photo = f / std::string("\xC9t\xE9.jpg");
    const fs::path folder = f / std::string("Cu\xF4i");
    touch(photo);
    fs::create_directories(folder);
    const auto entries = FolderBrowserModel::read(qpath(f));
    // An assertion rather than an expectation, since the lines below index both entries.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].isDir);
    EXPECT_EQ(entries[0].url, qpath(f) + "/" + pathText(folder.filename()));
    EXPECT_EQ(pathOf(entries[0].url), folder);
    EXPECT_EQ(entries[1].url, qpath(f) + "/" + pathText(photo.filename()));
    EXPECT_EQ(pathOf(entries[1].url), photo);
}

TEST_F(BrowserFixture, ReadsInTheBackgroundAndRefreshReadsAgain) {
    const fs::path f = temp / "f";
    touch(f / "A.JPG");
    fs::create_directories(f / "sub/inner");
    auto m = make();
    // The spy has to exist before the first entries() call, or the signal of that read could be
    // missed.
    QSignalSpy revisions(m.get(), &FolderBrowserModel::revisionChanged);
    EXPECT_TRUE(m->entries(qpath(f)).isEmpty());
    EXPECT_TRUE(m->entries(qpath(f)).isEmpty());
    EXPECT_FALSE(m->summary(qpath(f)));
    ASSERT_TRUE(revisions.wait(10000));
    // Two calls for the same folder were made while nothing had landed, and they share one read
    // and one signal.
    EXPECT_EQ(revisions.count(), 1);
    EXPECT_EQ(m->summary(qpath(f)), std::make_pair(1, 1));
    EXPECT_EQ(names(m->photos(qpath(f))), QStringList{"A.JPG"});
    EXPECT_EQ(listed(*m, qpath(temp / "missing")).size(), 0);
    EXPECT_EQ(m->summary(qpath(temp / "missing")), std::make_pair(0, 0));

    // A read in flight when refresh() comes is dropped; the fresh read shows the new file.
    m->refresh();
    m->entries(qpath(f));  // read 1 starts
    touch(f / "B.JPG");
    m->refresh();          // read 1 is now stale
    EXPECT_EQ(names(listed(*m, qpath(f))), (QStringList{"sub", "A.JPG", "B.JPG"}));
    m->waitForReads();
    // Gives a late result of the stale read time to be delivered, so the next check would catch it
    // replacing the fresh listing.
    QTest::qWait(100);
    EXPECT_EQ(names(m->entries(qpath(f))), (QStringList{"sub", "A.JPG", "B.JPG"}));

    // The tree: the root's sub-folders, and an expanded one's children after its read.
    m->setRoot(qpath(f));
    listed(*m, qpath(f));
    auto rows = m->listRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].second, 0);
    m->toggle(qpath(f / "sub"));
    // Asking for the rows is what starts the read of the newly expanded folder; its children join
    // the rows once that read lands.
    m->listRows();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->listRows().size() == 2; }, 10000));
    rows = m->listRows();
    EXPECT_EQ(QFileInfo(rows[1].first.url).fileName(), "inner");
    // The second value of a row is its depth: 0 for "sub" directly under the root, 1 for "inner"
    // within it.
    EXPECT_EQ(rows[1].second, 1);
}

TEST_F(BrowserFixture, PlacesFromTheMountTable) {
    const fs::path sys = temp / "sys";
    fs::create_directories(sys / "devices/usb1/sdc/sdc1");
    fs::create_directories(sys / "devices/ata2/sdb/sdb1");
    // The removable flag sits in the disk's folder, one level above the partition that is mounted.
    // Here sdc has 1 and is expected as "sdcard", sdb has 0 and is expected as "externaldrive".
    std::ofstream(sys / "devices/usb1/sdc/removable") << "1\n";
    std::ofstream(sys / "devices/usb1/sdc/sdc1/partition") << "1\n";
    std::ofstream(sys / "devices/ata2/sdb/removable") << "0\n";
    std::ofstream(sys / "devices/ata2/sdb/sdb1/partition") << "1\n";
    fs::create_directories(sys / "class/block");
    // Relative targets resolve from class/block, so they stay within this made-up tree.
    fs::create_directory_symlink("../../devices/usb1/sdc/sdc1", sys / "class/block/sdc1");
    fs::create_directory_symlink("../../devices/ata2/sdb/sdb1", sys / "class/block/sdb1");
    std::ofstream(temp / "mountinfo") << "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                         "23 22 0:5 / /proc rw - proc proc rw\n"
                                         "24 22 8:2 / /boot/efi rw - vfat /dev/sda2 rw\n"
                                         "25 22 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
                                         "26 22 8:1 /srv/data /etc/hosts rw - ext4 /dev/sda1 rw\n"
                                         "30 22 8:17 / /mnt/Data\\040Disk rw - ext4 /dev/sdb1 rw\n"
                                         "31 22 8:33 / /media/lan/EOS_DIGITAL rw - exfat /dev/sdc1 rw\n";
    auto m = make();
    m->setVolumeSources({qpath(temp / "mountinfo"), qpath(sys / "class/block"), "lan"});
    const auto places = m->places();
    ASSERT_GE(places.size(), 3);
    EXPECT_EQ(places.first(), (FolderBrowserModel::Place{QString::fromStdString(folders::home().string()),
                                                         "Thư mục nhà", "house"}));
    const auto volumes = places.mid(places.size() - 2);
    // The mount table writes a space as the octal escape \040, which has to be decoded in both the
    // path and the title.
    EXPECT_EQ(volumes[0], (FolderBrowserModel::Place{"/mnt/Data Disk", "Data Disk", "externaldrive"}));
    EXPECT_EQ(volumes[1], (FolderBrowserModel::Place{"/media/lan/EOS_DIGITAL", "EOS_DIGITAL", "sdcard"}));
    for (const auto& p : places) EXPECT_NE(p.url, "/");
}

TEST_F(BrowserFixture, QueuedReadsOfFoldersNoLongerWantedAreDropped) {
    // Folders slow enough to read that most of them are still queued when the
    // view scrolls on.
    QStringList folders;
    for (int i = 0; i < 60; ++i) {
        const fs::path f = temp / "many" / ("f" + std::to_string(i));
        fs::create_directories(f);
        // The files are empty, so the 150 entries expected at the end show that a photo is listed
        // by its name, not its contents.
        for (int k = 0; k < 150; ++k) std::ofstream(f / ("IMG_" + std::to_string(k) + ".JPG"));
        folders << qpath(f);
    }
    auto m = make();
    for (const QString& f : folders) m->entries(f);
    // The argument names the folders to keep; queued reads of the others are dropped.
    m->dropQueuedReads({folders.last()});
    // The dropped ones are no longer being read, and are not read after all.
    int loading = 0;
    for (const QString& f : folders) loading += m->isLoading(f);
    // Reads that had already begun may still count as loading, so the test asks for fewer than 30
    // of 60 rather than an exact number.
    EXPECT_LT(loading, folders.size() / 2);
    EXPECT_TRUE(m->isLoading(folders.last()) || m->isListed(folders.last()));
    m->waitForReads();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->isListed(folders.last()); }, 10000));
    // Lets remaining results be delivered before counting, so a dropped folder that was read after
    // all would show up.
    QTest::qWait(60);
    int listedCount = 0;
    for (const QString& f : folders) listedCount += m->isListed(f);
    EXPECT_LT(listedCount, folders.size() / 2);
    // Asked for again (scrolled back into view), a dropped folder is read.
    EXPECT_FALSE(m->isListed(folders[40]));
    EXPECT_EQ(listed(*m, folders[40]).size(), 150);
}
