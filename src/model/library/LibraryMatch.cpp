// LibraryModel: matching the selected photos to the photo open in the editor.
#include <QFileInfo>
#include <QPointer>

#include <filesystem>

#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/presets/MatchLook.h"
#include "engine/source/ImageSource.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"

namespace qf {

namespace {

// The size every target is opened at for matching.
constexpr double matchLongEdge = 1200;

struct MatchItem {
    QString line;
    std::optional<Adjustments> written;
};

// One target: opened, analysed, matched and stored in one step under the
// book's lock; its geometry is the one stored at that moment.
MatchItem matchOne(const QString& path, const Adjustments& model, const QualityGate::Measure& modelMeasure,
                   const QString& modelName, const LentTools& tools) {
    MatchItem item{QFileInfo(path).fileName() + QStringLiteral(": "), std::nullopt};
    std::shared_ptr<ImageSource> src;
    try {
        src = std::make_shared<ImageSource>(pathOf(path), *tools.context, matchLongEdge);
    } catch (const std::exception&) {
    }
    std::optional<PhotoAnalysis> analysis;
    if (src) analysis = PhotoAnalyzer(*tools.context, tools.pipeline).analysis(*src, false);
    if (!analysis) {
        item.line += qfTr("không đọc được");
        return item;
    }
    const Adjustments stored = tools.book->load(path).value_or(Adjustments::neutral());
    const std::optional<MatchLook::Matched> matched =
        MatchLook::matchPhoto(model, modelMeasure, modelName, stored, *src, MatchLook::faceBoxes(analysis->stats),
                              *tools.pipeline, *tools.context);
    if (!matched) {
        item.line += qfTr("không lưu được");
        return item;
    }
    item.line += matched->logText;
    item.written = tools.book->update(path, [&](const std::optional<Adjustments>& now) {
        return matched->recipe.taking({SettingsGroup::geometry}, now.value_or(Adjustments::neutral()));
    });
    return item;
}

}  // namespace

void LibraryModel::matchToOpenPhoto() {
    const std::shared_ptr<ImageSource> modelSrc = editor_.source();
    if (!modelSrc || !editor_.reportAnalysis()) {
        editor_.setMessage(qfTr("Hãy mở và chỉnh một ảnh làm mẫu trước."));
        return;
    }
    const Adjustments model = editor_.adjustments();
    const std::vector<QRectF> modelFaces = MatchLook::faceBoxes(editor_.reportAnalysis()->stats);
    const QString modelName = QFileInfo(editor_.photoPath()).fileName();
    QStringList targets;
    for (const LibraryItem& item : visible())
        if (selection_.contains(item.path) && !isOpenInEditor(item.path)) targets << item.path;
    if (targets.isEmpty()) {
        editor_.setMessage(qfTr("Chọn các ảnh cần khớp (trong lưới ảnh), rồi chạy lại."));
        return;
    }
    const BatchJobPtr job =
        BatchJob::create(fill(qfTr("Khớp %n ảnh theo %@", nullptr, int(targets.size())), {modelName}),
                         targets.size());
    setJob(job);

    const LentTools tools = lentTools();
    QPointer<LibraryModel> self = self_;
    DispatchQueue::global().async([self, job, tools, model, modelSrc, modelFaces, modelName, targets] {
        const auto stopped = [&] { return job->stopRequested() || tools.closing->isCancelled(); };
        const std::optional<QualityGate::Measure> modelMeasure =
            QualityGate::measure(model, *modelSrc, modelFaces, *tools.pipeline, *tools.context);
        if (!modelMeasure) {
            postToMain([self, job] {
                const QString text = qfTr("Không đo được ảnh mẫu: chưa khớp ảnh nào.");
                job->appendLog(text);
                job->setFinished(true);
                if (self) self->editor_.setMessage(text);
            });
            return;
        }
        qsizetype written = 0;
        bool wasStopped = false;
        for (const QString& path : targets) {
            if (stopped()) {
                wasStopped = true;
                break;
            }
            const MatchItem item = matchOne(path, model, *modelMeasure, modelName, tools);
            if (item.written) ++written;
            postToMain([self, job, path, item] {
                const QString name = QFileInfo(path).fileName();
                job->appendLog(item.line);
                job->itemDone(item.written ? nullptr : &name);
                if (self && item.written) self->storedByWorker(path, *item.written);
            });
        }
        const qsizetype total = targets.size();
        postToMain([self, job, written, total, wasStopped] {
            job->setFinished(true);
            if (!self) return;
            self->editor_.setMessage(
                wasStopped ? fill(qfTr("Đã dừng: đã khớp %lld/%n ảnh theo ảnh mẫu.", nullptr, int(total)),
                                  {formatInteger(written)})
                           : qfTr("Đã khớp %n ảnh theo ảnh mẫu.", nullptr, int(written)));
        });
    });
}

}  // namespace qf
