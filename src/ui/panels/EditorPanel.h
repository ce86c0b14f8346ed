#pragma once
// The base of the inspector's panels: it holds the tab's models and redraws
// the panel from them whenever the editor reports a change it shows (the
// recipe, the open photo, the histogram, snapshots, the tool modes). The
// panel keeps no copy of any value.
#include <QWidget>

namespace qf {
class EditorModel;
class LibraryModel;
}  // namespace qf

namespace qf::ui {

struct PanelContext {
    EditorModel& editor;
    LibraryModel& library;
};

class EditorPanel : public QWidget {
    Q_OBJECT
public:
    EditorPanel(const PanelContext& context, QWidget* parent = nullptr);
    EditorModel& editor() const { return editor_; }
    LibraryModel& library() const { return library_; }
    // Reads the models again into every control.
    virtual void refresh() = 0;

private:
    EditorModel& editor_;
    LibraryModel& library_;
};

}  // namespace qf::ui
