/*
 * Lays out an idle part and a running part, of which one is visible at a time, with an error line
 * below both. The constructor settles once, from the file list, whether a download is offered.
 * From then on showState() decides what is seen: a click only calls the function passed in, and
 * the row stays as it is until its owner reports a new state.
 */
#include "ui/panels/ModelDownloadRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/Localization.h"
#include "engine/ai/ModelCatalog.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/panels/PanelRows.h"

namespace qf::ui {

ModelDownloadRow::ModelDownloadRow(const ModelRowTexts& texts, const std::vector<ModelFile>& files,
                                   std::function<void()> download, std::function<void()> cancel, QWidget* parent)
    : QWidget(parent), texts_(texts) {
    // Files without a digest could never be checked, so never installed: no
    // download that can only fail, and no "0 MB" for files of unknown size.
    const bool pinned = ModelCatalog::pinned(files);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);

    idle_ = new QWidget(this);
    auto* idle = new QVBoxLayout(idle_);
    idle->setContentsMargins(0, 0, 0, 0);
    idle->setSpacing(4);
    download_ = new QPushButton(symbolIcon(QStringLiteral("arrow.down.circle")),
                                pinned ? texts_.button : texts_.unpinned, idle_);
    download_->setFocusPolicy(Qt::NoFocus);
    download_->setFont(theme::font(11));
    download_->setToolTip(pinned ? texts_.buttonHelp : ModelCatalog::notPinnedReason());
    download_->setEnabled(pinned);
    // Called without a test, so the caller must pass a non-empty function; an empty std::function
    // would throw on the click. The same holds for cancel.
    connect(download_, &QPushButton::clicked, this, [download = std::move(download)] { download(); });
    idle->addWidget(download_, 0, Qt::AlignLeft);
    note_ = panelNote(pinned ? texts_.note : ModelCatalog::notPinnedReason(), idle_);
    idle->addWidget(note_);
    col->addWidget(idle_);

    running_ = new QWidget(this);
    auto* run = new QVBoxLayout(running_);
    run->setContentsMargins(0, 0, 0, 0);
    run->setSpacing(4);
    auto* line = new QHBoxLayout;
    bar_ = new QProgressBar(running_);
    // A thousand steps let the bar move by tenths of a percent.
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(8);
    line->addWidget(bar_, 1);
    percent_ = new QLabel(running_);
    percent_->setFont(theme::monospacedDigitsFont(10));
    line->addWidget(percent_);
    cancel_ = new QPushButton(qfTr("Hủy"), running_);
    cancel_->setFocusPolicy(Qt::NoFocus);
    cancel_->setFont(theme::font(11));
    cancel_->setToolTip(qfTr("Dừng tải mô hình."));
    connect(cancel_, &QPushButton::clicked, this, [cancel = std::move(cancel)] { cancel(); });
    line->addWidget(cancel_);
    run->addLayout(line);
    caption_ = panelNote(QString(), running_);
    run->addWidget(caption_);
    col->addWidget(running_);

    error_ = new QLabel(this);
    error_->setTextFormat(Qt::PlainText);  // the failure may quote a server or a path
    error_->setWordWrap(true);
    error_->setFont(theme::font(10));
    theme::setTextColor(error_, QColor(255, 69, 58));
    col->addWidget(error_);
    // A new row starts idle and without an error; this also hides the running part, which was
    // built visible.
    showState(std::nullopt, {});
}

// For example 2,500,000 bytes give 3 and 499,999 bytes give 0.
std::int64_t ModelDownloadRow::megabytes(std::int64_t bytes) { return std::llround(double(bytes) / 1e6); }

QString ModelDownloadRow::percent(double fraction) {
    // Truncation keeps 100% for a finished download: 0.999 gives 99.
    return fill(qfTr("%lld%"), {QString::number(static_cast<long long>(std::trunc(fraction * 100)))});
}

void ModelDownloadRow::showState(std::optional<double> progress, const QString& error) {
    // Tests whether a value is present, not its size: a progress of 0.0 already counts as running.
    idle_->setVisible(!progress);
    running_->setVisible(progress.has_value());
    if (progress) {
        // Rounded and held to the bar's range, where the label truncates: 0.9996 fills the bar to
        // 1000 while the label reads 99%.
        bar_->setValue(int(std::lround(std::clamp(*progress, 0.0, 1.0) * 1000)));
        percent_->setText(percent(*progress));
        // At 1 the files are in but the model is not ready yet, so the row stays in the running
        // part until it is given an empty progress.
        caption_->setText(*progress >= 1 ? qfTr("Đang chuẩn bị mô hình…") : texts_.downloading);
    }
    // Set in either state, so an earlier failure disappears only when an empty text is passed.
    error_->setText(error);
    error_->setVisible(!error.isEmpty());
}

}  // namespace qf::ui
