#pragma once
// Installs the stand-in ONNX graphs of tests/data/onnx as the on-device
// models: copies them into the models folder and points the "models.catalog"
// setting at a catalogue naming them with their sizes and digests. Undone
// when the object goes.
#include <QString>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/AtomicFile.h"
#include "core/Json.h"
#include "core/Settings.h"
#include "core/Sha256.h"
#include "engine/ai/ModelStore.h"
#include "support/TestData.h"

namespace qftest {

class StandInModels {
public:
    // group → (local name, stand-in file under tests/data/onnx)
    StandInModels(const char* group, const std::vector<std::pair<std::string, std::string>>& files) {
        namespace fs = std::filesystem;
        qf::json::Json table{{"hub", "http://127.0.0.1:9/"}, {"files", qf::json::Json::array()}};
        qf::json::Json names = qf::json::Json::array();
        for (const auto& [name, standIn] : files) {
            const std::string bytes = qf::readFile(dataFile("onnx/" + standIn));
            const fs::path target = qf::ModelStore::folder() / name;
            fs::create_directories(target.parent_path());
            qf::writeFileAtomically(target, bytes);
            table["files"].push_back({{"name", name}, {"path", name}, {"size", bytes.size()},
                                      {"sha256", qf::sha256Hex(bytes)}});
            names.push_back(name);
        }
        table[group] = names;
        catalogue_ = folder_ / "catalogue.json";
        qf::writeFileAtomically(catalogue_, table.dump());
        qf::Settings::shared().setString("models.catalog", QString::fromStdString(catalogue_.string()));
    }
    ~StandInModels() {
        qf::Settings::shared().remove("models.catalog");
        std::error_code ec;
        std::filesystem::remove_all(qf::ModelStore::folder(), ec);
    }
    StandInModels(const StandInModels&) = delete;
    StandInModels& operator=(const StandInModels&) = delete;

private:
    TempDir folder_;
    std::filesystem::path catalogue_;
};

}  // namespace qftest
