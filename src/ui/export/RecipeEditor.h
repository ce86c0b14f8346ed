#pragma once
// The form of one export recipe: name, format and JPEG quality, size limit,
// subfolder, file-name template with a live example, watermark (logo or
// text, corner, size, opacity) and copyright line. Rows that depend on a
// switch are removed while it is off and keep their values.
//
// The editor keeps no copy: it reads the recipe through `get` and writes a
// changed copy through `set` as the person operates a control. sync() shows
// the recipe with every control's signals blocked, so a control writes only
// what the person did: a quality of 40 from a file stays 40 although the
// slider cannot go below 50. Texts are stored exactly as typed.
#include <QWidget>

#include <functional>
#include <optional>

#include "engine/export/ExportRecipe.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace qf::ui {

class RecipeEditor : public QWidget {
    Q_OBJECT
public:
    using LogoChooser = std::function<std::optional<QString>()>;
    RecipeEditor(std::function<ExportRecipe()> get, std::function<void(const ExportRecipe&)> set, QString project,
                 LogoChooser chooseLogo, QWidget* parent = nullptr);

    // Shows the recipe as it is now (another recipe selected, or a change).
    void sync();
    // "Chọn…": asks for a logo file and stores its path; a cancel changes nothing.
    void pickLogo();

    QLineEdit* nameField() const { return name_; }
    QComboBox* formatPicker() const { return format_; }
    QSlider* qualitySlider() const { return quality_; }
    QLabel* qualityText() const { return qualityText_; }
    QCheckBox* limitSwitch() const { return limit_; }
    QComboBox* longEdgePicker() const { return longEdge_; }
    QLineEdit* subfolderField() const { return subfolder_; }
    QLineEdit* namingField() const { return naming_; }
    QLabel* exampleText() const { return example_; }
    QCheckBox* watermarkSwitch() const { return watermark_; }
    QLabel* logoText() const { return logo_; }
    QPushButton* chooseLogoButton() const { return chooseLogo_; }
    QPushButton* clearLogoButton() const { return clearLogo_; }
    QLineEdit* watermarkTextField() const { return text_; }
    QComboBox* cornerPicker() const { return corner_; }
    QSlider* sizeSlider() const { return size_; }
    QSlider* opacitySlider() const { return opacity_; }
    QLineEdit* copyrightField() const { return copyright_; }
    // Whether the row holding the control is in the form.
    bool rowShown(QWidget* control) const;

private:
    void edit(const std::function<void(ExportRecipe&)>& change);

    std::function<ExportRecipe()> get_;
    std::function<void(const ExportRecipe&)> set_;
    QString project_;
    LogoChooser chooseLogoFile_;
    QFormLayout* form_;
    QLineEdit *name_, *subfolder_, *naming_, *text_, *copyright_;
    QComboBox *format_, *longEdge_, *corner_;
    QWidget* qualityRow_;
    QWidget* logoRow_;
    QSlider *quality_, *size_, *opacity_;
    QLabel *qualityText_, *example_, *logo_;
    QCheckBox *limit_, *watermark_;
    QPushButton *chooseLogo_, *clearLogo_;
};

// The one-line summary of a recipe in the sheet's list: "JPEG · 2048 px · đóng dấu".
QString recipeSummary(const ExportRecipe& recipe);

}  // namespace qf::ui
