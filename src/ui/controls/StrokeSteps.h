#pragma once
// Two buttons that undo and redo brush strokes one at a time for one stroke
// list of the open photo (a brush layer's id, or the editor's heal key),
// with the list's stroke count unless compact. It follows every stroke
// added, undone, redone or cleared, and every change of the recipe.
#include <QUuid>
#include <QWidget>

class QLabel;
class QPushButton;

namespace qf {
class EditorModel;
}

namespace qf::ui {

class StrokeSteps : public QWidget {
    Q_OBJECT
public:
    StrokeSteps(EditorModel& editor, const QUuid& key, bool compact, QWidget* parent = nullptr);

    // Another list (the layer editor showing another layer).
    void setKey(const QUuid& key);
    QUuid key() const { return key_; }

    QPushButton* undoButton() const { return undo_; }
    QPushButton* redoButton() const { return redo_; }
    // Null when compact.
    QLabel* countLabel() const { return count_; }

private:
    void refresh();

    EditorModel& editor_;
    QUuid key_;
    QPushButton* undo_ = nullptr;
    QPushButton* redo_ = nullptr;
    QLabel* count_ = nullptr;
};

}  // namespace qf::ui
