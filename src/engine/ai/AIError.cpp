/*
 * Sorts transport failures into AIError values and turns those into the sentence the user reads.
 * Both from() overloads judge a failure by its text, and the http::Error one adds a payload where
 * there is more to tell. description() then chooses the sentence by kind and, for an unreachable
 * server, by whether the address and the payload are empty.
 */
#include "engine/ai/AIError.h"

#include <QUrl>

#include "core/Localization.h"
#include "engine/ai/AISettings.h"
#include "platform/http/HttpFailureText.h"

namespace qf {

namespace {

// The address without credentials: they never belong in a message.
QString shownUrl(const QString& url) {
    const QUrl parsed(url);
    // Text that does not parse, or that carries no user info, comes back exactly as typed; only an
    // address with credentials is rewritten through QUrl.
    if (!parsed.isValid() || parsed.userInfo().isEmpty()) return url;
    return parsed.toString(QUrl::RemoveUserInfo);
}

}  // namespace

QString AIError::description() const {
    switch (kind) {
    case Kind::badReply: return fill(qfTr("Máy AI trả lời không đúng dạng: %@"), {payload});
    case Kind::unreachable: {
        const QString url = AISettings::url();
        // Named as the person finds it: the field in the gear's settings.
        const QString shown = url.isEmpty() ? fill(qfTr("chưa điền ô “%@” trong cài đặt Trợ lý AI"),
                                                   {AISettings::addressLabel()})
                                            : shownUrl(url);
        if (payload.isEmpty())
            return fill(qfTr("Không kết nối được máy AI (%@). Nút Tự động vẫn dùng được."), {shown});
        return fill(qfTr("Không dùng được máy AI (%@): %@. Nút Tự động vẫn dùng được."), {shown, payload});
    }
    case Kind::onDeviceDown: return qfTr("AI trên máy không trả lời. Thử lại, hoặc chọn mô hình nhỏ hơn ở nút bánh răng.");
    case Kind::localNetworkBlocked:
        return qfTr("Hệ thống đang chặn Quillframe dùng mạng nội bộ nên không gọi được máy AI. Cho phép Quillframe "
                    "dùng mạng cục bộ trong tường lửa hoặc cài đặt quyền riêng tư của hệ thống, rồi mở lại Quillframe.");
    }
    return {};
}

AIError AIError::from(std::string_view failureText) {
    // The match is case-sensitive and may sit anywhere in the text; whatever lacks this phrase
    // counts as unreachable.
    if (failureText.find("Local network prohibited") != std::string_view::npos)
        return {Kind::localNetworkBlocked, {}};
    return unreachable();
}

AIError AIError::from(const http::Error& error) {
    AIError out = from(std::string_view(error.what()));
    // A plain network failure keeps the payload empty, which makes description() choose the
    // "cannot connect" sentence. A blocked local network gets no payload, since its sentence has
    // no place for one.
    if (out.kind == Kind::unreachable && error.failure != http::Failure::network)
        out.payload = http::failureText(error.failure);
    return out;
}

}  // namespace qf
