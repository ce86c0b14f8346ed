#pragma once
// The last row of the heal section: the on-device inpainting model. Missing,
// it offers a one-time download with its size; while the application's
// model jobs download it, their progress and "Hủy"; installed, the switch
// "heal.ai" that decides whether heal strokes use it, and a menu that
// deletes it after asking. The row only observes the download: a row made
// again mid-download shows the running one and never offers a second, and
// the editor itself drops kept fills and renders again once the model is
// installed (EditorModel), so a row closed mid-download loses nothing.
#include <QWidget>

#include <functional>

class QCheckBox;
class QToolButton;

namespace qf {
class EditorModel;
}

namespace qf::ui {

class ModelDownloadRow;

class InpaintModelRow : public QWidget {
    Q_OBJECT
public:
    explicit InpaintModelRow(EditorModel& editor, QWidget* parent = nullptr);

    // Asks whether to delete the model; the row asks through a message box
    // unless told otherwise.
    using Confirm = std::function<bool(QWidget* parent)>;
    void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }
    // The menu's item: asks, then deletes the model and re-renders.
    void deleteModel();

    bool installed() const { return installed_; }
    QCheckBox* useAIBox() const { return useAI_; }
    QToolButton* menuButton() const { return menu_; }
    ModelDownloadRow* downloadRow() const { return download_; }

private:
    void refresh();
    void setUseAI(bool on);

    EditorModel& editor_;
    Confirm confirm_;
    bool installed_;
    QWidget* installedView_;
    QCheckBox* useAI_;
    QToolButton* menu_;
    ModelDownloadRow* download_;
};

}  // namespace qf::ui
