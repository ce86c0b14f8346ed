/*
 * Runs each download as one task on the queue: install the files, post the switch to preparing,
 * run the optional prepare step, then post the end. The job maps and flags are touched on the main
 * thread, while the worker and the downloader's callback reach it through queued calls. Those
 * calls look the job up again before acting, because it may have ended in the meantime. Imports
 * share the queue but keep no entry in the job map.
 */
#include "model/ondevice/ModelJobs.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

#include "engine/ai/ModelDownloader.h"
#include "engine/ai/ModelStore.h"
#include "engine/ondevice/Inpainter.h"
#include "engine/ondevice/Segmenter.h"

namespace qf {

namespace {
// The download phase stops short of 100 %: that is for files installed and verified.
constexpr double kDownloadCap = 0.999;
}  // namespace

ModelJob ModelJob::inpainter() { return {ModelJobs::kInpainter, Inpainter::files(), &Inpainter::compileDownloaded}; }

ModelJob ModelJob::segmenter() { return {ModelJobs::kSegmenter, Segmenter::files(), &Segmenter::compileDownloaded}; }

ModelJob ModelJob::local(const LocalModel& model) { return {model.id, {model.weights, model.projector}, {}}; }

// Shared by the job map, the queued task and the waiting updates, so it outlives its removal from
// the map until the last of them lets go.
struct ModelJobs::Running {
    QString id;
    std::shared_ptr<ModelDownloader> downloader;
    // Written by the downloader's thread; a report is posted only when none waits.
    std::atomic<double> latest{0};
    std::atomic<bool> pending{false};
    // Main thread.
    double shown = 0;
    bool preparing = false;
    QPointer<QObject> context;
    bool hasContext = false;
    std::function<void(Outcome)> then;
};

ModelJobs::ModelJobs(QObject* parent) : QObject(parent) {}

ModelJobs::~ModelJobs() { shutdown(); }

ModelJobs& ModelJobs::shared() {
    // Turns null when the application deletes its child, so the pointer never dangles and a later
    // call makes a new owner.
    static QPointer<ModelJobs> instance;
    if (!instance) {
        instance = new ModelJobs(QCoreApplication::instance());
        if (auto* app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, instance.data(), &ModelJobs::shutdown);
    }
    return *instance;
}

bool ModelJobs::start(ModelJob job, QObject* context, std::function<void(Outcome)> then) {
    if (stopping_ || job.id.isEmpty() || running(job.id)) return false;
    auto r = std::make_shared<Running>();
    r->id = job.id;
    r->context = context;
    r->hasContext = context != nullptr;
    r->then = std::move(then);
    // Weak, because the job owns the downloader and the downloader owns this callback; a strong
    // pointer would be a cycle that keeps both alive.
    std::weak_ptr<Running> weak = r;
    r->downloader = std::make_shared<ModelDownloader>([this, weak](double f) {
        if (auto self = weak.lock()) report(self, f);
    });
    jobs_[job.id] = r;
    errors_.erase(job.id);
    emit changed(job.id);

    queue_.async([this, r, files = std::move(job.files), prepare = std::move(job.prepare)] {
        Outcome outcome = Outcome::installed;
        QString error;
        try {
            r->downloader->install(files);
            QMetaObject::invokeMethod(
                this,
                [this, r] {
                    // Compares the job as well as the id: after an end, the same id may already
                    // belong to a newer download.
                    if (auto it = jobs_.find(r->id); it == jobs_.end() || it->second != r) return;
                    r->preparing = true;
                    r->shown = 1;
                    emit changed(r->id);
                },
                Qt::QueuedConnection);
            if (prepare) prepare();
        } catch (const ModelDownloadCancelled&) {
            outcome = Outcome::cancelled;
        } catch (const ModelError& e) {
            outcome = Outcome::failed;
            error = e.description();
        } catch (const std::exception& e) {
            outcome = Outcome::failed;
            error = ModelError::download(QString::fromLocal8Bit(e.what())).description();
        }
        // Posted from the same thread and to the same object as the preparing update, so Qt
        // delivers it after that one.
        QMetaObject::invokeMethod(
            this, [this, id = r->id, outcome, error] { end(id, outcome, error); }, Qt::QueuedConnection);
    });
    return true;
}

void ModelJobs::report(const std::shared_ptr<Running>& job, double fraction) {
    job->latest.store(std::clamp(fraction, 0.0, kDownloadCap), std::memory_order_relaxed);
    if (job->pending.exchange(true)) return;  // the waiting update will carry this value
    QMetaObject::invokeMethod(
        this,
        [this, job] {
            // Cleared before `latest` is read: a report arriving in between posts another update
            // instead of being lost. With reports 0.2, 0.3 and 0.4 before this runs, one update is
            // posted and shows 0.4.
            job->pending.store(false);
            // A report after the end, or after the files are in, is dropped.
            if (auto it = jobs_.find(job->id); it == jobs_.end() || it->second != job || job->preparing) return;
            const double v = job->latest.load(std::memory_order_relaxed);
            if (v == job->shown) return;
            job->shown = v;
            emit changed(job->id);
        },
        Qt::QueuedConnection);
}

void ModelJobs::end(const QString& id, Outcome outcome, const QString& error) {
    auto it = jobs_.find(id);
    if (it == jobs_.end()) return;
    const std::shared_ptr<Running> job = it->second;
    // Removed before the callback and signals, so they see the id as idle and may start it again;
    // the local `job` keeps the callback alive meanwhile.
    jobs_.erase(it);
    if (outcome == Outcome::failed) errors_[id] = error;
    // `hasContext` tells a job started without a context, whose callback runs, from one whose
    // context has since been destroyed, whose callback is skipped.
    if (job->then && (!job->hasContext || job->context)) job->then(outcome);
    emit changed(id);
    emit finished(id, outcome);
}

void ModelJobs::cancel(const QString& id) {
    if (auto it = jobs_.find(id); it != jobs_.end() && !it->second->preparing) it->second->downloader->cancel();
}

// The flag is set first so that no new download or import gets in during the wait. An import is
// not cancelled, only waited for. The shared owner comes here on quitting and again from its
// destructor.
void ModelJobs::shutdown() {
    stopping_ = true;
    for (auto& [id, job] : jobs_) job->downloader->cancel();
    queue_.waitIdle();
}

QStringList ModelJobs::runningIds() const {
    QStringList out;
    for (const auto& [id, job] : jobs_) out << id;
    return out;
}

std::optional<double> ModelJobs::progress(const QString& id) const {
    if (auto it = jobs_.find(id); it != jobs_.end()) return it->second->shown;
    return std::nullopt;
}

QString ModelJobs::error(const QString& id) const {
    if (auto it = errors_.find(id); it != errors_.end()) return it->second;
    return {};
}

bool ModelJobs::importFolder(const std::filesystem::path& folder, std::vector<LocalModel> models) {
    if (stopping_ || importing_) return false;
    importing_ = true;
    // A model whose download runs is left to that download.
    std::erase_if(models, [this](const LocalModel& m) { return running(m.id); });
    // One task copies the models one after another, so the lists of ids and the last error need no
    // lock.
    queue_.async([this, folder, models = std::move(models)] {
        QStringList imported;
        QString lastError;
        for (const LocalModel& m : models) {
            try {
                ModelStore::importFiles(folder, m);
                imported << m.id;
            } catch (const ModelError& e) {
                // A model whose weights are not in the folder was simply not offered.
                if (e.kind == ModelError::Kind::missing && e.text == m.weights.name) continue;
                lastError = e.description();
            } catch (const std::exception& e) {
                lastError = ModelError::download(QString::fromLocal8Bit(e.what())).description();
            }
        }
        QMetaObject::invokeMethod(
            this,
            [this, imported, lastError] {
                // Cleared before the signal, so a slot connected to it can start the next import.
                importing_ = false;
                emit importFinished(imported, lastError);
            },
            Qt::QueuedConnection);
    });
    return true;
}

}  // namespace qf
