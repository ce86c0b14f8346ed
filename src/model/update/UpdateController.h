#pragma once
// The program's updater: checks the signed feed, downloads, verifies and
// installs a newer release over the program file (engine/update), and tells
// the user what happened in a few sentences of its own. Network and file work
// runs on the serial queue "quillframe.update"; everything else, signals
// included, on the main thread. Main thread only.
//
// A check started by the user asks before installing and reports every
// outcome through the window's prompts; after an installation it offers a
// restart unless the delegate declines it. A background check shows nothing;
// it installs only when automatic downloads are on, and never restarts.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "core/CancelFlag.h"
#include "core/DispatchQueue.h"
#include "engine/update/UpdateFeed.h"
#include "engine/update/UpdateProblem.h"
#include "model/update/UpdateSetup.h"

namespace qf {

class UpdaterDelegate;
class WorkspacePrompts;

class UpdateController : public QObject {
    Q_OBJECT
public:
    enum class Outcome { none, upToDate, available, installed, failed };

    // Starts the updater at once: a check can start as soon as it exists.
    // delegate (may be null) must outlive the controller.
    UpdateController(UpdateSetup setup, UpdaterDelegate* delegate, QObject* parent = nullptr);
    // Cancels a running check or download and waits for it to stop.
    ~UpdateController() override;

    // True while no check or installation is running.
    bool canCheckForUpdates() const { return canCheck_; }
    bool automaticallyDownloadsUpdates() const { return automaticDownloads_; }
    void setAutomaticallyDownloadsUpdates(bool on) { automaticDownloads_ = on; }

    // The last sentence about what the updater did; empty before the first check.
    const QString& status() const { return status_; }
    Outcome outcome() const { return outcome_; }

    // A check without any prompt.
    void checkForUpdatesInBackground();
    // A check the user asked for; prompts must outlive the check.
    void checkForUpdates(WorkspacePrompts& prompts);
    // Stops the running check or download; the program file stays as it was.
    void cancel();

    // What "restart now" does; by default starts the program again once this
    // process has ended, then quits.
    void setRelaunchAction(std::function<void()> action) { relaunch_ = std::move(action); }

signals:
    void canCheckForUpdatesChanged(bool canCheck);
    void statusChanged();

private:
    struct Found {
        std::optional<update::Release> release;
        std::optional<update::Problem> problem;
    };

    void start(WorkspacePrompts* prompts);
    void onFound(const Found& found, WorkspacePrompts* prompts);
    void install(const update::Release& release, WorkspacePrompts* prompts);
    void onInstalled(const update::Release& release, std::optional<update::Problem> problem, WorkspacePrompts* prompts);
    void finish(Outcome outcome, const QString& status);
    void setCanCheck(bool on);
    void setStatus(const QString& status);

    UpdateSetup setup_;
    UpdaterDelegate* delegate_;
    bool canCheck_ = true;
    bool automaticDownloads_ = false;
    QString status_;
    Outcome outcome_ = Outcome::none;
    std::function<void()> relaunch_;
    CancelFlagPtr cancel_ = std::make_shared<CancelFlag>();
    DispatchQueue queue_{"quillframe.update"};
};

}  // namespace qf
