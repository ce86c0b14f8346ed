#pragma once
// The middle of the editor layout: a flat background holding, in one main
// slot, the zoom view, the compare view, the fitted photo or the empty state,
// and above whatever that slot shows the unedited-view badge, the progress
// card and the status message (cleared 4 s after it was last set, longer for
// a sentence that takes longer to read, or by a click). The canvas tells the
// editor its size in device pixels.
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace qf {
class EditorModel;
class WorkspaceManager;
}  // namespace qf

namespace qf::ui {

class CompareView;
class EmptyState;
class MessageChip;
class PhotoLayer;
class RenderProgressCard;
class ZoomView;

class CanvasView : public QWidget {
    Q_OBJECT
public:
    CanvasView(EditorModel& editor, WorkspaceManager& manager, QWidget* parent = nullptr);

    enum class Slot { none, zoom, compare, photo, empty };
    Slot slot() const { return slot_; }
    PhotoLayer* photo() const { return photo_; }
    CompareView* compare() const { return compare_; }
    ZoomView* zoom() const { return zoom_; }
    // How far an export or the 100 % view's render is, with a stop button.
    RenderProgressCard* progressCard() const { return progress_; }
    EmptyState* emptyState() const { return empty_; }
    // The message banner (hidden while there is no message), the label
    // holding its sentence, and the timer that clears it.
    QWidget* messageChip() const;
    QLabel* messageLabel() const;
    const QTimer& messageTimer() const { return messageTimer_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateSlot();
    void messageChanged();
    void expireMessage();
    void layoutChildren();
    void noteCanvasPixels();

    EditorModel& editor_;
    PhotoLayer* photo_;
    CompareView* compare_;
    ZoomView* zoom_;
    EmptyState* empty_;
    QWidget* chrome_;
    MessageChip* message_;
    RenderProgressCard* progress_;
    Slot slot_ = Slot::none;
    QTimer messageTimer_;
    QString timedMessage_;
};

}  // namespace qf::ui
