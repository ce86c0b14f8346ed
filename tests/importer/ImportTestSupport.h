#pragma once
// Fake memory cards made of copies of real camera files, and waiting for runs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "model/importer/ImportRun.h"
#include "support/TestData.h"

namespace importtest {

namespace fs = std::filesystem;

inline QString qpath(const fs::path& p) { return QString::fromStdString(p.string()); }

inline void copyTo(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// A copy with one byte changed far from the header: same name, same size, another photo.
inline void alteredCopy(const fs::path& from, const fs::path& to) {
    copyTo(from, to);
    std::fstream f(to, std::ios::in | std::ios::out | std::ios::binary);
    const auto size = fs::file_size(to);
    f.seekg(static_cast<std::streamoff>(size - 100));
    char c = 0;
    f.read(&c, 1);
    f.seekp(static_cast<std::streamoff>(size - 100));
    c = static_cast<char>(c ^ 0x5A);
    f.write(&c, 1);
}

inline void writeBytes(const fs::path& to, const std::string& bytes) {
    fs::create_directories(to.parent_path());
    std::ofstream(to, std::ios::binary) << bytes;
}

inline bool waitFinished(const std::shared_ptr<qf::ImportRun>& run) {
    return QTest::qWaitFor([&] { return run->finished(); }, 60000);
}

}  // namespace importtest
