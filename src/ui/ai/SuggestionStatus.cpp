/*
 * Shows how an AI request stands: the elapsed time with a cancel button, the failure text, or a
 * card with the proposed changes. AISuggestionStatus::refresh maps the editor's AIState to these
 * parts, at construction and at each aiStateChanged. The card works on its own copy of the
 * suggestion and its buttons call the editor, so it goes away through refresh and does not close
 * itself. A one-second timer keeps the time current and runs only in the running state.
 */
#include "ui/ai/SuggestionStatus.h"

#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/agent/AgentAssistant.h"
#include "model/editor/EditorModel.h"
#include "ui/ai/AIColors.h"
#include "ui/ai/AIRows.h"
#include "ui/common/Icons.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"
#include "ui/presets/ReportParts.h"

namespace qf::ui {

namespace {

// Spaces and tabs only: a text holding a line break is not blank.
bool blank(const QString& text) {
    // An empty text is blank as well. A no-break space counts as a space, while a line break is a
    // control character and ends the loop with false.
    for (QChar c : text)
        if (!(c == u'\t' || c.category() == QChar::Separator_Space)) return false;
    return true;
}

// The symbol in a 14-point column, then the text as the AI wrote it.
QWidget* infoRow(const QString& symbol, const QString& text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* mark = new QLabel(row);
    mark->setFixedWidth(14);
    mark->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    mark->setPixmap(tintedSymbol(symbol, 10, theme::secondaryText(), row->devicePixelRatioF()));
    line->addWidget(mark, 0, Qt::AlignTop);
    QLabel* words = textLabel(text, theme::font(11), row);
    // infoTexts collects the labels by this name.
    words->setObjectName(QStringLiteral("info"));
    line->addWidget(words, 1);
    return row;
}

// The space above belongs to the box, so hiding the box removes the space along with the content.
// addWidget makes the content a child of the box, whatever parent it was created with.
QWidget* gap(int height, QWidget* content, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, height, 0, 0);
    col->setSpacing(0);
    col->addWidget(content);
    return box;
}

}  // namespace

// ---- SuggestionCard --------------------------------------------------------

SuggestionCard::SuggestionCard(EditorModel& editor, Suggestion suggestion, QWidget* parent)
    : QWidget(parent), editor_(editor), suggestion_(std::move(suggestion)) {
    // Refers to the member, since the parameter of almost the same name has been moved from.
    const AIAdvice& advice = suggestion_.advice;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(10, 10, 10, 10);
    col->setSpacing(8);
    // A blank text adds no row, so no symbol stands there alone.
    auto info = [&](const char* symbol, const QString& text) {
        if (!blank(text)) col->addWidget(infoRow(QString::fromLatin1(symbol), text, this));
    };
    info("photo", advice.scene);
    info("lightbulb", advice.lighting);
    // The added sentence makes this row appear when keepMood is set, even if the AI gave no colour
    // cast.
    info("drop.halffull", advice.keepMood ? advice.colorCast + qfTr(" Nên giữ không khí màu này.") : advice.colorCast);
    if (!advice.issues.isEmpty()) {
        auto* issues = new QVBoxLayout;
        issues->setSpacing(3);
        for (const QString& issue : advice.issues) {
            auto* line = new QHBoxLayout;
            line->setSpacing(6);
            QLabel* bullet = textLabel(QStringLiteral("•"), theme::font(11), this);
            bullet->setWordWrap(false);
            QLabel* words = textLabel(issue, theme::font(11), this);
            for (QLabel* l : {bullet, words}) theme::setTextColor(l, theme::secondaryText());
            line->addWidget(bullet, 0, Qt::AlignTop);
            line->addWidget(words, 1, Qt::AlignTop);
            issues->addLayout(line);
        }
        col->addLayout(issues);
    }
    // The style arrives as raw text from the AI. If it matches no PhotoStyle, the row is left out.
    if (const auto style = fromRaw<PhotoStyle>(advice.style.toStdString()))
        info("paintpalette", fill(qfTr("Phong cách hợp với ảnh: %@"), {name(*style)}));
    if (!advice.explanation.isEmpty()) {
        QFont italic = theme::font(11);
        italic.setItalic(true);
        QLabel* why = textLabel(advice.explanation, italic, this);
        theme::setTextColor(why, theme::secondaryText());
        col->addWidget(why);
    }
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(255,255,255,40);"));
    col->addWidget(divider);

    // In this case grid_ and more_ stay null, which shownChanges relies on and refreshEnabled
    // answers by keeping the apply button off.
    if (suggestion_.changes.empty()) {
        col->addWidget(textLabel(qfTr("AI thấy ảnh đã ổn, không cần chỉnh thêm."), theme::font(11), this));
    } else {
        grid_ = new QWidget(this);
        col->addWidget(grid_);
        // The button exists just for lists that are cut when collapsed, so the number it announces
        // is at least 1.
        if (int(suggestion_.changes.size()) > kCollapsedRows) {
            more_ = borderlessButton({}, qfTr("Bấm để xem hết hoặc thu gọn danh sách thay đổi AI đề xuất."), 11, this);
            connect(more_, &QPushButton::clicked, this, [this] {
                showAll_ = !showAll_;
                fillChanges();
            });
            col->addWidget(more_, 0, Qt::AlignLeft);
        }
        // Has to follow the creation of more_, as it also writes that button's text, which is
        // empty until then.
        fillChanges();
    }

    auto* buttons = new QHBoxLayout;
    skip_ = new QPushButton(qfTr("Bỏ qua"), this);
    skip_->setToolTip(qfTr("Bấm để bỏ đề xuất của AI. Ảnh giữ nguyên như hiện tại."));
    apply_ = new QPushButton(qfTr("Áp dụng"), this);
    apply_->setDefault(true);
    apply_->setToolTip(withNativeKeys(qfTr("Bấm để áp các thay đổi AI đề xuất lên ảnh. Bấm ⌘Z nếu muốn quay lại.")));
    // Without focus of their own, the buttons leave the keyboard with the widget that had it.
    for (QPushButton* b : {skip_, apply_}) {
        b->setFont(theme::font(11));
        b->setFocusPolicy(Qt::NoFocus);
    }
    buttons->addWidget(skip_);
    buttons->addStretch(1);
    buttons->addWidget(apply_);
    col->addLayout(buttons);
    // Queued: the buttons' own card goes away with the state change.
    connect(skip_, &QPushButton::clicked, this, [this] { editor_.setAIState(AIState::idle()); }, Qt::QueuedConnection);
    connect(apply_, &QPushButton::clicked, this, [this] { editor_.applySuggestion(); }, Qt::QueuedConnection);
    connect(&editor_.assistant(), &AgentAssistant::runningChanged, this, &SuggestionCard::refreshEnabled);
    refreshEnabled();
}

// Both buttons are off while the agent runs. Applying also needs at least one change; skipping
// does not, so a card that proposes nothing can still be dismissed.
void SuggestionCard::refreshEnabled() {
    const bool agentIdle = !editor_.assistant().running();
    skip_->setEnabled(agentIdle);
    apply_->setEnabled(agentIdle && !suggestion_.changes.empty());
}

void SuggestionCard::fillChanges() {
    // A widget accepts no second layout, so the old one is deleted before the new one is made.
    // That leaves its cells alive, and they are deleted next. Only direct children are listed,
    // because each takes its own children with it and a nested one would otherwise be deleted
    // twice.
    delete grid_->layout();
    qDeleteAll(grid_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    auto* grid = new QGridLayout(grid_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    const int count = int(suggestion_.changes.size());
    // The smaller value covers lists shorter than the limit, which are shown whole in either mode.
    const int shown = showAll_ ? count : std::min(count, kCollapsedRows);
    const QFont digits = theme::monospacedDigitsFont(11);
    for (int r = 0; r < shown; ++r) {
        const SuggestionChange& c = suggestion_.changes[size_t(r)];
        // Plain text is set so that angle brackets in a value appear as written instead of being
        // read as markup. The label is returned so that the caller can name it.
        auto cell = [&](const QString& text, const QColor& color, Qt::Alignment align, int column) {
            auto* l = new QLabel(text, grid_);
            l->setTextFormat(Qt::PlainText);
            l->setFont(digits);
            theme::setTextColor(l, color);
            grid->addWidget(l, r, column, align);
            return l;
        };
        // Only the first column gets this name, so shownChanges returns one entry per row.
        cell(c.label, theme::secondaryText(), Qt::AlignLeft, 0)->setObjectName(QStringLiteral("change"));
        cell(c.from, theme::tertiaryText(), Qt::AlignRight, 1);
        auto* arrow = new QLabel(grid_);
        arrow->setPixmap(tintedSymbol(QStringLiteral("arrow.right"), 8, theme::tertiaryText(), devicePixelRatioF()));
        grid->addWidget(arrow, r, 2, Qt::AlignLeft | Qt::AlignVCenter);
        cell(c.to, theme::text(), Qt::AlignRight, 3);
    }
    // Column 4 holds nothing. As the only one with stretch it takes the spare width and keeps the
    // others together at the left.
    grid->setColumnStretch(4, 1);
    if (more_)
        more_->setText(showAll_ ? qfTr("Thu gọn")
                                : fill(qfTr("Xem thêm %lld thay đổi"), {QString::number(count - kCollapsedRows)}));
}

QStringList SuggestionCard::shownChanges() const {
    QStringList out;
    // A card without changes has no grid to search.
    if (!grid_) return out;
    for (QLabel* l : grid_->findChildren<QLabel*>(QStringLiteral("change"))) out << l->text();
    return out;
}

// The search goes through all levels, which it must, since the labels sit inside the rows and not
// directly in the card.
QStringList SuggestionCard::infoTexts() const {
    QStringList out;
    for (QLabel* l : findChildren<QLabel*>(QStringLiteral("info"))) out << l->text();
    return out;
}

void SuggestionCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(path, theme::white(0.05));
}

// ---- AISuggestionStatus ----------------------------------------------------

QString AISuggestionStatus::elapsedText(long long seconds) {
    return fill(qfTr("AI đang xem ảnh… %llds"), {QString::number(seconds)});
}

AISuggestionStatus::AISuggestionStatus(EditorModel& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // progressRow is handed the address of elapsed_ for its label, so it must run before the
    // refresh below, where tick writes to that label.
    line->addWidget(progressRow({}, &elapsed_, row), 1);
    cancel_ = borderlessButton(qfTr("Hủy"), qfTr("Bấm để dừng AI đang xem ảnh. Ảnh không bị thay đổi."), 11, row);
    // Unlike the card's buttons, this one outlives the state change and is merely hidden, so the
    // call need not be queued.
    connect(cancel_, &QPushButton::clicked, this, [this] { editor_.cancelAI(); });
    line->addWidget(cancel_);
    running_ = gap(6, row, this);
    col->addWidget(running_);

    failure_ = coloredText({}, 11, aicolor::failure(), this);
    failureBox_ = gap(6, failure_, this);
    col->addWidget(failureBox_);

    // This holder stays while cards come and go. Its top margin of 8 disappears with it when there
    // is no card.
    cardBox_ = new QWidget(this);
    auto* cardCol = new QVBoxLayout(cardBox_);
    cardCol->setContentsMargins(0, 8, 0, 0);
    col->addWidget(cardBox_);

    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &AISuggestionStatus::tick);
    connect(&editor_, &EditorModel::aiStateChanged, this, &AISuggestionStatus::refresh);
    refresh();
}

void AISuggestionStatus::tick() {
    const AIState& s = editor_.aiState();
    // Outside the running state the label is left alone, so no time is worked out for a request
    // that has ended.
    if (s.kind != AIState::Kind::running) return;
    // The time is measured from the start and not counted in ticks, so late ticks add no error. A
    // wall clock set back meanwhile would give a negative span, which becomes 0. Whole seconds are
    // cut, not rounded: 2500 ms reads 2.
    const qint64 ms = std::max<qint64>(0, s.started.msecsTo(QDateTime::currentDateTime()));
    elapsed_->setText(elapsedText(ms / 1000));
}

void AISuggestionStatus::refresh() {
    const AIState& s = editor_.aiState();
    const bool running = s.kind == AIState::Kind::running;
    running_->setVisible(running);
    if (running) {
        // Fills in the label at once; the first timeout is a second away.
        tick();
        // Starting an active timer begins its interval anew, so repeated refreshes could keep
        // putting off the next tick.
        if (!timer_.isActive()) timer_.start();
    } else {
        timer_.stop();
    }
    failureBox_->setVisible(s.kind == AIState::Kind::failed);
    failure_->setText(s.failure);
    // A new card for each suggestion: it opens collapsed.
    if (card_ && !(s.kind == AIState::Kind::done && s.suggestion)) {
        // Hidden at once but deleted later, because this can run inside a handler of the card's
        // own buttons, and the card must last until that call has returned.
        card_->hide();
        card_->deleteLater();
        card_ = nullptr;
    }
    // A card already there is kept when refresh runs again in this state, and with it the list the
    // user may have expanded.
    if (s.kind == AIState::Kind::done && s.suggestion && !card_) {
        // The card receives a copy, so it does not depend on the editor's state, which its skip
        // button replaces.
        card_ = new SuggestionCard(editor_, *s.suggestion, cardBox_);
        cardBox_->layout()->addWidget(card_);
    }
    cardBox_->setVisible(card_ != nullptr);
    // When idle the whole widget is hidden and takes no room in a surrounding layout.
    setVisible(s.kind != AIState::Kind::idle);
}

}  // namespace qf::ui
