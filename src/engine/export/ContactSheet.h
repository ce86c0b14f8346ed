#pragma once
// The PDF proof sheet: A4 landscape pages (842 × 595 points), a cover with an
// optional logo, the project name, the photo count and today's date, then
// pages of 12 numbered thumbnails (4 columns, 3 rows) captioned with the file
// name and the star rating.
//
// Drawn with QPainter on QPdfWriter (a QGuiApplication must exist; the
// offscreen platform will do). Touches no shared state: callable from any
// thread.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>

namespace qf {

struct ContactSheet {
    // Page and grid geometry in PDF points, origin at the bottom left.
    static constexpr double pageWidth = 842;
    static constexpr double pageHeight = 595;
    static constexpr int columns = 4;
    static constexpr int rows = 3;
    static constexpr int perPage = columns * rows;
    static constexpr double margin = 30;
    static constexpr double header = 20;
    static constexpr double gap = 14;
    static constexpr double caption = 16;
    static constexpr double cellWidth = (pageWidth - 2 * margin - (columns - 1) * gap) / columns;  // 185
    static constexpr double cellHeight =
        (pageHeight - 2 * margin - header - (rows - 1) * gap) / rows - caption;  // 146 1/3

    // The cell of position k (0…11) on a grid page: left and bottom edges.
    static double cellLeft(int k);
    static double cellBottom(int k);

    // "12. IMG_0001.jpg  ★★★": the number, the name, and the stars when the
    // rating is 1 or more.
    static QString captionText(long long number, const QString& name, int rating);

    // Writes the sheet to `file`, atomically, through the writer every output
    // uses (core/AtomicFile.h): a failure leaves no file and whatever was
    // there before, and the sheet goes where `file` led when the write began
    // (or when the caller pinned it), never through a link put there
    // meanwhile. `names`, `images` (a null image: no thumbnail, the cell
    // shows only its caption) and `ratings` are parallel lists; missing
    // entries count as no thumbnail and 0 stars. A logo that does not load
    // is left out. Throws the writer's FileError (a WriteTargetError for
    // what stands at the name) when the PDF could not be written; one with
    // no errno when it could not be drawn.
    static void write(const std::filesystem::path& file, const QString& title, const QStringList& names,
                      const QList<QImage>& images, const QList<int>& ratings,
                      const std::optional<QString>& logoPath);
};

}  // namespace qf
