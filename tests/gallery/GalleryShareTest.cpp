// Staging a share: private folders, served names, upright JPEG copies and
// thumbnails, the command-line mode's copies, and the share worker from
// photos to a running server.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

#include <sys/stat.h>

#include "GalleryTestClient.h"
#include "core/AtomicFile.h"
#include "engine/gallery/GalleryShare.h"
#include "engine/gallery/GalleryStaging.h"
#include "engine/gallery/ShareCopies.h"
#include "engine/gallery/UprightJpeg.h"
#include "imaging/codec/ImageEncoder.h"
#include "support/TestData.h"

using namespace qf::gallery;
namespace fs = std::filesystem;

namespace {

// Uses lstat, so a symbolic link reports its own mode and not that of its target. The mask leaves
// the permission bits alone, and -1 on failure can never equal a real mode.
int modeOf(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// QImage does not apply an EXIF orientation on loading, so sizes and pixels checked through this
// are the stored ones. An unreadable file gives a null image, which fails any size check.
QImage readImage(const fs::path& p) { return QImage(QString::fromStdString(p.string())); }

// A JPEG whose stored pixels are red in the top-left quadrant and blue
// elsewhere, tagged with an EXIF orientation.
void writeOrientedJpeg(const fs::path& path, int width, int height, quint16 orientation) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Integer halves bound the red block: for 3000x2000 it covers x 0 to 1499 and y 0 to 999.
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    // The TIFF data inside the EXIF block is declared little-endian by its "II" mark, so each
    // number is written low byte first.
    auto le16 = [](quint16 v) {
        QByteArray b;
        b += char(v & 0xff);
        b += char(v >> 8);
        return b;
    };
    auto le32 = [&](quint32 v) { return le16(v & 0xffff) + le16(v >> 16); };
    // The explicit length 10 keeps the embedded zero bytes, which would otherwise end the string.
    // After the header come the directory offset 8, one entry (tag 0x0112, type 3 for a 16-bit
    // value, count 1, the orientation padded to four bytes) and a zero for no further directory.
    QByteArray exif = QByteArray("Exif\0\0II*\0", 10) + le32(8) + le16(1) + le16(0x0112) + le16(3) + le32(1) +
                      le16(orientation) + le16(0) + le32(0);
    // A JPEG segment's length counts its own two bytes but not the marker. The 32 bytes of EXIF
    // data therefore give 34, written high byte first, unlike the data inside.
    const int length = static_cast<int>(exif.size()) + 2;
    QByteArray segment = QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + exif;
    // The segment goes straight after the two-byte start-of-image marker, ahead of everything the
    // encoder wrote.
    qf::writeFileAtomically(path, (jpeg.left(2) + segment + jpeg.mid(2)).toStdString());
}

// Wide margins, because JPEG compression shifts pure colours a little. A blend of red and blue
// passes neither test.
bool isRed(QRgb c) { return qRed(c) > 180 && qBlue(c) < 80; }
bool isBlue(QRgb c) { return qBlue(c) > 180 && qRed(c) < 80; }

}  // namespace

TEST(GalleryStaging, UprightJpegTurnsShrinksAndFlattens) {
    qftest::TempDir dir;
    // Orientation 6: the stored top-left ends up top-right once upright.
    writeOrientedJpeg(dir / "turned.jpg", 3000, 2000, 6);
    // Upright, 3000x2000 becomes 2000x3000, and a long edge of 2400 scales it by 0.8 to 1600x2400.
    // The red block then covers x from 800 and y up to 1200, so the samples below fall inside it,
    // to its left and beneath it.
    ASSERT_TRUE(writeUprightJpeg(dir / "turned.jpg", dir / "out.jpg", 2400, -1));
    const QImage out = readImage(dir / "out.jpg");
    EXPECT_EQ(out.size(), QSize(1600, 2400));
    EXPECT_TRUE(isRed(out.pixel(1200, 300)));
    EXPECT_TRUE(isBlue(out.pixel(300, 300)));
    EXPECT_TRUE(isBlue(out.pixel(1200, 2000)));

    // Never enlarged.
    gallerytest::writeJpeg(dir / "small.jpg", 300, 200);
    ASSERT_TRUE(writeUprightJpeg(dir / "small.jpg", dir / "small-out.jpg", 480, 80));
    EXPECT_EQ(readImage(dir / "small-out.jpg").size(), QSize(300, 200));

    // Transparency lands on white.
    QImage clear(40, 20, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    clear.save(QString::fromStdString((dir / "clear.png").string()));
    ASSERT_TRUE(writeUprightJpeg(dir / "clear.png", dir / "clear.jpg", 480, 80));
    // The transparent pixels are black underneath, so merely dropping the alpha channel would read
    // near 0 here. The margin below 255 allows for JPEG loss.
    EXPECT_GT(qGray(readImage(dir / "clear.jpg").pixel(10, 10)), 240);

    // Not an image: false, and nothing written.
    qf::writeFileAtomically(dir / "notes.txt", "not a photo");
    EXPECT_FALSE(writeUprightJpeg(dir / "notes.txt", dir / "notes.jpg", 480, 80));
    EXPECT_FALSE(writeUprightJpeg(dir / "missing.jpg", dir / "missing-out.jpg", 480, 80));
    EXPECT_FALSE(fs::exists(dir / "notes.jpg"));
    EXPECT_FALSE(fs::exists(dir / "missing-out.jpg"));
}

// The same prefix is used twice on purpose: the part added after it must keep the folders apart. A
// missing parent gives an empty path and no exception, so callers have to check for it.
TEST(GalleryStaging, PrivateFoldersAreFreshAndClosedToOthers) {
    qftest::TempDir dir;
    const fs::path a = makePrivateFolder(dir.path(), "qfshare-42-");
    const fs::path b = makePrivateFolder(dir.path(), "qfshare-42-");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), dir.path());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(a.filename().string().rfind("qfshare-42-", 0), 0u);
    EXPECT_EQ(modeOf(a), 0700);
    EXPECT_TRUE(fs::is_empty(a));
    EXPECT_TRUE(makePrivateFolder(dir / "no-such-parent", "x-").empty());
}

TEST(GalleryStaging, ShareFoldersClearLeftoversButSpareRunningShares) {
    const fs::path root = stagingRoot();
    // Starts from nothing, since the staging root is a fixed place that earlier tests or runs may
    // have filled. If the root is itself a link, remove_all deletes the link and leaves its target
    // alone.
    fs::remove_all(root);
    // Someone replaced the staging root with a link to a folder of theirs.
    qftest::TempDir elsewhere;
    qf::writeFileAtomically(elsewhere / "keep.txt", "mine");
    fs::create_directories(root.parent_path());
    fs::create_directory_symlink(elsewhere.path(), root);

    // The link has to be replaced by a real folder without following it: keep.txt must survive,
    // and the new share must not land in the other folder.
    const fs::path first = newShareFolder();
    ASSERT_FALSE(first.empty());
    EXPECT_FALSE(fs::is_symlink(root));
    EXPECT_TRUE(fs::exists(elsewhere / "keep.txt"));
    EXPECT_EQ(first.parent_path(), root);
    const std::string name = first.filename().string();
    // 36 characters is the length of a UUID written with hyphens: 32 hex digits and 4 hyphens. The
    // next check requires capitals.
    EXPECT_EQ(name.size(), 36u);
    EXPECT_EQ(QString::fromStdString(name), QString::fromStdString(name).toUpper());
    EXPECT_EQ(modeOf(root), 0700);
    EXPECT_EQ(modeOf(first), 0700);
    EXPECT_EQ(modeOf(first / "t"), 0700);

    // Made directly and not through newShareFolder, so no running share owns it and the next call
    // must clear it, while first is still registered and stays.
    fs::create_directory(root / "stale");
    const fs::path second = newShareFolder();
    EXPECT_TRUE(fs::exists(first)) << "a running share keeps its files";
    EXPECT_FALSE(fs::exists(root / "stale"));
    EXPECT_NE(first, second);

    endShareFolder(first, false);  // over, files left for the next share to clear
    EXPECT_TRUE(fs::exists(first));
    // Ending first without deleting it only gave up its claim. This call is what removes the
    // files, and second, still running, is spared.
    const fs::path third = newShareFolder();
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    endShareFolder(second, true);
    endShareFolder(third, true);
    EXPECT_FALSE(fs::exists(second));
    EXPECT_FALSE(fs::exists(third));
}

TEST(GalleryStaging, ServedNamesNeverCollide) {
    // One object serves all the rows, because each result depends on the names already handed out;
    // reordering the table changes the expected values.
    ServedNames names;
    const struct {
        const char* file;
        const char* served;
    } cases[] = {
        {"IMG_0001.CR3", "IMG_0001.jpg"}, {"IMG_0001.JPG", "IMG_0001-2.jpg"}, {"IMG_0001.TIF", "IMG_0001-3.jpg"},
        {"IMG_0001-2.jpg", "IMG_0001-2-2.jpg"}, {"a.b.CR3", "a.b.jpg"}, {".hidden", ".hidden.jpg"},
        {"Cô.jpg", "Cô.jpg"}, {"Co\xcc\x82.png", "Co\xcc\x82-2.jpg"},
    };
    // Only the last extension is replaced, and a leading dot does not start one. IMG_0001-2.jpg
    // wants a name the second row already took, so it gains a further -2. The last row spells its
    // accent as a separate combining mark: it still collides with the row before, yet keeps its
    // own spelling.
    for (const auto& c : cases) EXPECT_EQ(names.take(QString::fromUtf8(c.file)), QString::fromUtf8(c.served)) << c.file;
}

TEST(GalleryStaging, CommandLineCopiesAreUprightAndNamedAfterThePhoto) {
    qftest::TempDir sources;
    qftest::TempDir folder;
    fs::create_directories(sources / "one");
    fs::create_directories(sources / "two");
    gallerytest::writeJpeg(sources / "one" / "IMG.jpg", 50, 40);
    QImage png(30, 20, QImage::Format_RGB32);
    png.fill(Qt::green);
    png.save(QString::fromStdString((sources / "two" / "IMG.png").string()));
    writeOrientedJpeg(sources / "big.jpg", 3000, 2000, 6);
    qf::writeFileAtomically(sources / "notes.txt", "text");

    // A 16-bit TIFF, which Qt's own image readers do not open.
    qf::imaging::Bitmap tiff = qf::imaging::bitmapFromQImage(png);
    qf::imaging::EncodeOptions tiffOptions;
    tiffOptions.format = qf::imaging::EncodeFormat::tiff16;
    qf::imaging::writeImageFile(sources / "scan.tif", tiff, tiffOptions);

    // Results keep the input order and leave out what cannot be read, so notes.txt gives no entry
    // and the two IMG photos are entries 0 and 1.
    const auto photos = stageShareCopies({sources / "one" / "IMG.jpg", sources / "notes.txt", sources / "two" / "IMG.png",
                                          sources / "big.jpg", sources / "scan.tif"},
                                         folder.path());
    ASSERT_EQ(photos.size(), 4u);
    EXPECT_EQ(photos[0].name, QStringLiteral("IMG.jpg"));
    EXPECT_EQ(photos[1].name, QStringLiteral("IMG.jpg"));
    EXPECT_EQ(photos[2].name, QStringLiteral("big.jpg"));
    EXPECT_EQ(photos[3].name, QStringLiteral("scan.jpg"));
    // No separate thumbnails are made in this mode; both paths name the one copy.
    for (const auto& p : photos) {
        EXPECT_EQ(p.full, folder / p.name.toStdString());
        EXPECT_EQ(p.thumb, p.full);
    }
    // The later photo of a name replaces the earlier one.
    EXPECT_EQ(readImage(folder / "IMG.jpg").size(), QSize(30, 20));
    EXPECT_EQ(readImage(folder / "big.jpg").size(), QSize(1600, 2400));
    EXPECT_EQ(readImage(folder / "scan.jpg").size(), QSize(30, 20));
    // Four entries but three files, because both IMG photos share IMG.jpg. The count also shows
    // that notes.txt and temporary files left nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 3);
}

// Gives each test a job with three good photos and one bad file, in a fresh share folder. Tests
// replace single callbacks before calling prepareShare, and done records what photoDone reported,
// in order.
class GalleryShareWorker : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(sources / "sub");
        gallerytest::writeJpeg(sources / "a.jpg", 900, 600, Qt::red);
        // Holds JPEG data despite its .png name, so its format has to be told from the contents.
        // Its stem clashes with a.jpg, which forces the served name a-2.jpg.
        gallerytest::writeJpeg(sources / "sub" / "a.png", 600, 900, Qt::green);
        qf::writeFileAtomically(sources / "bad.txt", "not a photo");
        gallerytest::writeJpeg(sources / "c.jpg", 300, 200, Qt::blue);
        job.targets = {sources / "a.jpg", sources / "sub" / "a.png", sources / "bad.txt", sources / "c.jpg"};
        // Registers the folder as a running share, which lasts until TearDown ends it.
        job.folder = newShareFolder();
        job.title = QStringLiteral("Tiệc");
        job.host = QStringLiteral("127.0.0.1");
        job.cancel = std::make_shared<qf::CancelFlag>();
        // Stands in for the export path: the share's JPEG of the photo.
        job.exportPhoto = [](const fs::path& photo, const fs::path& out) {
            return writeUprightJpeg(photo, out, shareLongEdge, shareQuality);
        };
        job.photoDone = [this](const fs::path& photo, bool ok) { done.push_back({photo.filename().string(), ok}); };
        job.limits.loopbackOnly = true;
    }
    // Also runs after a test has called endShare, when the folder is already gone.
    void TearDown() override { endShareFolder(job.folder, true); }

    qftest::TempDir sources;
    ShareJob job;
    std::vector<std::pair<std::string, bool>> done;
};

TEST_F(GalleryShareWorker, StagesEveryPhotoAndServesThoseThatWorked) {
    ShareOutcome outcome = prepareShare(job);
    ASSERT_EQ(outcome.state, ShareOutcome::State::sharing);
    ASSERT_TRUE(outcome.share);
    const qf::GalleryShare& share = *outcome.share;
    // Each target is reported once, in target order, and a failure does not stop the photos after
    // it.
    EXPECT_EQ(done, (std::vector<std::pair<std::string, bool>>{
                        {"a.jpg", true}, {"a.png", true}, {"bad.txt", false}, {"c.jpg", true}}));
    EXPECT_EQ(share.count, 3);
    EXPECT_EQ(share.folder, job.folder);
    // Copied out, so that it can still be tried once the share has ended.
    const std::uint16_t port = share.server->port();
    EXPECT_EQ(share.address, QStringLiteral("http://127.0.0.1:%1/").arg(port));
    EXPECT_EQ(outcome.logLine, QString::fromUtf8("Đang chia sẻ 3 ảnh tại ") + share.address);
    EXPECT_EQ(share.qr.size(), QSize(512, 512));
    // The failed photo used up its name.
    EXPECT_EQ(share.server->order(), (QStringList{"a.jpg", "a-2.jpg", "c.jpg"}));

    auto thumb = gallerytest::curlRequest(port, "/t/a-2.jpg");
    ASSERT_EQ(thumb.status, 200);
    QImage t = QImage::fromData(QByteArray::fromStdString(thumb.body), "JPEG");
    // The 600x900 photo shrinks to a long edge of 480: 600 * 480 / 900 = 320.
    EXPECT_EQ(t.size(), QSize(320, 480));
    EXPECT_EQ(gallerytest::curlRequest(port, "/p/a.jpg").status, 200);
    EXPECT_EQ(gallerytest::curlRequest(port, "/p/bad.jpg").status, 404);

    endShare(share);
    EXPECT_FALSE(fs::exists(job.folder));
    EXPECT_LT(gallerytest::connectLoopback(port), 0);
}

TEST_F(GalleryShareWorker, CancelledOrFailedSharesStartNoServer) {
    // Cancels from inside the run, as soon as the first photo is reported. The photos staged by
    // then must not lead to a share.
    job.photoDone = [this](const fs::path&, bool) { job.cancel->cancel(); };
    EXPECT_EQ(prepareShare(job).state, ShareOutcome::State::cancelled);

    // The flag stays set after a cancelled run, so without the reset the next prepareShare would
    // be cancelled as well.
    job.cancel->reset();
    // An empty callback is allowed; progress reports are optional.
    job.photoDone = nullptr;
    job.exportPhoto = [](const fs::path&, const fs::path& out) {
        qf::writeFileAtomically(out, "no jpeg");  // exported, but no thumbnail can come of it
        return true;
    };
    ShareOutcome outcome = prepareShare(job);
    EXPECT_EQ(outcome.state, ShareOutcome::State::nothingShared);
    EXPECT_FALSE(outcome.share);
    EXPECT_TRUE(fs::exists(job.folder / "a.jpg")) << "the full file stays, unserved";

    // An exception from the export counts as a failed photo and must not escape prepareShare. The
    // return type is spelled out because a body that only throws would otherwise be deduced as
    // void and not fit the callback.
    job.exportPhoto = [](const fs::path&, const fs::path&) -> bool { throw std::runtime_error("render failed"); };
    EXPECT_EQ(prepareShare(job).state, ShareOutcome::State::nothingShared);
}

TEST(GalleryShareCopies, HeicAndRawPhotosAreStagedThroughOurOwnDecoders) {
    QF_SHARED_FILE_OR_SKIP(heic, "heic/IMG_5195.HEIC");
    QF_SHARED_FILE_OR_SKIP(dng, "raw/colorchart.dng");
    qftest::TempDir folder;
    const auto photos = stageShareCopies({heic, dng}, folder.path());
    ASSERT_EQ(photos.size(), 2u);
    for (const auto& p : photos) {
        // QImage can open the copy whatever the source format was, since the staged file is a
        // JPEG.
        const QImage copy = readImage(p.full);
        EXPECT_FALSE(copy.isNull()) << p.name.toStdString();
        // The longer side is compared, so the limit holds for portrait and landscape photos alike.
        EXPECT_LE(std::max(copy.width(), copy.height()), 2400);
        EXPECT_GE(std::max(copy.width(), copy.height()), 160) << "not a tiny thumbnail";
    }
}
