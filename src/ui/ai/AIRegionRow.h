#pragma once
// The region the next agent request is confined to, painted on the photo: a
// start button; while painting, paint or erase, "Tô xong", the stroke steps,
// the brush size, edge following and a hint; once painted, "Tô thêm", "Xong
// vùng này" and the trash. The region is the recipe's brush layer named
// "Vùng AI"; the editor's region operations do the work and the canvas
// brush paints into it. The buttons that create, keep or discard the region
// are disabled while the agent runs; the painting controls never are.
// Main thread only.
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace qf {
class EditorModel;
}

namespace qf::ui {

class AdjustSlider;
class SegmentedPicker;
class StrokeSteps;

class AIRegionRow : public QWidget {
    Q_OBJECT
public:
    explicit AIRegionRow(EditorModel& editor, QWidget* parent = nullptr);
    void setRunning(bool running);
    void refresh();

    QPushButton* startButton() const { return start_; }
    QLabel* statusText() const { return status_; }
    QWidget* paintingControls() const { return painting_; }
    QWidget* keptControls() const { return kept_; }
    SegmentedPicker* eraseSwitch() const { return erase_; }
    QPushButton* doneButton() const { return done_; }
    AdjustSlider* sizeSlider() const { return size_; }
    QCheckBox* edgesToggle() const { return edges_; }
    QPushButton* moreButton() const { return more_; }
    QPushButton* keepButton() const { return keep_; }
    QToolButton* trashButton() const { return trash_; }
    StrokeSteps* strokeSteps() const { return steps_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void discard();
    void setFollowEdges(bool on);

    EditorModel& editor_;
    bool running_ = false;
    bool hasRegion_ = false;
    QPushButton* start_;
    QWidget* statusRow_;
    QLabel* status_;
    QWidget* painting_;
    SegmentedPicker* erase_;
    QPushButton* done_;
    StrokeSteps* steps_;
    AdjustSlider* size_;
    QCheckBox* edges_;
    QWidget* kept_;
    QPushButton* more_;
    QPushButton* keep_;
    QToolButton* trash_;
};

}  // namespace qf::ui
