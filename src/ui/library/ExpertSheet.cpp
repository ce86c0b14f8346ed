/*
 * Lays out the batch form and turns its choices into a list of photos and a set of options for the
 * library. The pickers write to a few plain members and the check boxes hold their own state;
 * refresh then rewrites the titles, counts, estimate and enabled states from those and from the
 * library. targets is the one place that decides which photos are edited, so the number on the
 * start button and the list given to the batch follow the same rule. Starting and cancelling both
 * end in the done callback.
 */
#include "ui/library/ExpertSheet.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/library/LibraryModel.h"
#include "recipe/PhotoStyle.h"
#include "ui/common/Theme.h"
#include "ui/controls/SegmentedPicker.h"

namespace qf::ui {

namespace {

// The order is that of the combo box, whose row index is used directly as an index here. The first
// entry must match the initial value of fixedStyle_, since the box shows row 0 until the user
// picks another.
constexpr PhotoStyle kStyles[] = {PhotoStyle::natural, PhotoStyle::bright,    PhotoStyle::vivid,
                                  PhotoStyle::warm,    PhotoStyle::solemn,    PhotoStyle::cinematic,
                                  PhotoStyle::film,    PhotoStyle::pastel,    PhotoStyle::mono};

QLabel* wrapped(const QString& text, double size, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(theme::font(size));
    l->setWordWrap(true);
    theme::setTextColor(l, theme::secondaryText());
    return l;
}

// The boxes take no keyboard focus, so clicking one leaves the focus where popUp put it, on the
// start button.
QCheckBox* toggle(const QString& text, const QString& tip, bool on, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setChecked(on);
    box->setToolTip(tip);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// Rough seconds of work per photo, used only for the estimate. Without AI the provider does not
// matter.
int secondsPerPhoto(bool useAI, AgentProvider provider) {
    if (!useAI) return 1;
    switch (provider) {
    case AgentProvider::claude: return 45;
    case AgentProvider::onDevice: return 40;
    case AgentProvider::local: return 30;
    }
    // Reached only if the provider holds a value outside the cases above.
    return 30;
}

}  // namespace

ExpertSheet::ExpertSheet(LibraryModel& library, std::function<void()> done, QWidget* parent)
    : PopoverFrame(440, parent), library_(library), done_(std::move(done)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 18, 18, 18);
    col->setSpacing(12);
    auto* title = new QLabel(qfTr("Chỉnh hàng loạt kiểu chuyên gia"), this);
    title->setFont(theme::font(13, QFont::DemiBold));
    col->addWidget(title);
    col->addWidget(wrapped(qfTr("Mỗi ảnh được đo và chỉnh riêng theo máy chụp, cảnh, ánh sáng, khuôn mặt, màu sắc; ảnh "
                                "chụp cùng lúc được giữ đồng bộ; xong máy tự kiểm tra lại từng ảnh. Ảnh gốc không bị "
                                "đổi."),
                           11, this));

    // Adds a row with a label and a stretching control, and returns the label so that the caller
    // can disable it together with its control.
    auto labelled = [&](const QString& label, QWidget* control) {
        auto* row = new QHBoxLayout;
        auto* l = new QLabel(label, this);
        row->addWidget(l);
        row->addWidget(control, 1);
        col->addLayout(row);
        return l;
    };
    // The two titles start empty because they carry counts; refresh fills them in.
    photos_ = new SegmentedPicker({QString(), QString()}, [this](int i) {
        allVisible_ = i == 1;
        refresh();
    }, this);
    photos_->setToolTip(qfTr("Chọn chỉnh các ảnh đang chọn, hoặc tất cả ảnh đang hiện trong thư viện."));
    photosLabel_ = labelled(qfTr("Ảnh"), photos_);
    style_ = new SegmentedPicker({qfTr("Chuyên gia chọn cho từng ảnh"), qfTr("Một kiểu cho tất cả")}, [this](int i) {
        perPhotoStyle_ = i == 0;
        refresh();
    }, this);
    style_->setToolTip(
        qfTr("Chọn để máy tự chọn phong cách hợp với từng ảnh, hoặc dùng một phong cách chung cho mọi ảnh."));
    labelled(qfTr("Phong cách"), style_);
    // The label and combo box share one container, so refresh can hide or show the whole row at
    // once.
    fixedRow_ = new QWidget(this);
    auto* fixedLine = new QHBoxLayout(fixedRow_);
    fixedLine->setContentsMargins(0, 0, 0, 0);
    fixedLine->addWidget(new QLabel(qfTr("Kiểu"), fixedRow_));
    fixed_ = new QComboBox(fixedRow_);
    for (PhotoStyle s : kStyles) fixed_->addItem(name(s));
    fixed_->setToolTip(qfTr("Chọn phong cách áp chung cho mọi ảnh."));
    // activated fires only on a choice by the user, and the index maps straight into kStyles.
    connect(fixed_, &QComboBox::activated, this, [this](int i) { fixedStyle_ = kStyles[i]; });
    fixedLine->addWidget(fixed_, 1);
    col->addWidget(fixedRow_);

    harmonize_ = toggle(qfTr("Đồng bộ màu và độ sáng các ảnh chụp cùng lúc"),
                        qfTr("Bật để các ảnh chụp cùng một lúc có màu và độ sáng giống nhau, nhìn liền mạch khi xem cả "
                             "loạt."),
                        true, this);
    straighten_ = toggle(qfTr("Tự nắn thẳng ảnh nghiêng (chỉ khi chắc chắn)"),
                         qfTr("Bật để máy xoay thẳng ảnh bị nghiêng, chỉ khi nhận ra rõ đường ngang hoặc dọc."), true,
                         this);
    skipHand_ = toggle(qfTr("Giữ nguyên ảnh đã chỉnh tay"),
                       qfTr("Bật để bỏ qua các ảnh đã tự chỉnh bằng tay, không ghi đè lên."), true, this);
    // The text stays empty here because it names the AI provider in use, which refresh looks up
    // each time.
    ai_ = toggle(QString(),
                 qfTr("Bật để AI đang chọn xem lại và chỉnh thêm từng ảnh. Chậm hơn nhiều; với Claude sẽ tốn phí."),
                 false, this);
    connect(ai_, &QCheckBox::toggled, this, &ExpertSheet::refresh);
    for (QCheckBox* box : {harmonize_, straighten_, skipHand_, ai_}) col->addWidget(box);
    estimate_ = wrapped(QString(), 10, this);
    col->addWidget(estimate_);

    auto* buttons = new QHBoxLayout;
    cancel_ = new QPushButton(qfTr("Hủy"), this);
    cancel_->setToolTip(qfTr("Bấm để đóng mà không chỉnh ảnh nào."));
    // done_ is called without a check, so the caller must pass a callable; an empty std::function
    // would throw.
    connect(cancel_, &QPushButton::clicked, this, [this] { done_(); });
    start_ = new QPushButton(this);
    start_->setDefault(true);
    start_->setToolTip(
        qfTr("Bấm để bắt đầu chỉnh hàng loạt. Ảnh gốc không bị đổi; mọi chỉnh sửa có thể sửa lại sau."));
    connect(start_, &QPushButton::clicked, this, &ExpertSheet::start);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    buttons->addWidget(start_);
    col->addLayout(buttons);

    // The counts follow the selection and everything that changes what is shown.
    for (auto signal : {&LibraryModel::selectionChanged, &LibraryModel::itemsChanged,
                        &LibraryModel::searchTextChanged, &LibraryModel::kindFilterChanged,
                        &LibraryModel::editFilterChanged, &LibraryModel::minRatingChanged,
                        &LibraryModel::ratingOpChanged, &LibraryModel::flagFilterChanged,
                        &LibraryModel::labelFiltersChanged, &LibraryModel::labelNoneChanged,
                        &LibraryModel::hidePairedJPEGChanged, &LibraryModel::cullFilterChanged,
                        &LibraryModel::sortOrderChanged, &LibraryModel::sortDescendingChanged})
        connect(&library_, signal, this, &ExpertSheet::refresh);
    // This has to come last, as refresh touches nearly every control created above.
    refresh();
}

void ExpertSheet::popUp(QWidget* anchor) {
    PopoverFrame::popUp(anchor);
    // The focus is set after the popup is shown, so that the keyboard acts on the start button.
    start_->setFocus();
}

// Walks the shown photos rather than the selection, which is an unordered set, so the result keeps
// the display order and leaves out selected photos that the filters hide. With a, b, c, d shown
// and d, b, x selected, the result is b, d.
QStringList ExpertSheet::targets() const {
    const QStringList shown = library_.visiblePaths();
    const QSet<QString>& selection = library_.selection();
    // With fewer than two selected there is no choice: every shown photo.
    if (allVisible_ || selection.size() < 2) return shown;
    QStringList out;
    for (const QString& path : shown)
        if (selection.contains(path)) out << path;
    return out;
}

ExpertOptions ExpertSheet::options() const {
    ExpertOptions o;
    // fixedStyle is set only when one style applies to all photos; otherwise it keeps the default
    // of ExpertOptions.
    if (!perPhotoStyle_) o.fixedStyle = fixedStyle_;
    o.harmonize = harmonize_->isChecked();
    o.straighten = straighten_->isChecked();
    o.useAI = ai_->isChecked();
    o.skipHandEdited = skipHand_->isChecked();
    return o;
}

QString ExpertSheet::estimate(qsizetype photos, bool useAI, AgentProvider provider) {
    const qint64 seconds = qint64(photos) * secondsPerPhoto(useAI, provider);
    // Rounds up to whole minutes and never shows less than one. 100 photos at 45 seconds make 4500
    // seconds, and (4500 + 59) / 60 gives 75 minutes; 10 photos at 1 second give 1, as does an
    // empty list.
    const qint64 minutes = std::max<qint64>(1, (seconds + 59) / 60);
    const QString head = fill(qfTr("Ước tính khoảng %lld phút"), {formatInteger(minutes)});
    if (!useAI) return head + QStringLiteral(".");
    QString ending;
    // Each ending closes the parenthesis that the returned sentence opens, so a new provider needs
    // an ending of its own with the bracket and full stop.
    switch (provider) {
    case AgentProvider::claude:
        ending = qfTr("; ảnh thu nhỏ được gửi tới Anthropic và tính phí theo token).");
        break;
    case AgentProvider::onDevice: ending = qfTr("; chạy ngay trên máy này, không cần mạng)."); break;
    case AgentProvider::local: ending = qfTr(" để không làm nặng máy chủ dùng chung)."); break;
    }
    return head + qfTr(" (AI làm vài lượt cho mỗi ảnh, lần lượt từng ảnh") + ending;
}

// Runs on every change of the selection, the filters or the form's own choices. The choice between
// selected and shown photos is offered only from two selected photos on, the same limit that
// targets uses.
void ExpertSheet::refresh() {
    const qsizetype selected = library_.selection().size();
    const qsizetype shown = library_.visiblePaths().size();
    photos_->setTitle(0, fill(qfTr("Đang chọn (%lld)"), {formatInteger(selected)}));
    photos_->setTitle(1, fill(qfTr("Tất cả đang hiện (%lld)"), {formatInteger(shown)}));
    photos_->setCurrent(allVisible_ ? 1 : 0);
    photos_->setEnabled(selected >= 2);
    photosLabel_->setEnabled(selected >= 2);
    style_->setCurrent(perPhotoStyle_ ? 0 : 1);
    fixedRow_->setVisible(!perPhotoStyle_);
    ai_->setText(fill(qfTr("AI xem lại và hoàn thiện từng ảnh (%@)"), {AgentSettings::shortName()}));
    // The count comes from targets, not from the titles' numbers, so the estimate and the start
    // button speak of the photos that would really be edited.
    const qsizetype count = targets().size();
    estimate_->setText(estimate(count, ai_->isChecked(), AgentSettings::provider()));
    start_->setText(qfTr("Bắt đầu chỉnh %n ảnh", nullptr, int(count)));
    start_->setEnabled(count > 0);
    // Showing or hiding the style row changes the height the form needs, so an open form is
    // resized to fit.
    if (isVisible()) adjustSize();
}

void ExpertSheet::start() {
    const QStringList photos = targets();
    // Enter and the button both lead here, and an empty list starts nothing and leaves the form
    // open.
    if (photos.isEmpty()) return;
    library_.batchExpert(photos, options());
    // Comes last because the callback may close this form; photos and options have been handed
    // over by then.
    done_();
}

void ExpertSheet::keyPressEvent(QKeyEvent* event) {
    // Return and the keypad's Enter start the batch when the key press reaches the form itself.
    // While the button is disabled they fall through to the default handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && start_->isEnabled()) {
        start();
        return;
    }
    QWidget::keyPressEvent(event);
}


}  // namespace qf::ui
