/*
 * Shows one import run from its first copy to its result, using a single set of widgets whose
 * visibility switches between the two stages. Each runChanged signal from the session makes
 * refresh read the run afresh and set the texts, bar and buttons from it. Stopping goes straight
 * to the run, while reveal, close and open are only passed on as signals for the owner to carry
 * out. With no run yet, refresh leaves the widgets as they were built.
 */
#include "ui/importer/ImportProgressView.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/importer/ImportRun.h"
#include "model/importer/ImportSession.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {

const QColor kRed = QColor(255, 69, 58);

// Makes a wrapping label. Plain text is forced because file names and messages are shown in it,
// and characters such as < or & must not be read as markup.
QLabel* line(double pixels, const QColor& color, QWidget* parent, QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(theme::font(pixels, weight));
    theme::setTextColor(label, color);
    return label;
}

}  // namespace

ImportProgressView::ImportProgressView(ImportSession& session, QWidget* parent) : QWidget(parent), session_(session) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    col->addWidget(bar_);
    status_ = line(12, theme::text(), this);
    col->addWidget(status_);
    speed_ = line(11, theme::secondaryText(), this);
    col->addWidget(speed_);
    failHeader_ = line(11, kRed, this, QFont::Medium);
    col->addWidget(failHeader_);
    failScroll_ = new QScrollArea(this);
    failScroll_->setFrameShape(QFrame::NoFrame);
    // Lets the label take the scroll area's width, so long lines wrap; together with the height
    // limit, a long failure list scrolls instead of stretching the dialog.
    failScroll_->setWidgetResizable(true);
    failScroll_->setMaximumHeight(100);
    failLines_ = line(10, kRed, failScroll_);
    failLines_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    failScroll_->setWidget(failLines_);
    col->addWidget(failScroll_);
    folders_ = line(10, theme::secondaryText(), this);
    col->addWidget(folders_);
    hint_ = line(10, theme::secondaryText(), this);
    // This text is fixed; refresh only decides whether it is seen.
    hint_->setText(qfTr("Thông tin, mẫu và preset được gán khi bấm “Mở ảnh vừa nhập”."));
    col->addWidget(hint_);
    eject_ = line(11, theme::secondaryText(), this);
    col->addWidget(eject_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    stop_ = new QPushButton(qfTr("Dừng"), this);
    stop_->setToolTip(qfTr("Dừng chép; ảnh đã chép vẫn giữ."));
    // Stop, reveal and close give up auto-default so that Enter does not land on them; refresh
    // makes the open button the default once the run has finished.
    stop_->setAutoDefault(false);
    reveal_ = new QPushButton(qfTr("Hiện trong thư mục"), this);
    reveal_->setToolTip(qfTr("Mở các thư mục vừa chép vào trong trình quản lý tệp."));
    reveal_->setAutoDefault(false);
    close_ = new QPushButton(qfTr("Đóng"), this);
    close_->setToolTip(qfTr("Đóng cửa sổ nhập ảnh."));
    close_->setAutoDefault(false);
    open_ = new QPushButton(qfTr("Mở ảnh vừa nhập"), this);
    open_->setToolTip(qfTr("Mở thư mục đầu tiên vừa chép vào, gán thông tin và preset đã chọn."));
    for (QPushButton* b : {stop_, reveal_, close_, open_}) buttons->addWidget(b);
    col->addLayout(buttons);

    // Only requests the stop. The button stays until refresh finds the run finished, and the
    // status line then tells a stopped run from a completed one.
    connect(stop_, &QPushButton::clicked, this, [this] {
        if (session_.run()) session_.run()->cancel()->cancel();
    });
    connect(reveal_, &QPushButton::clicked, this, &ImportProgressView::revealRequested);
    connect(close_, &QPushButton::clicked, this, &ImportProgressView::closeRequested);
    connect(open_, &QPushButton::clicked, this, &ImportProgressView::openRequested);
    connect(&session, &ImportSession::runChanged, this, &ImportProgressView::refresh);
    refresh();
}

void ImportProgressView::refresh() {
    const ImportRun* run = session_.run().get();
    if (!run) return;
    // At least 1, because a range of 0 to 0 would turn the bar into an endless busy animation when
    // there is nothing to copy.
    bar_->setRange(0, int(std::max<std::int64_t>(1, run->total())));
    bar_->setValue(int(run->done()));
    const bool finished = run->finished();
    // The finished text is filled in two steps: qfTr puts the copied count into %n, then fill puts
    // the skipped count into %lld. With 12 copied and 3 skipped it reads 12, then 3.
    if (!finished)
        status_->setText(fill(qfTr("Đang chép %lld/%lld…"), {formatInteger(run->done()), formatInteger(run->total())}));
    else
        status_->setText(fill(run->cancelled() ? qfTr("Đã dừng: chép %n ảnh, bỏ qua %lld ảnh đã có.", nullptr, int(run->copied()))
                                               : qfTr("Xong: chép %n ảnh, bỏ qua %lld ảnh đã có.", nullptr, int(run->copied())),
                              {formatInteger(run->skipped())}));
    // Hidden until one photo has been copied, so a run that only skips photos shows no check or
    // speed line.
    speed_->setVisible(run->copied() >= 1);
    speed_->setText(fill(qfTr("Đã kiểm tra %lld bản chép (%@) · "),
                         {formatInteger(run->verified()), label(session_.settings().verify)}) +
                    session_.speedText());
    const bool failures = !run->failed().isEmpty();
    failHeader_->setVisible(failures);
    failScroll_->setVisible(failures);
    // The texts are set only when there are failures; otherwise both widgets are hidden, so what
    // they hold does not matter.
    if (failures) {
        failHeader_->setText(qfTr("%n ảnh chưa chép được an toàn (ảnh trên thẻ vẫn còn nguyên, hãy nhập lại):", nullptr,
                                  int(run->failed().size())));
        failLines_->setText(run->failed().join(QLatin1Char('\n')));
    }
    QStringList names;
    // Only the last part of each path is shown: /photos/trip/day1 appears as day1.
    for (const QString& folder : run->folders()) names << QFileInfo(folder).fileName();
    folders_->setVisible(finished && !names.isEmpty());
    folders_->setText(qfTr("Thư mục: ") + names.join(QStringLiteral(", ")));
    const ImportSettings& s = session_.settings();
    // Shown only if opening has something to apply: a metadata template, a develop preset or an
    // event name, any one of which is enough.
    hint_->setVisible(finished && (s.metaPresetID || s.developPresetID || !s.event.isEmpty()));
    eject_->setVisible(run->ejectMessage().has_value());
    eject_->setText(run->ejectMessage().value_or(QString()));

    // Stop and the other three buttons are never shown together.
    stop_->setVisible(!finished);
    for (QPushButton* b : {reveal_, close_, open_}) b->setVisible(finished);
    reveal_->setEnabled(!run->folders().isEmpty());
    // Needs a folder to open, and is greyed out once the session reports the follow-up as done, so
    // the template and preset are not applied a second time from here.
    open_->setEnabled(!run->folders().isEmpty() && !session_.followedUp());
    open_->setDefault(finished);
}

}  // namespace qf::ui
