/*
 * Builds the Vietnamese prompt from the photo's measurements, sends it with the JPEG to a
 * chat-completions server, and reads the advice out of the reply. prompt() does no I/O, and its
 * text is passed to advise() by the caller. advise() makes one blocking request, checks the status
 * before the body, digs out the message text and gives it to decode(). Apart from a cancelled
 * request and a body that is not JSON, the failures handled here surface as AIError. No state is
 * kept between calls.
 */
#include "engine/ai/AdviceRequests.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/AppLanguage.h"
#include "core/Localization.h"
#include "engine/ai/ReplyLanguage.h"
#include "engine/ai/ChatCompletions.h"
#include "platform/http/HttpClient.h"

namespace qf::AIAdvisor {

namespace {

QString fixed(double value, int decimals) { return QString::fromStdString(formatFixed(value, decimals)); }

// The plus sign is written out so the model reads the value as a change, not a level: 0.3 with two
// decimals gives "+0.30". Zero gets a plus as well.
QString signedFixed(double value, int decimals) {
    const QString text = fixed(value, decimals);
    return text.startsWith(u'-') ? text : u'+' + text;
}

// Whole numbers with the fraction dropped.
QString truncated(double value) { return QString::number(static_cast<long long>(std::trunc(value))); }

// Takes a share from 0 to 1: 0.034 becomes "3%".
QString percent(double share) { return fixed(share * 100, 0) + u'%'; }

// Describes the faces by count and median skin brightness, so one very dark or very bright face
// does not set the figure. With no faces it returns early, which also keeps the index below within
// the vector.
QString facesPiece(const ImageStats& stats) {
    if (stats.faces.empty()) return QStringLiteral("không thấy khuôn mặt");
    std::vector<double> lumas;
    for (const FaceInfo& face : stats.faces) lumas.push_back(face.luma);
    std::sort(lumas.begin(), lumas.end());
    // For an even count this is the upper of the two middle values: four faces give index 2, the
    // third darkest.
    return QString::number(qint64(lumas.size())) + QStringLiteral(" khuôn mặt, độ sáng da trung vị ") +
           fixed(lumas[lumas.size() / 2], 2);
}

// The length is passed explicitly because a string_view need not end in a null character. Latin-1
// suffices only while the codes stay plain ASCII.
QString styleCode(PhotoStyle style) {
    const std::string_view raw = rawValue(style);
    return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
}

}  // namespace

// Assembles the text in a fixed order: the role and limits, the measurements, the program's own
// correction as a starting point, the chosen and available looks, then the answer rules. The field
// names, ranges and band names in the rules are what the model is told to answer with, so they
// must stay in step with the schema given to advise() and with what AIAdvice::fromJson reads.
QString prompt(const ImageStats& stats, const AutoTone& a, double neutralWarmth, bool isRAW,
               const std::optional<PhotoReport>& report, PhotoStyle style) {
    QString p;
    p += QStringLiteral("Bạn là chuyên viên hậu kỳ ảnh nhiều kinh nghiệm với Lightroom và Capture One. Ảnh đính kèm là "
                        "ảnh GỐC như máy ảnh xuất ra (");
    p += isRAW ? QStringLiteral("ảnh RAW, đã áp cân bằng trắng của máy ảnh") : QStringLiteral("ảnh JPEG/HEIC");
    p += QStringLiteral(
        "), thường là ảnh sự kiện, thánh lễ, sinh hoạt cộng đoàn hoặc ảnh nghệ thuật.\n\nẢnh đính kèm đã mang màu gốc "
        "của máy ảnh (Picture Style), thường đã đẹp; người dùng KHÔNG muốn ảnh bị chỉnh xấu đi so với ảnh máy chụp. "
        "Chỉ sửa đúng chỗ còn yếu, vừa đủ: thường phơi sáng trong khoảng ±0,5 EV, các thanh khác trong ±25. MỤC TIÊU: "
        "sáng sủa, khuôn mặt người rõ và có sức sống, màu tự nhiên. Không làm tối hay xám ảnh có nhiều màu trắng "
        "(tường, áo lễ trắng phải trắng sáng); không ép vùng sáng/vùng tối quá tay thành HDR giả; da người tự nhiên, "
        "không đỏ hay cam.\n\nPhân tích của phần mềm:\n");
    // The report is optional. Without it the measured lines below still follow the heading, so the
    // model always gets some figures.
    if (report) {
        QStringList lines;
        for (const Finding& f : report->findings) lines << QStringLiteral("- ") + f.title + QStringLiteral(": ") + f.detail;
        p += lines.join(u'\n');
    }
    p += QStringLiteral("\n- Khuôn mặt: ") + facesPiece(stats);
    p += QStringLiteral("\n- Độ sáng (0–1): 1% = ") + fixed(stats.p1, 2) + QStringLiteral(", 10% = ") +
         fixed(stats.p10, 2) + QStringLiteral(", trung vị = ") + fixed(stats.p50, 2) + QStringLiteral(", 90% = ") +
         fixed(stats.p90, 2) + QStringLiteral(", 99% = ") + fixed(stats.p99, 2);
    p += QStringLiteral("; cháy sáng ") + percent(stats.clippedHighlights) + QStringLiteral(", đen đặc ") +
         percent(stats.clippedShadows) + QStringLiteral("; độ bão hòa trung bình ") + fixed(stats.meanSaturation, 2);
    // Rounded to the nearest whole number, unlike the sliders below, which drop the fraction: 12.9
    // reads "13" here but "12" there.
    p += QStringLiteral("\n- Đo màu: muốn khử HẾT ám màu thì warmth ≈ ") +
         QString::number(static_cast<long long>(std::round(neutralWarmth)));
    p += QStringLiteral(" (dễ sai khi có tường trắng trong bóng râm hoặc trời xanh).\n\nPhần mềm đã tính sẵn bản sửa (đã "
                        "cân theo khuôn mặt và tránh cháy sáng): phơi sáng ") +
         signedFixed(a.exposure, 2);
    p += QStringLiteral(" EV, tương phản ") + truncated(a.contrast) + QStringLiteral(", vùng sáng ") +
         truncated(a.highlights) + QStringLiteral(", vùng tối ") + truncated(a.shadows) +
         QStringLiteral(", điểm trắng ") + truncated(a.whites) + QStringLiteral(", điểm đen ") + truncated(a.blacks) +
         QStringLiteral(", độ rõ ") + truncated(a.clarity) + QStringLiteral(", độ rực ") + truncated(a.vibrance) +
         QStringLiteral(", bão hòa ") + truncated(a.saturation);
    p += QStringLiteral(". Hãy nhìn ảnh và giữ, tăng hoặc giảm các số này cho đẹp nhất.\n\nNgười dùng đang chọn phong "
                        "cách: ") +
         styleCode(style) + QStringLiteral(" (") + name(style);
    p += QStringLiteral("). Phong cách sẽ được phần mềm áp thêm SAU bản sửa của bạn, nên bạn chỉ cần sửa lỗi và làm ảnh "
                        "đẹp tự nhiên. Các phong cách có: ");
    QStringList styles;
    // The index is cast straight to PhotoStyle, which holds only while the enum values run from 0
    // without gaps in the same order as EnumText's raw codes.
    for (std::size_t i = 0; i < EnumText<PhotoStyle>::raw.size(); ++i) {
        const PhotoStyle s = static_cast<PhotoStyle>(i);
        // The code comes first because it is what the model must return in "style"; the name and
        // blurb only help it choose.
        styles << styleCode(s) + QStringLiteral(" = ") + name(s) + QStringLiteral(" (") + blurb(s) +
                      u')';
    }
    p += styles.join(QStringLiteral("; "));
    p += QStringLiteral(
        ".\n\nTrả lời:\n1. Nhận dạng cảnh, chủ thể, nguồn sáng và ám màu thật sự nhìn thấy.\n2. Có nên giữ không khí màu "
        "(ánh nến, hoàng hôn, đèn vàng ấm cúng) không.\n3. Giá trị sửa cuối cùng.\n4. style: phong cách hợp nhất với "
        "ảnh này (một mã trong danh sách).\n\nQuy ước:\n- warmth (-50…50): độ ấm so với ảnh như máy chụp; 0 = giữ như "
        "máy chụp; dương = ấm hơn; âm = lạnh hơn.\n- tint_bias (-30…30): dương = ngả hồng tím, âm = ngả xanh lục. "
        "Thường là 0.\n- exposure tính bằng EV (-2…2). Các thanh còn lại theo thang Lightroom (-100…100).\n- mixer: "
        "tối đa 3 dòng, chỉ khi cần (ví dụ da: band orange). band: red, orange, yellow, green, aqua, blue, purple, "
        "magenta.\n- toning: để 0.\n- Mọi chữ viết tiếng Việt, ngắn gọn: scene, lighting, color_cast mỗi mục một câu; "
        "issues tối đa 4 ý, nói cụ thể chỗ nào trong ảnh (ví dụ \"mặt người đứng giữa hơi tối\"); explanation 2–3 câu "
        "nói vì sao chỉnh như vậy.");
    // The language note goes last, after the rules that ask for Vietnamese text.
    return p + replyLanguageNote();
}

// Models often wrap their JSON in prose or code fences, so the text is cut down to the outermost
// braces before parsing. For "Result: {"a":{"b":1}} done" the slice is {"a":{"b":1}}. Braces in
// the surrounding prose widen the slice, and it then usually fails to parse.
AIAdvice decode(const QString& text) {
    const qsizetype open = text.indexOf(u'{');
    const qsizetype close = text.lastIndexOf(u'}');
    // A last "}" before the first "{" holds no object either.
    if (open < 0 || close < 0 || close < open) throw AIError::badReply(qfTr("không có JSON"));
    std::optional<AIAdvice> advice;
    try {
        // The +1 keeps the closing brace in the slice. The parse and the conversion share one try
        // block, so malformed JSON and JSON that yields no advice both end in the same badReply
        // below.
        advice = AIAdvice::fromJson(json::read(text.mid(open, close - open + 1).toStdString()));
    } catch (const json::Json::exception&) {
    }
    if (!advice) throw AIError::badReply(qfTr("JSON lỗi"));
    return *advice;
}

AIAdvice advise(const std::vector<std::uint8_t>& jpeg, const QString& promptText, const QString& baseURL,
                const QString& model, std::chrono::seconds timeout, const json::Json& schema,
                const CancelFlag* cancel) {
    // OrderedJson keeps keys in insertion order, so the body is written out in the order it is
    // built here.
    json::OrderedJson content = json::OrderedJson::array();
    content.push_back(chat::textPart(promptText));
    content.push_back(chat::imagePart(jpeg));
    json::OrderedJson body = chat::body(model, 1100, "photo_advice", json::OrderedJson(schema),
                                        json::OrderedJson::array({{{"role", "user"}, {"content", std::move(content)}}}));
    // The photo is held once in the request from here on.
    const http::Request request = chat::request(baseURL, std::exchange(body, nullptr).dump(), timeout, cancel);
    http::Response response;
    try {
        response = http::send(request);
    } catch (const http::Error& e) {
        // Rethrown unchanged so that callers can tell a stop asked for by the user from a server
        // that failed.
        if (e.failure == http::Failure::cancelled) throw;
        throw AIError::from(e);
    }
    // A server that wants a key or refuses the request did answer: its reply
    // is not "in the wrong form".
    if (response.status == 401 || response.status == 403)
        throw AIError{AIError::Kind::unreachable,
                      fill(qfTr("máy đòi khóa truy cập hoặc từ chối yêu cầu (mã %lld)"), {QString::number(response.status)})};
    // Comes after the 401 and 403 case, which would otherwise be reported as a bad reply. Other
    // codes count as failures too, including 2xx ones such as 204.
    if (response.status != 200)
        throw AIError::badReply(fill(qfTr("mã %lld"), {QString::number(response.status)}));
    // A body that is not JSON (or holds a number out of range) fails with the
    // reader's own exception.
    const json::Json reply = json::read(response.body);
    // Walks choices[0].message.content and checks the type at each level before going deeper, so a
    // reply of an unexpected shape gives nullopt instead of a JSON type exception. Only the first
    // choice is read.
    const auto text = [&]() -> std::optional<std::string> {
        if (!reply.is_object()) return std::nullopt;
        const auto choices = reply.find("choices");
        if (choices == reply.end() || !choices->is_array() || choices->empty() || !(*choices)[0].is_object())
            return std::nullopt;
        const auto message = (*choices)[0].find("message");
        if (message == (*choices)[0].end() || !message->is_object()) return std::nullopt;
        const auto content = message->find("content");
        if (content == message->end() || !content->is_string()) return std::nullopt;
        return content->get<std::string>();
    }();
    if (!text) throw AIError::badReply(qfTr("thiếu nội dung"));
    // The message text is itself expected to hold JSON, so it goes through a second parse, with
    // decode()'s own errors.
    return decode(QString::fromStdString(*text));
}

}  // namespace qf::AIAdvisor
