// Exporting through recipes into temporary folders with the real export path:
// output names and collisions, subfolders, size limits, metadata, copyright
// and watermark in the written files, failures counted per photo, and a stop
// that leaves the remaining photos untouched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>

#include <QImage>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <system_error>

#include "engine/export/BatchExport.h"
#include "engine/render/DecodedPhoto.h"
#include "imaging/metadata/MetadataReader.h"
#include "support/TestData.h"

using namespace qf;
namespace fs = std::filesystem;
namespace props = imaging::props;

namespace {

// A dark photo with a light square in the middle, so a white mark in a
// corner stands out.
fs::path writePhoto(const fs::path& path, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 30, 30));
    for (int y = height / 3; y < 2 * height / 3; ++y)
        for (int x = width / 3; x < 2 * width / 3; ++x) image.setPixel(x, y, qRgb(180, 160, 140));
    image.save(QString::fromStdString(path.string()), nullptr, 95);
    return path;
}

QImage readImage(const fs::path& path) { return QImage(QString::fromStdString(path.string())); }

ExportRecipe recipe(const char* subfolder, const char* naming, ExportOptions options = {}) {
    ExportRecipe r = ExportRecipe::fresh();
    r.subfolder = QString::fromUtf8(subfolder);
    r.naming = QString::fromUtf8(naming);
    r.options = options;
    return r;
}

class BatchExportTest : public ::testing::Test {
protected:
    qftest::TempDir dir;
    fs::path dest = dir / "out";
    Pipeline pipeline;
    imaging::Context context;

    void SetUp() override { fs::create_directory(dest); }

    std::vector<fs::path> photos(int count, int width = 600, int height = 400) {
        std::vector<fs::path> out;
        for (int i = 1; i <= count; ++i)
            out.push_back(writePhoto(dir / QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QChar(u'0')).toStdString(),
                                     width, height));
        return out;
    }

    ExportJob job(std::vector<fs::path> targets, const QList<ExportRecipe>& recipes, const QString& project = "Cuoi") {
        ExportJob j;
        j.photos = std::move(targets);
        j.outputs = recipeOutputs(recipes, dest, project);
        j.open = [](const fs::path& p) { return ExportSource{std::make_shared<DecodedPhoto>(p), std::nullopt}; };
        j.pipeline = &pipeline;
        j.context = &context;
        return j;
    }

    std::vector<std::string> filesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST_F(BatchExportTest, SameNamesGetNumberedAndNothingIsOverwritten) {
    const auto one = photos(1);
    // Two recipes with the same subfolder and template.
    const QList<ExportRecipe> twins{recipe("web", "{ten}"), recipe("web", "{ten}")};
    ExportRun run = runExport(job(one, twins));
    EXPECT_EQ(run.processed, 1);
    EXPECT_EQ(run.failed, 0);
    EXPECT_EQ(filesIn(dest / "web"), (std::vector<std::string>{"IMG_0001-2.jpg", "IMG_0001.jpg"}));
    const auto firstTime = fs::last_write_time(dest / "web" / "IMG_0001.jpg");

    // The same export again adds -3 and -4 and leaves the earlier files.
    run = runExport(job(one, twins));
    EXPECT_EQ(run.written, (std::vector<fs::path>{dest / "web" / "IMG_0001-3.jpg", dest / "web" / "IMG_0001-4.jpg"}));
    EXPECT_EQ(fs::last_write_time(dest / "web" / "IMG_0001.jpg"), firstTime);
    for (const auto& name : filesIn(dest / "web")) EXPECT_EQ(readImage(dest / "web" / name).size(), QSize(600, 400));
}

TEST_F(BatchExportTest, RecipesChooseFoldersNamesFormatsAndSizes) {
    const auto targets = photos(3);
    ExportRecipe off = recipe("off", "{ten}");
    off.enabled = false;
    const QList<ExportRecipe> recipes{
        recipe("  ", "{du-an}_{so}", ExportOptions{ExportFormat::jpeg, 85, true, 256}),
        recipe("in/tiff", "{ten}", ExportOptions{ExportFormat::tiff16, 92, true, 2048}),
        recipe("../png", "{ten}", ExportOptions{ExportFormat::png, 92, false, 100}),
        off,
    };
    const ExportRun run = runExport(job(targets, recipes, QStringLiteral("Cưới: A/B")));
    EXPECT_EQ(run.processed, 3);
    EXPECT_EQ(run.failed, 0);
    EXPECT_EQ(run.written.size(), 9u);
    EXPECT_FALSE(fs::exists(dest / "off"));
    EXPECT_FALSE(fs::exists(dir / "png"));

    // A blank subfolder writes into the destination itself; the project name is cleaned.
    const QImage web = readImage(dest / "Cưới- A-B_003.jpg");
    EXPECT_EQ(web.size(), QSize(256, 171));
    // A limit above the long side leaves the size alone; nothing is enlarged.
    EXPECT_EQ(imaging::readImageProperties(dest / "in" / "tiff" / "IMG_0002.tif").value(props::pixelWidth), 600);
    // ".." cannot climb out of the export folder.
    EXPECT_EQ(readImage(dest / "png" / "IMG_0001.png").size(), QSize(600, 400));
}

TEST_F(BatchExportTest, MetadataCopyrightAndWatermarkReachTheFiles) {
    const auto one = photos(1);
    ExportRecipe marked = recipe("marked", "{ten}");
    marked.useWatermark = true;
    marked.watermark.text = QStringLiteral("WWWWWW");
    marked.watermark.opacity = 1;
    marked.copyright = QStringLiteral("  © 2026 Studio A  ");
    ExportRecipe plain = recipe("plain", "{ten}");
    plain.watermark = marked.watermark;  // kept, but switched off

    ExportJob j = job(one, {marked, plain});
    j.metaFor = [](const fs::path&) {
        PhotoMeta m;
        m.caption = QStringLiteral("Cô dâu chú rể");
        m.keywords = {QStringLiteral("cưới"), QStringLiteral("Hà Nội")};
        return m;
    };
    const ExportRun run = runExport(j);
    ASSERT_EQ(run.failed, 0);

    const auto p = imaging::readImageProperties(dest / "marked" / "IMG_0001.jpg");
    const QVariantMap iptc = p.value(props::iptcDictionary).toMap();
    const QVariantMap tiff = p.value(props::tiffDictionary).toMap();
    EXPECT_EQ(iptc.value(props::iptc::captionAbstract).toString(), QStringLiteral("Cô dâu chú rể"));
    EXPECT_EQ(iptc.value(props::iptc::keywords).toStringList(), (QStringList{"cưới", "Hà Nội"}));
    EXPECT_EQ(iptc.value(props::iptc::copyrightNotice).toString(), QStringLiteral("© 2026 Studio A"));
    EXPECT_EQ(tiff.value(props::tiff::copyright).toString(), QStringLiteral("© 2026 Studio A"));
    EXPECT_TRUE(imaging::readImageProperties(dest / "plain" / "IMG_0001.jpg")
                    .value(props::tiffDictionary)
                    .toMap()
                    .value(props::tiff::copyright)
                    .isNull());

    // White letters in the bottom-right corner of the marked copy only.
    auto whiteInCorner = [](const QImage& image) {
        int count = 0;
        for (int y = image.height() - 60; y < image.height(); ++y)
            for (int x = image.width() - 250; x < image.width(); ++x) count += qGray(image.pixel(x, y)) > 200;
        return count;
    };
    EXPECT_EQ(whiteInCorner(readImage(dest / "plain" / "IMG_0001.jpg")), 0);
    EXPECT_GT(whiteInCorner(readImage(dest / "marked" / "IMG_0001.jpg")), 150);
}

TEST_F(BatchExportTest, FailuresAreCountedPerPhotoAndNumbersKeepTheirPlace) {
    auto targets = photos(3);
    targets[0] = dir / "broken.jpg";
    std::ofstream(targets[0]) << "not a photo";
    // A file where the second recipe's folder should be: that recipe fails.
    std::ofstream(dest / "blocked") << "x";
    const QList<ExportRecipe> recipes{recipe("ok", "{so}"), recipe("blocked", "{so}")};

    std::vector<std::pair<qsizetype, std::optional<QString>>> reports;
    ExportJob j = job(targets, recipes);
    j.photoDone = [&](qsizetype i, const std::optional<QString>& failure) { reports.emplace_back(i, failure); };
    const ExportRun run = runExport(j);
    EXPECT_EQ(run.processed, 3);
    EXPECT_EQ(run.failed, 3);  // one failure per photo, however many of its recipes failed
    // Each failure says why: the photo that is no photo, the folder that is a file.
    const QString blocked = QStringLiteral("không tạo được thư mục “") + QString::fromStdString((dest / "blocked").string()) +
                            QStringLiteral("”: ");
    ASSERT_EQ(reports.size(), 3u);
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(reports[size_t(i)].first, i);
        ASSERT_TRUE(reports[size_t(i)].second) << i;
    }
    EXPECT_EQ(*reports[0].second, QStringLiteral("định dạng ảnh chưa được hỗ trợ"));
    EXPECT_TRUE(reports[1].second->startsWith(blocked)) << reports[1].second->toStdString();
    EXPECT_GT(reports[1].second->size(), blocked.size());  // the system's reason follows
    EXPECT_EQ(reports[2].second, reports[1].second);
    // The other recipe's files stay; the third photo is number 3 although the first failed.
    EXPECT_EQ(filesIn(dest / "ok"), (std::vector<std::string>{"002.jpg", "003.jpg"}));
    // No empty placeholders are left by failed outputs.
    EXPECT_EQ(filesIn(dest), (std::vector<std::string>{"blocked", "ok"}));
}

namespace {

// The photo, with something done once the export has checked its target,
// reserved its name and read the full-size photo: while the detections the
// recipe needs are fitted, before anything is written.
class SpoiledWhileRendering final : public RenderSource {
public:
    SpoiledWhileRendering(const fs::path& path, std::function<void()> spoil) : photo_(path), spoil_(std::move(spoil)) {}
    bool isRAW() const override { return photo_.isRAW(); }
    PixelSize fullSize() const override { return photo_.fullSize(); }
    imaging::ImageProperties properties() const override { return photo_.properties(); }
    imaging::Image fullBase(const Adjustments& recipe) override { return photo_.fullBase(recipe); }
    imaging::Image maskIfNeeded(const Adjustments& recipe, const imaging::Image& base) override {
        spoil_();
        return photo_.maskIfNeeded(recipe, base);
    }

private:
    DecodedPhoto photo_;
    std::function<void()> spoil_;
};

// Opens photos that spoil the run once, while the first of them renders.
PhotoOpener spoilingOnce(std::function<void()> spoil) {
    auto spoiled = std::make_shared<bool>(false);
    return [spoiled, spoil](const fs::path& p) {
        return ExportSource{std::make_shared<SpoiledWhileRendering>(p,
                                                                    [spoiled, spoil] {
                                                                        if (*spoiled) return;
                                                                        *spoiled = true;
                                                                        spoil();
                                                                    }),
                            std::nullopt};
    };
}

}  // namespace

// A file that cannot be written once its name was reserved (the folder
// removed or made read-only mid-export) names the file, then the cause, in
// the interface language; one that fails with an error other than an
// export's (the system's, thrown mid-export) names the file, then the
// error's own words with the system's reason.
TEST_F(BatchExportTest, AFileThatFailsMidExportIsNamedWithItsCause) {
    const fs::path folder = dest / "web";
    std::optional<qftest::SmallDisk> disk;
    const std::system_error plain(ENOSPC, std::generic_category(), "writing the sidecar");
    const struct {
        const char* name;
        std::function<bool()> spoil;  // false: cannot be arranged here
        std::string says;
    } cases[] = {
        {"folder removed", [&] { return fs::remove_all(folder) > 0; },
         "không xuất được “IMG_0001.jpg”: Không ghi được tệp: thư mục không tồn tại"},
        {"folder made read-only", [&] { return disk.emplace(folder, 1 << 20, true).mounted(); },
         "không xuất được “IMG_0001.jpg”: Không ghi được tệp: ổ đĩa chỉ cho đọc"},
        {"the system's error thrown", [&]() -> bool { throw plain; },
         "không ghi được tệp “IMG_0001.jpg”: writing the sidecar: " + std::generic_category().message(ENOSPC)},
    };
    const auto one = photos(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        bool spoiled = false;
        std::optional<QString> failure;
        ExportJob j = job(one, {recipe("web", "{ten}")});
        j.open = [&](const fs::path& p) {
            auto spoil = [&] {
                spoiled = true;  // so it stays when the spoiling throws
                spoiled = c.spoil();
            };
            return ExportSource{std::make_shared<SpoiledWhileRendering>(p, spoil), std::nullopt};
        };
        j.photoDone = [&](qsizetype, const std::optional<QString>& why) { failure = why; };
        const ExportRun run = runExport(j);
        disk.reset();
        if (!spoiled) continue;  // e.g. no mounting allowed
        EXPECT_EQ(run.failed, 1);
        EXPECT_TRUE(run.written.empty());
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->toStdString(), c.says);
    }
}

TEST_F(BatchExportTest, StopLetsThePhotoInProgressFinish) {
    const auto targets = photos(5, 300, 200);
    const QList<ExportRecipe> recipes{recipe("a", "{ten}"), recipe("b", "{ten}")};
    ExportJob j = job(targets, recipes);
    j.cancel = std::make_shared<CancelFlag>();
    int opened = 0;
    j.open = [&opened](const fs::path& p) {
        ++opened;
        return ExportSource{std::make_shared<DecodedPhoto>(p), std::nullopt};
    };
    j.photoDone = [&](qsizetype i, const std::optional<QString>&) {
        if (i == 1) j.cancel->cancel();  // pressed while photo 2 was being written
    };
    const ExportRun run = runExport(j);
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(run.processed, 2);
    EXPECT_EQ(filesIn(dest / "a"), (std::vector<std::string>{"IMG_0001.jpg", "IMG_0002.jpg"}));
    EXPECT_EQ(filesIn(dest / "b"), (std::vector<std::string>{"IMG_0001.jpg", "IMG_0002.jpg"}));
    EXPECT_LE(opened, 3);  // at most the next photo was opened ahead

    // A stop before the first photo touches nothing.
    j.cancel = std::make_shared<CancelFlag>();
    j.cancel->cancel();
    const ExportRun none = runExport(j);
    EXPECT_TRUE(none.cancelled);
    EXPECT_EQ(none.processed, 0);
    EXPECT_EQ(filesIn(dest / "a").size(), 2u);
}

TEST_F(BatchExportTest, FolderExportUsesThePhotoNameAndDatesFillTheTemplate) {
    auto targets = photos(1);
    fs::create_directory(dir / "raw");
    targets.push_back(writePhoto(dir / "raw" / "IMG_0001.png", 200, 100));  // same base name, other folder
    ExportJob j = job(targets, {});
    j.outputs = {folderOutput(ExportOptions{}, dest)};
    EXPECT_EQ(runExport(j).written, (std::vector<fs::path>{dest / "IMG_0001.jpg", dest / "IMG_0001-2.jpg"}));

    ExportJob dated = job({targets[0]}, {recipe("d", "{ten}_{ngay}")});
    dated.open = [](const fs::path& p) {
        return ExportSource{std::make_shared<DecodedPhoto>(p), QDateTime(QDate(2026, 1, 31), QTime(10, 0))};
    };
    EXPECT_EQ(runExport(dated).written, (std::vector<fs::path>{dest / "d" / "IMG_0001_2026-01-31.jpg"}));
}

// The output folder is taken when the batch begins. Replaced by a link to
// the photos' own folder while the second photo renders, it receives
// nothing more through that link: that photo and the ones after it fail,
// each saying the folder was replaced, the batch goes to its end, and the
// second photo's reserved name goes from the folder moved away.
TEST_F(BatchExportTest, AnOutputFolderReplacedByALinkMidBatchReceivesNothingThroughIt) {
    const auto targets = photos(4, 300, 200);
    std::vector<std::uintmax_t> sizes;
    for (const fs::path& p : targets) sizes.push_back(fs::file_size(p));
    ExportJob j = job(targets, {recipe("", "{ten}")});
    j.open = [&](const fs::path& p) {
        std::function<void()> spoil = [] {};
        if (p == targets[1])
            spoil = [&] {
                fs::rename(dest, dir / "out-moved");
                fs::create_symlink(".", dest);
            };
        return ExportSource{std::make_shared<SpoiledWhileRendering>(p, spoil), std::nullopt};
    };
    QStringList failures;
    j.photoDone = [&](qsizetype, const std::optional<QString>& why) {
        if (why) failures << *why;
    };
    const ExportRun run = runExport(j);
    EXPECT_EQ(run.processed, 4);
    EXPECT_EQ(run.failed, 3);
    EXPECT_EQ(run.written, std::vector<fs::path>{dest / "IMG_0001.jpg"});
    EXPECT_EQ(filesIn(dir / "out-moved"), std::vector<std::string>{"IMG_0001.jpg"}) << "an empty file was left";
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg",
                                                             "IMG_0004.jpg", "out", "out-moved"}));
    for (size_t i = 0; i < targets.size(); ++i) EXPECT_EQ(fs::file_size(targets[i]), sizes[i]);
    ASSERT_EQ(failures.size(), 3);
    for (const QString& failure : failures)
        EXPECT_TRUE(failure.contains(QString::fromUtf8("đã bị thay bằng một liên kết tượng trưng")))
            << failure.toStdString();
    EXPECT_TRUE(failures[1].startsWith(QString::fromUtf8("Không ghi được “") + QString::fromStdString(dest.string())))
        << failures[1].toStdString();
}

// An output folder moved away while the second photo renders, with another
// real folder put at its path (made anew, or two folders exchanged): the
// photo goes to the folder now there, and the empty file that held its name
// in the folder moved away goes, leaving there only what it received.
TEST_F(BatchExportTest, AnOutputFolderMovedAwayMidBatchKeepsNoEmptyFile) {
    const auto targets = photos(2, 300, 200);
    const struct {
        const char* name;
        std::function<void()> swap;
    } cases[] = {
        {"made anew", [&] {
             fs::rename(dest, dir / "out-moved");
             fs::create_directory(dest);
         }},
        {"exchanged", [&] {
             fs::create_directory(dir / "out-moved");
             ASSERT_EQ(::renameat2(AT_FDCWD, dest.c_str(), AT_FDCWD, (dir / "out-moved").c_str(), RENAME_EXCHANGE),
                       0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dest);
        fs::remove_all(dir / "out-moved");
        fs::create_directory(dest);
        ExportJob j = job(targets, {recipe("", "{ten}")});
        j.open = [&](const fs::path& p) {
            std::function<void()> spoil = [] {};
            if (p == targets[1]) spoil = c.swap;
            return ExportSource{std::make_shared<SpoiledWhileRendering>(p, spoil), std::nullopt};
        };
        const ExportRun run = runExport(j);
        EXPECT_EQ(run.failed, 0);
        EXPECT_EQ(filesIn(dir / "out-moved"), std::vector<std::string>{"IMG_0001.jpg"}) << "an empty file was left";
        EXPECT_EQ(filesIn(dest), std::vector<std::string>{"IMG_0002.jpg"});
    }
}

// A destination replaced by a link while its first photo renders: no recipe
// subfolder is made through that link, neither one the run found in place
// nor one it was still to make, and no file lands there, nor an empty one
// is left in the folder moved away.
TEST_F(BatchExportTest, NoSubfolderIsMadeThroughALinkPutAtTheDestination) {
    const auto targets = photos(2, 300, 200);
    fs::create_directory(dest / "web");
    ExportJob j = job(targets, {recipe("web", "{ten}"), recipe("in/a4", "{ten}")});
    j.open = spoilingOnce([&] {
        fs::rename(dest, dir / "out-moved");
        fs::create_symlink(".", dest);
    });
    QStringList failures;
    j.photoDone = [&](qsizetype, const std::optional<QString>& why) {
        if (why) failures << *why;
    };
    const ExportRun run = runExport(j);
    EXPECT_EQ(run.processed, 2);
    EXPECT_EQ(run.failed, 2);
    EXPECT_TRUE(run.written.empty());
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"IMG_0001.jpg", "IMG_0002.jpg", "out", "out-moved"}));
    EXPECT_EQ(filesIn(dir / "out-moved"), std::vector<std::string>{"web"});
    EXPECT_TRUE(filesIn(dir / "out-moved" / "web").empty());
    // The second photo's first output: its folder is said to be replaced.
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures[1].contains(QString::fromUtf8("đã bị thay bằng một liên kết tượng trưng")))
        << failures[1].toStdString();

    // Removed instead, with no link put there, the destination and its
    // subfolders are made again where they were and take what follows.
    fs::remove(dest);
    fs::create_directories(dest / "web");
    j.open = spoilingOnce([&] { fs::remove_all(dest); });
    EXPECT_EQ(runExport(j).written,
              (std::vector<fs::path>{dest / "in" / "a4" / "IMG_0001.jpg", dest / "web" / "IMG_0002.jpg",
                                     dest / "in" / "a4" / "IMG_0002.jpg"}));
}

// Links put while the first photo renders, where the run's folders are or
// are still to be made: a link put at the destination, named with a
// trailing separator or without (one folder either way, pinned as such), or
// at a recipe's subfolder not yet made below it (the "in" of "in/a4"). No
// link is followed: nothing is made or written where it leads, the outputs
// it stands in the way of fail, and the others are written.
TEST_F(BatchExportTest, NoLinkPutAtTheRunsFoldersIsFollowed) {
    const auto targets = photos(2, 300, 200);
    const fs::path elsewhere = dir / "elsewhere";
    const struct {
        const char* name;
        fs::path destination;
        QList<ExportRecipe> recipes;
        fs::path link;  // where the link is put
        std::vector<fs::path> written;
    } cases[] = {
        {"the destination", dest, {recipe("", "{ten}")}, dest, {}},
        {"the destination with a trailing separator", dest / "", {recipe("", "{ten}")}, dest, {}},
        {"a subfolder still to make", dest, {recipe("", "{ten}"), recipe("in/a4", "{ten}")}, dest / "in",
         {dest / "IMG_0001.jpg", dest / "IMG_0002.jpg"}},
        {"a subfolder still to make below a trailing separator", dest / "",
         {recipe("", "{ten}"), recipe("in/a4", "{ten}")}, dest / "in", {dest / "IMG_0001.jpg", dest / "IMG_0002.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dest);
        fs::remove_all(dir / "out-moved");
        fs::remove_all(elsewhere);
        fs::create_directory(dest);
        fs::create_directory(elsewhere);
        ExportJob j = job(targets, {});
        j.outputs = recipeOutputs(c.recipes, c.destination, "Cuoi");
        j.open = spoilingOnce([&] {
            if (c.link == dest) fs::rename(dest, dir / "out-moved");
            fs::create_directory_symlink(elsewhere, c.link);
        });
        const ExportRun run = runExport(j);
        EXPECT_EQ(run.processed, 2);
        EXPECT_EQ(run.failed, 2);
        EXPECT_EQ(run.written, c.written);
        EXPECT_TRUE(filesIn(elsewhere).empty()) << filesIn(elsewhere).front();
        EXPECT_TRUE(fs::is_symlink(c.link));
    }
}
