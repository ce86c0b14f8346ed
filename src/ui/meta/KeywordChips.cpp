/*
 * Rebuilds a wrapping set of chip buttons whenever the edited keywords, the filter text or the
 * recent list changes. refresh() reads the book's keyword counts and the recent keywords, drops
 * doubles, applies the filter and makes new chips. A chip's click only emits `toggled`; the host
 * is expected to answer with setCurrent(), which brings the new look. Changes in the book are not
 * watched and show at the next refresh().
 */
#include "ui/meta/KeywordChips.h"

#include <QLineEdit>
#include <QPainter>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "core/Settings.h"
#include "model/library/LibrarySearch.h"
#include "model/meta/MetaStore.h"
#include "model/meta/MetaSummary.h"
#include "ui/common/Theme.h"
#include "ui/meta/FlowLayout.h"

namespace qf::ui {

namespace {

// A capsule chip: check mark when on, the keyword, the count for project chips.
class Chip : public QToolButton {
public:
    Chip(const QString& keyword, std::optional<int> count, bool on, QWidget* parent)
        : QToolButton(parent), keyword_(keyword), count_(count), on_(on) {
        // A click must not take the focus from a keyword field: losing it commits the draft, which
        // can lead to refresh() and remove this chip between press and release, so the click would
        // be lost.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setText(keyword);  // for tests and accessibility; painted below
        setCheckable(true);
        setChecked(on);
        const QString tip = on ? fill(qfTr("Bấm để bỏ từ khóa “%@”."), {keyword})
                          : count ? fill(qfTr("Bấm để thêm “%@” (đang có ở %n ảnh).", nullptr, int(*count)), {keyword})
                                  : fill(qfTr("Bấm để thêm “%@” (dùng gần đây)."), {keyword});
        // Escapes the text, so a keyword containing markup is shown literally in the tip.
        setToolTip(Qt::convertFromPlainText(tip));
    }
    QSize sizeHint() const override {
        // These widths must match the steps in paintEvent(): 6 on each side, 8 + 3 for the check
        // mark, 3 before the count. An on chip with a word 40 wide and a count 10 wide asks for 12
        // + 40 + 11 + 13 = 76.
        const QFontMetricsF word(theme::font(10));
        qreal w = 12 + word.horizontalAdvance(keyword_);
        if (on_) w += 8 + 3;
        if (count_) w += 3 + QFontMetricsF(theme::monospacedDigitsFont(9)).horizontalAdvance(countText());
        return QSize(int(std::ceil(w)), int(std::ceil(word.height())) + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The look follows on_, not isChecked(): a click flips the button's own check state at
        // once, while on_ stays fixed for the life of the chip.
        QColor fillColor = on_ ? palette().color(QPalette::Highlight) : QColor(Qt::white);
        fillColor.setAlphaF(on_ ? 0.35f : 0.08f);
        p.setPen(Qt::NoPen);
        p.setBrush(fillColor);
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        qreal x = 6;
        p.setPen(theme::text());
        if (on_) {
            p.setFont(theme::font(8, QFont::Bold));
            p.drawText(QRectF(x, 0, 8, height()), Qt::AlignCenter, QStringLiteral("✓"));
            x += 8 + 3;
        }
        p.setFont(theme::font(10));
        const qreal w = QFontMetricsF(p.font()).horizontalAdvance(keyword_);
        p.drawText(QRectF(x, 0, w + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, keyword_);
        x += w + 3;
        if (count_) {
            p.setFont(theme::monospacedDigitsFont(9));
            p.setPen(theme::secondaryText());
            p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, countText());
        }
    }

private:
    // Call it only when count_ holds a value.
    QString countText() const { return fill(qfTr("%lld"), {QString::number(*count_)}); }
    QString keyword_;
    std::optional<int> count_;
    bool on_;
};

}  // namespace

KeywordChips::KeywordChips(EditBook& book, QWidget* parent) : QWidget(parent), book_(book) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    header_ = new QToolButton(this);
    header_->setText(qfTr("Từ khóa trong dự án và dùng gần đây"));
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setAutoRaise(true);
    header_->setCheckable(true);
    header_->setFont(theme::font(10, QFont::Medium));
    // Restored before toggled is connected below, so reading the state does not write it back.
    header_->setChecked(Settings::shared().boolValue(QString::fromLatin1(expandedKey), true));
    header_->setArrowType(header_->isChecked() ? Qt::DownArrow : Qt::RightArrow);
    col->addWidget(header_);
    body_ = new QWidget(this);
    auto* inner = new QVBoxLayout(body_);
    inner->setContentsMargins(0, 3, 0, 0);
    inner->setSpacing(4);
    filter_ = new QLineEdit(body_);
    filter_->setPlaceholderText(qfTr("Lọc từ khóa…"));
    filter_->setFont(theme::font(10));
    filter_->setToolTip(qfTr("Gõ vài chữ để tìm trong danh sách từ khóa."));
    inner->addWidget(filter_);
    chipArea_ = new QWidget(body_);
    new FlowLayout(4, chipArea_);
    inner->addWidget(chipArea_);
    col->addWidget(body_);
    body_->setVisible(header_->isChecked());
    connect(header_, &QToolButton::toggled, this, [](bool on) {
        Settings::shared().setBool(QString::fromLatin1(expandedKey), on);
    });
    connect(&Settings::shared(), &Settings::changed, this, [this](const QString& key) {
        if (key != QLatin1String(expandedKey)) return;
        const bool on = Settings::shared().boolValue(key, true);
        // When another block changed the setting, setChecked() would otherwise emit toggled here
        // and write the same value again.
        const QSignalBlocker block(header_);
        header_->setChecked(on);
        header_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        body_->setVisible(on);
    });
    connect(filter_, &QLineEdit::textChanged, this, &KeywordChips::refresh);
    connect(&MetaStore::shared(), &MetaStore::recentKeywordsChanged, this, &KeywordChips::refresh);
    refresh();
}

void KeywordChips::setCurrent(const QStringList& current) {
    // Spares rebuilding every chip for an equal list. Order and letter case count as differences.
    if (current == current_) return;
    current_ = current;
    refresh();
}

// Finds just the chips of the latest refresh(), in the order they were made, because the old ones
// lose their parent before their deferred deletion.
QList<QToolButton*> KeywordChips::chips() const { return chipArea_->findChildren<QToolButton*>(); }

void KeywordChips::refresh() {
    const QList<KeywordCount> project = keywordCounts(book_);
    // Compared in lower case, so a recent "Beach" is left out when the project has "beach", which
    // already appears with its count.
    QSet<QString> projectLower;
    for (const KeywordCount& k : project) projectLower.insert(k.keyword.toLower());
    QStringList recent;
    for (const QString& k : MetaStore::shared().recentKeywords())
        if (!projectLower.contains(k.toLower())) recent << k;
    // Both visibility choices use the unfiltered totals; otherwise a filter without matches would
    // hide the very field being typed in. Ten project keywords and three recent ones make 13,
    // enough to show it.
    setVisible(!project.isEmpty() || !recent.isEmpty());
    filter_->setVisible(project.size() + recent.size() >= filterFieldFrom);

    // The filter is folded like the search, untrimmed.
    const QString q = LibrarySearch::fold(filter_->text());
    const auto passes = [&](const QString& k) { return q.isEmpty() || LibrarySearch::fold(k).contains(q); };
    QSet<QString> on;
    for (const QString& k : current_) on.insert(k.toLower());

    QLayout* flow = chipArea_->layout();
    // Later: a chip's own click may be what led here.
    while (QLayoutItem* item = flow->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        // Deleting a layout item does not delete its widget, hence the separate handling above.
        delete item;
    }
    int shown = 0;
    for (const KeywordCount& k : project) {
        // The limit counts chips that passed the filter, so the 50th project keyword can still
        // appear once the filter leaves fewer than 40 before it.
        if (shown >= maxProjectChips) break;
        if (!passes(k.keyword)) continue;
        auto* chip = new Chip(k.keyword, k.count, on.contains(k.keyword.toLower()), chipArea_);
        // Captured by value, since the list k refers to is gone by the time of a click.
        connect(chip, &QToolButton::clicked, this, [this, w = k.keyword] { emit toggled(w); });
        flow->addWidget(chip);
        ++shown;
    }
    // Counted afresh, so a full project list does not crowd out the recent ones: up to 40 + 15 =
    // 55 chips in all.
    shown = 0;
    for (const QString& k : recent) {
        if (shown >= maxRecentChips) break;
        if (!passes(k)) continue;
        auto* chip = new Chip(k, std::nullopt, on.contains(k.toLower()), chipArea_);
        connect(chip, &QToolButton::clicked, this, [this, k] { emit toggled(k); });
        flow->addWidget(chip);
        ++shown;
    }
    // The needed height depends on how the new chips wrap, so the parent layout is told to ask
    // again.
    chipArea_->updateGeometry();
}

}  // namespace qf::ui
