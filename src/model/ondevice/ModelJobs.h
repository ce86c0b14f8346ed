#pragma once
// The one owner of on-device model downloads and imports in the program.
// It holds each running download (its downloader and so its cancel flag),
// its progress and the last failure, by model id; rows, panels and the model
// manager only start, cancel and observe through it. So a view rebuilt in the
// middle of a download (a collapsed section, another inspector tab, another
// project tab) shows the download still running, and a second download of a
// model whose download runs is refused: two downloads never write the same
// files at once.
//
// Per id: progress() is nothing while idle; 0…0.999 while files arrive (the
// download phase never shows 100 %, however the transfer reports); 1 once
// every file is installed and verified, while the model is prepared (loaded
// once to prove it runs). The downloader reports progress from its thread
// hundreds of times a second: at most one update waits for the main thread
// at a time, and it carries the latest value.
//
// The work runs on the queue "quillframe.models"; state and signals live on
// the main thread. Destroying the owner (the application quitting) cancels
// every download and waits for the queue.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/DispatchQueue.h"
#include "engine/ai/LocalModel.h"

namespace qf {

class ModelDownloader;

// What one download installs.
struct ModelJob {
    QString id;                     // the model's key: "inpainter", "segmenter", a LocalModel id
    std::vector<ModelFile> files;   // fetched in order
    std::function<void()> prepare;  // after the files: loads the model once (worker thread; throws ModelError)

    // The inpainting model, the segmentation model, and one language model
    // (weights, then projector; nothing to prepare).
    static ModelJob inpainter();
    static ModelJob segmenter();
    static ModelJob local(const LocalModel& model);
};

class ModelJobs : public QObject {
    Q_OBJECT
public:
    static inline const QString kInpainter = QStringLiteral("inpainter");
    static inline const QString kSegmenter = QStringLiteral("segmenter");

    enum class Outcome { installed, cancelled, failed };
    Q_ENUM(Outcome)

    explicit ModelJobs(QObject* parent = nullptr);
    // Cancels every download and waits for the work to stop.
    ~ModelJobs() override;

    // The program's owner (made on first use, parented to the application).
    static ModelJobs& shared();

    // Starts the download; false (and nothing happens) when one for the same
    // id already runs. Clears the id's last failure. `then`, when given, runs
    // on the main thread once the job has ended, unless `context` is gone by
    // then: what a view's download must still do after the view is closed.
    bool start(ModelJob job, QObject* context = nullptr, std::function<void(Outcome)> then = {});
    // Stops the id's transfer (no effect once the files are in, while preparing).
    void cancel(const QString& id);
    // Cancels every download and waits for the work to end (the program quits).
    void shutdown();

    bool running(const QString& id) const { return jobs_.count(id) > 0; }
    bool anyRunning() const { return !jobs_.empty(); }
    // The ids whose download runs.
    QStringList runningIds() const;
    std::optional<double> progress(const QString& id) const;
    // The description of the id's last failed download; empty after a success,
    // a cancel, or when a new download starts.
    QString error(const QString& id) const;

    // Copies the models whose weights file lies in `folder` (any thread; off
    // the main thread here), in the list's order. A failure does not stop the
    // others; `importFinished` carries the ids brought in and the last
    // failure's description. One import at a time: false while one runs.
    bool importFolder(const std::filesystem::path& folder, std::vector<LocalModel> models);
    bool importing() const { return importing_; }

signals:
    // The id's progress, state or error changed.
    void changed(const QString& id);
    // The id's download ended.
    void finished(const QString& id, qf::ModelJobs::Outcome outcome);
    void importFinished(const QStringList& imported, const QString& lastError);

private:
    struct Running;
    void report(const std::shared_ptr<Running>& job, double fraction);
    void end(const QString& id, Outcome outcome, const QString& error);

    std::map<QString, std::shared_ptr<Running>> jobs_;
    std::map<QString, QString> errors_;
    bool importing_ = false;
    bool stopping_ = false;
    // Last: destroyed first, so its destructor waits for the work while the
    // state above still exists.
    DispatchQueue queue_{"quillframe.models", 4};
};

}  // namespace qf
