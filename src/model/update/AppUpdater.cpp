/*
 * Decides once whether the program may update itself and, if so, sets up the controller that does
 * the work. The constructor reads the setup and the environment, copies the controller's first
 * state and then follows its signal; checkNow() passes a request on to the controller or, without
 * one, shows an explanation.
 */
#include "model/update/AppUpdater.h"

#include <QUrl>

#include "core/Localization.h"
#include "engine/update/UpdateInstall.h"
#include "model/update/UpdateController.h"
#include "model/update/UpdaterDelegate.h"
#include "model/workspace/WorkspacePrompts.h"

namespace qf {

AppUpdater& AppUpdater::shared() {
    static AppUpdater* instance = new AppUpdater(UpdateSetup::fromBuild());
    return *instance;
}

// Returns the trimmed text. A relative address has no scheme and a plain local file address has no
// host, so both give nullopt.
std::optional<QString> AppUpdater::feedURL(const UpdateSetup& setup) {
    const QString text = setup.feedText.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return std::nullopt;
    return text;
}

bool AppUpdater::available(const UpdateSetup& setup) {
    return feedURL(setup) && !setup.publicKeyText.trimmed().isEmpty() &&
           update::isUpdatableLocation(setup.executable);
}

AppUpdater::AppUpdater(const UpdateSetup& setup, QObject* parent) : QObject(parent) {
    if (qgetenv("QUILLFRAME_UPDATE_TEST") == "1") testDelegate_ = std::make_unique<SilentInstall>();
    available_ = available(setup);
    if (!available_) return;
    // available_ stays true here although no controller is made, so controller() can be null on an
    // available installation.
    if (qEnvironmentVariableIsSet("QUILLFRAME_FRESH") && !testDelegate_) return;

    UpdateSetup used = setup;
    used.feedText = *feedURL(setup);
    controller_ = std::make_unique<UpdateController>(used, testDelegate_.get());
    // Copied by hand because the controller starts out ready and signals only later changes.
    setCanCheck(controller_->canCheckForUpdates());
    connect(controller_.get(), &UpdateController::canCheckForUpdatesChanged, this, &AppUpdater::setCanCheck);
    if (testDelegate_) {
        // Without this a background check would end at "available" and install nothing.
        controller_->setAutomaticallyDownloadsUpdates(true);
        controller_->checkForUpdatesInBackground();
    }
}

AppUpdater::~AppUpdater() = default;

void AppUpdater::checkNow() {
    if (controller_) {
        // Until prompts are set, a request runs as a silent background check.
        if (prompts_) controller_->checkForUpdates(*prompts_);
        else controller_->checkForUpdatesInBackground();
        return;
    }
    if (!prompts_) return;
    prompts_->runAlert({qfTr("Bản này chưa bật tự cập nhật"),
                        qfTr("Bản cài này được làm khi chưa có địa chỉ máy chủ cập nhật. ") +
                            qfTr("Hãy cài bản mới hơn một lần bằng tay; từ đó trở đi ứng dụng sẽ tự tìm bản mới."),
                        {qfTr("OK")}});
}

void AppUpdater::setCanCheck(bool on) {
    if (canCheck_ == on) return;
    canCheck_ = on;
    emit canCheckChanged(on);
}

}  // namespace qf
