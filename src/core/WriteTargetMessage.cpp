/*
 * Chooses the sentence for a write that was refused or failed. writeErrorSentence() splits the two
 * cases by the error's dynamic type; a refusal goes to writeTargetMessage(), which looks for a
 * sentence by kind and falls back on the wording for an errno when there is none.
 */
#include "core/WriteTargetMessage.h"

#include "core/Localization.h"
#include "core/PathText.h"
#include "core/PrintableText.h"
#include "core/TextTrim.h"
#include "core/WriteFailure.h"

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
        case Kind::changedMeanwhile:
            return qfTr("Không ghi được “%@”: trong lúc làm, tên này hoặc thư mục chứa nó đã bị thay bằng một liên kết "
                        "tượng trưng hoặc một tệp khác, nên không ghi gì; tệp cũ vẫn được giữ nguyên.");
        // This kind has no sentence of its own: the empty string returned below sends
        // writeTargetMessage() to the system's cause in problem.error.
        case Kind::cannotCreate: break;
    }
    return {};
}

}  // namespace

// The text from sentence() still holds its "%@", so the path goes in here, made printable before
// it is shortened.
QString writeTargetMessage(const std::filesystem::path& path, const WriteTargetProblem& problem) {
    const QString text = sentence(problem);
    if (!text.isEmpty()) return fill(text, {quotedName(printableText(pathText(path)))});
    // A folder where nothing can be made: the system's reason in the words
    // every other failed write uses.
    return writeFailureSentence(path, problem.error);
}

QString writeErrorSentence(const FileError& error) {
    // The pointer form of the cast gives null for a plain FileError instead of throwing, which
    // leads on to the errno wording.
    if (const auto* refused = dynamic_cast<const WriteTargetError*>(&error))
        return writeTargetMessage(refused->path, refused->problem);
    return writeFailureSentence(error.path, error.error);
}

}  // namespace qf
