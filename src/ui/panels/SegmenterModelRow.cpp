/*
 * Connects one download row to the shared model jobs for the segmentation model. The row's buttons
 * start and cancel the job, and the jobs' signals come back to update the row, so progress and
 * errors are read from the jobs and not stored here. The signals carry a model's name, and both
 * handlers ignore other models.
 */
#include "ui/panels/SegmenterModelRow.h"

#include <QVBoxLayout>

#include "core/Localization.h"
#include "engine/ondevice/Segmenter.h"
#include "model/ondevice/ModelJobs.h"
#include "model/editor/EditorModel.h"
#include "ui/panels/ModelDownloadRow.h"

namespace qf::ui {

namespace {
const QString& kModel = ModelJobs::kSegmenter;
}

SegmenterModelRow::SegmenterModelRow(EditorModel& editor, std::function<void()> onInstalled, QWidget* parent)
    : QWidget(parent), editor_(editor), onInstalled_(std::move(onInstalled)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 2, 0, 0);
    ModelRowTexts texts{
        fill(qfTr("Tải AI tách người chính xác (%lld MB, một lần)"),
             {QString::number(ModelDownloadRow::megabytes(Segmenter::totalSize()))}),
        qfTr("Bấm để tải mô hình SAM một lần: tách người chính xác hơn, bỏ vật dính theo người. Chạy trên máy."),
        qfTr("Phân tích từng người để bỏ bóng bay, băng rôn, tường… dính theo người. Chạy ngay trên máy."),
        qfTr("Đang tải AI tách người (SAM)…"), qfTr("Tải AI tách người chính xác")};
    row_ = new ModelDownloadRow(
        texts, Segmenter::files(), [] { ModelJobs::shared().start(ModelJob::segmenter()); },
        [] { ModelJobs::shared().cancel(kModel); }, this);
    col->addWidget(row_);
    ModelJobs& jobs = ModelJobs::shared();
    connect(&jobs, &ModelJobs::changed, this, [this](const QString& m) {
        if (m == kModel) refresh();
    });
    // The editor itself forgets the open photo's people and renders again
    // (also when this row is gone by then); the row tells its owner.
    connect(&jobs, &ModelJobs::finished, this, [this](const QString& m, ModelJobs::Outcome outcome) {
        // `finished` also reports endings that installed nothing; the owner hears only of a
        // successful install.
        if (m != kModel || outcome != ModelJobs::Outcome::installed) return;
        // The callback may be empty, and calling an empty std::function throws.
        if (onInstalled_) onInstalled_();
    });
    // The signals report only later changes, so a download already running has to be read once
    // here.
    refresh();
}

void SegmenterModelRow::refresh() {
    const ModelJobs& jobs = ModelJobs::shared();
    row_->showState(jobs.progress(kModel), jobs.error(kModel));
}

}  // namespace qf::ui
