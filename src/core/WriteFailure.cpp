/*
 * Puts the cause of a failed write into translated words. The errno overload holds the table, the
 * error_code overload feeds it where the numbers mean the same, and writeFailureSentence() sets
 * the result after the file's name.
 */
#include "core/WriteFailure.h"

#include <cerrno>

#include "core/Localization.h"
#include "core/PathText.h"
#include "core/PrintableText.h"
#include "core/TextTrim.h"

namespace qf {

QString writeFailureText(int error) {
    switch (error) {
    case ENOSPC: return qfTr("ổ đĩa đã đầy");
    case EDQUOT: return qfTr("đã hết hạn mức dung lượng trên ổ đĩa");
    case EFBIG: return qfTr("tệp vượt quá kích thước tệp lớn nhất mà hệ thống cho phép");
    case EACCES:
    case EPERM: return qfTr("không có quyền ghi vào thư mục");
    case EROFS: return qfTr("ổ đĩa chỉ cho đọc");
    case ENOENT: return qfTr("thư mục không tồn tại");
    case ENOTDIR: return qfTr("đường dẫn đi qua một tệp, không phải thư mục");
    case EISDIR: return qfTr("đã có một thư mục trùng tên");
    case EEXIST: return qfTr("đã có một tệp trùng tên");
    case ENAMETOOLONG: return qfTr("tên tệp quá dài");
    case ELOOP: return qfTr("đường dẫn đi qua một liên kết tượng trưng");
    case EIO: return qfTr("ổ đĩa báo lỗi đọc ghi");
    // Zero means that no cause was recorded; the default branch would add the system's text for
    // "no error" to a failure message.
    case 0: return qfTr("lỗi ghi tệp");
    default:
        // strerror_r underneath: safe on any thread, in the system's language.
        return fill(qfTr("lỗi ghi tệp (%@)"),
                    {QString::fromLocal8Bit(std::error_code(error, std::generic_category()).message())});
    }
}

QString writeFailureText(const std::error_code& error) {
    // On Linux both categories number their errors as errno does. Another category may use the
    // same number for something else, so its own message is shown instead.
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return writeFailureText(error.value());
    return fill(qfTr("lỗi ghi tệp (%@)"), {QString::fromLocal8Bit(error.message())});
}

QString writeFailureSentence(const std::filesystem::path& path, int error) {
    // The causes carry no full stop, so it is added here.
    return fill(qfTr("Không ghi được “%@”: %@"), {quotedName(printableText(pathText(path))), writeFailureText(error)}) + u'.';
}

}  // namespace qf
