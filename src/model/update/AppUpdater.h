#pragma once
// Whether this installation can update itself, and the one updater of the
// windowed application. The shared instance is made when the window builds its
// menu; the command-line modes never make it.
//
// Updates are possible when the build carries a feed address that reads as a
// URL and a signing key, and the program file lies where it may replace itself
// (UpdateSetup, update::isUpdatableLocation). Otherwise the menu item explains
// that self-updating is off. The state is decided once per process.
//
// Environment: QUILLFRAME_UPDATE_TEST exactly "1" makes a test run install an
// update silently in the background, without restarting; QUILLFRAME_FRESH
// (any value) keeps a test run away from the updater unless the test switch
// is on. Main thread only.
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "model/update/UpdateSetup.h"

namespace qf {

class SilentInstall;
class UpdateController;
class WorkspacePrompts;

class AppUpdater : public QObject {
    Q_OBJECT
public:
    // Made on first use from this build's values.
    static AppUpdater& shared();

    explicit AppUpdater(const UpdateSetup& setup, QObject* parent = nullptr);
    ~AppUpdater() override;

    // The feed address when it is a non-empty text that reads as an absolute URL.
    static std::optional<QString> feedURL(const UpdateSetup& setup);
    // Feed address, signing key and an updatable program file all present.
    static bool available(const UpdateSetup& setup);
    bool isAvailable() const { return available_; }

    UpdateController* controller() const { return controller_.get(); }
    SilentInstall* testDelegate() const { return testDelegate_.get(); }

    // True while the updater can start a check.
    bool canCheck() const { return canCheck_; }

    // Where the explanation alert goes; the window sets its prompts once.
    void setPrompts(WorkspacePrompts* prompts) { prompts_ = prompts; }

    // The menu action: a check the user asked for, or, without an updater,
    // the explanation that self-updating is off.
    void checkNow();

signals:
    void canCheckChanged(bool canCheck);

private:
    void setCanCheck(bool on);

    bool available_ = false;
    std::unique_ptr<SilentInstall> testDelegate_;   // outlives controller_
    std::unique_ptr<UpdateController> controller_;
    bool canCheck_ = false;
    WorkspacePrompts* prompts_ = nullptr;
};

}  // namespace qf
