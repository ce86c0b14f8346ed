/*
 * Builds one row with the open photo's file name, pixel size, camera and lens on the left, and the
 * zoom controls and an edited note on the right. The widgets are created once in the constructor;
 * refresh() then sets their texts and visibility from the editor after each connected signal. The
 * zoom buttons and menu only call the editor, and the level shown is read back from it in
 * refresh(), so the bar holds no zoom value of its own.
 */
#include "ui/canvas/StatusBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include <cmath>

#include "core/Localization.h"
#include "engine/source/ImageSource.h"
#include "model/editor/EditorModel.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/Icons.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {

QLabel* plainLabel(QWidget* parent, bool digits = false) {
    auto* l = new QLabel(parent);
    // Plain text keeps Qt from reading a label's content as markup.
    l->setTextFormat(Qt::PlainText);
    l->setFont(digits ? theme::monospacedDigitsFont(11) : theme::font(11));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, theme::secondaryText());
    l->setPalette(pal);
    return l;
}

QToolButton* flatButton(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setIconSize(QSize(14, 14));
    b->setFont(theme::font(11));
    return b;
}

// A text of the row that takes its own width where there is room and
// shortens with "…" (its whole text then its tip) where there is not.
ElidedLabel* shrinkingLabel(QWidget* parent, Qt::TextElideMode mode) {
    auto* l = new ElidedLabel(mode, parent);
    // Preferred lets the layout go below the text's own width, which the shortening depends on.
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    l->setFont(theme::font(11));
    l->setColor(theme::secondaryText());
    return l;
}

}  // namespace

StatusBar::StatusBar(EditorModel& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setFixedHeight(26);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(12);
    // A file name shortened in the middle, at most 260 points.
    file_ = shrinkingLabel(this, Qt::ElideMiddle);
    file_->setMaximumWidth(260);
    size_ = plainLabel(this, true);
    camera_ = shrinkingLabel(this, Qt::ElideRight);
    lens_ = shrinkingLabel(this, Qt::ElideRight);
    edited_ = shrinkingLabel(this, Qt::ElideRight);
    edited_->setText(qfTr("Đã chỉnh · ảnh gốc giữ nguyên"));

    // One container for the three zoom controls lets refresh() hide or disable them together.
    zoomGroup_ = new QWidget(this);
    auto* zoomRow = new QHBoxLayout(zoomGroup_);
    zoomRow->setContentsMargins(0, 0, 0, 0);
    zoomRow->setSpacing(4);
    zoomOut_ = flatButton(zoomGroup_);
    zoomOut_->setIcon(symbolIcon(QStringLiteral("minus.magnifyingglass")));
    zoomOut_->setToolTip(withNativeShortcuts(qfTr("Thu nhỏ (⌘−)")));
    zoomMenu_ = flatButton(zoomGroup_);
    zoomMenu_->setPopupMode(QToolButton::InstantPopup);
    zoomMenu_->setToolTip(qfTr("Mức phóng. Chụm/mở hai ngón trên touchpad để phóng, kéo hai ngón để di chuyển; "
                               "bấm đúp để chuyển vừa khung ↔ 100%."));
    auto* menu = new QMenu(zoomMenu_);
    menu->addAction(withNativeShortcuts(qfTr("Vừa khung  (⌘0)")),
                    this, [this] { editor_.setZoom(std::nullopt); });
    // Levels are factors, shown as percentages: 0.5 becomes 50%. These values times 100 are exact,
    // so int() cuts nothing off.
    for (double level : {0.5, 1.0, 2.0, 4.0}) {
        QString title = QString::number(int(level * 100)) + QLatin1Char('%');
        if (level == 1.0)
            title += QStringLiteral("  (") + glyphSequence(QStringLiteral("⌘1")).toString(QKeySequence::NativeText) +
                     QLatin1Char(')');
        // The level is captured by value because the loop variable is gone by the time an entry is
        // chosen.
        menu->addAction(title, this, [this, level] { editor_.setZoom(level); });
    }
    zoomMenu_->setMenu(menu);
    zoomIn_ = flatButton(zoomGroup_);
    zoomIn_->setIcon(symbolIcon(QStringLiteral("plus.magnifyingglass")));
    zoomIn_->setToolTip(withNativeShortcuts(qfTr("Phóng to (⌘+)")));
    zoomRow->addWidget(zoomOut_);
    zoomRow->addWidget(zoomMenu_);
    zoomRow->addWidget(zoomIn_);
    connect(zoomOut_, &QToolButton::clicked, this, [this] { editor_.zoomStep(-1); });
    connect(zoomIn_, &QToolButton::clicked, this, [this] { editor_.zoomStep(1); });

    row->addWidget(file_);
    row->addWidget(size_);
    row->addWidget(camera_);
    row->addWidget(lens_);
    // The stretch takes the spare width and so pushes the zoom controls and the note to the right
    // edge.
    row->addStretch(1);
    row->addWidget(zoomGroup_);
    row->addWidget(edited_);

    for (auto signal : {&EditorModel::sourceChanged, &EditorModel::zoomedChanged, &EditorModel::zoomLevelChanged,
                        &EditorModel::cropModeChanged, &EditorModel::compareModeChanged,
                        &EditorModel::adjustmentsChanged})
        connect(&editor_, signal, this, &StatusBar::refresh);
    // The signals report only later changes, so the first state has to be read here.
    refresh();
}

void StatusBar::refresh() {
    const auto& source = editor_.source();
    const bool open = source != nullptr;
    // The casts give the list a single element type, QWidget*, which zoomGroup_ already has.
    for (QWidget* w : {static_cast<QWidget*>(file_), static_cast<QWidget*>(size_), zoomGroup_}) w->setVisible(open);
    if (open) {
        file_->setText(QString::fromStdString(source->url().filename().string()));
        const auto full = source->fullSize();
        // Fractions are cut off, not rounded: a width of 4000.6 is shown as 4000.
        size_->setText(fill(qfTr("%lld × %lld"), {QString::number(qlonglong(std::floor(full.width))),
                                                  QString::number(qlonglong(std::floor(full.height)))}));
        const auto& info = source->info();
        // Camera and lens may each be absent from the photo's info. A hidden label takes no room
        // in the row, so no gap is left for it.
        camera_->setVisible(info.camera.has_value());
        if (info.camera) camera_->setText(*info.camera);
        lens_->setVisible(info.lens.has_value());
        if (info.lens) lens_->setText(*info.lens);
    } else {
        // With no photo open there is no info to read, and the texts of the last photo must not
        // stay in view.
        camera_->hide();
        lens_->hide();
    }
    zoomGroup_->setEnabled(!editor_.cropMode() && !editor_.compareMode());
    zoomMenu_->setText(editor_.zoomText());
    // Any difference from the neutral adjustments shows the note, and returning to them hides it
    // again.
    edited_->setVisible(!(editor_.adjustments() == Adjustments::neutral()));
}

void StatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::grey(0.13));
}

}  // namespace qf::ui
