/*
 * Collects compile-time values, the feed setting and the running program's path into one
 * UpdateSetup; the fallback defines let it compile when the build names none.
 */
#include "model/update/UpdateSetup.h"

#include "core/Settings.h"
#include "engine/update/UpdateInstall.h"

#ifndef QF_UPDATE_FEED_URL
#define QF_UPDATE_FEED_URL ""
#endif
#ifndef QF_UPDATE_PUBLIC_KEY
#define QF_UPDATE_PUBLIC_KEY ""
#endif
#ifndef QF_APP_VERSION
#define QF_APP_VERSION "0"
#endif

namespace qf {

UpdateSetup UpdateSetup::fromBuild(const Settings& settings) {
    UpdateSetup setup;
    setup.feedText = settings.stringValue(QStringLiteral("update.feedURL"), QStringLiteral(QF_UPDATE_FEED_URL));
    setup.publicKeyText = QStringLiteral(QF_UPDATE_PUBLIC_KEY);
    setup.executable = update::runningExecutable();
    setup.currentVersion = QStringLiteral(QF_APP_VERSION);
    return setup;
}

// Settings are read at the call; later changes do not reach the returned copy.
UpdateSetup UpdateSetup::fromBuild() { return fromBuild(Settings::shared()); }

}  // namespace qf
