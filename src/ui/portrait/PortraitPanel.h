#pragma once
// The base of the portrait tab's panels: a column with 4 points between rows
// and the rows they share (recipe sliders, the hue slider with its rainbow,
// check boxes, headings, dividers, notes, the area toggle row, the
// protect-background switch). Every control reads the open photo's recipe
// and writes the whole recipe back; the panel redraws on the editor's
// recipe, photo and portrait tool signals.
#include <QList>

#include <functional>

#include "engine/portrait/PortraitArea.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/panels/EditorPanel.h"
#include "ui/panels/RecipeBinding.h"

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace qf::ui {

using BoolField = std::function<bool&(Adjustments&)>;

// "Màu": 0 to 360 degrees on the rainbow, a double click sets 30 whatever
// the field's own neutral value.
SliderSpec hueSpec();

// A box of its own inside a panel (a garment, the picked face): white at
// 4 % in a rounded rectangle.
class CardBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class PortraitPanel : public EditorPanel {
    Q_OBJECT
public:
    explicit PortraitPanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;

    const QList<AdjustSlider*>& sliders() const { return sliders_; }
    // The `nth` slider (from 0) with the untranslated label; null when none.
    AdjustSlider* slider(const char* label, int nth = 0) const;
    const QList<QCheckBox*>& checks() const { return checks_; }

protected:
    QVBoxLayout* column() const { return column_; }
    AdjustSlider* addSlider(const SliderSpec& spec, DoubleField field, QVBoxLayout* into = nullptr);
    AdjustSlider* addHue(DoubleField field, QVBoxLayout* into = nullptr);
    QCheckBox* addCheck(const QString& text, const QString& help, BoolField field, QVBoxLayout* into = nullptr);
    QLabel* addHeading(const QString& text);
    void addDivider();
    QLabel* addNote(const QString& text);
    // The area's "Hiện vùng" at the leading edge of its own row.
    QWidget* addAreaRow(PortraitArea area);
    // "Bảo vệ nền (cột, khung cửa không cong)": the one switch of face and body reshaping.
    QCheckBox* addProtectToggle();

private:
    QVBoxLayout* column_;
    QList<AdjustSlider*> sliders_;
    QList<QCheckBox*> checks_;
    QList<BoolField> checkFields_;
};

}  // namespace qf::ui
