// The PDF proof sheet, read back with poppler's pdfinfo and pdftotext: page
// count and size, captions with numbers and stars, the cover, and a write
// that fails saying so and leaving no file.
#include <gtest/gtest.h>

#include <QDate>
#include <QProcess>
#include <QStandardPaths>

#include <fstream>

#include "core/AtomicFile.h"
#include "engine/export/ContactSheet.h"
#include "support/TestData.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

// Output of a poppler tool, or nothing when it is not installed.
std::optional<QString> poppler(const QString& tool, const QStringList& args) {
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(exe, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

#define POPPLER_OR_SKIP()                                                                          \
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty() ||                                     \
        QStandardPaths::findExecutable("pdftotext").isEmpty())                                     \
    GTEST_SKIP() << "poppler-utils absent"

QString pdfInfo(const fs::path& pdf) { return poppler("pdfinfo", {QString::fromStdString(pdf.string())}).value(); }

// The page's text with every run of white space made one space (the layout
// of the extracted text only approximates the spacing drawn).
QString pageText(const fs::path& pdf, int page) {
    return poppler("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-layout",
                                 QString::fromStdString(pdf.string()), "-"})
        .value()
        .simplified();
}

int pageCount(const QString& info) {
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

struct Sheet {
    QStringList names;
    QList<QImage> images;
    QList<int> ratings;
};

Sheet photos(int count) {
    Sheet s;
    for (int i = 1; i <= count; ++i) {
        s.names << QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        QImage thumb(i % 2 ? 360 : 240, i % 2 ? 240 : 360, QImage::Format_RGB32);
        thumb.fill(QColor::fromHsv(i * 25 % 360, 200, 200));
        // Every third photo has no thumbnail: its cell shows only the caption.
        s.images << (i % 3 == 0 ? QImage() : thumb);
        s.ratings << i % 6;
    }
    return s;
}

}  // namespace

TEST(ContactSheet, GridGeometry) {
    const double lefts[] = {30, 229, 428, 627};
    const double bottoms[] = {398.0 + 2.0 / 3.0, 222.0 + 1.0 / 3.0, 46};
    EXPECT_DOUBLE_EQ(ContactSheet::cellWidth, 185);
    EXPECT_NEAR(ContactSheet::cellHeight, 146.0 + 1.0 / 3.0, 1e-9);
    for (int k = 0; k < ContactSheet::perPage; ++k) {
        EXPECT_DOUBLE_EQ(ContactSheet::cellLeft(k), lefts[k % 4]) << k;
        EXPECT_NEAR(ContactSheet::cellBottom(k), bottoms[k / 4], 1e-9) << k;
    }
    // Row 0 reaches up to the header band's bottom at 545.
    EXPECT_NEAR(ContactSheet::cellBottom(0) + ContactSheet::cellHeight, 545, 1e-9);
}

TEST(ContactSheet, CaptionsCarryNumberNameAndStars) {
    EXPECT_EQ(ContactSheet::captionText(13, QStringLiteral("IMG_0013.jpg"), 0), QStringLiteral("13. IMG_0013.jpg"));
    EXPECT_EQ(ContactSheet::captionText(1, QStringLiteral("a.jpg"), 3), QStringLiteral("1. a.jpg  ★★★"));
}

TEST(ContactSheet, PagesAndCaptionsMatchThePhotos) {
    POPPLER_OR_SKIP();
    qftest::TempDir dir;
    const struct {
        int photos;
        int pages;
    } cases[] = {{0, 1}, {12, 2}, {13, 3}};
    for (const auto& c : cases) {
        const fs::path pdf = dir / ("sheet-" + std::to_string(c.photos) + ".pdf");
        const Sheet s = photos(c.photos);
        ASSERT_NO_THROW(ContactSheet::write(pdf, QStringLiteral("Cuoi2026"), s.names, s.images, s.ratings, std::nullopt));
        const QString info = pdfInfo(pdf);
        EXPECT_EQ(pageCount(info), c.pages) << c.photos;
        EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts"))) << info.toStdString();
    }

    const fs::path pdf = dir / "sheet-13.pdf";
    const QString cover = pageText(pdf, 1);
    EXPECT_TRUE(cover.contains(QStringLiteral("Cuoi2026")));
    EXPECT_TRUE(cover.contains(QStringLiteral("13 ảnh · bản xem thử ·"))) << cover.toStdString();
    EXPECT_TRUE(cover.contains(QString::number(QDate::currentDate().year())));

    const QString first = pageText(pdf, 2);
    EXPECT_TRUE(first.contains(QStringLiteral("Cuoi2026")));  // the page header
    EXPECT_TRUE(first.contains(QStringLiteral("1. IMG_0001.jpg ★"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("3. IMG_0003.jpg ★★★")));
    EXPECT_TRUE(first.contains(QStringLiteral("12. IMG_0012.jpg")));
    EXPECT_FALSE(first.contains(QStringLiteral("13. IMG_0013.jpg")));
    // Photo 6 has no stars (rating 0): its caption ends with the name.
    EXPECT_FALSE(first.contains(QStringLiteral("6. IMG_0006.jpg ★")));

    const QString last = pageText(pdf, 3);
    EXPECT_TRUE(last.contains(QStringLiteral("13. IMG_0013.jpg ★"))) << last.toStdString();
    EXPECT_FALSE(last.contains(QStringLiteral("12. IMG_0012.jpg")));
}

TEST(ContactSheet, CoverTakesALogoAndSkipsOneThatDoesNotLoad) {
    POPPLER_OR_SKIP();
    qftest::TempDir dir;
    QImage logo(400, 100, QImage::Format_ARGB32);
    logo.fill(QColor(200, 30, 30, 180));
    const QString logoPath = QString::fromStdString((dir / "logo.png").string());
    ASSERT_TRUE(logo.save(logoPath));
    const Sheet s = photos(2);
    ASSERT_NO_THROW(ContactSheet::write(dir / "logo.pdf", QStringLiteral("anh"), s.names, s.images, s.ratings, logoPath));
    ASSERT_NO_THROW(ContactSheet::write(dir / "none.pdf", QStringLiteral("anh"), s.names, s.images, s.ratings,
                                        QString::fromStdString((dir / "gone.png").string())));
    EXPECT_EQ(pageCount(pdfInfo(dir / "none.pdf")), 2);
    // The logo is embedded: that file is the larger one.
    EXPECT_GT(fs::file_size(dir / "logo.pdf"), fs::file_size(dir / "none.pdf"));
}

TEST(ContactSheet, FailedWriteSaysSoAndLeavesNoFile) {
    qftest::TempDir dir;
    const Sheet s = photos(3);
    EXPECT_THROW(ContactSheet::write(dir / "missing" / "sheet.pdf", QStringLiteral("anh"), s.names, s.images,
                                     s.ratings, std::nullopt),
                 FileError);
    EXPECT_FALSE(fs::exists(dir / "missing"));
    // A folder in the file's place is not replaced.
    fs::create_directory(dir / "taken.pdf");
    EXPECT_THROW(ContactSheet::write(dir / "taken.pdf", QStringLiteral("anh"), s.names, s.images, s.ratings,
                                     std::nullopt),
                 WriteTargetError);
    EXPECT_TRUE(fs::is_directory(dir / "taken.pdf"));

    // An earlier file at the place stays whole when the new one fails
    // half-way (a full disk), and no partial file is left beside it.
    std::ofstream(dir / "sheet.pdf") << "earlier";
    {
        qftest::FileSizeLimit limit(4096);
        EXPECT_THROW(ContactSheet::write(dir / "sheet.pdf", QStringLiteral("anh"), s.names, s.images, s.ratings,
                                         std::nullopt),
                     FileError);
    }
    EXPECT_EQ(qf::readFile(dir / "sheet.pdf"), "earlier");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
        << "only the earlier sheet and the folder in a file's place";
}

// The sheet goes through the writer every output uses: a name pinned when
// the work began takes the sheet there or nowhere, so a link put at it
// meanwhile (to a photo) is refused, the photo stays whole and the link
// stays a link.
TEST(ContactSheet, ALinkPutAtAPinnedNameIsRefusedAndThePhotoStays) {
    qftest::TempDir dir;
    const Sheet s = photos(2);
    std::ofstream(dir / "photo.jpg") << "the original photo";
    const fs::path sheet = dir / "proof - xem thu.pdf";
    const WriteTargetPin pin(sheet);
    fs::create_symlink("photo.jpg", sheet);
    EXPECT_THROW(ContactSheet::write(sheet, QStringLiteral("anh"), s.names, s.images, s.ratings, std::nullopt),
                 WriteTargetError);
    EXPECT_TRUE(qf::readFile(dir / "photo.jpg") == "the original photo") << "the photo was written over";
    EXPECT_TRUE(fs::is_symlink(sheet));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << "a temporary is left";
}
