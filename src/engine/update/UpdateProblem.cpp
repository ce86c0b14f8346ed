/*
 * Maps each Problem to the translatable sentence shown to the user; the technical detail carried
 * by Error is not used here.
 */
#include "engine/update/UpdateProblem.h"

#include "core/Localization.h"

namespace qf::update {

QString describe(Problem problem) {
    // There is no default label, so GCC and Clang can warn (-Wswitch) when a new Problem has no
    // sentence.
    switch (problem) {
    case Problem::feedUnreachable: return qfTr("Không kết nối được tới máy chủ cập nhật.");
    case Problem::feedInvalid: return qfTr("Máy chủ cập nhật trả về danh sách không hợp lệ.");
    case Problem::addressRefused: return qfTr("Máy chủ cập nhật chuyển tới một địa chỉ không an toàn nên đã dừng lại.");
    case Problem::downloadFailed: return qfTr("Không tải được bản cập nhật.");
    case Problem::wrongLength: return qfTr("Bản tải về không đúng kích thước đã công bố nên đã bị bỏ.");
    case Problem::tooLarge: return qfTr("Bản cập nhật lớn hơn mức cho phép nên không được tải.");
    case Problem::badSignature: return qfTr("Chữ ký của bản cập nhật không hợp lệ nên bản tải về đã bị bỏ.");
    case Problem::cancelled: return qfTr("Đã huỷ cập nhật.");
    case Problem::installFailed: return qfTr("Không thay được chương trình bằng bản mới.");
    }
    // Reached only by a value outside the enumeration, which gives a null string.
    return {};
}

}  // namespace qf::update
