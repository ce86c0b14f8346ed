#include "ui/canvas/CanvasView.h"

#include <algorithm>

#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/canvas/CanvasPaint.h"
#include "ui/canvas/CompareView.h"
#include "ui/canvas/EmptyState.h"
#include "ui/canvas/PhotoLayer.h"
#include "ui/canvas/RenderProgressCard.h"
#include "ui/canvas/ZoomView.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {

// A message stays 4 seconds, a long one as long as it takes to read at
// about 15 characters a second, up to 20 seconds.
int messageMs(const QString& text) {
    return int(std::clamp<qsizetype>(text.size() * 1000 / 15, 4000, 20'000));
}

// The unedited-view badge and the progress card; clicks go through.
class CanvasChrome : public QWidget {
public:
    CanvasChrome(EditorModel& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        spin_.setInterval(50);
        connect(&spin_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (editor_.showOriginal() && editor_.source()) {
            const QFont font = theme::font(11, QFont::Bold);
            const QString text = qfTr("ẢNH GỐC");
            QRectF r = chipRect(text, font, 10, 4, QPointF());
            r.moveTopLeft(QPointF((width() - r.width()) / 2, 12));
            paintChip(p, r, text, font, theme::black(0.6));
        }
        // An export shows how far it is on its own card (RenderProgressCard).
        const bool busy = editor_.isLoading();
        if (busy != spin_.isActive()) busy ? spin_.start() : spin_.stop();
        if (!busy) return;
        const QString text = qfTr("Đang mở ảnh…");
        const QFont font = theme::font(12);
        const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
        const double w = std::max(textWidth, 32.0) + 48, h = 32 + 10 + QFontMetricsF(font).height() + 48;
        const QRectF card((width() - w) / 2, (height() - h) / 2, w, h);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.85f));
        p.drawRoundedRect(card, 12, 12);
        paintSpinner(p, QPointF(card.center().x(), card.top() + 24 + 16), 32, spinnerPhase());
        p.setFont(font);
        p.setPen(theme::text());
        p.drawText(QRectF(card.left(), card.top() + 24 + 32 + 10, w, QFontMetricsF(font).height()),
                   Qt::AlignHCenter | Qt::AlignTop, text);
    }

private:
    EditorModel& editor_;
    QTimer spin_;
};

}  // namespace

// The status sentence on a dark banner, a capsule while it fits one line and
// wrapped to the canvas otherwise: a sentence saying why something was not
// done is read whole, never cut at either end. A click clears it.
class MessageChip : public QWidget {
public:
    static constexpr int kPadX = 14, kPadY = 8;

    MessageChip(EditorModel& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
        setCursor(Qt::PointingHandCursor);
        label_ = new QLabel(this);
        label_->setTextFormat(Qt::PlainText);
        label_->setWordWrap(true);
        label_->setAlignment(Qt::AlignCenter);
        label_->setFont(theme::font(12));
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette pal = label_->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        label_->setPalette(pal);
    }
    QLabel* label() const { return label_; }
    // Takes the editor's sentence and returns the banner's size within
    // `room`: as wide as its one line when that fits, else as wide as the
    // room and as high as the wrapped lines.
    QSize fit(QSize room) {
        label_->setText(editor_.message());
        const QFontMetrics fm(label_->font());
        const int oneLine = fm.horizontalAdvance(label_->text()) + 1;
        const int inner = std::max(1, std::min(oneLine, room.width() - 2 * kPadX));
        const int lines = label_->heightForWidth(inner);
        return {inner + 2 * kPadX, std::min(std::max(lines, fm.height()) + 2 * kPadY, room.height())};
    }

protected:
    void resizeEvent(QResizeEvent*) override { label_->setGeometry(rect().adjusted(kPadX, kPadY, -kPadX, -kPadY)); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::black(0.75));
        // The ends of a one-line capsule, kept as the corners of a taller banner.
        const double r = (QFontMetricsF(label_->font()).height() + 2 * kPadY) / 2;
        p.drawRoundedRect(QRectF(rect()), r, r);
    }
    void mousePressEvent(QMouseEvent*) override { editor_.setMessage(QString()); }

private:
    EditorModel& editor_;
    QLabel* label_;
};

CanvasView::CanvasView(EditorModel& editor, WorkspaceManager& manager, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setMinimumSize(200, 150);
    photo_ = new PhotoLayer(editor, this);
    compare_ = new CompareView(editor, this);
    zoom_ = new ZoomView(editor, this);
    empty_ = new EmptyState(manager, this);
    chrome_ = new CanvasChrome(editor, this);
    message_ = new MessageChip(editor, this);
    message_->hide();
    progress_ = new RenderProgressCard(editor, this);
    messageTimer_.setSingleShot(true);
    connect(&messageTimer_, &QTimer::timeout, this, &CanvasView::expireMessage);

    for (auto signal : {&EditorModel::zoomedChanged, &EditorModel::displayImageChanged,
                        &EditorModel::compareModeChanged, &EditorModel::cropModeChanged,
                        &EditorModel::showOriginalChanged, &EditorModel::originalImageChanged,
                        &EditorModel::sourceChanged, &EditorModel::isLoadingChanged})
        connect(&editor_, signal, this, &CanvasView::updateSlot);
    for (auto signal : {&EditorModel::showOriginalChanged, &EditorModel::sourceChanged,
                        &EditorModel::isLoadingChanged, &EditorModel::isExportingChanged})
        connect(&editor_, signal, chrome_, qOverload<>(&QWidget::update));
    connect(&editor_, &EditorModel::messageChanged, this, &CanvasView::messageChanged);
    updateSlot();
    messageChanged();
}

QWidget* CanvasView::messageChip() const { return message_; }

QLabel* CanvasView::messageLabel() const { return message_->label(); }

void CanvasView::updateSlot() {
    Slot slot = Slot::none;
    if (editor_.zoomed())
        slot = Slot::zoom;
    else if (!editor_.displayImage().isNull() && editor_.compareMode() && !editor_.cropMode() &&
             !editor_.showOriginal() && !editor_.originalImage().isNull())
        slot = Slot::compare;
    else if (!editor_.displayImage().isNull())
        slot = Slot::photo;
    else if (!editor_.source() && !editor_.isLoading())
        slot = Slot::empty;
    slot_ = slot;
    photo_->setVisible(slot == Slot::photo);
    compare_->setVisible(slot == Slot::compare);
    zoom_->setVisible(slot == Slot::zoom);
    empty_->setVisible(slot == Slot::empty);
    chrome_->raise();
    progress_->raise();
    message_->raise();
}

void CanvasView::messageChanged() {
    const QString& text = editor_.message();
    if (text.isEmpty()) {
        messageTimer_.stop();
        timedMessage_.clear();
        message_->hide();
        return;
    }
    // A new text gets a fresh wait; the same text set again keeps its timer.
    if (text != timedMessage_ || !messageTimer_.isActive()) {
        timedMessage_ = text;
        messageTimer_.start(messageMs(text));
    }
    layoutChildren();
    message_->show();
    message_->update();
}

void CanvasView::expireMessage() {
    if (!timedMessage_.isEmpty() && editor_.message() == timedMessage_) editor_.setMessage(QString());
    timedMessage_.clear();
}

void CanvasView::layoutChildren() {
    const QRect all = rect();
    for (QWidget* w : {static_cast<QWidget*>(photo_), static_cast<QWidget*>(compare_), static_cast<QWidget*>(zoom_),
                       static_cast<QWidget*>(empty_), chrome_})
        w->setGeometry(all);
    const QSize chip = message_->fit(QSize(std::min(width() - 40, 720), height() - 32));
    message_->setGeometry((width() - chip.width()) / 2, height() - 16 - chip.height(), chip.width(), chip.height());
    progress_->move((width() - progress_->width()) / 2, height() - progress_->height() - 56);
}

void CanvasView::noteCanvasPixels() {
    const qreal scale = devicePixelRatioF();
    editor_.setCanvasPixels(QSizeF(width() * scale, height() * scale));
}

void CanvasView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::grey(0.11));
}

void CanvasView::resizeEvent(QResizeEvent*) {
    noteCanvasPixels();
    layoutChildren();
}

void CanvasView::showEvent(QShowEvent*) {
    noteCanvasPixels();
    layoutChildren();
}

void CanvasView::hideEvent(QHideEvent* event) {
    if (event->spontaneous()) return;  // the window minimised: the canvas is still there
    // The canvas going away ends the wait at once: a message still showing the
    // text the timer was started for is cleared now.
    if (messageTimer_.isActive()) {
        messageTimer_.stop();
        expireMessage();
    }
}

}  // namespace qf::ui
