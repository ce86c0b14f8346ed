#include "engine/ai/LocalModel.h"

#include <unistd.h>

#include "core/Localization.h"

namespace qf {

namespace {

const QString kHub = QStringLiteral("https://huggingface.co/");

ModelFile file(const char* name, const char* hubPath, std::int64_t size) {
    return ModelFile{QString::fromUtf8(name), kHub + QString::fromUtf8(hubPath), size, {}};
}

}  // namespace

const std::vector<LocalModel>& LocalModel::catalog() {
    static const std::vector<LocalModel> models = {
        {"qwen35-9b", qfTr("Qwen3.5 9B — tốt nhất (máy từ 24 GB RAM)"), 24,
         file("Qwen3.5-9B-Q4_K_M.gguf", "unsloth/Qwen3.5-9B-GGUF/resolve/main/Qwen3.5-9B-Q4_K_M.gguf", 5680522464),
         file("Qwen3.5-9B-mmproj-F16.gguf", "unsloth/Qwen3.5-9B-GGUF/resolve/main/mmproj-F16.gguf", 918166080)},
        {"qwen35-4b", qfTr("Qwen3.5 4B — cân bằng (máy từ 12 GB RAM)"), 12,
         file("Qwen3.5-4B-Q4_K_M.gguf", "unsloth/Qwen3.5-4B-GGUF/resolve/main/Qwen3.5-4B-Q4_K_M.gguf", 2740937888),
         file("Qwen3.5-4B-mmproj-F16.gguf", "unsloth/Qwen3.5-4B-GGUF/resolve/main/mmproj-F16.gguf", 672423616)},
        {"qwen3vl-2b", qfTr("Qwen3-VL 2B — nhẹ nhất (máy 8 GB RAM)"), 8,
         file("Qwen3VL-2B-Instruct-Q4_K_M.gguf",
              "Qwen/Qwen3-VL-2B-Instruct-GGUF/resolve/main/Qwen3VL-2B-Instruct-Q4_K_M.gguf", 1107409952),
         file("mmproj-Qwen3VL-2B-Instruct-Q8_0.gguf",
              "Qwen/Qwen3-VL-2B-Instruct-GGUF/resolve/main/mmproj-Qwen3VL-2B-Instruct-Q8_0.gguf", 445053216)},
    };
    return models;
}

const std::vector<LocalModel>& LocalModel::legacy() {
    static const std::vector<LocalModel> models = {
        {"qwen3vl-8b", qfTr("Qwen3-VL 8B — bản cũ, có thể xóa"), 24,
         file("Qwen3VL-8B-Instruct-Q4_K_M.gguf",
              "Qwen/Qwen3-VL-8B-Instruct-GGUF/resolve/main/Qwen3VL-8B-Instruct-Q4_K_M.gguf", 5027784800),
         file("mmproj-Qwen3VL-8B-Instruct-Q8_0.gguf",
              "Qwen/Qwen3-VL-8B-Instruct-GGUF/resolve/main/mmproj-Qwen3VL-8B-Instruct-Q8_0.gguf", 752289728)},
        {"qwen3vl-4b", qfTr("Qwen3-VL 4B — bản cũ, có thể xóa"), 12,
         file("Qwen3VL-4B-Instruct-Q4_K_M.gguf",
              "Qwen/Qwen3-VL-4B-Instruct-GGUF/resolve/main/Qwen3VL-4B-Instruct-Q4_K_M.gguf", 2497281664),
         file("mmproj-Qwen3VL-4B-Instruct-Q8_0.gguf",
              "Qwen/Qwen3-VL-4B-Instruct-GGUF/resolve/main/mmproj-Qwen3VL-4B-Instruct-Q8_0.gguf", 453974304)},
    };
    return models;
}

const LocalModel& LocalModel::recommended(std::uint64_t physicalMemoryBytes) {
    const std::uint64_t gib = physicalMemoryBytes >> 30;
    for (const LocalModel& m : catalog())
        if (std::uint64_t(m.minRAM) <= gib) return m;
    return catalog().back();
}

const LocalModel& LocalModel::recommended() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    const std::uint64_t bytes = pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : 0;
    return recommended(bytes);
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
