/*
 * Turns an error into one translated sentence: the kind picks it, and for HTTP errors the status
 * chooses between two fixed sentences and a general one with the number and text.
 */
#include "engine/ai/AgentError.h"

#include "core/Localization.h"

namespace qf {

QString AgentError::description() const {
    switch (kind) {
    case Kind::http:
        if (status == 401) return qfTr("Khóa API không đúng hoặc đã bị thu hồi (401).");
        if (status == 429) return qfTr("Đang gửi quá nhiều yêu cầu hoặc hết hạn mức (429). Thử lại sau ít phút.");
        return fill(qfTr("Máy chủ AI báo lỗi %lld: %@"), {QString::number(status), text});
    case Kind::refused:
        return text.isEmpty() ? qfTr("AI từ chối yêu cầu này.") : fill(qfTr("AI từ chối yêu cầu này: %@"), {text});
    case Kind::noKey: return qfTr("Chưa có khóa API của Anthropic. Bấm nút bánh răng trong Trợ lý AI để dán khóa.");
    case Kind::cutOff: return qfTr("Câu trả lời của AI bị cắt ngắn giữa chừng.");
    case Kind::badReply: return qfTr("AI trả lời không đúng dạng.");
    }
    // Each enumerator returns above, so only a value outside the enum gets here.
    return {};
}

}  // namespace qf
