#pragma once
// The sheet that gives each colour label a meaning of the user's ("Đỏ =
// Gửi in ấn"), kept for the whole application. It fills its fields from the
// stored meanings each time it opens; "Lưu" (Return) stores all five as
// typed (the store trims them; an empty one removes the meaning), "Hủy"
// (Escape) stores nothing. Window-modal.
#include <QDialog>
#include <map>

#include "model/library/LibraryValues.h"

class QLineEdit;
class QPushButton;

namespace qf::ui {

class LabelNamesSheet : public QDialog {
    Q_OBJECT
public:
    explicit LabelNamesSheet(QWidget* parent = nullptr);

    QLineEdit* field(ColorLabel label) const { return fields_.at(label); }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

    void accept() override;

private:
    std::map<ColorLabel, QLineEdit*> fields_;
    QPushButton* save_;
    QPushButton* cancel_;
};

}  // namespace qf::ui
