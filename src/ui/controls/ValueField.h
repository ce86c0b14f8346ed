#pragma once
// The value at the end of an adjustment slider: a text that a click turns
// into a line edit. Return or leaving the field commits a number (clamped and
// snapped); Escape closes without reading it and never reaches the window's
// shortcuts. While typing, changes from the model leave the text alone, and
// when another photo was opened meanwhile the field closes without a commit.
#include <QWidget>

#include "ui/controls/Binding.h"
#include "ui/controls/SliderMath.h"

class QLabel;
class QLineEdit;

namespace qf::ui {

class ValueField : public QWidget {
    Q_OBJECT
public:
    ValueField(Binding<double> value, SliderRange range, int decimals, bool showSign, QWidget* parent = nullptr);

    bool editing() const { return editing_; }
    QString shownText() const;
    QLineEdit* lineEdit() const { return edit_; }
    void startEditing();
    void commit();
    void cancel();
    void refresh();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void close();

    Binding<double> value_;
    SliderRange range_;
    int decimals_;
    bool showSign_;
    bool editing_ = false;
    QString openedWith_;  // the text the entry opened with
    QLabel* label_;
    QLineEdit* edit_;
};

}  // namespace qf::ui
