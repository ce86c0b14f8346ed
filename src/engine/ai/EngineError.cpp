/*
 * Picks one localized sentence for an error's kind; the log tail is filled in for a crash alone,
 * and only when it is not empty.
 */
#include "engine/ai/EngineError.h"

#include "core/Localization.h"

namespace qf {

QString EngineError::description() const {
    switch (kind) {
    case Kind::crashed:
        return logTail.isEmpty() ? qfTr("Bộ máy AI dừng đột ngột. ")
                                 : fill(qfTr("Bộ máy AI dừng đột ngột. Chi tiết: %@"), {logTail});
    case Kind::notAppleSilicon: return qfTr("AI trên máy không chạy được trên máy tính này.");
    case Kind::noBinary: return qfTr("Không tìm thấy bộ máy AI trong ứng dụng (llama-server).");
    case Kind::noModel: return qfTr("Chưa tải mô hình AI về máy. Mở cài đặt Trợ lý AI để tải.");
    case Kind::timeout: return qfTr("Bộ máy AI khởi động quá lâu.");
    }
    // Reached only when kind holds none of the listed values.
    return {};
}

}  // namespace qf
