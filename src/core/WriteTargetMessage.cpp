#include "core/WriteTargetMessage.h"

#include <cerrno>
#include <cstring>

#include "core/Localization.h"
#include "core/PathText.h"
#include "core/PrintableText.h"

namespace qf {

namespace {

// The sentence with "%@" for the path.
QString sentence(const WriteTargetProblem& problem) {
    using Kind = WriteTargetProblem::Kind;
    switch (problem.kind) {
        case Kind::folder: return qfTr("Không ghi được “%@”: đó là một thư mục, không phải là một tệp thường.");
        case Kind::device: return qfTr("Không ghi được “%@”: đó là một thiết bị, không phải là một tệp thường.");
        case Kind::pipe:
            return qfTr("Không ghi được “%@”: đó là một đường ống (FIFO), không phải là một tệp thường.");
        case Kind::socket: return qfTr("Không ghi được “%@”: đó là một socket, không phải là một tệp thường.");
        case Kind::otherKind: return qfTr("Không ghi được “%@”: đó không phải là một tệp thường.");
        case Kind::brokenLink:
            return qfTr("Không ghi được “%@”: đó là một liên kết tượng trưng không dẫn tới tệp nào.");
        case Kind::cannotCreate: break;
    }
    switch (problem.error) {
        case ENOENT:
        case ENOTDIR: return qfTr("Không ghi được “%@”: thư mục chứa nó không có.");
        case EACCES:
        case EPERM: return qfTr("Không ghi được “%@”: không có quyền ghi vào thư mục này.");
        case EROFS: return qfTr("Không ghi được “%@”: ổ đĩa chỉ cho đọc.");
        case ENAMETOOLONG: return qfTr("Không ghi được “%@”: tên tệp quá dài.");
        default: return {};
    }
}

}  // namespace

QString writeTargetMessage(const std::filesystem::path& path, const WriteTargetProblem& problem) {
    const QString shown = printableText(pathText(path));
    const QString text = sentence(problem);
    if (!text.isEmpty()) return fill(text, {shown});
    return fill(qfTr("Không ghi được “%@”: %@"), {shown, QString::fromLocal8Bit(std::strerror(problem.error))});
}

}  // namespace qf
