#pragma once
// The questions the export recipe sheet asks of the person: a yes/no
// question ("Mặc định") and a logo file. The window answers with modal Qt
// dialogs over the sheet (WindowDialogs); tests with fixed answers.
#include <QString>

#include <optional>

class QWidget;

namespace qf::ui {

class RecipeSheetPanels {
public:
    virtual ~RecipeSheetPanels() = default;
    struct Question {
        QString message;
        QString confirm;  // the confirming button ("Thay")
        QString cancel;   // the cancelling one ("Hủy")
    };
    // True when the person confirmed.
    virtual bool confirm(QWidget* over, const Question& question) = 0;
    // A PNG, JPEG, TIFF or HEIC file, or nothing when cancelled.
    virtual std::optional<QString> chooseLogo(QWidget* over, const QString& message) = 0;
};

}  // namespace qf::ui
