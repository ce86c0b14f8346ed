#include "engine/ai/ModelStore.h"

#include <system_error>

#include "core/AppFolders.h"

namespace qf::ModelStore {

namespace {

bool present(const std::filesystem::path& dir, const ModelFile& file) {
    std::error_code ec;
    const std::filesystem::path path = dir / file.name.toStdString();
    if (!std::filesystem::is_regular_file(path, ec) || ec) return false;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return !ec && size == std::uintmax_t(file.size);
}

}  // namespace

std::filesystem::path folder() { return folders::appDataSub("Models"); }

bool isInstalled(const LocalModel& model) {
    const std::filesystem::path dir = folder();
    return present(dir, model.weights) && present(dir, model.projector);
}

std::vector<LocalModel> installed() {
    std::vector<LocalModel> out;
    for (const auto* list : {&LocalModel::catalog(), &LocalModel::legacy()})
        for (const LocalModel& m : *list)
            if (isInstalled(m)) out.push_back(m);
    return out;
}

}  // namespace qf::ModelStore
