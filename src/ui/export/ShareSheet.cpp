/*
 * Builds a window-modal sheet of three stacked pages over one shared row of buttons, and picks the
 * page from the library's gallery and current job. Model signals end in refresh, some by way of
 * watchJob, which first moves the progress connections to the current job. The state itself is not
 * stored: state() works it out again on each refresh. What the sheet does keep is the last
 * non-empty status sentence, for the failed page, and the two job connections. Button handlers
 * look up the gallery or job at the click, since either may have gone since the last refresh.
 */
#include "ui/export/ShareSheet.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "model/library/BatchJob.h"
#include "model/library/LibraryModel.h"
#include "ui/common/SheetFit.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {

QLabel* secondaryLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    // Plain text, because status sentences are shown here: a "<" in one appears as typed instead
    // of being read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setFont(theme::font(11));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, theme::secondaryText());
    l->setPalette(pal);
    return l;
}

QPushButton* button(const QString& text, const QString& tip, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setToolTip(tip);
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // take Return. With it off, the setDefault calls in refresh decide what Return presses.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

ShareSheet::ShareSheet(LibraryModel& library, const QString& sentence, QWidget* parent)
    : QDialog(parent), library_(library), sentence_(sentence) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(qfTr("Chia sẻ ảnh qua Wi-Fi"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(12);
    auto* title = new QLabel(qfTr("Chia sẻ ảnh qua Wi-Fi"), this);
    title->setFont(theme::font(13, QFont::Bold));
    title->setAlignment(Qt::AlignHCenter);
    col->addWidget(title);
    pages_ = new QStackedLayout;
    col->addLayout(pages_);

    // Running.
    runningPage_ = new QWidget(this);
    auto* run = new QVBoxLayout(runningPage_);
    run->setContentsMargins(0, 0, 0, 0);
    run->setSpacing(12);
    qr_ = new QLabel(runningPage_);
    qr_->setFixedSize(260, 260);
    qr_->setAlignment(Qt::AlignCenter);
    // The white ground keeps the code's contrast under a dark theme. The image is drawn at 240 in
    // this 260 label, which leaves a white rim of 10 on each side.
    qr_->setStyleSheet(QStringLiteral("background: white; border-radius: 10px;"));
    run->addWidget(qr_, 0, Qt::AlignHCenter);
    address_ = new QLabel(runningPage_);
    address_->setTextFormat(Qt::PlainText);
    address_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    address_->setFont(mono);
    address_->setAlignment(Qt::AlignHCenter);
    run->addWidget(address_);
    count_ = secondaryLabel(runningPage_);
    run->addWidget(count_);
    pages_->addWidget(runningPage_);

    // Preparing.
    preparingPage_ = new QWidget(this);
    auto* prep = new QVBoxLayout(preparingPage_);
    prep->setContentsMargins(0, 0, 0, 0);
    prep->setSpacing(12);
    progress_ = new QProgressBar(preparingPage_);
    progress_->setFixedWidth(300);
    progress_->setTextVisible(false);
    prep->addWidget(progress_, 0, Qt::AlignHCenter);
    progressText_ = secondaryLabel(preparingPage_);
    prep->addWidget(progressText_);
    pages_->addWidget(preparingPage_);

    // Failed.
    failedPage_ = new QWidget(this);
    auto* fail = new QVBoxLayout(failedPage_);
    fail->setContentsMargins(0, 0, 0, 0);
    fail->setSpacing(12);
    failedText_ = secondaryLabel(failedPage_);
    fail->addWidget(failedText_);
    pages_->addWidget(failedPage_);

    // One row of buttons under the pages, each state showing its own: it
    // stays in view when the sheet scrolls on a small screen.
    auto* buttons = new QHBoxLayout;
    copy_ = button(qfTr("Sao chép địa chỉ"),
                   qfTr("Bấm để chép địa chỉ trang ảnh, rồi dán gửi qua tin nhắn cho người cùng mạng Wi-Fi."), this);
    open_ = button(qfTr("Mở thử"),
                   qfTr("Bấm để mở trang ảnh trong trình duyệt của máy này, xem trước như trên điện thoại."), this);
    stop_ = button(qfTr("Dừng chia sẻ"), qfTr("Bấm để tắt chia sẻ. Điện thoại sẽ không xem được ảnh nữa."), this);
    stop_->setStyleSheet(QStringLiteral("QPushButton { color: #ff453a; }"));
    done_ = button(qfTr("Xong"), qfTr("Bấm để đóng bảng này (Return). Ảnh vẫn tiếp tục được chia sẻ."), this);
    cancel_ = button(qfTr("Hủy"), qfTr("Bấm để hủy việc chuẩn bị ảnh và đóng bảng này."), this);
    close_ = button(qfTr("Đóng"), qfTr("Bấm để đóng bảng này."), this);
    buttons->addWidget(copy_);
    buttons->addWidget(open_);
    buttons->addStretch(1);
    for (QPushButton* b : {stop_, done_, cancel_, close_}) buttons->addWidget(b);
    col->addLayout(buttons);
    // 420 points wide, or as wide as the running share's buttons with their
    // whole words: none is cut.
    int row = 2 * 20 + 3 * std::max(0, buttons->spacing());
    // The start value is both side margins plus the three gaps between the four buttons of the
    // running state. With a spacing of 6 and buttons of 130, 80, 110 and 60, the row is 40 + 18 +
    // 380 = 438, so the sheet becomes 438 wide instead of 420.
    for (QPushButton* b : {copy_, open_, stop_, done_}) row += b->sizeHint().width();
    setFixedWidth(std::max(420, row));
    fitSheetToScreen(this, buttons);

    connect(copy_, &QPushButton::clicked, this, [this] {
        if (const auto& g = library_.gallery()) {
            QApplication::clipboard()->clear();
            QApplication::clipboard()->setText(g->address);
        }
    });
    connect(open_, &QPushButton::clicked, this, [this] {
        if (const auto& g = library_.gallery()) {
            // Strict parsing makes a malformed address invalid instead of repairing it. The scheme
            // is required as well, because without one the system cannot tell which program should
            // open the address.
            const QUrl url(g->address, QUrl::StrictMode);
            if (url.isValid() && !url.scheme().isEmpty()) QDesktopServices::openUrl(url);
        }
    });
    connect(stop_, &QPushButton::clicked, this, [this] {
        library_.stopSharing();
        accept();
    });
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // The stop is requested before the sheet closes. Without a job there is nothing to stop,
        // and the sheet just closes.
        if (const auto& job = library_.job()) job->requestStop();
        reject();
    });
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(&library_, &LibraryModel::galleryChanged, this, &ShareSheet::refresh);
    // A new job needs new progress connections, so this signal goes to watchJob and not straight
    // to refresh.
    connect(&library_, &LibraryModel::jobChanged, this, &ShareSheet::watchJob);
    // The status line clears itself after a few seconds; the sheet keeps the
    // sentence the share set so a failure keeps its reason.
    connect(&library_.editor(), &EditorModel::messageChanged, this, [this] {
        if (!library_.editor().message().isEmpty()) sentence_ = library_.editor().message();
        refresh();
    });
    // Must come last: it ends in refresh, which touches the pages, labels and buttons created
    // above. It also picks up a job that was already running before the sheet opened and so sends
    // no further jobChanged.
    watchJob();
}

// Shows exactly the listed buttons and hides the rest, so a state need not know which one came
// before it. A new button has to join the loop below, or it stays visible in all three states.
void ShareSheet::showButtons(std::initializer_list<QPushButton*> shown) {
    for (QPushButton* b : {copy_, open_, stop_, done_, cancel_, close_})
        b->setVisible(std::find(shown.begin(), shown.end(), b) != shown.end());
}

void ShareSheet::watchJob() {
    // Dropping the old connections first keeps a replaced job from refreshing the sheet, and keeps
    // a repeated jobChanged for the same job from connecting it twice. On the first call both
    // handles are empty, and disconnecting them does nothing.
    disconnect(doneConn_);
    disconnect(finishedConn_);
    if (const auto& job = library_.job()) {
        doneConn_ = connect(job.get(), &BatchJob::doneChanged, this, &ShareSheet::refresh);
        finishedConn_ = connect(job.get(), &BatchJob::finishedChanged, this, &ShareSheet::refresh);
    }
    refresh();
}

ShareSheet::State ShareSheet::state() const {
    // The order matters: a gallery wins even while a job is unfinished. Without a gallery, an
    // unfinished job means preparing; a finished job or no job at all falls through to failed.
    if (library_.gallery()) return State::running;
    if (const auto& job = library_.job(); job && !job->finished()) return State::preparing;
    return State::failed;
}

void ShareSheet::refresh() {
    // Each case dereferences what state() has just tested: running needs the gallery, preparing
    // the job. A change to the tests there must keep this true.
    switch (state()) {
        case State::running: {
            const auto& g = *library_.gallery();
            qr_->setVisible(!g.qr.isNull());
            // Fast transformation copies the nearest pixel, so the squares of the code keep hard
            // edges; smooth scaling would blur them into grey. A null image leaves the label
            // hidden, with the address as the remaining way in.
            if (!g.qr.isNull())
                qr_->setPixmap(QPixmap::fromImage(g.qr.scaled(240, 240, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
            address_->setText(g.address);
            count_->setText(qfTr("%n ảnh. Người dùng cùng mạng Wi-Fi quét mã bằng camera điện thoại để xem và "
                                 "lưu ảnh. Ảnh chỉ được chia sẻ khi máy này đang mở Quillframe và chưa bấm Dừng.",
                                 nullptr, int(g.count)));
            pages_->setCurrentWidget(runningPage_);
            showButtons({copy_, open_, stop_, done_});
            done_->setDefault(true);
            break;
        }
        case State::preparing: {
            const auto& job = *library_.job();
            // A range of 0 to 0 would turn the bar into Qt's moving busy indicator. A total of 0
            // therefore gives the range 0 to 1 and an empty bar, while the text below still prints
            // the real total.
            progress_->setRange(0, int(std::max<qint64>(job.total(), 1)));
            progress_->setValue(int(job.done()));
            progressText_->setText(fill(qfTr("Đang chuẩn bị ảnh (%lld/%lld)…"),
                                        {QString::number(job.done()), QString::number(job.total())}));
            pages_->setCurrentWidget(preparingPage_);
            // No default button is set here, so Return does not cancel the preparation by
            // accident.
            showButtons({cancel_});
            break;
        }
        case State::failed: {
            failedText_->setText(sentence_.isEmpty() ? qfTr("Chưa chia sẻ được.") : sentence_);
            pages_->setCurrentWidget(failedPage_);
            showButtons({close_});
            close_->setDefault(true);
            break;
        }
    }
    // The width is fixed, so only the height follows the texts and buttons just changed.
    adjustSize();
}

}  // namespace qf::ui
