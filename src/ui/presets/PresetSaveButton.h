#pragma once
// "Lưu preset…": saves the open photo's edit (without its geometry) as a user
// preset through a small popover that asks for the name and, when the last
// AI request is known, whether it is stored with the preset. Each opening
// starts from an empty name with the AI switch on; a blank name saves
// nothing and leaves the popover open. Disabled while no photo is open.
// Main thread only.
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

class QVBoxLayout;
class QWidget;

namespace qf {
class EditorModel;
}

namespace qf::ui {

class PresetSaveButton : public QToolButton {
    Q_OBJECT
public:
    // `prominent`: full width at the regular size (the agent panel's result);
    // otherwise small at its natural width.
    PresetSaveButton(EditorModel& editor, bool prominent, QWidget* parent = nullptr);

    // Opens the popover under the button, empty and with the AI switch on.
    void openPopover();
    // Saves under the typed name and closes; nothing for a blank name.
    void save();

    // The open popover and its parts, or null.
    QWidget* popover() const { return popover_ && popover_->isVisible() ? popover_.data() : nullptr; }
    QLineEdit* nameField() const { return field_; }
    QPushButton* confirmButton() const { return confirm_; }
    // Null while the editor knows no AI request.
    QCheckBox* aiCheck() const { return aiCheck_; }

private:
    void refresh();
    void fillBlock();

    EditorModel& editor_;
    bool includeAI_ = true;
    QPointer<QWidget> popover_;
    QPointer<QLineEdit> field_;
    QPointer<QPushButton> confirm_;
    QPointer<QCheckBox> aiCheck_;
    QPointer<QWidget> block_;
};

}  // namespace qf::ui
