#pragma once
// The inspector's "Phân tích & phong cách" section: one-click automatic
// adjustment, the expert's note, the base colour of RAW files, a progress
// row while the photo is analysed, then the photo report and the style grid.
// It holds nothing: every row is rebuilt from the editor. Main thread only.
#include <optional>

#include "engine/analysis/PhotoReport.h"
#include "ui/panels/EditorPanel.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace qf::ui {

class ReportView;
class StyleGrid;

class AIPanel : public EditorPanel {
    Q_OBJECT
public:
    explicit AIPanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;

    QPushButton* autoButton() const { return auto_; }
    QWidget* expertBadge() const { return badge_; }
    QLabel* expertNote() const { return badgeNote_; }
    QWidget* profileRow() const { return profileRow_; }
    QComboBox* profilePicker() const { return profile_; }
    QWidget* analysingRow() const { return analysing_; }
    // Null while the editor holds no report.
    ReportView* reportView() const { return report_; }
    StyleGrid* styleGrid() const { return styles_; }

private:
    void refreshReport();

    QPushButton* auto_;
    QWidget* badge_;
    QLabel* badgeNote_;
    QWidget* profileRow_;
    QComboBox* profile_;
    QWidget* analysing_;
    QWidget* reportBox_;
    ReportView* report_ = nullptr;
    StyleGrid* styles_ = nullptr;
};

}  // namespace qf::ui
