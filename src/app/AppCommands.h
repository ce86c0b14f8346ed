#pragma once
// The menu bar: File, Edit, View, "Thư viện", "Ảnh" and Help. Every action
// looks up the current tab when it fires (it never keeps a tab, which may
// close), and titles, check marks and enabled states follow the current
// tab's models through their change signals. Main thread only.
#include <QHash>
#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace qf {
class Workspace;
class WorkspaceManager;
}  // namespace qf

namespace qf::app {

class AppCommands : public QObject {
    Q_OBJECT
public:
    AppCommands(WorkspaceManager& manager, QMenuBar* bar, QWidget* window);

    // The action with this untranslated title key ("Hoàn tác", "Xuất ảnh…"), or null.
    QAction* action(const char* key) const { return actions_.value(QByteArray(key)); }
    // Titles, checks and enabled states from the current tab's models now.
    void refresh();

private:
    QAction* add(QMenu* menu, const char* key, const QString& glyphs, std::function<void()> run);
    void rebind();

    WorkspaceManager& manager_;
    QWidget* window_;
    QHash<QByteArray, QAction*> actions_;
    QList<QAction*> guideActions_, sortActions_;
    QAction* sortDescending_ = nullptr;
    QList<QMetaObject::Connection> tabConnections_;
};

}  // namespace qf::app
