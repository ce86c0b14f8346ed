#pragma once
// Where the import puts the photos and what it calls them: the store folder
// (chosen, never typed), the event name, day folders, renaming by a template
// with its start number, and the example line: the store path the first
// marked photo will get, as the importer itself names it. Every control
// writes the session's settings; the box keeps nothing. Main thread only.
#include <QGroupBox>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qf {
class ExportPanels;
class ImportSession;
}  // namespace qf

namespace qf::ui {

class ElidedLabel;

class ImportDestinationBox : public QGroupBox {
    Q_OBJECT
public:
    ImportDestinationBox(ImportSession& session, ExportPanels& panels, QWidget* parent = nullptr);

    ElidedLabel* folderLabel() const { return folder_; }
    QPushButton* chooseButton() const { return choose_; }
    QLineEdit* eventField() const { return event_; }
    QCheckBox* byDayBox() const { return byDay_; }
    QCheckBox* renameBox() const { return rename_; }
    QLineEdit* templateField() const { return template_; }
    QToolButton* tokenButton() const { return tokens_; }
    QLineEdit* startField() const { return start_; }
    ElidedLabel* exampleLabel() const { return example_; }

private:
    void refresh();
    void chooseFolder();

    ImportSession& session_;
    ExportPanels& panels_;
    ElidedLabel* folder_;
    QPushButton* choose_;
    QLineEdit* event_;
    QCheckBox *byDay_, *rename_;
    QWidget* renameRows_;
    QLineEdit* template_;
    QToolButton* tokens_;
    QLineEdit* start_;
    ElidedLabel* example_;
};

}  // namespace qf::ui
