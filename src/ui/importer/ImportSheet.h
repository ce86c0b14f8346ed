#pragma once
// The import dialog, a window-modal sheet: the source (cards offered by the
// volume table, or any folder), the picker grid, the destination and options
// boxes and the footer; once the import starts, its progress in their place.
//
// While a copy runs the sheet cannot be closed: Escape, the close button and
// a second "Nhập" do nothing, so no copy runs hidden behind a second dialog.
// Its state is one ImportSession, gone with the sheet: answers that arrive
// later are dropped. Main thread only.
#include <QDialog>

#include <filesystem>
#include <functional>

#include "platform/Volumes.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qf {
class ExportPanels;
class ImportLog;
class ImportSession;
class LibraryModel;
class MetaStore;
class Settings;
class Thumbnails;
class WorkspaceManager;
}  // namespace qf

namespace qf::ui {

class ElidedLabel;
class ImportDestinationBox;
class ImportOptionsBox;
class ImportPickerGrid;
class ImportProgressView;
class ThumbnailFeed;

// What the sheet works with; the defaults are the program's own services.
struct ImportServices {
    ImportLog* log = nullptr;                 // ImportLog::shared()
    Settings* store = nullptr;                // Settings::shared()
    MetaStore* templates = nullptr;           // MetaStore::shared()
    Thumbnails* thumbnails = nullptr;         // Thumbnails::shared()
    std::filesystem::path presets;            // the preset file
    std::function<QStringList()> cards;       // platform::cards()
    platform::VolumeEjector ejector = platform::ejectWithDiskService;
    platform::VolumeSources volumes;
};

class ImportSheet : public QDialog {
    Q_OBJECT
public:
    // `panels` answers the folder choices and reveals folders; it must outlive the sheet.
    ImportSheet(WorkspaceManager& manager, ExportPanels& panels, ImportServices services = {},
                QWidget* parent = nullptr);
    ~ImportSheet() override;

    ImportSession& session() const { return *session_; }
    QToolButton* sourceMenu() const { return sourceButton_; }
    QToolButton* refreshButton() const { return refresh_; }
    QCheckBox* subfoldersBox() const { return subfolders_; }
    QLabel* summaryLabel() const { return summary_; }
    ImportPickerGrid* picker() const { return picker_; }
    ImportDestinationBox* destinationBox() const { return destination_; }
    ImportOptionsBox* optionsBox() const { return options_; }
    ImportProgressView* progressView() const { return progress_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* importButton() const { return import_; }
    // A run is under way (not finished): the sheet stays open.
    bool running() const;

    // The source menu's entries as built now: the cards, then "Chọn thư mục khác…".
    void rebuildSourceMenu();
    void chooseOtherFolder();
    void startImport();
    void openResult();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshSource();
    void refreshFooter();
    void runChanged();

    WorkspaceManager& manager_;
    ExportPanels& panels_;
    ImportServices services_;
    ImportSession* session_;
    ThumbnailFeed* feed_;
    QStackedWidget* pages_;
    QWidget* form_;
    QWidget* footer_;
    QToolButton* sourceButton_;
    QToolButton* refresh_;
    QCheckBox* subfolders_;
    QLabel* summary_;
    ImportPickerGrid* picker_;
    ImportDestinationBox* destination_;
    ImportOptionsBox* options_;
    ImportProgressView* progress_;
    QPushButton *cancel_, *import_;
    bool ejectAsked_ = false;
};

}  // namespace qf::ui
