#include "ui/presets/PresetMatchSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Localization.h"
#include "model/library/LibraryModel.h"
#include "model/presets/PresetBatchRun.h"
#include "ui/common/Icons.h"
#include "ui/common/SheetFit.h"
#include "ui/common/Theme.h"
#include "ui/presets/GroupCard.h"
#include "ui/presets/MemberList.h"
#include "ui/presets/ReportParts.h"
#include "ui/presets/ShotText.h"

namespace qf::ui {

namespace {

constexpr int kWidth = 600, kPad = 18, kListMax = 380;
using Phase = PresetBatchRun::Phase;

QSet<QString> urlsOf(const QList<PresetBatchRun::Row>& rows) {
    QSet<QString> out;
    for (const PresetBatchRun::Row& r : rows) out.insert(r.url);
    return out;
}

QStringList urlListOf(const QList<PresetBatchRun::Row>& rows) {
    QStringList out;
    for (const PresetBatchRun::Row& r : rows) out << r.url;
    return out;
}

// Deletes the widget's children and its layout's items.
void clearBox(QVBoxLayout* box) {
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater(), w->hide();
        delete item;
    }
}

}  // namespace

PresetMatchSheet::PresetMatchSheet(LibraryModel& library, const UserPreset& preset,
                                   std::shared_ptr<PresetBatchRun> existing, QWidget* parent)
    : QDialog(parent), library_(library), preset_(preset), run_(std::move(existing)) {
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(preset.name);
    setFixedWidth(kWidth);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(kPad, kPad, kPad, kPad);
    col->setSpacing(10);

    auto* header = new QVBoxLayout;
    header->setSpacing(4);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(theme::font(13, QFont::DemiBold));
    title_->setWordWrap(true);
    header->addWidget(title_);
    description_ = textLabel(
        qfTr("Máy đo từng ảnh: tốc độ, khẩu độ, ISO, đèn flash, độ sáng, màu ánh sáng, trong nhà hay ngoài trời. Ảnh "
             "cùng thông số với ảnh chuẩn dùng chung preset; ảnh khác thông số được gom thành nhóm theo cách chụp, mỗi "
             "nhóm được chỉnh lại preset một lần (giữ màu preset, cân lại sáng tối và cân bằng trắng) rồi dùng chung "
             "trong nhóm."),
        theme::font(11), this);
    theme::setTextColor(description_, theme::secondaryText());
    header->addWidget(description_);
    base_ = textLabel(QString(), theme::font(11, QFont::Medium), this);
    header->addWidget(base_);
    col->addLayout(header);

    runArea_ = new QWidget(this);
    auto* area = new QVBoxLayout(runArea_);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(10);
    progressRow_ = new QWidget(runArea_);
    auto* progress = new QHBoxLayout(progressRow_);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(8);
    progress_ = new QProgressBar(progressRow_);
    progress_->setTextVisible(false);
    progress->addWidget(progress_, 1);
    progressText_ = new QLabel(progressRow_);
    progressText_->setFont(theme::monospacedDigitsFont(11));
    progress->addWidget(progressText_);
    area->addWidget(progressRow_);
    summary_ = new QWidget(runArea_);
    auto* summary = new QVBoxLayout(summary_);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setSpacing(3);
    area->addWidget(summary_);
    kindsScroll_ = new QScrollArea(runArea_);
    kindsScroll_->setFrameShape(QFrame::NoFrame);
    kindsScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kindsScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kindsScroll_->setWidgetResizable(false);
    area->addWidget(kindsScroll_);
    list_ = new QScrollArea(runArea_);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->addWidget(list_);
    col->addWidget(runArea_);

    auto* buttons = new QHBoxLayout;
    selectDifferent_ = new QPushButton(this);
    selectDifferent_->setAutoDefault(false);
    selectDifferent_->setToolTip(qfTr("Bấm để chọn trong thư viện các ảnh khác thông số ảnh chuẩn, để xem lại."));
    connect(selectDifferent_, &QPushButton::clicked, this, [this] {
        if (run_) library_.setSelection(urlsOf(run_->different()));
    });
    buttons->addWidget(selectDifferent_);
    buttons->addStretch(1);
    done_ = new QPushButton(qfTr("Xong"), this);
    done_->setToolTip(qfTr("Đóng báo cáo."));
    connect(done_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    buttons->addWidget(done_);
    cancel_ = new QPushButton(qfTr("Hủy"), this);
    cancel_->setAutoDefault(false);
    cancel_->setToolTip(qfTr("Dừng và đóng, không áp preset cho các ảnh còn lại."));
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (run_) run_->flag()->cancel();
        done(QDialog::Accepted);
    });
    buttons->addWidget(cancel_);
    apply_ = new QPushButton(this);
    apply_->setToolTip(
        qfTr("Bấm để áp preset: nhóm chuẩn dùng chung, mỗi nhóm khác được chỉnh lại preset một lần."));
    connect(apply_, &QPushButton::clicked, this, [this] {
        if (run_) run_->apply(library_);
    });
    buttons->addWidget(apply_);
    col->addLayout(buttons);
    fitSheetToScreen(this, buttons);
    refresh();
}

void PresetMatchSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    start();
}

void PresetMatchSheet::start() {
    if (started_) return;
    started_ = true;
    if (!run_) {
        // The selected photos the grid shows, in its order; hidden ones stay out.
        QStringList urls;
        const QSet<QString>& selection = library_.selection();
        for (const LibraryItem& item : library_.visible())
            if (selection.contains(item.path)) urls << item.path;
        run_ = PresetBatchRun::create(preset_, urls);
        run_->measure(library_.lentTools());
    }
    PresetBatchRun* run = run_.get();
    for (auto signal : {&PresetBatchRun::rowsChanged, &PresetBatchRun::groupsChanged, &PresetBatchRun::phaseChanged,
                        &PresetBatchRun::measuredChanged, &PresetBatchRun::appliedChanged,
                        &PresetBatchRun::baseChanged})
        connect(run, signal, this, &PresetMatchSheet::scheduleRefresh);
    refresh();
}

void PresetMatchSheet::scheduleRefresh() {
    // A run publishes several fields per photo: draw once for all of them.
    if (refreshQueued_) return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        refresh();
    });
}

void PresetMatchSheet::refresh() {
    refreshHeader();
    refreshRunArea();
    refreshButtons();
    fitHeight();
}

void PresetMatchSheet::refreshHeader() {
    const bool finished = run_ && run_->phase() == Phase::done;
    if (finished)
        title_->setText(fill(qfTr("Báo cáo: “%@”"), {preset_.name}));
    else
        title_->setText(fill(qfTr("Áp “%@” cho %n ảnh", nullptr, int(run_ ? run_->rows().size() : library_.selection().size())),
                             {preset_.name}));
    description_->setVisible(!finished);
    const bool hasBase = run_ && run_->base();
    base_->setVisible(hasBase);
    if (hasBase)
        base_->setText((run_->baseIsSample() ? qfTr("Ảnh chuẩn (ảnh mẫu của preset): ")
                                             : qfTr("Ảnh chuẩn (nhóm đông nhất trong loạt): ")) +
                       shotDescription(run_->base()));
}

void PresetMatchSheet::refreshRunArea() {
    runArea_->setVisible(bool(run_));
    if (!run_) return;
    const Phase phase = run_->phase();
    const qint64 rows = run_->rows().size();
    if (phase == Phase::measuring) {
        progressRow_->setVisible(true);
        progress_->setRange(0, int(std::max<qint64>(rows, 1)));
        progress_->setValue(int(std::min(run_->measured(), rows)));
        progressText_->setText(fill(qfTr("Đang đo %lld/%n ảnh", nullptr, int(rows)), {formatInteger(run_->measured())}));
        summary_->hide();
        kindsScroll_->hide();
        list_->hide();
        return;
    }
    // Unreadable photos are not applied, so they are not counted.
    const qint64 toApply = rows - run_->unreadable().size();
    progressRow_->setVisible(phase == Phase::applying);
    if (phase == Phase::applying) {
        const qint64 total = std::max<qint64>(toApply, 1);
        progress_->setRange(0, int(total));
        progress_->setValue(int(std::clamp<qint64>(run_->applied(), 0, total)));
        progressText_->setText(fill(qfTr("Đang áp %lld/%lld"), {formatInteger(run_->applied()), formatInteger(toApply)}));
    }
    summary_->show();
    buildSummary();
    buildKinds();
    list_->show();
    buildList();
}

void PresetMatchSheet::buildSummary() {
    auto* box = static_cast<QVBoxLayout*>(summary_->layout());
    clearBox(box);
    summaryLines_.clear();
    const auto line = [&](const QString& symbol, const QColor& color, const QString& text) {
        summaryLines_ << text;
        box->addWidget(symbolLine(symbol, color, textLabel(text, theme::font(12), summary_), summary_, 13));
    };
    line(QStringLiteral("checkmark.circle.fill"), kReportGreen,
         qfTr("%n ảnh cùng thông số: dùng chung 1 preset", nullptr, int(run_->same().size())) +
             (run_->baseIsSample() ? qfTr(" (y nguyên)") : QString()));
    if (const qsizetype groups = run_->fittedGroups().size(); groups > 0)
        line(QStringLiteral("square.stack.3d.up"), kReportOrange,
             qfTr("%n nhóm ảnh khác thông số", nullptr, int(groups)) +
                 qfTr(" (%n ảnh): ", nullptr, int(run_->fitted().size())) +
                 (run_->phase() == Phase::done ? qfTr("mỗi nhóm đã có preset chỉnh lại riêng")
                                               : qfTr("mỗi nhóm sẽ được chỉnh lại preset riêng")));
    if (const qsizetype unreadable = run_->unreadable().size(); unreadable > 0)
        line(QStringLiteral("xmark.octagon"), kReportRed,
             qfTr("%n ảnh không đọc được", nullptr, int(unreadable)));
}

void PresetMatchSheet::buildKinds() {
    chips_.clear();
    const QList<std::pair<ShotDifference, qint64>> counts = run_->countByKind();
    kindsScroll_->setVisible(!counts.isEmpty());
    if (counts.isEmpty()) {
        delete kindsScroll_->takeWidget();
        return;
    }
    auto* row = new QWidget;
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
    const QColor accent = palette().color(QPalette::Highlight);
    const auto chip = [&](std::optional<ShotDifference> kind, const QString& title, qint64 count, const QString& tip) {
        auto* b = new QToolButton(row);
        const bool selected = kindFilter_ == kind;
        b->setText(fill(qfTr("%@ %lld"), {title, formatInteger(count)}));
        if (kind) b->setIcon(QIcon(tintedSymbol(kindSymbol(*kind), 10, theme::text())));
        b->setIconSize(QSize(10, 10));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setFont(theme::font(10, selected ? QFont::DemiBold : QFont::Normal));
        b->setToolTip(tip);
        b->setCheckable(true);
        b->setChecked(selected);
        const QColor fillColour = selected ? withAlpha(accent, 0.35) : theme::white(0.08);
        b->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 10px; padding: 4px 8px;"
                                        " background: rgba(%1, %2, %3, %4); }")
                             .arg(fillColour.red())
                             .arg(fillColour.green())
                             .arg(fillColour.blue())
                             .arg(fillColour.alphaF()));
        connect(b, &QToolButton::clicked, this, [this, kind] {
            // No toggling off: only "Tất cả" clears the choice.
            kindFilter_ = kind;
            QTimer::singleShot(0, this, [this] {
                buildKinds();
                buildList();
                fitHeight();
            });
        });
        box->addWidget(b);
        chips_ << b;
    };
    chip(std::nullopt, qfTr("Tất cả"), run_->rows().size(), qfTr("Bấm để hiện mọi nhóm ảnh."));
    for (const auto& [kind, count] : counts)
        chip(kind, shortTitle(kind), count, qfTr("Bấm để chỉ hiện các nhóm khác ảnh chuẩn ở mặt này."));
    box->addStretch(1);
    row->adjustSize();
    delete kindsScroll_->takeWidget();
    kindsScroll_->setWidget(row);
    kindsScroll_->setFixedHeight(row->sizeHint().height());
}

void PresetMatchSheet::buildList() {
    const int scrolled = list_->verticalScrollBar()->value();
    auto* inner = new QWidget;
    auto* box = new QVBoxLayout(inner);
    box->setContentsMargins(0, 4, 0, 4);
    box->setSpacing(8);
    cards_.clear();
    reference_ = nullptr;
    referenceMembers_ = nullptr;
    referenceSelect_ = nullptr;
    unreadable_ = nullptr;
    if (!kindFilter_) box->addWidget(buildReferenceCard(inner));
    for (const PresetBatchRun::Group& g : run_->groups()) {
        if (kindFilter_ && std::none_of(g.differences.begin(), g.differences.end(),
                                        [&](const PresetBatch::Difference& d) { return d.first == *kindFilter_; }))
            continue;
        auto* card = new GroupCard(library_, *run_, g, expanded_, inner);
        connect(card, &GroupCard::membersOpenChanged, this, &PresetMatchSheet::fitHeight);
        cards_ << card;
        box->addWidget(card);
    }
    // Unreadable photos stay named whatever the chosen kind.
    if (const QList<PresetBatchRun::Row> rows = run_->unreadable(); !rows.isEmpty()) {
        QStringList names;
        for (const PresetBatchRun::Row& r : rows) names << fileNameOf(r.url);
        unreadable_ = textLabel(qfTr("Không đọc được: ") + names.join(QStringLiteral(", ")), theme::font(10), inner);
        theme::setTextColor(unreadable_, kReportRed);
        box->addWidget(unreadable_);
    }
    box->addStretch(1);
    delete list_->takeWidget();
    list_->setWidget(inner);
    list_->verticalScrollBar()->setValue(scrolled);
}

QWidget* PresetMatchSheet::buildReferenceCard(QWidget* parent) {
    auto* card = new RoundedPanel(withAlpha(kReportGreen, 0.07), parent);
    const QList<PresetBatchRun::Row> same = run_->same();
    const CardHead top = cardHead(card, QStringLiteral("checkmark.circle.fill"), kReportGreen,
                                  qfTr("Nhóm chuẩn · %n ảnh", nullptr, int(same.size())),
                                  shotDescription(run_->base()));
    QVBoxLayout* col = top.column;
    QHBoxLayout* head = top.row;
    head->addStretch(1);
    if (run_->phase() == Phase::done && !same.isEmpty()) {
        auto* select = miniButton(qfTr("Chọn"), qfTr("Bấm để chọn trong thư viện các ảnh của nhóm chuẩn."), card);
        // The photos as they were when the card was drawn.
        const QSet<QString> urls = urlsOf(same);
        connect(select, &QPushButton::clicked, this, [this, urls] { library_.setSelection(urls); });
        head->addWidget(select);
        referenceSelect_ = select;
    }
    auto* note = textLabel(run_->baseIsSample() ? qfTr("Cùng thông số với ảnh mẫu của preset: áp preset y nguyên.")
                                                : qfTr("Cùng thông số với nhau: dùng chung một bộ chỉnh của preset."),
                           theme::font(10), card);
    theme::setTextColor(note, theme::secondaryText());
    col->addWidget(note);
    auto* members = new MemberList(*run_, urlListOf(same), QStringLiteral("ref"), expanded_, card);
    connect(members, &MemberList::openChanged, this, &PresetMatchSheet::fitHeight);
    col->addWidget(members);
    referenceMembers_ = members;
    reference_ = card;
    return card;
}

QString PresetMatchSheet::applyTitle() const {
    if (run_ && run_->phase() == Phase::ready)
        return qfTr("Áp cho %n ảnh", nullptr, int(run_->same().size() + run_->fitted().size()));
    return qfTr("Áp dụng");
}

void PresetMatchSheet::refreshButtons() {
    const bool finished = run_ && run_->phase() == Phase::done;
    const qsizetype different = run_ ? run_->different().size() : 0;
    selectDifferent_->setVisible(finished && different > 0);
    selectDifferent_->setText(qfTr("Chọn %n ảnh khác thông số", nullptr, int(different)));
    done_->setVisible(finished);
    cancel_->setVisible(!finished);
    apply_->setVisible(!finished);
    apply_->setText(applyTitle());
    apply_->setEnabled(run_ && run_->phase() == Phase::ready &&
                       !(run_->same().isEmpty() && run_->fitted().isEmpty()));
    // Return presses the button that ends this phase, when it is enabled.
    done_->setDefault(finished);
    apply_->setDefault(!finished);
}

void PresetMatchSheet::fitHeight() {
    if (QWidget* inner = list_->widget()) {
        const int width = kWidth - 2 * kPad;
        const int wanted = inner->hasHeightForWidth() ? inner->heightForWidth(width) : inner->sizeHint().height();
        list_->setFixedHeight(std::min(kListMax, wanted));
    }
    adjustSize();
}

}  // namespace qf::ui
