#pragma once
// Questions the update controller asks its owner.
namespace qf {

class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    // Asked after an update was installed: may the user be offered a restart?
    virtual bool shouldRelaunchApplication() { return true; }
};

// The delegate of automated test runs: an installed update never restarts the
// program.
class SilentInstall : public UpdaterDelegate {
public:
    bool shouldRelaunchApplication() override { return false; }
};

}  // namespace qf
