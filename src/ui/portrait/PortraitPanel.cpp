/*
 * Gives the portrait panels a shared column and helpers that add rows to it. Sliders and checks
 * are also recorded as they are added, and refresh walks those lists to load the recipe into the
 * widgets, while a user's change goes the other way, into the editor's adjustments. Changes of the
 * overlay, brush, picking and eye search state call the virtual refresh, so a derived panel can
 * override it to update rows of its own.
 */
#include "ui/portrait/PortraitPanel.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Theme.h"
#include "ui/controls/Tracks.h"
#include "ui/panels/PanelRows.h"
#include "ui/portrait/AreaToggle.h"

namespace qf::ui {

void CardBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::white(0.04));
    p.drawRoundedRect(QRectF(rect()), 5, 5);
}

// The values are the label, lowest, highest, reset value, step, decimals, sign and track, so a hue
// resets to 30.
SliderSpec hueSpec() { return {QT_TRANSLATE_NOOP("Quillframe", "Màu"), 0, 360, 30, 1, 0, false, Tracks::hue()}; }

PortraitPanel::PortraitPanel(const PanelContext& context, QWidget* parent) : EditorPanel(context, parent) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(4);
    for (auto signal :
         {&EditorModel::portraitShowChanged, &EditorModel::portraitBrushChanged, &EditorModel::pickingClothesChanged,
          &EditorModel::pickingClothesColorChanged, &EditorModel::searchingEyesChanged})
        connect(&editor(), signal, this, [this] { refresh(); });
}

void PortraitPanel::refresh() {
    for (AdjustSlider* s : sliders_) s->refresh();
    // The field accessors return writable references, so they need a copy that is not const; here
    // it is only read.
    Adjustments recipe = editor().adjustments();
    // The two lists run in step: addCheck appends to both, and box i is read through field i.
    for (int i = 0; i < checks_.size(); ++i) checks_[i]->setChecked(checkFields_[i](recipe));
}

AdjustSlider* PortraitPanel::slider(const char* label, int nth) const {
    // The count drops only on a matching label, because && skips nth-- otherwise. If the first and
    // third sliders carry the label, nth 0 gives the first and nth 1 the third; too few matches
    // give null.
    for (AdjustSlider* s : sliders_)
        if (s->label() == QString::fromUtf8(label) && nth-- == 0) return s;
    return nullptr;
}

AdjustSlider* PortraitPanel::addSlider(const SliderSpec& spec, DoubleField field, QVBoxLayout* into) {
    auto* s = new AdjustSlider(spec, fieldBinding(editor(), std::move(field)), this);
    (into ? into : column_)->addWidget(s);
    // Recorded even when the slider sits in another layout, so that refresh still reaches it.
    sliders_ << s;
    return s;
}

AdjustSlider* PortraitPanel::addHue(DoubleField field, QVBoxLayout* into) {
    return addSlider(hueSpec(), std::move(field), into);
}

QCheckBox* PortraitPanel::addCheck(const QString& text, const QString& help, BoolField field, QVBoxLayout* into) {
    EditorModel* e = &editor();
    auto* box = panelCheckBox(
        text, help,
        [e, field](bool on) {
            // The recipe is read at the moment of the click, so edits made since the box was built
            // are kept.
            Adjustments recipe = e->adjustments();
            field(recipe) = on;
            e->setAdjustments(recipe);
        },
        this);
    (into ? into : column_)->addWidget(box);
    checks_ << box;
    checkFields_ << field;
    return box;
}

QLabel* PortraitPanel::addHeading(const QString& text) {
    auto* l = new QLabel(text, this);
    l->setTextFormat(Qt::PlainText);
    l->setFont(theme::font(11, QFont::DemiBold));
    column_->addWidget(l);
    return l;
}

void PortraitPanel::addDivider() {
    column_->addSpacing(2);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.12); border: none;"));
    column_->addWidget(line);
    column_->addSpacing(2);
}

QLabel* PortraitPanel::addNote(const QString& text) {
    QLabel* note = panelNote(text, this);
    column_->addWidget(note);
    return note;
}

QWidget* PortraitPanel::addAreaRow(PortraitArea area) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AreaToggle(editor(), area, row));
    // The stretch takes up the spare width, which leaves the toggle at the start of the row.
    layout->addStretch(1);
    column_->addWidget(row);
    return row;
}

// Each panel that adds this box binds it to the same recipe field, so the boxes agree once their
// panels have refreshed.
QCheckBox* PortraitPanel::addProtectToggle() {
    return addCheck(
        qfTr("Bảo vệ nền (cột, khung cửa không cong)"),
        qfTr("Chỉ nắn trong vùng người; tường, cột, khung cửa sát bên giữ thẳng. Tắt nếu viền người bị lộ vệt."),
        [](Adjustments& a) -> bool& { return a.portrait.protectBackground; });
}

}  // namespace qf::ui
