/*
 * Builds the undo and redo buttons for one stroke list and keeps them in step with the editor. A
 * click only asks the editor to act; the buttons and the count change when its signals reach
 * refresh(), which reads everything anew for the current key. No stroke state is kept here.
 */
#include "ui/controls/StrokeSteps.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Icons.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {

QPushButton* stepButton(const QString& symbol, const QString& title, const QString& help, QWidget* parent) {
    auto* b = new QPushButton(symbolIcon(symbol), title, parent);
    b->setFont(theme::font(11));
    // Keyboard focus stays where it was when a button is clicked.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(nativeKeyText(help));
    return b;
}

}  // namespace

StrokeSteps::StrokeSteps(EditorModel& editor, const QUuid& key, bool compact, QWidget* parent)
    : QWidget(parent), editor_(editor), key_(key) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    undo_ = stepButton(QStringLiteral("arrow.uturn.backward"), compact ? qfTr("Bỏ nét") : qfTr("Bỏ nét cuối"),
                       qfTr("Bỏ nét cọ vừa tô, từng nét một (⌘Z cũng bỏ từng nét)."), this);
    redo_ = stepButton(QStringLiteral("arrow.uturn.forward"), qfTr("Làm lại nét"),
                       qfTr("Đưa lại nét vừa bỏ, từng nét một (⇧⌘Z cũng được)."), this);
    row->addWidget(undo_);
    row->addWidget(redo_);
    // The count label is created only in this branch, so count_ stays null in the compact form.
    if (!compact) {
        row->addStretch(1);
        count_ = new QLabel(this);
        count_->setTextFormat(Qt::PlainText);
        count_->setFont(theme::monospacedDigitsFont(10));
        theme::setTextColor(count_, theme::secondaryText());
        row->addWidget(count_);
    }
    // The lambda reads key_ at the moment of the click, so setKey() needs no new connections.
    connect(undo_, &QPushButton::clicked, this, [this] { editor_.undoStroke(key_); });
    connect(redo_, &QPushButton::clicked, this, [this] { editor_.redoStroke(key_); });
    for (auto signal : {&EditorModel::strokeTickChanged, &EditorModel::adjustmentsChanged, &EditorModel::sourceChanged})
        connect(&editor_, signal, this, &StrokeSteps::refresh);
    // Sets the first enabled states and count, since no signal has arrived yet.
    refresh();
}

void StrokeSteps::setKey(const QUuid& key) {
    if (key == key_) return;
    key_ = key;
    refresh();
}

void StrokeSteps::refresh() {
    const qsizetype n = editor_.strokes(key_).size();
    undo_->setEnabled(n > 0);
    redo_->setEnabled(editor_.canRedoStroke(key_));
    // The %lld place takes text that is already formatted, so three strokes read "3 nét" before
    // translation. An empty list shows 0 and leaves undo disabled.
    if (count_) count_->setText(fill(qfTr("%lld nét"), {formatInteger((long long)n)}));
}

}  // namespace qf::ui
