#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "TetherTestSupport.h"

using namespace tethertest;

TEST_F(TetherFixture, WatchedFolderTakesNewPhotosOnceAndNeverTheOldOnes) {
    QDir().mkpath(shot(""));
    writeFile(shot("OLD.JPG"), jpegBytes());
    tether->setSource(TetherSource::folder);
    tether->setArrivalEdit(ArrivalEdit::none);
    tether->start();
    ASSERT_TRUE(tether->active());
    EXPECT_EQ(tether->status(), "Đang theo dõi shots – ảnh mới sẽ tự hiện");
    EXPECT_FALSE(library->showGrid());
    tether->start();  // a second start changes nothing

    // Copied in, moved in whole, hidden, not a photo, in a sub-folder.
    writeFile(shot("A.JPG"), jpegBytes(1));
    writeFile(qpath(temp / "outside.cr3"), jpegBytes(2));
    ASSERT_TRUE(QFile::rename(qpath(temp / "outside.cr3"), shot("B.CR3")));
    writeFile(shot(".hidden.jpg"), jpegBytes(3));
    writeFile(shot("notes.txt"), "x");
    QDir().mkpath(shot("sub"));
    writeFile(shot("sub/C.JPG"), jpegBytes(4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->received() == 2; }, kWait));
    // Touching the old photo, rewriting an arrived one: no new arrivals.
    writeFile(shot("OLD.JPG"), jpegBytes(5));
    QFile::remove(shot("A.JPG"));
    writeFile(shot("A.JPG"), jpegBytes(6));
    QTest::qWait(1500);
    EXPECT_EQ(tether->received(), 2);
    QStringList names;
    for (const auto& a : arrivals) names << a.first;
    names.sort();
    EXPECT_EQ(names, (QStringList{"A.JPG", "B.CR3"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return library->current().has_value(); }, kWait));

    tether->stop();
    EXPECT_FALSE(tether->active());
    EXPECT_EQ(tether->status(), "Đã tắt");
    EXPECT_EQ(tether->received(), 2);  // kept for the panel
    tether->start();
    EXPECT_EQ(tether->received(), 0);
}

// A file written slowly, with long pauses, arrives once and whole.
TEST_F(TetherFixture, SlowlyWrittenFileArrivesOnceWhole) {
    QDir().mkpath(shot(""));
    tether->setSource(TetherSource::folder);
    tether->setArrivalEdit(ArrivalEdit::none);
    tether->start();
    const QByteArray bytes = jpegBytes(7).repeated(20);
    const int fd = ::open(shot("SLOW.JPG").toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    const int pieces = 10;
    const qsizetype piece = bytes.size() / pieces + 1;
    // 20 s in all: longer than any fixed give-up time for a growing file.
    for (int i = 0; i < pieces; ++i) {
        const qsizetype at = i * piece;
        ASSERT_GT(::write(fd, bytes.constData() + at, static_cast<size_t>(std::min(piece, bytes.size() - at))), 0);
        QTest::qWait(2000);
        EXPECT_EQ(tether->received(), 0) << "arrived while still being written";
    }
    ::close(fd);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->received() == 1; }, kWait));
    ASSERT_EQ(arrivals.size(), 1);
    EXPECT_EQ(arrivals[0].second, bytes.size());
    QTest::qWait(1000);
    EXPECT_EQ(tether->received(), 1);
}

TEST_F(TetherFixture, EmptyOrVanishedFilesNeverArrive) {
    QDir().mkpath(shot(""));
    tether->setSource(TetherSource::folder);
    tether->setArrivalEdit(ArrivalEdit::none);
    tether->start();
    writeFile(shot("EMPTY.JPG"), {});
    writeFile(shot("GONE.JPG"), jpegBytes());
    QFile::remove(shot("GONE.JPG"));
    QTest::qWait(2000);
    EXPECT_EQ(tether->received(), 0);
}

TEST_F(TetherFixture, MissingOrRemovedFolderShowsTheOpenError) {
    tether->setSource(TetherSource::folder);
    tether->setFolder(qpath(temp / "blocked/shots"));
    writeFile(qpath(temp / "blocked"), "a file, so the folder cannot be made");
    tether->start();
    EXPECT_TRUE(tether->active());
    const QString expected = "Không mở được thư mục " + qpath(temp / "blocked/shots");
    EXPECT_EQ(tether->status(), expected);
    EXPECT_EQ(tether->lastError(), expected);
    tether->stop();

    tether->setFolder(qpath(temp / "shots"));
    tether->start();
    ASSERT_TRUE(tether->status().startsWith("Đang theo dõi"));
    ASSERT_TRUE(QDir(qpath(temp / "shots")).removeRecursively());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->status().startsWith("Không mở được thư mục"); }, kWait));
    EXPECT_TRUE(tether->active());
    EXPECT_EQ(tether->lastError(), tether->status());
}

TEST(TetherDefaults, StartInactiveWithTodaysFolder) {
    EditBook book;
    EditorModel editor(book);
    LibraryModel library(editor);
    TetherModel tether(library);
    EXPECT_EQ(tether.status(), "Chưa bật");
    EXPECT_EQ(tether.source(), TetherSource::usb);
    EXPECT_EQ(tether.arrivalEdit(), ArrivalEdit::automatic);
    EXPECT_TRUE(tether.checkArrivals());
    EXPECT_TRUE(tether.folder().endsWith("Quillframe/" + QDate::currentDate().toString("yyyy-MM-dd")));
    EXPECT_FALSE(QFileInfo::exists(tether.folder()));
    EXPECT_EQ(rawValue(ArrivalEdit::automatic), "auto");
    EXPECT_EQ(arrivalEditFromRaw("auto"), ArrivalEdit::automatic);
    EXPECT_FALSE(tetherSourceFromRaw("wifi"));
    EXPECT_EQ(arrivalWarning("A.JPG", {ArrivalFlag::tooDark, ArrivalFlag::eyesClosed, ArrivalFlag::blurry}),
              "A.JPG: nhắm mắt, mờ nét, quá tối");
}

TEST_F(TetherFixture, FolderChoiceAndTheHarnessOverride) {
    QString asked;
    tether->setFolderChooser([&](const QString& message, const QString&) {
        asked = message;
        return std::optional<QString>(qpath(temp / "chosen"));
    });
    tether->chooseFolder();
    EXPECT_EQ(asked, "Thư mục lưu ảnh chụp từ máy ảnh");
    EXPECT_EQ(tether->folder(), qpath(temp / "chosen"));
    tether->setSource(TetherSource::folder);
    tether->setFolderChooser([&](const QString& message, const QString&) {
        asked = message;
        return std::optional<QString>();
    });
    tether->chooseFolder();
    EXPECT_EQ(asked, "Thư mục EOS Utility (hoặc Wi-Fi/FTP) đang lưu ảnh vào");
    EXPECT_EQ(tether->folder(), qpath(temp / "chosen"));  // cancelled: unchanged

    tether->setSource(TetherSource::usb);
    qputenv("QUILLFRAME_TETHER_DIR", qpath(temp / "harness").toLocal8Bit());
    tether->applyHarnessOverride();
    qunsetenv("QUILLFRAME_TETHER_DIR");
    EXPECT_TRUE(tether->active());
    EXPECT_EQ(tether->source(), TetherSource::folder);
    EXPECT_EQ(tether->folder(), qpath(temp / "harness"));
    EXPECT_EQ(tether->arrivalStyle(), PhotoStyle::bright);
    EXPECT_EQ(tether->status(), "Đang theo dõi harness – ảnh mới sẽ tự hiện");
}

// A link in the watched folder is never taken, whether it is moved in whole,
// made there, or found by a rescan: it may point at any photo on the disk.
TEST_F(TetherFixture, LinksToPhotosOutsideAreNeverTaken) {
    QDir().mkpath(shot(""));
    writeFile(qpath(temp / "outside.jpg"), jpegBytes(8));
    tether->setSource(TetherSource::folder);
    tether->setArrivalEdit(ArrivalEdit::none);
    tether->start();
    fs::create_symlink(temp / "outside.jpg", temp / "IMG_0003.JPG");
    fs::rename(temp / "IMG_0003.JPG", temp / "shots/IMG_0003.JPG");
    fs::create_symlink(temp / "outside.jpg", temp / "shots/IMG_0004.JPG");
    EXPECT_TRUE(TetherModel::images(shot("")).filter("IMG_000").isEmpty());
    // A real photo after the links: once it is in, the moved link was seen.
    writeFile(shot("IMG_0005.JPG"), jpegBytes(9));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tether->received() == 1; }, kWait));
    ASSERT_EQ(arrivals.size(), 1);
    EXPECT_EQ(arrivals[0].first, "IMG_0005.JPG");
}
