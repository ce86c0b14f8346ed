#pragma once
// The sheet that saves the open photo's metadata, or the chosen fields of
// it, as a named template: one box per filled field (the usual template
// fields ticked in advance), one for the keywords (never ticked in advance).
// "Lưu mẫu" (Return) needs a name and a ticked box; saving under an existing
// name, case ignored, updates that template. Window-modal.
#include <QDialog>

#include <vector>

#include "recipe/PhotoMeta.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qf::ui {

class SaveMetaPresetSheet : public QDialog {
    Q_OBJECT
public:
    SaveMetaPresetSheet(const PhotoMeta& meta, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The box of a filled text field, or null; the keyword box, or null.
    QCheckBox* box(PhotoMeta::TextField field) const;
    QCheckBox* keywordBox() const { return keywords_; }

    void accept() override;

private:
    void refresh();

    PhotoMeta meta_;
    QLineEdit* name_;
    std::vector<std::pair<PhotoMeta::TextField, QCheckBox*>> boxes_;
    QCheckBox* keywords_ = nullptr;
    QPushButton* save_;
    QPushButton* cancel_;
};

}  // namespace qf::ui
