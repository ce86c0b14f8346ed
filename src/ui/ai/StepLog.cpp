/*
 * Keeps a column of rows in line with a list of steps by comparing ids. setSteps cuts the list to
 * its last kShown entries, deletes the rows that slid out at the front and has row build those
 * missing at the back. ids_ and rows_ run in parallel, one entry per row in the layout, and must
 * change together. A row already shown is not rebuilt, so new text under a known id does not reach
 * the screen.
 */
#include "ui/ai/StepLog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/PrintableText.h"
#include "ui/ai/AIColors.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/presets/ReportParts.h"

namespace qf::ui {

namespace {

QString symbolOf(AgentStep::Kind kind) {
    switch (kind) {
    case AgentStep::Kind::thought: return QStringLiteral("sparkle");
    case AgentStep::Kind::action: return QStringLiteral("slider.horizontal.3");
    case AgentStep::Kind::result: return QStringLiteral("arrow.turn.down.right");
    case AgentStep::Kind::done: return QStringLiteral("checkmark");
    case AgentStep::Kind::error: return QStringLiteral("exclamationmark.triangle");
    }
    return {};
}

QColor symbolColor(AgentStep::Kind kind) {
    switch (kind) {
    case AgentStep::Kind::thought: return aicolor::result();
    case AgentStep::Kind::error: return aicolor::problem();
    default: return theme::secondaryText();
    }
}

}  // namespace

StepLog::StepLog(QWidget* parent) : QWidget(parent) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(8, 8, 8, 8);
    column_->setSpacing(4);
}

QWidget* StepLog::row(const AgentStep& step) {
    auto* w = new QWidget(this);
    auto* line = new QHBoxLayout(w);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* mark = new QLabel(w);
    mark->setFixedWidth(12);
    mark->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    mark->setPixmap(tintedSymbol(symbolOf(step.kind), 9, symbolColor(step.kind), devicePixelRatioF()));
    line->addWidget(mark, 0, Qt::AlignTop);
    // The model's words, without the control and bidirectional characters
    // that would garble or reverse the row.
    QLabel* text = textLabel(printableLines(step.text), theme::font(10.5), w);
    // texts finds the label by this name, which sets it apart from the symbol's label in the same
    // row.
    text->setObjectName(QStringLiteral("step"));
    theme::setTextColor(text, step.kind == AgentStep::Kind::thought ? theme::text() : theme::secondaryText());
    line->addWidget(text, 1);
    return w;
}

void StepLog::setSteps(const QList<AgentStep>& steps) {
    // With 32 steps the tail starts at index 2; the lower limit of 0 covers lists shorter than
    // kShown.
    const QList<AgentStep> tail = steps.mid(std::max<qsizetype>(0, steps.size() - kShown));
    // The rows still wanted are a tail of those shown: drop the older ones, add the new.
    qsizetype keepFrom = -1;
    // Rows 1 2 3 and a tail of 2 3 4 give at = 1; 2 and 3 match in order, so one row is dropped
    // and 4 is added. If a row from there on differs or lies beyond the tail, keepFrom falls back
    // to -1 and the column is rebuilt.
    if (!tail.isEmpty()) {
        const qsizetype at = ids_.indexOf(tail.front().id);
        if (at >= 0) {
            keepFrom = at;
            for (qsizetype i = at; i < ids_.size(); ++i)
                if (i - at >= tail.size() || tail[i - at].id != ids_[i]) {
                    keepFrom = -1;
                    break;
                }
        }
    }
    // Without a match, or with an empty tail, all the rows go.
    const qsizetype drop = keepFrom >= 0 ? keepFrom : rows_.size();
    // Destroying a widget also takes it out of its layout, so column_ needs no call of its own.
    for (qsizetype i = 0; i < drop; ++i) delete rows_[i];
    rows_.erase(rows_.begin(), rows_.begin() + drop);
    ids_.erase(ids_.begin(), ids_.begin() + drop);
    // The rows kept are the first ones of the tail, so their number is the index of the first step
    // still without a row.
    for (qsizetype i = rows_.size(); i < tail.size(); ++i) {
        QWidget* w = row(tail[i]);
        column_->addWidget(w);
        rows_ << w;
        ids_ << tail[i].id;
    }
}

QStringList StepLog::texts() const {
    QStringList out;
    for (QWidget* w : rows_) out << w->findChild<QLabel*>(QStringLiteral("step"))->text();
    return out;
}

void StepLog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(path, theme::white(0.04));
}

}  // namespace qf::ui
