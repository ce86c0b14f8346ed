#pragma once
// The strip under the toolbar, over the grid and the editor alike, that says
// the tab's unsaved work is not being autosaved. It shows the tab's autosave
// warning whole, wrapped, for as long as the workspace keeps it, and keeps
// nothing itself.
#include <QWidget>

class QLabel;

namespace qf {
class Workspace;
}

namespace qf::ui {

class AutosaveBanner : public QWidget {
    Q_OBJECT
public:
    explicit AutosaveBanner(Workspace& tab, QWidget* parent = nullptr);

    QLabel* textLabel() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    Workspace& tab_;
    QLabel* text_;
};

}  // namespace qf::ui
