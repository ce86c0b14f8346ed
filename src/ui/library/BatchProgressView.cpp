/*
 * Dims the parent widget and shows one batch job on a centred panel. A jobChanged from the library
 * leads to follow(), which moves the signal connections to the new job and empties the log. The
 * job's own signals lead to refresh(), which rewrites the panel from the job's current state and
 * ends in place(). Closing a finished job only calls setJob(nullptr): the view hides itself in
 * follow(), not at the click or key press.
 */
#include "ui/library/BatchProgressView.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Localization.h"
#include "model/library/LibraryModel.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {
// Leaves the corners outside the 12-point radius unpainted, so the dimmed layer shows through
// them.
class Panel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::grey(0.2));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};
}  // namespace

BatchProgressView::BatchProgressView(LibraryModel& library, QWidget* parent) : QWidget(parent), library_(library) {
    // Lets a click or Tab give this widget the keyboard, so that Return can reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    panel_ = new Panel(this);
    auto* shadow = new QGraphicsDropShadowEffect(panel_);
    shadow->setColor(theme::black(0.33));
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 0);
    panel_->setGraphicsEffect(shadow);
    auto* col = new QVBoxLayout(panel_);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);
    title_ = new QLabel(panel_);
    // Keeps a title that contains markup characters such as "<" from being read as rich text.
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(theme::font(13, QFont::DemiBold));
    col->addWidget(title_);
    bar_ = new QProgressBar(panel_);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    col->addWidget(bar_);
    log_ = new QPlainTextEdit(panel_);
    log_->setReadOnly(true);
    log_->setFixedHeight(140);
    log_->setFont(theme::font(10));
    log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log_->setFrameShape(QFrame::NoFrame);
    QPalette pal = log_->palette();
    pal.setColor(QPalette::Text, theme::secondaryText());
    pal.setColor(QPalette::Base, theme::grey(0.16));
    log_->setPalette(pal);
    col->addWidget(log_);
    auto* row = new QHBoxLayout;
    status_ = new QLabel(panel_);
    // Digits of equal width keep the failure label beside it from shifting as the count runs.
    status_->setFont(theme::monospacedDigitsFont(11));
    failures_ = new QLabel(panel_);
    failures_->setFont(theme::font(11));
    theme::setTextColor(failures_, QColor(255, 69, 58));
    button_ = new QPushButton(panel_);
    row->addWidget(status_);
    row->addWidget(failures_);
    row->addStretch(1);
    row->addWidget(button_);
    col->addLayout(row);
    connect(button_, &QPushButton::clicked, this, [this] {
        // The action is chosen from the job's state at the click, not from the button's text.
        if (!job_) return;
        if (job_->finished()) library_.setJob(nullptr);
        else job_->requestStop();
    });
    connect(&library_, &LibraryModel::jobChanged, this, &BatchProgressView::follow);
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    // Picks up a job that was set before this view existed, or hides the view when there is none.
    follow();
}

bool BatchProgressView::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: it still goes on to the parent. The new geometry then triggers
    // resizeEvent, which centres the panel.
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void BatchProgressView::follow() {
    // Must come before job_ is replaced, or the old job would keep calling refresh(). Only its
    // connections to this view are cut.
    if (job_) disconnect(job_.get(), nullptr, this, nullptr);
    job_ = library_.job();
    // The list and the widget are emptied together, because refresh() takes shownLines_ as the
    // exact content of log_.
    shownLines_.clear();
    log_->clear();
    if (job_) {
        // One slot serves all five signals, since refresh() reads the whole state each time.
        for (auto signal : {&BatchJob::doneChanged, &BatchJob::failedChanged, &BatchJob::finishedChanged,
                            &BatchJob::logChanged, &BatchJob::failureChanged})
            connect(job_.get(), signal, this, &BatchProgressView::refresh);
    }
    setVisible(job_ != nullptr);
    if (job_) {
        // Siblings created later would otherwise lie above this view.
        raise();
        setFocus();
    }
    refresh();
}

void BatchProgressView::refresh() {
    if (!job_) return;
    const BatchJob& job = *job_;
    title_->setText(job.title());
    // A maximum of 0 would turn the bar into a busy indicator, so a total of 0 counts as 1. The
    // value is capped too, as QProgressBar ignores one out of range: 7 done of 5 shows as 5.
    bar_->setMaximum(int(std::max<qint64>(1, job.total())));
    bar_->setValue(int(std::min<qint64>(job.done(), std::max<qint64>(1, job.total()))));

    const QStringList& lines = job.log();
    log_->setVisible(!lines.isEmpty());
    if (lines != shownLines_) {
        // New lines are added; a log that changed otherwise (a line replaced) is shown anew.
        const bool grew = lines.size() > shownLines_.size() &&
                          std::equal(shownLines_.cbegin(), shownLines_.cend(), lines.cbegin());
        if (!grew) {
            log_->clear();
            shownLines_.clear();
        }
        // With A, B shown and A, B, C in the log, only C is appended. With A, X the sizes match,
        // so the view was cleared and this starts again from 0.
        for (qsizetype i = shownLines_.size(); i < lines.size(); ++i) log_->appendPlainText(lines.at(i));
        shownLines_ = lines;
        // Scrolls only when the log changed, so a mere count update leaves a reader who scrolled
        // up in place.
        log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
    }
    panel_->setFixedWidth(lines.isEmpty() ? 380 : 560);

    const QString done = QString::number(job.done()), total = QString::number(job.total());
    const int photos = int(job.total());  // the count the word "photos" follows
    // The order decides the text: a finished job that was both stopped and failed reads as
    // stopped.
    if (!job.finished()) status_->setText(fill(qfTr("Đang làm %lld/%lld…"), {done, total}));
    else if (job.stopRequested()) status_->setText(fill(qfTr("Đã dừng %lld/%n ảnh", nullptr, photos), {done}));
    else if (!job.failure().isEmpty()) status_->setText(fill(qfTr("Thất bại sau %lld/%n ảnh", nullptr, photos), {done}));
    else status_->setText(fill(qfTr("Xong %lld/%n ảnh", nullptr, photos), {done}));
    failures_->setVisible(!job.failed().isEmpty());
    failures_->setText(qfTr("· %n ảnh lỗi", nullptr, int(job.failed().size())));
    // One failure a line: each names its photo and the reason, which may hold commas.
    failures_->setToolTip(Qt::convertFromPlainText(job.failed().join(u'\n')));

    if (job.finished()) {
        button_->setText(qfTr("Đóng"));
        button_->setToolTip(qfTr("Bấm để đóng bảng tiến trình (Return)."));
    } else {
        button_->setText(qfTr("Dừng"));
        button_->setToolTip(qfTr("Bấm để dừng việc đang chạy giữa chừng."));
    }
    // Log visibility, width and texts may have changed the panel's size, so it is centred again.
    place();
}

void BatchProgressView::keyPressEvent(QKeyEvent* event) {
    // Return closes a finished panel only; while running it has no key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && job_ && job_->finished()) {
        library_.setJob(nullptr);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Resizes before centring, since the offsets need the final size. A 560-wide panel in a 1000-wide
// view lands at x = 220; in a narrower view the offset turns negative and both sides are cut
// equally.
void BatchProgressView::place() {
    panel_->adjustSize();
    panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
}

void BatchProgressView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void BatchProgressView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::black(0.35));
}

}  // namespace qf::ui
