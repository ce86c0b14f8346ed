#pragma once
// One row for one number of the recipe: the label (82 points, dimmed while
// the value is its default, a double click restores it), the drag track and
// the typed value (46 points). Every write goes through the binding.
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include "ui/controls/Binding.h"
#include "ui/controls/SliderMath.h"

class QLabel;

namespace qf::ui {

class SliderTrack;
class ValueField;

struct SliderSpec {
    const char* label;  // untranslated: the translation key and the tip key
    double lower;
    double upper;
    double defaultValue;
    double step;
    int decimals;
    bool showSign;
    QList<QColor> track;  // empty: the neutral bar with its fill
};

class AdjustSlider : public QWidget {
    Q_OBJECT
public:
    AdjustSlider(const SliderSpec& spec, Binding<double> value, QWidget* parent = nullptr);

    QString label() const { return label_; }
    bool labelDimmed() const;
    QLabel* labelWidget() const { return labelBox_; }
    SliderTrack* track() const { return track_; }
    ValueField* field() const { return field_; }
    // The model changed: label colour, knob and text follow.
    void refresh();
    // Help about the whole row: shown over the label, the track and the field
    // alike, in place of their own general tips.
    void setRowHelp(const QString& help);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString label_;
    Binding<double> value_;
    double defaultValue_;
    QLabel* labelBox_;
    SliderTrack* track_;
    ValueField* field_;
};

}  // namespace qf::ui
