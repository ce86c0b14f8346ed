#pragma once
// How the import protects and checks the copies and what follows it: the
// backup folder, the copy check, the metadata template and develop preset
// given when the photos are opened, ejecting the card, and marking only new
// photos. Every control writes the session's settings; the box keeps
// nothing. The develop presets are read from the preset file each time the
// box is built. Main thread only.
#include <QGroupBox>

#include <filesystem>

class QCheckBox;
class QComboBox;
class QLabel;

namespace qf {
class ExportPanels;
class ImportSession;
class MetaStore;
}  // namespace qf

namespace qf::ui {

class ElidedLabel;

class ImportOptionsBox : public QGroupBox {
    Q_OBJECT
public:
    ImportOptionsBox(ImportSession& session, ExportPanels& panels, MetaStore& templates,
                     const std::filesystem::path& presets, QWidget* parent = nullptr);

    QCheckBox* backupBox() const { return backup_; }
    ElidedLabel* backupLabel() const { return backupPath_; }
    QComboBox* verifyMenu() const { return verify_; }
    QComboBox* templateMenu() const { return template_; }
    QComboBox* presetMenu() const { return preset_; }
    QCheckBox* ejectBox() const { return eject_; }
    QCheckBox* onlyNewBox() const { return onlyNew_; }

private:
    void refresh();
    void fillTemplates();
    void backupToggled(bool on);

    ImportSession& session_;
    ExportPanels& panels_;
    MetaStore& templates_;
    QCheckBox* backup_;
    ElidedLabel* backupPath_;
    QComboBox *verify_, *template_, *preset_;
    QCheckBox *eject_, *onlyNew_;
};

}  // namespace qf::ui
