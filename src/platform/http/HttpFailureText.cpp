/*
 * Maps each Failure to a localised clause through qfTr, with no state and no detail from the
 * Error's own message, which holds curl's English text and the address.
 */
#include "platform/http/HttpFailureText.h"

#include "core/Localization.h"

namespace qf::http {

QString failureText(Failure failure) {
    switch (failure) {
    case Failure::badUrl: return qfTr("địa chỉ không hợp lệ");
    case Failure::refusedUrl: return qfTr("địa chỉ không được phép (chỉ dùng http hoặc https)");
    case Failure::refusedRedirect: return qfTr("máy chủ chuyển hướng sang một địa chỉ không được phép");
    case Failure::tooManyRedirects: return qfTr("máy chủ chuyển hướng quá nhiều lần");
    case Failure::cancelled: return qfTr("đã dừng");
    case Failure::timedOut: return qfTr("máy chủ không trả lời trong thời gian chờ");
    case Failure::tooSlow: return qfTr("máy chủ gửi dữ liệu quá chậm");
    case Failure::tooLarge: return qfTr("máy chủ gửi nhiều dữ liệu hơn mức cho phép");
    case Failure::tls: return qfTr("chứng chỉ bảo mật của máy chủ không hợp lệ");
    case Failure::network: return qfTr("không kết nối được máy chủ");
    case Failure::sinkStopped: return qfTr("không ghi được dữ liệu nhận về");
    case Failure::badResponse: return qfTr("máy chủ trả lời không đúng giao thức HTTP");
    }
    // The switch has no default, so compilers can warn when a new Failure lacks a case; a value
    // outside the enum gets the general connection text.
    return qfTr("không kết nối được máy chủ");
}

}  // namespace qf::http
