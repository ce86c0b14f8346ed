/*
 * Takes one update run from check to restart, switching between the main thread and a serial
 * queue. start() closes the canCheck_ gate and queues the feed search; onFound() ends the run or
 * calls install(), whose job reports to onInstalled(). Each of these endings goes through
 * finish(), which opens the gate again. The prompts pointer travels the whole way, and null marks
 * a background run. Jobs work on copies of the setup and leave the controller's state to the main
 * thread.
 */
#include "model/update/UpdateController.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>

#include "core/AppLanguage.h"
#include "core/Localization.h"
#include "engine/update/UpdateInstall.h"
#include "model/update/UpdaterDelegate.h"
#include "model/workspace/WorkspacePrompts.h"

namespace qf {

namespace {

void relaunchProgram() {
    const QString command =
        AppLanguage::relaunchCommand(QCoreApplication::applicationPid(), QCoreApplication::applicationFilePath());
    // Detached, so the shell outlives this process and can start the program again after quit().
    QProcess::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    QCoreApplication::quit();
}

}  // namespace

UpdateController::UpdateController(UpdateSetup setup, UpdaterDelegate* delegate, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), delegate_(delegate), relaunch_(relaunchProgram) {}

UpdateController::~UpdateController() {
    // Cancelled before waiting, or the wait could last until a running download had finished.
    // Results that reach the main thread later find self null and are dropped.
    cancel_->cancel();
    queue_.waitIdle();
}

void UpdateController::checkForUpdatesInBackground() { start(nullptr); }

void UpdateController::checkForUpdates(WorkspacePrompts& prompts) { start(&prompts); }

// Only raises the flag: canCheck_ stays false until the job's result comes back. Raised while the
// install question is open, it still counts, since install() hands on the same flag.
void UpdateController::cancel() { cancel_->cancel(); }

void UpdateController::start(WorkspacePrompts* prompts) {
    if (!canCheck_) return;
    setCanCheck(false);
    // A new flag for each run, since nothing here lowers one that an earlier cancel() raised.
    cancel_ = std::make_shared<CancelFlag>();
    setStatus(qfTr("Đang tìm bản cập nhật…"));
    QPointer<UpdateController> self(this);
    queue_.async([self, prompts, cancel = cancel_, feed = setup_.feedText.toStdString(),
                  executable = setup_.executable, current = setup_.currentVersion] {
        // Both fields empty means the search succeeded and found nothing newer.
        Found found;
        // Downloads of a process that was killed go first.
        update::removeStaleDownloads(executable);
        try {
            found.release = update::findUpdate(feed, current, cancel.get());
        } catch (const update::Error& e) {
            found.problem = e.problem;
        }
        postToMain([self, found, prompts] {
            if (self) self->onFound(found, prompts);
        });
    });
}

void UpdateController::onFound(const Found& found, WorkspacePrompts* prompts) {
    if (found.problem) {
        finish(Outcome::failed, update::describe(*found.problem));
        if (prompts)
            prompts->runAlert({qfTr("Không kiểm tra được bản cập nhật"), update::describe(*found.problem), {qfTr("OK")}});
        return;
    }
    if (!found.release) {
        finish(Outcome::upToDate, fill(qfTr("Bạn đang dùng bản mới nhất (%@)."), {setup_.currentVersion}));
        if (prompts)
            prompts->runAlert({qfTr("Bạn đang dùng bản mới nhất"),
                               fill(qfTr("Quillframe %@ là bản mới nhất hiện có."), {setup_.currentVersion}),
                               {qfTr("OK")}});
        return;
    }
    const update::Release& release = *found.release;
    const QString available = fill(qfTr("Đã có Quillframe %@."), {release.version});
    if (prompts) {
        const int answer = prompts->runAlert(
            {available,
             fill(qfTr("Bạn đang dùng bản %@. Tải và cài bản mới ngay bây giờ?"), {setup_.currentVersion}),
             {qfTr("Cài bản mới"), qfTr("Để sau")}});
        // 0 is the first button; every other answer leaves the release uninstalled. The gate is
        // still closed while the question is open, so no second check can start behind it.
        if (answer != 0) {
            finish(Outcome::available, available);
            return;
        }
    } else if (!automaticDownloads_) {
        finish(Outcome::available, available);
        return;
    }
    install(release, prompts);
}

void UpdateController::install(const update::Release& release, WorkspacePrompts* prompts) {
    setStatus(fill(qfTr("Đang tải Quillframe %@…"), {release.version}));
    QPointer<UpdateController> self(this);
    // The release is copied because the caller's reference belongs to a result that is gone soon
    // after onFound() returns.
    queue_.async([self, prompts, release, cancel = cancel_, key = setup_.publicKeyText.toStdString(),
                  executable = setup_.executable] {
        std::optional<update::Problem> problem;
        try {
            update::installRelease(release, key, executable, cancel.get());
        } catch (const update::Error& e) {
            problem = e.problem;
        }
        postToMain([self, release, problem, prompts] {
            if (self) self->onInstalled(release, problem, prompts);
        });
    });
}

void UpdateController::onInstalled(const update::Release& release, std::optional<update::Problem> problem,
                                   WorkspacePrompts* prompts) {
    if (problem) {
        finish(Outcome::failed, update::describe(*problem));
        if (prompts)
            prompts->runAlert({qfTr("Không cài được bản cập nhật"),
                               update::describe(*problem) + QLatin1Char(' ') + qfTr("Bản đang dùng vẫn giữ nguyên."),
                               {qfTr("OK")}});
        return;
    }
    // The run ends before the alerts below, so the status is current and a new check can start
    // while one is open.
    finish(Outcome::installed,
           fill(qfTr("Đã cài Quillframe %@. Bản mới được dùng từ lần mở ứng dụng tới."), {release.version}));
    const bool mayRelaunch = !delegate_ || delegate_->shouldRelaunchApplication();
    if (!prompts) return;  // a background installation never restarts the program
    const QString title = fill(qfTr("Đã cài Quillframe %@"), {release.version});
    if (!mayRelaunch) {
        prompts->runAlert({title, qfTr("Bản mới được dùng từ lần mở ứng dụng tới."), {qfTr("OK")}});
        return;
    }
    const int answer = prompts->runAlert({title, qfTr("Khởi động lại Quillframe để dùng bản mới ngay?"),
                                          {qfTr("Khởi động lại ngay"), qfTr("Để sau")}});
    if (answer == 0 && relaunch_) relaunch_();
}

// The order matters to listeners: outcome_ is set before statusChanged goes out, so a slot reads a
// matching pair, and the gate opens last, so a check started from its signal does not have its
// status overwritten.
void UpdateController::finish(Outcome outcome, const QString& status) {
    outcome_ = outcome;
    setStatus(status);
    setCanCheck(true);
}

void UpdateController::setCanCheck(bool on) {
    if (canCheck_ == on) return;
    canCheck_ = on;
    emit canCheckForUpdatesChanged(on);
}

void UpdateController::setStatus(const QString& status) {
    if (status_ == status) return;
    status_ = status;
    emit statusChanged();
}

}  // namespace qf
