#pragma once
// The tether popover of the toolbar: where photos come from (a USB camera or
// a watched folder) and where they land, how each arrival is edited and
// checked, the canvas guide, the live status, and the start, stop and
// shutter buttons. It shows the tab's TetherModel and keeps nothing of its
// own; the shutter goes through the model to the camera's thread.
// Main thread only.
#include "ui/common/PopoverFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace qf {
class EditorModel;
class TetherModel;
}  // namespace qf

namespace qf::ui {

class ElidedLabel;
class SegmentedPicker;

class TetherPanel : public PopoverFrame {
    Q_OBJECT
public:
    TetherPanel(TetherModel& tether, EditorModel& editor, QWidget* parent = nullptr);

    SegmentedPicker* sourcePicker() const { return source_; }
    QLabel* explanation() const { return explanation_; }
    ElidedLabel* folderLabel() const { return folder_; }
    QPushButton* changeButton() const { return change_; }
    QComboBox* editMenu() const { return edit_; }
    QWidget* styleRow() const { return styleRow_; }
    QComboBox* styleMenu() const { return style_; }
    QLabel* copiedHint() const { return hint_; }
    QCheckBox* checksBox() const { return checks_; }
    QComboBox* guideMenu() const { return guide_; }
    QLabel* statusLabel() const { return status_; }
    QColor statusColor() const;
    QWidget* warningRow() const { return warningRow_; }
    QLabel* warningLabel() const { return warning_; }
    QPushButton* shutterButton() const { return shutter_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* stopButton() const { return stop_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void changeFolder();

    TetherModel& tether_;
    EditorModel& editor_;
    SegmentedPicker* source_;
    QLabel* explanation_;
    ElidedLabel* folder_;
    QPushButton* change_;
    QComboBox* edit_;
    QWidget* styleRow_;
    QComboBox* style_;
    QLabel* hint_;
    QCheckBox* checks_;
    QComboBox* guide_;
    QWidget* dot_;
    QLabel* status_;
    QWidget* warningRow_;
    QLabel* warning_;
    QPushButton *shutter_, *start_, *stop_;
};

}  // namespace qf::ui
