#pragma once
// What the canvas shows with no photo open and none loading: a dashed drop
// zone inviting photos or a folder, with the two ways in (open photos or a
// folder; reopen a saved project). Drops are the content area's.
#include <QWidget>

class QLabel;
class QPushButton;

namespace qf {
class WorkspaceManager;
}

namespace qf::ui {

class EmptyState : public QWidget {
    Q_OBJECT
public:
    explicit EmptyState(WorkspaceManager& manager, QWidget* parent = nullptr);
    QPushButton* openButton() const { return open_; }
    QPushButton* projectButton() const { return project_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* box_;
    QLabel* heading_;
    QLabel* note_;
    QPushButton* open_;
    QPushButton* project_;
};

}  // namespace qf::ui
