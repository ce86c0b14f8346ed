/*
 * Builds the centred box with its texts and two buttons, and forwards the clicks to the workspace
 * manager. The keyboard path ends in the same button click as the mouse. The box itself is a plain
 * child; the dashed outline is painted by this widget from the box's geometry, so it follows the
 * layout.
 */
#include "ui/canvas/EmptyState.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/workspace/WorkspaceManager.h"
#include "ui/common/Icons.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"

namespace qf::ui {

EmptyState::EmptyState(WorkspaceManager& manager, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    box_ = new QWidget(this);
    // The alignment keeps the box at its content's size instead of stretching it over the canvas,
    // and so keeps the dashed outline close around the content.
    outer->addWidget(box_, 0, Qt::AlignCenter);
    auto* col = new QVBoxLayout(box_);
    col->setContentsMargins(40, 40, 40, 40);
    col->setSpacing(14);

    auto* icon = new QLabel(box_);
    icon->setPixmap(symbolIcon(QStringLiteral("photo.on.rectangle.angled")).pixmap(44, 44));
    icon->setAlignment(Qt::AlignCenter);
    auto* heading = heading_ = new QLabel(qfTr("Kéo thả ảnh hoặc cả thư mục ảnh vào đây"), box_);
    heading->setFont(theme::font(17, QFont::Medium));
    heading->setAlignment(Qt::AlignCenter);
    auto* note = note_ = new QLabel(qfTr("Hỗ trợ ảnh RAW (Canon, Nikon, Sony, Fujifilm, DNG…), JPEG, HEIC, TIFF, PNG"), box_);
    note->setFont(theme::font(12));
    note->setAlignment(Qt::AlignCenter);
    // A changed copy of the label's own palette, so only the text colour differs from the theme.
    QPalette pal = note->palette();
    pal.setColor(QPalette::WindowText, theme::secondaryText());
    note->setPalette(pal);

    open_ = new QPushButton(qfTr("Mở ảnh hoặc thư mục…"), box_);
    // Qt acts on the default flag only inside a dialog; elsewhere Return needs the shortcuts set
    // up below.
    open_->setDefault(true);
    open_->setMinimumHeight(32);
    open_->setMinimumWidth(open_->fontMetrics().horizontalAdvance(open_->text()) + 40);  // a large button
    open_->setToolTip(withNativeShortcuts(
        qfTr("Bấm để chọn một ảnh hoặc cả thư mục ảnh (⌘O). Cũng có thể kéo thả ảnh vào đây.")));
    project_ = new QPushButton(qfTr("Mở dự án đã lưu…"), box_);
    project_->setFlat(true);
    project_->setCursor(Qt::PointingHandCursor);
    project_->setStyleSheet(QStringLiteral("QPushButton { color: #0a84ff; border: none; }"));
    project_->setToolTip(qfTr("Mở lại dự án Quillframe (.qfproj) đã lưu, gồm ảnh và các chỉnh sửa"));

    col->addWidget(icon);
    col->addWidget(heading);
    col->addWidget(note);
    col->addSpacing(4);
    col->addWidget(open_, 0, Qt::AlignCenter);
    col->addWidget(project_, 0, Qt::AlignCenter);

    // The lambdas hold this plain pointer, so the manager must outlive the buttons.
    WorkspaceManager* m = &manager;
    connect(open_, &QPushButton::clicked, this, [m] { m->openPhotosPanel(); });
    connect(project_, &QPushButton::clicked, this, [m] { m->openProjectPanel(); });

    // The window's default button: Return presses it, unless the focus is in text.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // The shortcut fires wherever the focus is in the window, not just in this widget, so the
        // handler has to check for text fields itself.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // May be null when nothing has the focus; qobject_cast then gives null too, and the
            // button is pressed.
            QWidget* f = QApplication::focusWidget();
            if (qobject_cast<QLineEdit*>(f) || qobject_cast<QTextEdit*>(f) || qobject_cast<QPlainTextEdit*>(f) ||
                qobject_cast<QAbstractSpinBox*>(f))
                return;
            if (isVisible()) open_->click();
        });
    }
}

void EmptyState::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // One line each while the canvas is wide enough; on a narrow one (a small
    // screen at scale 2) the sentences wrap instead of being cut.
    const QMargins margins = box_->layout()->contentsMargins();
    // The space left for a sentence inside the box's margins: a width of 500 less 40 on each side
    // leaves 420, so a 450 point sentence wraps.
    const int room = width() - margins.left() - margins.right();
    for (QLabel* l : {heading_, note_}) {
        const bool wrap = l->fontMetrics().horizontalAdvance(l->text()) > room;
        // Set only on a change, because changing the wrap makes the layout run again.
        if (l->wordWrap() != wrap) l->setWordWrap(wrap);
    }
}

void EmptyState::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(theme::white(0.15), 1.5);
    // Qt counts dashes in pen widths, so dividing by the 1.5 pen gives dashes of 6 points and gaps
    // of 5.
    pen.setDashPattern({6 / 1.5, 5 / 1.5});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen width, so the whole stroke lies within the box's rectangle.
    const QRectF r = QRectF(box_->geometry()).adjusted(0.75, 0.75, -0.75, -0.75);
    p.drawRoundedRect(r, 14, 14);
}

}  // namespace qf::ui
