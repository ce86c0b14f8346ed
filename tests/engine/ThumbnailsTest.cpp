// File thumbnails: the loader's cache and its bound of four reads at once,
// reading real files embedded-first and upright, the reduction to thumbnail
// size, and the cache's eviction.
#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/PathText.h"
#include "engine/source/EditedThumbs.h"
#include "engine/source/Thumbnails.h"
#include "support/TestData.h"

using namespace qf;

namespace {

QImage picture(int w, int h, QColor c = QColor(90, 140, 200)) {
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(c);
    return image;
}

QString pathOf(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Waits for `done` to run `count` times.
struct Completions {
    std::mutex m;
    std::condition_variable cv;
    std::vector<QImage> results;
    Thumbnails::Done callback() {
        return [this](const QImage& image) {
            std::lock_guard g(m);
            results.push_back(image);
            cv.notify_all();
        };
    }
    void wait(std::size_t count) {
        std::unique_lock g(m);
        cv.wait_for(g, std::chrono::seconds(20), [&] { return results.size() >= count; });
    }
};

}  // namespace

TEST(Thumbnails, ASecondLoadComesFromTheCache) {
    std::atomic<int> reads{0};
    Thumbnails thumbs([&](const QString&) {
        ++reads;
        return picture(360, 240);
    });
    Completions first;
    thumbs.load("/photos/a.jpg", first.callback());
    first.wait(1);
    ASSERT_EQ(first.results.size(), 1u);
    EXPECT_EQ(first.results[0].size(), QSize(360, 240));

    // A hit answers at once, on the calling thread.
    bool answered = false;
    thumbs.load("/photos/a.jpg", [&](const QImage& image) { answered = !image.isNull(); });
    EXPECT_TRUE(answered);
    EXPECT_EQ(reads.load(), 1);
    EXPECT_TRUE(thumbs.cached("/photos/a.jpg"));
}

TEST(Thumbnails, NoMoreThanFourReadsAtOnce) {
    std::atomic<int> inFlight{0}, most{0};
    Thumbnails thumbs([&](const QString&) {
        const int now = ++inFlight;
        for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        --inFlight;
        return picture(10, 10);
    });
    Completions done;
    for (int i = 0; i < 20; ++i) thumbs.load(QStringLiteral("/photos/%1.jpg").arg(i), done.callback());
    done.wait(20);
    EXPECT_EQ(done.results.size(), 20u);
    EXPECT_LE(most.load(), 4);
    EXPECT_GE(most.load(), 2);  // the queue does read concurrently
}

TEST(Thumbnails, CancelledRequestsCostNoReadAndOnePathIsReadOnce) {
    // A gate holds the four readers on the first four paths while the rest queue.
    std::mutex gateMutex;
    std::condition_variable gateCv;
    bool open = false;
    std::mutex readsMutex;
    QStringList reads;
    Thumbnails thumbs([&](const QString& p) {
        {
            std::lock_guard g(readsMutex);
            reads << p;
        }
        std::unique_lock g(gateMutex);
        gateCv.wait_for(g, std::chrono::seconds(20), [&] { return open; });
        return picture(10, 10);
    });
    Completions done;
    for (int i = 0; i < 4; ++i) thumbs.load(QStringLiteral("/busy/%1.jpg").arg(i), done.callback());
    std::atomic<bool> scrolledPast{false};
    // Scrolled past before its turn: never read, never answered.
    thumbs.load("/photos/gone.jpg", done.callback(), [&] { return scrolledPast.load(); });
    // Two requests for one path share one read; the cancelled one of them gets no answer.
    thumbs.load("/photos/twice.jpg", done.callback());
    thumbs.load("/photos/twice.jpg", done.callback(), [] { return true; });
    thumbs.load("/photos/twice.jpg", done.callback());
    scrolledPast = true;
    {
        std::lock_guard g(gateMutex);
        open = true;
    }
    gateCv.notify_all();
    thumbs.waitIdle();
    EXPECT_EQ(done.results.size(), 6u);
    std::lock_guard g(readsMutex);
    EXPECT_FALSE(reads.contains("/photos/gone.jpg"));
    EXPECT_EQ(reads.count("/photos/twice.jpg"), 1);
}

TEST(Thumbnails, AFileWithoutAThumbnailIsTriedAgain) {
    qftest::TempDir dir;
    std::ofstream(dir / "notes.jpg") << "not an image";
    const QString path = pathOf(dir / "notes.jpg");
    EXPECT_TRUE(Thumbnails::read(path).isNull());
    EXPECT_TRUE(Thumbnails::read(pathOf(dir / "missing.jpg")).isNull());

    std::atomic<int> reads{0};
    Thumbnails thumbs([&](const QString& p) {
        ++reads;
        return Thumbnails::read(p);
    });
    for (int attempt = 1; attempt <= 2; ++attempt) {
        Completions done;
        thumbs.load(path, done.callback());
        done.wait(1);
        ASSERT_EQ(done.results.size(), 1u);
        EXPECT_TRUE(done.results[0].isNull());
        EXPECT_EQ(reads.load(), attempt);
    }
    EXPECT_EQ(thumbs.cache().count(), 0u);
}

// A name that is not UTF-8 reads through the escaped text of its bytes; an
// empty file, and a reader that throws something of its own, still answer
// (with nothing), so no cell waits for a thumbnail for ever.
TEST(Thumbnails, NamesThatAreNotUtf8ReadAndEveryLoadIsAnswered) {
    qftest::TempDir dir;
    const std::filesystem::path latin1 = dir / std::string("\xC9t\xE9.jpg");
    ASSERT_TRUE(picture(80, 60).save(pathOf(dir / "made.jpg"), "JPG"));
    std::filesystem::rename(dir / "made.jpg", latin1);
    const QImage thumb = Thumbnails::read(pathText(latin1));
    ASSERT_FALSE(thumb.isNull());
    EXPECT_EQ(thumb.size(), QSize(80, 60));
    std::ofstream(dir / "empty.jpg").flush();
    EXPECT_TRUE(Thumbnails::read(pathOf(dir / "empty.jpg")).isNull());

    Thumbnails throwing([](const QString&) -> QImage { throw 42; });
    Completions done;
    throwing.load(QStringLiteral("/any.jpg"), done.callback());
    done.wait(1);
    ASSERT_EQ(done.results.size(), 1u);
    EXPECT_TRUE(done.results[0].isNull());
}

TEST(Thumbnails, RealFilesEmbeddedFirstAndUpright) {
    struct Case {
        const char* file;
        int width, height;
    };
    const Case cases[] = {
        {"jpeg/DSCN0010.jpg", 160, 120},               // its EXIF thumbnail, smaller than 360
        {"jpeg/orientation/landscape_6.jpg", 360, 270},  // no thumbnail: the picture, turned upright
        {"jpeg/orientation/landscape_1.jpg", 360, 270},
        {"raw/colorchart.dng", 360, 240},  // no preview: developed small
        {"heic/heic-single.heic", 240, 160},  // its thumbnail image
        {"tiff/tif-with-iptc-icc-xmp.tif", 35, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QF_SHARED_FILE_OR_SKIP(file, c.file);
        const QImage thumb = Thumbnails::read(pathOf(file));
        ASSERT_FALSE(thumb.isNull());
        EXPECT_EQ(thumb.size(), QSize(c.width, c.height));
    }
    // The turned copy shows the same picture as the upright one.
    QF_SHARED_FILE_OR_SKIP(one, "jpeg/orientation/landscape_1.jpg");
    const QImage a = Thumbnails::read(pathOf(one)).convertToFormat(QImage::Format_RGBA8888);
    const QImage b = Thumbnails::read(pathOf(one.parent_path() / "landscape_6.jpg")).convertToFormat(QImage::Format_RGBA8888);
    double diff = 0;
    for (int y = 0; y < a.height(); y += 9)
        for (int x = 0; x < a.width(); x += 9) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            diff += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    EXPECT_LT(diff / ((a.width() / 9 + 1) * (a.height() / 9 + 1) * 3), 8.0);
}

TEST(Thumbnails, ShrinkToAtMost360WithoutAlpha) {
    struct Case {
        int w, h, sw, sh;
    };
    for (const Case& c : {Case{7200, 4800, 360, 240}, {300, 200, 300, 200}, {1, 5000, 1, 360}, {5000, 1, 360, 1},
                          {361, 361, 360, 360}}) {
        const QImage out = Thumbnails::shrink(picture(c.w, c.h));
        EXPECT_EQ(out.size(), QSize(c.sw, c.sh)) << c.w << "x" << c.h;
        EXPECT_FALSE(out.hasAlphaChannel());
        EXPECT_EQ(out.pixelColor(out.width() / 2, out.height() / 2), QColor(90, 140, 200));
    }
    // Transparent parts are drawn over black.
    const QImage clear = Thumbnails::shrink(picture(10, 10, QColor(255, 255, 255, 0)));
    EXPECT_EQ(clear.pixelColor(5, 5), QColor(0, 0, 0));
    EXPECT_TRUE(Thumbnails::shrink(QImage()).isNull());
}

TEST(ThumbnailCache, EvictsTheLeastRecentlyUsed) {
    ThumbnailCache cache(3, 0);
    for (const char* k : {"a", "b", "c"}) cache.setObject(k, picture(4, 4));
    EXPECT_TRUE(cache.object("a"));  // "a" is now the most recent
    cache.setObject("d", picture(4, 4));
    EXPECT_EQ(cache.count(), 3u);
    EXPECT_FALSE(cache.object("b"));
    EXPECT_TRUE(cache.object("a"));
    cache.setObject("e", QImage());  // nothing stored
    EXPECT_FALSE(cache.object("e"));
    cache.removeObject("a");
    EXPECT_FALSE(cache.object("a"));
    EXPECT_EQ(cache.count(), 2u);

    // The memory budget evicts too, but always keeps the newest entry.
    ThumbnailCache small(0, 3 * 100 * 100 * 4);
    for (int i = 0; i < 5; ++i) small.setObject(QString::number(i), picture(100, 100));
    EXPECT_EQ(small.count(), 3u);
    EXPECT_TRUE(small.object("4"));
    small.setObject("huge", picture(400, 400));
    EXPECT_EQ(small.count(), 1u);
    EXPECT_TRUE(small.object("huge"));

    EditedThumbs edited;
    edited.cache.setObject("/photos/a.jpg", Thumbnails::shrink(picture(2400, 1600)));
    EXPECT_EQ(edited.cache.object("/photos/a.jpg")->size(), QSize(360, 240));
    edited.cache.removeAll();
    EXPECT_EQ(edited.cache.count(), 0u);
}
