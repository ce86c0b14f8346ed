#pragma once
// What decides whether this installation can update itself: the feed address
// and the public signing key built into the program (CMake values
// QF_UPDATE_FEED_URL and QF_UPDATE_PUBLIC_KEY, Ed25519 in base64, empty by
// default), the program's own file and its version. The settings key
// "update.feedURL" may point the feed elsewhere (a mirror, tests); the key
// only ever comes from the build.
#include <QString>

#include <filesystem>

namespace qf {

class Settings;

struct UpdateSetup {
    QString feedText;
    QString publicKeyText;
    std::filesystem::path executable;
    QString currentVersion;

    // The values of this build and this process.
    static UpdateSetup fromBuild(const Settings& settings);
    static UpdateSetup fromBuild();
};

}  // namespace qf
