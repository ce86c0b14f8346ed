#pragma once
// The thin row under the canvas: the open photo's file name, pixel size,
// camera and lens; the zoom controls; and whether the photo carries an edit.
// Everything is derived from the tab's editor whenever a field it reads changes.
// The texts shorten with "…" where the row is narrow: the row never makes the
// window wider than the screen.
#include <QWidget>

class QLabel;
class QToolButton;

namespace qf {
class EditorModel;
}

namespace qf::ui {

class ElidedLabel;

class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(EditorModel& editor, QWidget* parent = nullptr);

    ElidedLabel* fileLabel() const { return file_; }
    QLabel* sizeLabel() const { return size_; }
    ElidedLabel* cameraLabel() const { return camera_; }
    ElidedLabel* lensLabel() const { return lens_; }
    ElidedLabel* editedLabel() const { return edited_; }
    QToolButton* zoomOutButton() const { return zoomOut_; }
    QToolButton* zoomMenuButton() const { return zoomMenu_; }
    QToolButton* zoomInButton() const { return zoomIn_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    EditorModel& editor_;
    ElidedLabel *file_, *camera_, *lens_, *edited_;
    QLabel* size_;
    QWidget* zoomGroup_;
    QToolButton *zoomOut_, *zoomMenu_, *zoomIn_;
};

}  // namespace qf::ui
