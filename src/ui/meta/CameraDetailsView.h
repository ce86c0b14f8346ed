#pragma once
// The read-only camera block of the metadata panel: one line per camera
// detail (label in a 78-point column, the value selectable, at most two
// lines), "Ảnh không có thông tin máy ảnh." without rows, and a button that
// opens the GPS position in the desktop's map application when the photo
// has one. It reads no file: the panel hands it the details.
#include <QWidget>

#include "model/meta/CameraDetails.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qf::ui {

class CameraDetailsView : public QWidget {
    Q_OBJECT
public:
    explicit CameraDetailsView(QWidget* parent = nullptr);

    void setDetails(const CameraDetails& details);
    const CameraDetails& details() const { return details_; }
    QLabel* emptyLabel() const { return empty_; }
    QPushButton* mapButton() const { return map_; }
    // The value labels, in row order.
    QList<QLabel*> valueLabels() const { return values_; }

private:
    CameraDetails details_;
    QVBoxLayout* rows_;
    QLabel* empty_;
    QPushButton* map_;
    QList<QWidget*> lines_;
    QList<QLabel*> values_;
};

}  // namespace qf::ui
