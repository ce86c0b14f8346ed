// Every test program runs with its own empty XDG folders, so no test reads or
// writes the user's settings, data or keys, and with an application object so Qt
// event loops, fonts and painters work (offscreen when there is no display).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string base = (fs::temp_directory_path() / ("qftest-home-" + std::to_string(::getpid()))).string();
    for (const char* sub : {"config", "data", "cache"}) fs::create_directories(base + "/" + sub);
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
    // Test programs run side by side on one keyring: each stores its keys
    // under a service of its own.
    setenv("QUILLFRAME_KEY_SERVICE", ("io.quillframe.Quillframe.test-" + std::to_string(::getpid())).c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(base, ec);
    return status;
}
