#pragma once
// The help table of every shortcut, in six groups, and the sheet that shows
// it. Group titles and descriptions are looked up in the interface language
// each time the table is built; key texts show the platform's own names.
#include <QDialog>
#include <QList>
#include <QString>

namespace qf::ui {

struct ShortcutItem {
    QString keys;  // as written in the table ("⌘Z  /  ⇧⌘Z")
    QString what;
};

struct ShortcutGroup {
    QString title;
    QList<ShortcutItem> items;
};

QList<ShortcutGroup> shortcutGroups();

// "Phím tắt": the table in two columns; "Đóng" and Escape run `done`.
class ShortcutsSheet : public QDialog {
    Q_OBJECT
public:
    explicit ShortcutsSheet(QWidget* parent = nullptr);
};

}  // namespace qf::ui
