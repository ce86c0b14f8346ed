#include "engine/export/ContactSheet.h"

#include <QDate>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <string_view>

#include "core/AtomicFile.h"
#include "core/Localization.h"
#include "engine/export/ExportFont.h"
#include "engine/export/Watermark.h"

namespace qf {

namespace {

constexpr double W = ContactSheet::pageWidth;
constexpr double H = ContactSheet::pageHeight;

// The painter's y runs down from the top; the sheet's coordinates run up
// from the bottom.
double flip(double y) { return H - y; }

// One line of text with its baseline starting at (x, y), sheet coordinates.
void drawLine(QPainter& painter, const QString& text, double x, double y, int size, bool bold, double grey) {
    // The writer runs at 72 dpi: one pixel is one point.
    painter.setFont(exportFont(size, bold ? QFont::Bold : QFont::Normal));
    painter.setPen(QColor::fromRgbF(static_cast<float>(grey), static_cast<float>(grey), static_cast<float>(grey)));
    painter.drawText(QPointF(x, flip(y)), text);
}

// A rectangle given by its bottom-left corner in sheet coordinates.
QRectF sheetRect(double x, double y, double width, double height) {
    return QRectF(x, flip(y + height), width, height);
}

// The PDF as the painter makes it, handed to the file writer as it comes;
// the first refused write is kept, and the sheet is then not committed.
class WriterDevice final : public QIODevice {
public:
    explicit WriterDevice(AtomicFileWriter& file) : file_(file) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }
    // Throws the kept failure, if any.
    void rethrowFailure() const {
        if (failure_) std::rethrow_exception(failure_);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        try {
            file_.write(std::string_view(data, static_cast<size_t>(size)));
            return size;
        } catch (const FileError&) {
            if (!failure_) failure_ = std::current_exception();
            return -1;
        }
    }

private:
    AtomicFileWriter& file_;
    std::exception_ptr failure_;
};

// A sheet the painter could not make, its own writes aside.
[[noreturn]] void notDrawn(const std::filesystem::path& file) {
    throw FileError(file.string() + ": the PDF could not be drawn", file);
}

// Today in the interface language's long date style, without the weekday
// Qt's long format puts in front ("13 tháng 12, 2026", "December 13, 2026").
QString longDateToday() {
    const QLocale locale = uiLocale();
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("d{4}[,\\s]*")));
    return locale.toString(QDate::currentDate(), format.trimmed());
}

}  // namespace

double ContactSheet::cellLeft(int k) { return margin + (k % columns) * (cellWidth + gap); }

double ContactSheet::cellBottom(int k) {
    const int r = k / columns;
    return (H - margin - header) - (r + 1) * (cellHeight + caption) - gap * r + caption;
}

QString ContactSheet::captionText(long long number, const QString& name, int rating) {
    QString text = QString::number(number) + QStringLiteral(". ") + name;
    // Star ratings go up to five; a larger stored value draws five.
    if (rating >= 1) text += QStringLiteral("  ") + QString(std::min(rating, 5), QChar(0x2605));
    return text;
}

void ContactSheet::write(const std::filesystem::path& file, const QString& title, const QStringList& names,
                         const QList<QImage>& images, const QList<int>& ratings,
                         const std::optional<QString>& logoPath) {
    // The sheet goes where its name led when the work began (or earlier,
    // when the caller pinned it), through the writer every output uses:
    // never through a link put there meanwhile.
    const WriteTargetPin pin(file);
    AtomicFileWriter out(file);
    WriterDevice device(out);

    QPdfWriter writer(&device);
    writer.setResolution(72);
    writer.setCreator(QString());
    const QPageSize a4Landscape(QSizeF(W, H), QPageSize::Point, QStringLiteral("A4"), QPageSize::ExactMatch);
    writer.setPageLayout(QPageLayout(a4Landscape, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));

    QPainter painter;
    if (!painter.begin(&writer)) {
        device.rethrowFailure();
        notDrawn(file);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // Cover.
    QImage logo;
    if (logoPath) logo = imaging::toQImage(loadLogoBitmap(*logoPath));
    if (!logo.isNull() && logo.height() > 0) {
        const double w = logo.width() * 120.0 / logo.height();
        painter.drawImage(sheetRect((W - w) / 2, 330, w, 120), logo);
    }
    drawLine(painter, title, 60, 260, 30, true, 0.1);
    drawLine(painter, fill(qfTr("%n ảnh · bản xem thử · %@", nullptr, int(names.size())), {longDateToday()}),
             60, 230, 14, false, 0.4);

    bool ok = true;
    for (qsizetype start = 0; start < names.size() && ok; start += perPage) {
        if (!writer.newPage()) {
            ok = false;
            break;
        }
        drawLine(painter, title, margin, H - 24, 10, false, 0.45);
        const qsizetype end = std::min(names.size(), start + perPage);
        for (qsizetype i = start; i < end; ++i) {
            const int k = static_cast<int>(i - start);
            const double left = cellLeft(k), bottom = cellBottom(k);
            const QImage thumb = i < images.size() ? images[i] : QImage();
            if (!thumb.isNull() && thumb.width() > 0 && thumb.height() > 0) {
                const double s = std::min(cellWidth / thumb.width(), cellHeight / thumb.height());
                const double w = s * thumb.width(), h = s * thumb.height();
                painter.drawImage(sheetRect(left + (cellWidth - w) / 2, bottom + (cellHeight - h) / 2, w, h), thumb);
            }
            const int rating = i < ratings.size() ? ratings[i] : 0;
            drawLine(painter, captionText(i + 1, names[i], rating), left, bottom - 11, 8, false, 0.25);
        }
    }
    if (!painter.end()) ok = false;
    // On a failure the writer, going, takes its temporary with it.
    device.rethrowFailure();
    if (!ok) notDrawn(file);
    out.commit();
}

}  // namespace qf
