#pragma once
// The AI assistant of one tab: given a written request (possibly empty) it
// edits the photo open in the editor. It analyses the photo, builds an agent
// desk over it and either lets the candidate picker choose among automatic
// versions (empty request, no painted region) or lets the provider's agent
// carry out the request with its tools, ending whole-photo runs with the
// quality self-check. Every recipe the run produces is shown in the editor
// and every log row is added to `steps`; at the end it shows a summary,
// stores a short AI note in the recipe and remembers the request for presets.
//
// Threads: main thread only. The worker runs on a thread of its own; its
// rows, recipes and completion reach the main thread in production order,
// each tagged with its run, and those of a stopped or superseded run (one
// replaced by a newer run or by another photo) are dropped: two runs never
// write one editor, and after "Dừng" nothing of that run changes the log,
// the summary, the error or the photo.
// The destructor stops the current run and waits for the workers.
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "core/CancelFlag.h"
#include "engine/ai/AgentStep.h"
#include "engine/ai/PhotoAgent.h"

namespace qf {

class EditorModel;

class AgentAssistant : public QObject {
    Q_OBJECT
public:
    // Builds the provider's agent; on failure returns null and fills the
    // sentence for the user. Called on the run's worker thread (reading the
    // provider's key can block), so it must be safe to call off the main thread.
    using AgentFactory = std::function<PhotoAgentPtr(QString& error)>;

    // The factory every new assistant starts with (the application installs
    // the provider settings' one at start-up).
    static void setDefaultFactory(AgentFactory factory);
    static const AgentFactory& defaultFactory();

    explicit AgentAssistant(QObject* parent = nullptr);
    ~AgentAssistant() override;

    void setAgentFactory(AgentFactory factory) { factory_ = std::move(factory); }

    const QList<AgentStep>& steps() const { return steps_; }
    bool running() const { return running_; }
    const std::optional<QString>& summary() const { return summary_; }
    const std::optional<QString>& error() const { return error_; }
    // The panel clears the log this way; the photo is not touched.
    void setSteps(const QList<AgentStep>& steps);
    void setSummary(const std::optional<QString>& summary);
    void setError(const std::optional<QString>& error);

    // Starts a run on the editor's open photo and returns at once. Nothing
    // while a run is in progress or with no photo open.
    void run(const QString& request, EditorModel& editor);
    // Stops the current run (also its request in flight, through the flag),
    // marks the assistant idle and logs the stop row; also when idle.
    void stop();
    // Another photo was opened: the current run is superseded (nothing it
    // still produces lands anywhere) and the log, summary and error are emptied.
    void reset();

    // The default instruction, used verbatim (never translated).
    static QString defaultInstruction();

signals:
    void stepsChanged();
    void runningChanged();
    void summaryChanged();
    void errorChanged();

private:
    void setRunning(bool on);
    void append(const AgentStep& step);
    // A stopped run keeps its flag until the next run or photo, but nothing it
    // still hands over (a tool step that was under way) may land any more.
    bool isCurrent(const CancelFlagPtr& flag) const { return flag == flag_ && !flag->isCancelled(); }
    void reapWorkers();

    AgentFactory factory_;
    QList<AgentStep> steps_;
    bool running_ = false;
    std::optional<QString> summary_;
    std::optional<QString> error_;
    CancelFlagPtr flag_ = std::make_shared<CancelFlag>();

    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> workers_;
};

}  // namespace qf
