/*
 * Builds two push buttons parented to the dialog, pushed to the right of a new row, adds that row
 * to the caller's layout and hands back plain pointers to all three.
 */
#include "ui/common/SheetButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace qf::ui {

SheetButtons addSheetButtons(QDialog* dialog, QBoxLayout* into, const QString& cancel, const QString& cancelTip,
                             const QString& confirm, const QString& confirmTip) {
    SheetButtons b;
    b.row = new QHBoxLayout;
    b.row->addStretch(1);
    b.cancel = new QPushButton(cancel, dialog);
    b.cancel->setToolTip(cancelTip);
    // Otherwise this button would become the default while it has focus, and Return would cancel
    // instead of confirm.
    b.cancel->setAutoDefault(false);
    b.confirm = new QPushButton(confirm, dialog);
    b.confirm->setToolTip(confirmTip);
    b.confirm->setDefault(true);
    b.row->addWidget(b.cancel);
    b.row->addWidget(b.confirm);
    into->addLayout(b.row);
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(b.confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    return b;
}

}  // namespace qf::ui
