/*
 * Builds two fixed tables of models from local file names, picks one by installed memory, and
 * words the install errors. Each table is filled once, on first use, by asking ModelCatalog for
 * every file. Addresses, sizes, digests and label texts therefore stay as they were at that
 * moment, even if the catalogue setting changes later. The references handed out stay valid until
 * the program ends.
 */
#include "engine/ai/LocalModel.h"

#include "core/Localization.h"
#include "engine/ai/ModelCatalog.h"
#include "platform/MachineMemory.h"

namespace qf {

namespace {

// Addresses, sizes and digests come from the catalogue table, by local name.
ModelFile file(const char* name) { return ModelCatalog::file(QString::fromUtf8(name)); }

}  // namespace

const std::vector<LocalModel>& LocalModel::catalog() {
    static const std::vector<LocalModel> models = {
        {"qwen35-9b", qfTr("Qwen3.5 9B — tốt nhất (máy từ 24 GB RAM)"), 24,
         file("Qwen3.5-9B-Q4_K_M.gguf"),
         file("Qwen3.5-9B-mmproj-F16.gguf")},
        {"qwen35-4b", qfTr("Qwen3.5 4B — cân bằng (máy từ 12 GB RAM)"), 12,
         file("Qwen3.5-4B-Q4_K_M.gguf"),
         file("Qwen3.5-4B-mmproj-F16.gguf")},
        {"qwen3vl-2b", qfTr("Qwen3-VL 2B — nhẹ nhất (máy 8 GB RAM)"), 8,
         file("Qwen3VL-2B-Instruct-Q4_K_M.gguf"),
         file("mmproj-Qwen3VL-2B-Instruct-Q8_0.gguf")},
    };
    return models;
}

const std::vector<LocalModel>& LocalModel::legacy() {
    static const std::vector<LocalModel> models = {
        {"qwen3vl-8b", qfTr("Qwen3-VL 8B — bản cũ, có thể xóa"), 24,
         file("Qwen3VL-8B-Instruct-Q4_K_M.gguf"),
         file("mmproj-Qwen3VL-8B-Instruct-Q8_0.gguf")},
        {"qwen3vl-4b", qfTr("Qwen3-VL 4B — bản cũ, có thể xóa"), 12,
         file("Qwen3VL-4B-Instruct-Q4_K_M.gguf"),
         file("mmproj-Qwen3VL-4B-Instruct-Q8_0.gguf")},
    };
    return models;
}

const LocalModel& LocalModel::recommended(std::uint64_t physicalMemoryBytes) {
    // The shift drops the fraction: 23.9 GiB counts as 23, misses the first entry's 24 and gets
    // the 12 GiB model.
    const std::uint64_t gib = physicalMemoryBytes >> 30;
    // The first fit wins, so the table must stay sorted by falling minRAM; a small model placed
    // first would hide the larger ones.
    for (const LocalModel& m : catalog())
        if (std::uint64_t(m.minRAM) <= gib) return m;
    // Below 8 GiB nothing fits and the smallest model is still returned.
    return catalog().back();
}

const LocalModel& LocalModel::recommended() { return recommended(MachineMemory::installedBytes()); }

// The result has the download kind, so description() puts this sentence behind the general
// download-failure text.
ModelError ModelError::noDigest(const QString& name) {
    return download(fill(qfTr("chưa có mã kiểm tra cho tệp %@ nên chưa thể cài"), {name}));
}

QString ModelError::description() const {
    switch (kind) {
    case Kind::missing: return fill(qfTr("Không thấy tệp %@ trong thư mục đã chọn."), {text});
    case Kind::corrupt: return fill(qfTr("Tệp %@ bị hỏng hoặc không đúng (mã kiểm tra không khớp)."), {text});
    case Kind::download: return fill(qfTr("Tải mô hình không thành công: %@"), {text});
    }
    return {};
}

}  // namespace qf
