/*
 * Finds the faces in one photo in the background and offers them as buttons that start a person
 * search. The constructor builds three areas, of which only the busy row is visible at first, and
 * queues the face search. Its result returns to the main thread, where showFaces() replaces the
 * busy row with the tiles or with the sentence that none was found. Clicking a tile passes that
 * face to the library and closes the sheet.
 */
#include "ui/library/PersonPickSheet.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "model/library/LibraryModel.h"
#include "ui/common/SheetFit.h"
#include "ui/common/Theme.h"
#include "ui/library/FacePicture.h"

namespace qf::ui {

namespace {
constexpr int kTile = 96;

}  // namespace

PersonPickSheet::PersonPickSheet(LibraryModel& library, const QString& photoPath, QWidget* parent)
    : QDialog(parent), library_(library), path_(photoPath) {
    setWindowModality(Qt::WindowModal);
    // The sheet deletes itself once closed, so it must be created with new, and pointers to it
    // held elsewhere need a guard such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qfTr("Tìm ảnh có người này"));
    setFixedWidth(520);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 18, 18, 18);
    col->setSpacing(12);
    auto* title = new QLabel(qfTr("Tìm ảnh có người này"), this);
    title->setFont(theme::font(13, QFont::DemiBold));
    col->addWidget(title);
    auto* sentence = new QLabel(fill(qfTr("Chọn một khuôn mặt trong %@. Máy so khuôn mặt với mọi ảnh trong thư mục (lần "
                                          "đầu đọc cả thư mục, lần sau rất nhanh)."),
                                     {QFileInfo(photoPath).fileName()}),
                                this);
    // A file name may contain characters that look like markup; plain text shows them as they are.
    sentence->setTextFormat(Qt::PlainText);
    sentence->setWordWrap(true);
    sentence->setFont(theme::font(11));
    theme::setTextColor(sentence, theme::secondaryText());
    col->addWidget(sentence);

    busyRow_ = new QWidget(this);
    busyRow_->setFixedHeight(96);
    auto* busy = new QHBoxLayout(busyRow_);
    auto* spinner = new QProgressBar(busyRow_);
    // An empty range turns the bar into a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setFixedWidth(40);
    spinner->setTextVisible(false);
    busy_ = new QLabel(qfTr("Đang tìm khuôn mặt…"), busyRow_);
    theme::setTextColor(busy_, theme::secondaryText());
    busy->addWidget(spinner);
    busy->addWidget(busy_);
    busy->addStretch(1);
    col->addWidget(busyRow_);
    none_ = new QLabel(qfTr("Không thấy khuôn mặt đủ lớn trong ảnh này."), this);
    theme::setTextColor(none_, theme::secondaryText());
    none_->hide();
    col->addWidget(none_);
    strip_ = new QScrollArea(this);
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // 96 + 8 + 14 = 118: the tile, the 4 + 4 margins of the row made in showFaces(), and space
    // left for the horizontal bar.
    strip_->setFixedHeight(kTile + 8 + 14);
    strip_->hide();
    col->addWidget(strip_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    close_ = new QPushButton(qfTr("Đóng"), this);
    close_->setToolTip(qfTr("Bấm để đóng mà không tìm (Esc)."));
    // Otherwise Enter could press this button, as push buttons in a dialog are auto-default.
    close_->setAutoDefault(false);
    buttons->addWidget(close_);
    col->addLayout(buttons);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    fitSheetToScreen(this, buttons);

    // The faces are found once, off the main thread; a late result for a closed sheet is dropped.
    QPointer<PersonPickSheet> self(this);
    DispatchQueue::global().async([self, photoPath] {
        std::vector<FaceTile> tiles = FaceTiles::fromFile(std::filesystem::path(photoPath.toStdString()));
        // Posted to the application object, which does not depend on the sheet still being there.
        // The pointer is tested on the main thread, where the sheet is also deleted, so it cannot
        // vanish between the test and the call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, tiles = std::move(tiles)]() mutable {
                if (self) self->showFaces(std::move(tiles));
            },
            Qt::QueuedConnection);
    });
}

QList<QToolButton*> PersonPickSheet::tiles() const { return strip_->findChildren<QToolButton*>(); }

void PersonPickSheet::showFaces(std::vector<FaceTile> tiles) {
    // Set even when no face was found: it means the search has finished, not that it succeeded.
    found_ = true;
    busyRow_->hide();
    none_->setVisible(tiles.empty());
    if (tiles.empty()) return;
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(10);
    for (const FaceTile& tile : tiles) {
        auto* b = new QToolButton(row);
        b->setAutoRaise(true);
        b->setIcon(QIcon(facePicture(tile.image, kTile, 8, true)));
        b->setIconSize(QSize(kTile, kTile));
        b->setToolTip(qfTr("Tìm ảnh có người này"));
        // Entry and image are copied into the slot, because the tiles vector is gone by the time a
        // button is clicked.
        connect(b, &QToolButton::clicked, this, [this, entry = tile.entry, image = tile.image] {
            library_.findPerson(entry, image);
            reject();
        });
        h->addWidget(b);
    }
    h->addStretch(1);
    // The scroll area takes ownership of the row, which had no parent until now. The layout is
    // filled first, so that the row gets its full width, and the strip is shown last, which makes
    // the row visible with it.
    strip_->setWidget(row);
    strip_->show();
}

}  // namespace qf::ui
