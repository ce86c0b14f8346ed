/*
 * Lays out the report once from a copy it owns; afterwards only the finding rows with their button
 * and the two switches change. The show-all button flips one flag and has fillFindings rebuild the
 * rows from the report. The switches write to the editor, whose change signals lead to
 * syncSwitches, so the overlay state lives in the editor and the buttons merely mirror it. The
 * ring and the colour strip paint themselves from values fixed when they are built.
 */
#include "ui/ai/ReportView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/ai/AIColors.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/presets/ReportParts.h"

namespace qf::ui {

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a status is added. The return after it covers a value outside the enumeration.
QColor statusColor(Finding::Status s) {
    switch (s) {
    case Finding::Status::good: return aicolor::good();
    case Finding::Status::warn: return aicolor::warning();
    case Finding::Status::bad: return aicolor::problem();
    }
    return aicolor::good();
}

QString statusSymbol(Finding::Status s) {
    switch (s) {
    case Finding::Status::good: return QStringLiteral("checkmark.circle.fill");
    case Finding::Status::warn: return QStringLiteral("exclamationmark.circle.fill");
    case Finding::Status::bad: return QStringLiteral("xmark.octagon.fill");
    }
    return {};
}

// Warn and bad count alike, which leaves fillFindings two groups: rows that are shown in either
// mode and good ones that wait for the button.
bool needsFixing(const Finding& f) { return f.status != Finding::Status::good; }

QLabel* secondary(const QString& text, double size, QWidget* parent) {
    QLabel* l = textLabel(text, theme::font(size), parent);
    theme::setTextColor(l, theme::secondaryText());
    return l;
}

// One finding: the status mark in a 14-point column, then title, detail and
// the fix, all shown as the report wrote them.
QWidget* findingRow(const Finding& f, QWidget* parent) {
    auto* row = new QWidget(parent);
    // The id travels as the object name; shownFindings reads it back from there.
    row->setObjectName(f.id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(7);
    auto* mark = new QLabel(row);
    mark->setFixedWidth(14);
    mark->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    mark->setPixmap(tintedSymbol(statusSymbol(f.status), 11, statusColor(f.status), row->devicePixelRatioF()));
    line->addWidget(mark, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(textLabel(f.title, theme::font(11, QFont::DemiBold), row));
    col->addWidget(secondary(f.detail, 11, row));
    // The fix is optional. Without one the column ends after the detail and no empty line is left.
    if (f.fix) {
        QLabel* fix = textLabel(QStringLiteral("→ ") + *f.fix, theme::font(10.5), row);
        theme::setTextColor(fix, aicolor::result());
        col->addWidget(fix);
    }
    line->addLayout(col, 1);
    return row;
}

QPushButton* overlaySwitch(const QString& title, const QString& symbol, const QString& help, QWidget* parent) {
    auto* b = new QPushButton(symbolIcon(symbol), title, parent);
    b->setCheckable(true);
    b->setFont(theme::font(11));
    // A click leaves the keyboard focus where it was, so key presses keep going to the widget that
    // had it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(help);
    return b;
}

}  // namespace

// ---- ScoreRing -------------------------------------------------------------

ScoreRing::ScoreRing(int score, QWidget* parent) : QWidget(parent), score_(score) { setFixedSize(40, 40); }

// Each band is given by its lower limit: 88 and up is good, 70 to 87 a warning, anything less a
// problem. The raw score is compared, not the clamped fraction used for the arc.
QColor ScoreRing::bandColor() const {
    if (score_ >= 88) return aicolor::good();
    if (score_ >= 70) return aicolor::warning();
    return aicolor::problem();
}

void ScoreRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen straddles its path, so the circle is drawn in by half the 4-point pen on each side. In
    // the 40-point widget this gives a 36-point circle whose stroke just reaches the edges instead
    // of being cut off by them.
    const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(QPen(theme::white(0.10), 4));
    p.drawEllipse(circle);
    QPen arc(bandColor(), 4);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    // From the top, clockwise: Qt counts angles anticlockwise in 1/16 degrees.
    const double fraction = std::clamp(score_ / 100.0, 0.0, 1.0);
    // The span is negative to run clockwise: a score of 75 gives -4320, three quarters of the 5760
    // sixteenths in a full turn. From 100 up a closed ellipse replaces the arc and its two round
    // ends.
    if (fraction >= 1.0)
        p.drawEllipse(circle);
    else
        p.drawArc(circle, 90 * 16, -int(std::lround(fraction * 360 * 16)));
    p.setPen(theme::text());
    p.setFont(theme::monospacedDigitsFont(13, QFont::Bold));
    // The number is the score as given, while the arc was limited to the range from 0 to 100.
    p.drawText(rect(), Qt::AlignCenter, fill(qfTr("%lld"), {QString::number(score_)}));
}

// ---- ColorStrip ------------------------------------------------------------

ColorStrip::ColorStrip(std::vector<DominantColor> colors, QWidget* parent)
    : QWidget(parent), colors_(std::move(colors)) {
    setFixedHeight(14);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Shares are divided by their sum, so they need not add up to 1. Shares of 0.6 and 0.2 in a width
// of 100 give bars of 75 and 25, the second starting at 76 and ending at 101: gaps and minimum
// widths are not taken off the bars, so the row can run past the width. If the sum is zero, each
// bar gets the minimum of 4.
std::vector<QRectF> ColorStrip::bars(double width) const {
    double sum = 0;
    for (const DominantColor& c : colors_) sum += c.share;
    std::vector<QRectF> out;
    double x = 0;
    for (const DominantColor& c : colors_) {
        const double w = std::max(4.0, sum > 0 ? width * c.share / sum : 0.0);
        out.emplace_back(x, 0, w, 14);
        x += w + 1;
    }
    return out;
}

void ColorStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Besides rounding the corners, the clip cuts off what bars lets run past the right edge.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 3, 3);
    p.setClipPath(clip);
    const std::vector<QRectF> rects = bars(width());
    for (size_t i = 0; i < rects.size(); ++i) {
        // There is one rectangle per colour, in the same order, so one index serves both lists.
        const DominantColor& c = colors_[i];
        // The bars are built 14 high and stretched by the difference to the real height, which is
        // zero as long as the fixed height holds. The components are clamped to 0 to 1, the range
        // of an ordinary QColor.
        p.fillRect(rects[i].adjusted(0, 0, 0, height() - 14),
                   QColor::fromRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)),
                                    float(std::clamp(c.b, 0.0, 1.0))));
    }
}

// ---- ReportView ------------------------------------------------------------

QString ReportView::colorCaption(const std::vector<DominantColor>& colors) {
    // The percentages come from the raw shares, not divided by their sum as in bars, and are
    // rounded one by one, so they need not add up to 100.
    QStringList parts;
    for (size_t i = 0; i < colors.size() && i < 4; ++i) {
        // The colour's name serves as the translation key. The bytes need a named variable because
        // constData points into them and must stay valid during the qfTr call.
        const QByteArray key = colors[i].name.toUtf8();
        // Halves away from zero: 12.5 % reads 13.
        const long long percent = std::llround(colors[i].share * 100);
        parts << qfTr(key.constData()) + u' ' + QString::number(percent) + u'%';
    }
    return parts.join(QStringLiteral(" · "));
}

ReportView::ReportView(EditorModel& editor, PhotoReport report, QWidget* parent)
    : QWidget(parent), editor_(editor), report_(std::move(report)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    ring_ = new ScoreRing(report_.score, this);
    head->addWidget(ring_, 0, Qt::AlignVCenter);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(secondary(qfTr("Điểm ảnh gốc"), 10, this));
    words->addWidget(textLabel(report_.verdict, theme::font(11, QFont::Medium), this));
    head->addLayout(words, 1);
    col->addLayout(head);

    findings_ = new QWidget(this);
    findingsColumn_ = new QVBoxLayout(findings_);
    findingsColumn_->setContentsMargins(0, 0, 0, 0);
    findingsColumn_->setSpacing(8);
    col->addWidget(findings_);

    showAllButton_ = new QPushButton(this);
    showAllButton_->setFlat(true);
    showAllButton_->setFont(theme::font(10));
    showAllButton_->setFocusPolicy(Qt::NoFocus);
    showAllButton_->setToolTip(qfTr("Bấm để hiện thêm các mục đã đạt, hoặc chỉ hiện những điểm cần sửa."));
    showAllButton_->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0; }"));
    // The flag is flipped first, since fillFindings reads it for the rows as well as for the
    // button's text.
    connect(showAllButton_, &QPushButton::clicked, this, [this] {
        showAll_ = !showAll_;
        fillFindings();
    });
    col->addWidget(showAllButton_, 0, Qt::AlignLeft);

    auto* switches = new QHBoxLayout;
    switches->setSpacing(6);
    clipping_ = overlaySwitch(qfTr("Vùng cháy/đen"), QStringLiteral("exclamationmark.triangle"),
                              qfTr("Tô đỏ chỗ cháy trắng, tô xanh chỗ đen đặc trên ảnh đang xem (phím J)"), this);
    faces_ = overlaySwitch(qfTr("Khuôn mặt"), QStringLiteral("person.crop.square"),
                           qfTr("Khoanh các khuôn mặt máy tìm thấy"), this);
    // A checkable button has already toggled when clicked is emitted, so the argument is the new
    // state. Unlike toggled, clicked is not emitted by setChecked, so syncSwitches can set the
    // buttons without writing back to the editor.
    connect(clipping_, &QPushButton::clicked, this, [this](bool on) { editor_.setShowClipping(on); });
    connect(faces_, &QPushButton::clicked, this, [this](bool on) { editor_.setShowFaces(on); });
    switches->addWidget(clipping_);
    switches->addWidget(faces_);
    switches->addStretch(1);
    col->addLayout(switches);
    connect(&editor_, &EditorModel::showClippingChanged, this, &ReportView::syncSwitches);
    connect(&editor_, &EditorModel::showFacesChanged, this, &ReportView::syncSwitches);

    // Without colours strip_ and caption_ stay null, so callers of strip() and caption() must
    // expect that.
    if (!report_.colors.empty()) {
        auto* colors = new QVBoxLayout;
        colors->setSpacing(4);
        colors->addWidget(secondary(qfTr("Màu chủ đạo"), 10, this));
        strip_ = new ColorStrip(report_.colors, this);
        colors->addWidget(strip_);
        caption_ = secondary(colorCaption(report_.colors), 10, this);
        colors->addWidget(caption_);
        col->addLayout(colors);
    }
    fillFindings();
    syncSwitches();
}

void ReportView::fillFindings() {
    // The layout gives up its item but not the widget, and deleting the item would leave the row
    // on screen, so both are deleted. The button that leads here lies outside these rows and
    // survives the rebuild.
    while (QLayoutItem* item = findingsColumn_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    long long good = 0;
    // Good findings are counted whether or not they are shown. With good, warn and good in the
    // report, the collapsed view has one row and the button offers the other 2.
    for (const Finding& f : report_.findings) {
        if (!needsFixing(f)) ++good;
        if (showAll_ || needsFixing(f)) findingsColumn_->addWidget(findingRow(f, findings_));
    }
    // A box layout skips hidden widgets, so an empty holder costs no extra 8-point spacing.
    findings_->setVisible(findingsColumn_->count() > 0);
    showAllButton_->setText(showAll_ ? qfTr("Chỉ hiện điểm cần sửa")
                                     : fill(qfTr("Xem cả %lld mục đã tốt"), {QString::number(good)}));
}

// If the report has no faces, the switch is disabled and unchecked even while the editor's flag is
// on; the flag itself is left as it is.
void ReportView::syncSwitches() {
    clipping_->setChecked(editor_.showClipping());
    faces_->setEnabled(!report_.faces.empty());
    faces_->setChecked(!report_.faces.empty() && editor_.showFaces());
}

// Reads the layout and not the report, so the answer is what the last fillFindings put there.
QStringList ReportView::shownFindings() const {
    QStringList ids;
    for (int i = 0; i < findingsColumn_->count(); ++i)
        if (QWidget* w = findingsColumn_->itemAt(i)->widget()) ids << w->objectName();
    return ids;
}

}  // namespace qf::ui
