#pragma once
// The bottom row of a sheet: flexible space, the cancelling button (Escape,
// the dialog's reject) and the confirming one (Return, the dialog's accept).
class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QPushButton;
class QString;

namespace qf::ui {

struct SheetButtons {
    QHBoxLayout* row;
    QPushButton* cancel;
    QPushButton* confirm;
};

SheetButtons addSheetButtons(QDialog* dialog, QBoxLayout* into, const QString& cancel, const QString& cancelTip,
                             const QString& confirm, const QString& confirmTip);

}  // namespace qf::ui
