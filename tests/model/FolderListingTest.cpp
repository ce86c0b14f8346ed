/*
 * Checks how a folder becomes a sorted list of photos and how each photo gets a capture time. Each
 * test builds a temporary folder of tiny files, lists it with listFolder, and compares names, RAW
 * flags, pairs and ranks. The paths in a listing are the keys for everything after it, so they
 * must lead back to the same file even when its name is not UTF-8. Capture times come from a
 * reader passed in by the test, or from the real one on a background queue, with the file's own
 * date as the fallback.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/DispatchQueue.h"
#include "core/PathText.h"
#include "model/library/FolderListing.h"
#include "support/TestData.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

// Decodes the path as UTF-8, so it suits only names that are valid UTF-8. The Latin-1 tests use
// pathText and pathOf instead, which keep the bytes.
QString q(const fs::path& p) { return QString::fromStdString(p.string()); }
// The file holds a single byte, so it has a photo's name but no readable picture. The temporary
// stream closes at the end of the statement, and the file is complete when the call returns.
void touch(const fs::path& p) { std::ofstream(p) << "x"; }

QStringList names(const QList<LibraryItem>& items) {
    QStringList out;
    for (const LibraryItem& item : items) out.append(item.fileName().toString());
    return out;
}

}  // namespace

TEST(FolderListing, ListsDirectPhotoFilesInNameOrderWithRawFlagsAndPairs) {
    qftest::TempDir dir;
    for (const char* name : {"IMG_0001.CR3", "IMG_0001.JPG", "IMG_0002.HEIC", "IMG_0002.cr2", "img_0003.CR3",
                             "IMG_0003.jpg", "IMG_10.jpg", "IMG_2.jpg", "DSC_1.NEF", "IMG_0001.xmp", "clip.MOV",
                             ".hidden.jpg", "notes.txt", "Ảnh cưới.png"})
        touch(dir / name);
    // The inner photo shows that the listing does not descend. A folder and a link to a folder,
    // both with photo names, show that the extension alone is not enough.
    fs::create_directory(dir / "sub");
    touch(dir / "sub" / "inner.jpg");
    fs::create_directory(dir / "folder.jpg");
    fs::create_symlink(dir / "sub", dir / "link.jpg");

    const FolderContents contents = listFolder(q(dir.path()));
    // Digit runs compare by value (0002 equals 2, then the rest decides);
    // marks on a letter are secondary, so "Ảnh" sorts with the A's.
    EXPECT_EQ(names(contents.items), (QStringList{"Ảnh cưới.png", "DSC_1.NEF", "IMG_0001.CR3", "IMG_0001.JPG",
                                                  "IMG_0002.cr2", "IMG_0002.HEIC", "IMG_2.jpg", "img_0003.CR3",
                                                  "IMG_0003.jpg", "IMG_10.jpg"}));
    // The extension is compared in lower case, so "cr2" and "CR3" both count as RAW.
    for (const LibraryItem& item : contents.items) {
        const QString ext = item.extension().toString().toLower();
        EXPECT_EQ(item.isRAW, ext == "cr3" || ext == "cr2" || ext == "nef") << item.path.toStdString();
        EXPECT_EQ(item.path, q(dir.path()) + "/" + item.fileName().toString());
    }
    // The JPEG and the HEIC pair with their RAW; differing case does not pair.
    EXPECT_EQ(contents.pairedJPEGs, (QSet<QString>{q(dir / "IMG_0001.JPG"), q(dir / "IMG_0002.HEIC")}));
    EXPECT_EQ(contents.nameRanks.size(), contents.items.size());
    // Ranks follow the listing's order, where 2 comes before 10; plain text order would put
    // "IMG_10" first.
    EXPECT_LT(contents.nameRanks.value(q(dir / "IMG_2.jpg")), contents.nameRanks.value(q(dir / "IMG_10.jpg")));

    // A trailing slash on the folder does not double the separator in the keys.
    EXPECT_EQ(listFolder(q(dir.path()) + "/").items.last().path, q(dir / "IMG_10.jpg"));
}

// A name written by another system in Latin-1 lists as text that names the
// same bytes, so the photo shown is the photo that opens.
TEST(FolderListing, NamesThatAreNotUtf8KeepTheirBytes) {
    qftest::TempDir dir;
    const fs::path latin1 = dir / std::string("\xC9t\xE9 1.jpg");
    touch(latin1);
    touch(dir / "IMG_2.jpg");
    const FolderContents contents = listFolder(q(dir.path()));
    ASSERT_EQ(contents.items.size(), 2);
    // The place of the odd name in the order is not part of this test, so it is found as the item
    // that is not IMG_2.jpg.
    const QString listed = contents.items[0].path.endsWith("IMG_2.jpg") ? contents.items[1].path : contents.items[0].path;
    EXPECT_EQ(listed, q(dir.path()) + "/" + pathText(latin1.filename()));
    EXPECT_EQ(pathOf(listed), latin1);
}

TEST(FolderListing, MissingOrUnreadableFolderListsNothing) {
    qftest::TempDir dir;
    // Three cases give an empty list and no exception: a path that does not exist, a path to a
    // plain file, and an empty string.
    EXPECT_TRUE(listFolder(q(dir / "nope")).items.isEmpty());
    touch(dir / "file.jpg");
    EXPECT_TRUE(listFolder(q(dir / "file.jpg")).items.isEmpty());
    EXPECT_TRUE(listFolder(QString()).items.isEmpty());
}

TEST(FolderListing, CaptureTimesFallBackToTheFileDate) {
    qftest::TempDir dir;
    touch(dir / "a.jpg");
    touch(dir / "b.jpg");
    const QDateTime shot = QDateTime::fromString("2023-05-06T07:08:09Z", Qt::ISODate);
    auto reader = [&](const QString& path) -> std::optional<QDateTime> {
        if (path.endsWith("a.jpg")) return shot;
        // A reader that throws must cost only this photo its capture date: b.jpg falls back to its
        // file date and the rest of the batch goes on.
        if (path.endsWith("b.jpg")) throw std::runtime_error("damaged");
        return std::nullopt;
    };
    const CaptureTimes times = readCaptureTimes({q(dir / "a.jpg"), q(dir / "b.jpg"), q(dir / "gone.jpg")}, reader);
    EXPECT_EQ(times.value(q(dir / "a.jpg")), shot);
    EXPECT_EQ(times.value(q(dir / "b.jpg")), QFileInfo(q(dir / "b.jpg")).lastModified());
    EXPECT_FALSE(times.contains(q(dir / "gone.jpg")));  // neither date: no entry

    // A name that is not UTF-8 (as a listing gives it) finds its file's date.
    const fs::path latin1 = dir / std::string("\xC9t\xE9.jpg");
    touch(latin1);
    // Midnight UTC, matching the "Z" in the expected value, so the result does not depend on the
    // machine's time zone.
    const std::chrono::sys_seconds day{std::chrono::sys_days{std::chrono::year{2021} / 3 / 4}};
    // fs::last_write_time takes a time of the file clock, whose epoch may differ from the system
    // clock's.
    const auto written = std::chrono::file_clock::from_sys(day);
    fs::last_write_time(latin1, written);
    // The key is taken from the listing, because building it with q() would lose the two bytes
    // that are not UTF-8.
    QString listed;
    for (const LibraryItem& item : listFolder(q(dir.path())).items)
        if (pathOf(item.path) == latin1) listed = item.path;
    ASSERT_FALSE(listed.isEmpty());
    // The reader has no date for this name, so the answer is the file time set above.
    EXPECT_EQ(readCaptureTimes({listed}, reader).value(listed), QDateTime::fromString("2021-03-04T00:00:00Z", Qt::ISODate));

    CancelFlag stopped;
    // Cancelled before the call: even a.jpg, for which the reader has a date, gets no entry.
    stopped.cancel();
    EXPECT_TRUE(readCaptureTimes({q(dir / "a.jpg")}, reader, &stopped).isEmpty());
}

TEST(FolderListing, CaptureTimesArriveOnTheMainThread) {
    QF_SHARED_FILE_OR_SKIP(nikon, "jpeg/DSCN0010.jpg");
    qftest::TempDir dir;
    touch(dir / "no-exif.jpg");  // not a readable photo: its file date stands in
    DispatchQueue queue("quillframe.capturetimes");
    std::optional<CaptureTimes> got;
    bool onMain = false;
    loadCaptureTimes(queue, {q(nikon), q(dir / "no-exif.jpg")}, [&](CaptureTimes t) {
        onMain = isMainThread();
        got = std::move(t);
    });
    // The wait keeps running the event loop, which lets the callback arrive on this thread; a
    // blocking wait would hold it up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 10000));
    EXPECT_TRUE(onMain);
    // The date in the photo carries no time zone, so it is expected as local time.
    EXPECT_EQ(got->value(q(nikon)), QDateTime(QDate(2008, 10, 22), QTime(16, 28, 39)));
    EXPECT_EQ(got->value(q(dir / "no-exif.jpg")), QFileInfo(q(dir / "no-exif.jpg")).lastModified());
}
