#include "core/AppFolders.h"

#include <QStandardPaths>
#include <cstdlib>
#include <system_error>

namespace qf::folders {
namespace fs = std::filesystem;

namespace {

fs::path xdgBase(const char* variable, const char* fallbackUnderHome) {
    const char* v = std::getenv(variable);
    if (v && *v == '/') return fs::path(v);
    return home() / fallbackUnderHome;
}

fs::path ensured(fs::path p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    return p;
}

}  // namespace

fs::path home() {
    const char* h = std::getenv("HOME");
    if (h && *h) return fs::path(h);
    return fs::path(QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString());
}

fs::path appData() { return ensured(xdgBase("XDG_DATA_HOME", ".local/share") / "Quillframe"); }

fs::path appDataSub(const char* name) { return ensured(appData() / name); }

fs::path caches() { return ensured(xdgBase("XDG_CACHE_HOME", ".cache") / "Quillframe"); }

fs::path pictures() {
    QString p = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!p.isEmpty()) return fs::path(p.toStdString());
    return home() / "Pictures";
}

}  // namespace qf::folders
