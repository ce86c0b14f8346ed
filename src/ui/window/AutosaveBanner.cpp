/*
 * Shows one workspace's autosave warning on a translucent orange strip; refresh() copies the text
 * and hides the strip when it is empty.
 */
#include "ui/window/AutosaveBanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "model/workspace/Workspace.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/presets/ReportParts.h"

namespace qf::ui {

AutosaveBanner::AutosaveBanner(Workspace& tab, QWidget* parent) : QWidget(parent), tab_(tab) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    auto* mark = new QLabel(this);
    mark->setPixmap(tintedSymbol(QStringLiteral("exclamationmark.triangle.fill"), 14, kReportOrange));
    row->addWidget(mark, 0, Qt::AlignTop);
    text_ = new QLabel(this);
    // Plain text keeps characters such as "<" in a warning from being read as markup.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setFont(theme::font(12));
    text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(text_, 1);
    connect(&tab_, &Workspace::autosaveWarningChanged, this, &AutosaveBanner::refresh);
    // A warning set before the banner existed sends no further signal, so it is read once here.
    refresh();
}

void AutosaveBanner::refresh() {
    text_->setText(tab_.autosaveWarning());
    setVisible(!tab_.autosaveWarning().isEmpty());
}

void AutosaveBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), withAlpha(kReportOrange, 0.2));
}

}  // namespace qf::ui
