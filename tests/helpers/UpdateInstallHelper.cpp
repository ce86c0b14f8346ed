// Runs one update check and installation in its own process, so a test can
// kill it in the middle of the download.
// Usage: qf_update_install_helper <feed url> <public key base64> <program file>
#include <cstdio>

#include "engine/update/UpdateFeed.h"
#include "engine/update/UpdateInstall.h"
#include "engine/update/UpdateProblem.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    try {
        const auto release = qf::update::findUpdate(argv[1], QStringLiteral("1.0"), nullptr);
        if (!release) {
            std::puts("none");
            return 0;
        }
        qf::update::installRelease(*release, argv[2], argv[3], nullptr);
        std::puts("installed");
    } catch (const qf::update::Error& e) {
        std::printf("problem %d: %s\n", int(e.problem), e.what());
        return 1;
    }
    return 0;
}
