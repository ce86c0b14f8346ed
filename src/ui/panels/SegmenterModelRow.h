#pragma once
// The backdrop section's offer of the segmentation model (shown while it is
// missing and people are cut out): a one-time download with its size, then
// the application's model jobs' progress and "Hủy". When the install ends
// well, the row tells its owner; the editor forgets the open photo's subject
// detections and renders again on its own (EditorModel), so a row closed
// mid-download loses nothing. It only observes the download, so a row made
// again mid-download shows the running one.
#include <QWidget>

#include <functional>

namespace qf {
class EditorModel;
}

namespace qf::ui {

class ModelDownloadRow;

class SegmenterModelRow : public QWidget {
    Q_OBJECT
public:
    SegmenterModelRow(EditorModel& editor, std::function<void()> onInstalled, QWidget* parent = nullptr);
    ModelDownloadRow* downloadRow() const { return row_; }

private:
    void refresh();

    EditorModel& editor_;
    std::function<void()> onInstalled_;
    ModelDownloadRow* row_;
};

}  // namespace qf::ui
