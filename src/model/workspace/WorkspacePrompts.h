#pragma once
// The questions the workspace manager asks the user: alerts and file panels.
// The window fills this with modal Qt dialogs; tests answer it directly.
#include <QString>
#include <QStringList>

#include <optional>

namespace qf {

struct WorkspaceAlert {
    QString message;
    QString informative;
    QStringList buttons;  // in order; the first is the default
};

struct ProjectSavePanel {
    QString proposedName;               // with ".qfproj"
    std::optional<QString> startFolder;
    QString message;
};

struct OpenPanel {
    QString message;
    bool projects = false;  // project files only, several at once; else one photo or folder
};

class WorkspacePrompts {
public:
    virtual ~WorkspacePrompts() = default;
    // The index of the pressed button.
    virtual int runAlert(const WorkspaceAlert& alert) = 0;
    // The chosen file path, or nothing when cancelled.
    virtual std::optional<QString> chooseSaveFile(const ProjectSavePanel& panel) = 0;
    // The chosen paths in the panel's order; empty when cancelled.
    virtual QStringList chooseOpenFiles(const OpenPanel& panel) = 0;
    virtual void noteRecentDocument(const QString& /*path*/) {}
};

}  // namespace qf
