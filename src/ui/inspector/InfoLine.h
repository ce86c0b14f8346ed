#pragma once
// The shooting summary under the histogram: ISO, focal length, aperture and
// shutter speed of the open photo as the reader formatted them, and a RAW
// badge for camera RAW files. Empty (and no height) with no photo open, and
// empty while the next photo opens.
#include <QWidget>

class QLabel;

namespace qf {
class EditorModel;
}

namespace qf::ui {

class InfoLine : public QWidget {
    Q_OBJECT
public:
    explicit InfoLine(EditorModel& editor, QWidget* parent = nullptr);
    // The items shown, in order (the badge last when present).
    QStringList items() const;

private:
    void refresh();

    EditorModel& editor_;
    QList<QLabel*> labels_;
    QLabel* badge_;
};

}  // namespace qf::ui
