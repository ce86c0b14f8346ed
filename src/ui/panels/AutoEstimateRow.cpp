/*
 * Turns three pieces of state, the open photo, working_ and note_, into what the row shows.
 * begin(), end() and setNote() change the state and then call refresh(), which sets what is
 * enabled and visible. An estimate runs begin() first, then end(), and setNote() last if its
 * result was applied.
 */
#include "ui/panels/AutoEstimateRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/source/ImageSource.h"
#include "ui/common/Icons.h"
#include "ui/panels/PanelRows.h"

namespace qf::ui {

AutoEstimateRow::AutoEstimateRow(EditorModel& editor, const QString& label, const QString& help, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    button_ = new QPushButton(symbolIcon(QStringLiteral("wand.and.stars")), label, this);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setToolTip(help);
    spinner_ = new QProgressBar(this);
    // An equal minimum and maximum make Qt draw a moving busy bar instead of a percentage.
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(32, 8);
    spinner_->hide();
    row->addWidget(button_, 0, Qt::AlignVCenter);
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    col->addLayout(row);
    noteLabel_ = panelNote(QString(), this);
    noteLabel_->hide();
    col->addWidget(noteLabel_);
    // A note tells what was found on the photo it was measured on: another
    // photo opening takes it away.
    connect(&editor_, &EditorModel::photoOpened, this, [this] { setNote(QString()); });
    refresh();
}

std::filesystem::path AutoEstimateRow::sourceUrl(const ImageSource& source) { return source.url(); }

// Compares paths, not source objects, so a file closed and opened again still counts as open.
// Without a photo the answer is false.
bool AutoEstimateRow::stillOpen(const EditorModel& editor, const std::filesystem::path& url) {
    return editor.source() && editor.source()->url() == url;
}

void AutoEstimateRow::refresh() {
    button_->setEnabled(editor_.source() && !working_);
    spinner_->setVisible(working_);
    // Tests for null, not empty: an empty but non-null note would still show its label.
    noteLabel_->setVisible(!note_.isNull());
}

void AutoEstimateRow::begin() {
    working_ = true;
    note_ = QString();
    refresh();
}

void AutoEstimateRow::end() {
    working_ = false;
    refresh();
}

void AutoEstimateRow::setNote(const QString& note) {
    note_ = note;
    noteLabel_->setText(note);
    refresh();
}

}  // namespace qf::ui
