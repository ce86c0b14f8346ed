#pragma once
// The strip of project tabs above the content area: one painted TabButton
// per open workspace in a sideways-scrolling row, then the new-project and
// open-project buttons. Ctrl+Tab and Ctrl+Shift+Tab anywhere in the window
// step to the next and previous tab, round the ends. Every action goes
// through the workspace manager.
#include <QHash>
#include <QKeySequence>
#include <QUuid>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QToolButton;

namespace qf {
class Workspace;
class WorkspaceManager;
}  // namespace qf

namespace qf::ui {

class TabButton;

class TabStrip : public QWidget {
    Q_OBJECT
public:
    explicit TabStrip(WorkspaceManager& manager, QWidget* parent = nullptr);
    // The button of a tab, or null.
    TabButton* button(const QUuid& id) const { return buttons_.value(id); }
    QToolButton* newButton() const { return new_; }
    QToolButton* openButton() const { return open_; }
    // Selects the tab `step` places after the current one, wrapping round.
    void selectNeighbour(int step);
    // The keys that step to the next (step 1) or previous (step -1) tab, as
    // the shortcut table gives them.
    static QKeySequence tabKeys(int step);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    // Lets the scrolling row take the width its tabs want now.
    void fitRow();

    WorkspaceManager& manager_;
    QScrollArea* scroll_;
    QWidget* row_;
    QHBoxLayout* rowLayout_;
    QHash<QUuid, TabButton*> buttons_;
    QToolButton* new_;
    QToolButton* open_;
};

// One tab: its document icon, its name and, in a 14-point slot, the unsaved
// dot or the close button.
class TabButton : public QWidget {
    Q_OBJECT
public:
    TabButton(WorkspaceManager& manager, Workspace& workspace, QWidget* parent = nullptr);
    void setSelected(bool on);
    bool selected() const { return selected_; }
    bool hovered() const { return hover_; }
    // The close button's rectangle, and whether the unsaved dot shows now.
    QRectF closeRect() const;
    bool showsDot() const;
    // The name as painted now: shortened only where the tab is too narrow.
    QString shownName() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();

    WorkspaceManager& manager_;
    Workspace& workspace_;
    bool selected_ = false;
    bool hover_ = false;
};

}  // namespace qf::ui
