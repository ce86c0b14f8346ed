/*
 * Builds the JSON bodies and HTTP requests for the Messages API, performs one exchange with
 * retries, and reads the answers back. A caller makes a body with runBody or chooseBody, wraps it
 * with request(), passes it to send(), and then inspects the returned object with stopReason,
 * refusalText or readChoice. There is no shared state; waiting and cancellation come in through
 * the Sleeper. The readers check the type of each field before using it, because the JSON library
 * throws on a wrong type.
 */
#include "engine/ai/MessagesApi.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringList>

#include <cmath>
#include <thread>

#include "core/Localization.h"
#include "engine/ai/AdviceRequests.h"
#include "engine/ai/AgentError.h"

namespace qf::messages {

namespace {

// The first 300 bytes as text; empty when they are not UTF-8 (a cut through
// a character included).
QString bodyStart(const std::string& body) {
    const QByteArray head = QByteArray::fromStdString(body.substr(0, 300));
    // Stateless makes an incomplete character at the end an error; otherwise the decoder would
    // hold it back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts lazily: the assignment to a QString runs it, so hasError() means something
    // only after this line.
    QString text = decoder.decode(head);
    if (decoder.hasError()) return {};
    return text;
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
    // fromRawData borrows the vector's bytes without copying them, which holds because the
    // encoding ends within this statement.
    const QByteArray b64 =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toBase64();
    return std::string(b64.constData(), std::size_t(b64.size()));
}

std::string utf8(const QString& text) { return text.toStdString(); }

// A number as the log shows it: integers plain, others in their shortest form.
QString numberText(const json::Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.is_number_integer()) return QString::number(value.get<long long>());
    if (value.is_number_unsigned()) return QString::number(value.get<unsigned long long>());
    return QString::fromStdString(formatShortest(value.get<double>()));
}

}  // namespace

http::Request request(const std::string& endpoint, const QString& model, const QString& apiKey, std::string body) {
    http::Request r;
    r.method = "POST";
    r.url = endpoint;
    r.headers = {{"content-type", "application/json"},
                 {"x-api-key", apiKey.trimmed().toStdString()},
                 {"anthropic-version", AIAdvisor::kAnthropicVersion}};
    // This header and the "fallbacks" field of the bodies depend on the same test; pass the same
    // model here and to the body builder, so that they go together.
    if (AIAdvisor::isFallbackModel(model)) r.headers.push_back({"anthropic-beta", kFallbackBeta});
    r.body = std::move(body);
    r.totalTimeout = kTimeout;
    // No streaming is asked for, so the connection may stay silent while the model works; a
    // shorter stall limit could cut off a good reply.
    r.stallTimeout = kTimeout;
    r.maxRedirects = 0;  // a redirect would carry the key elsewhere
    r.maxBodyBytes = 32ull << 20;
    return r;
}

// Braces holding only pairs that start with a string become a JSON object, here
// {"type":"text","text":…}.
json::Json textBlock(const QString& text) { return {{"type", "text"}, {"text", utf8(text)}}; }

json::Json imageBlock(const std::vector<std::uint8_t>& jpeg) {
    return {{"type", "image"}, {"source", {{"type", "base64"}, {"media_type", "image/jpeg"}, {"data", base64(jpeg)}}}};
}

// With tool_choice "auto" the model may also answer in plain text without calling a tool, so a
// turn need not contain a tool call.
json::Json runBody(const QString& model, const QString& effort, const QString& system, const json::Json& tools,
                   const json::Json& messages) {
    json::Json body = {{"model", utf8(model)},
                       {"max_tokens", kMaxTokens},
                       {"system", utf8(system)},
                       {"tools", tools},
                       {"tool_choice", {{"type", "auto"}}},
                       {"messages", messages},
                       {"output_config", {{"effort", utf8(effort)}}},
                       {"cache_control", {{"type", "ephemeral"}}}};
    if (AIAdvisor::isFallbackModel(model)) body["fallbacks"] = "default";
    return body;
}

json::Json chooseBody(const QString& model, const QString& effort, const std::vector<std::uint8_t>& sheet,
                      const QString& prompt, int count) {
    // The allowed answers are listed one by one: count 3 gives [1,2,3]. Give readChoice the same
    // count, as it checks the range again.
    json::Json numbers = json::Json::array();
    for (int i = 1; i <= count; ++i) numbers.push_back(i);
    const json::Json schema = {
        {"type", "object"},
        {"additionalProperties", false},
        {"required", {"thought", "choice"}},
        {"properties", {{"thought", {{"type", "string"}}}, {"choice", {{"type", "integer"}, {"enum", numbers}}}}}};
    // No tools are offered here; the schema alone shapes the answer. The explicit array() keeps
    // the single message inside a list, since braces around one element may be taken as the
    // element itself.
    json::Json body = {
        {"model", utf8(model)},
        {"max_tokens", kMaxTokens},
        {"output_config", {{"effort", utf8(effort)}, {"format", {{"type", "json_schema"}, {"schema", schema}}}}},
        {"messages", json::Json::array({{{"role", "user"},
                                         {"content", json::Json::array({imageBlock(sheet), textBlock(prompt)})}}})}};
    if (AIAdvisor::isFallbackModel(model)) body["fallbacks"] = "default";
    return body;
}

Sleeper monotonicSleeper(std::function<bool()> cancelled) {
    return [cancelled = std::move(cancelled)](std::chrono::seconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        for (;;) {
            // Tested before the deadline, so a cancellation is noticed even for a zero span or at
            // the very end of the wait. An empty function means the wait cannot be cancelled.
            if (cancelled && cancelled()) throw http::Error(http::Failure::cancelled, "cancelled");
            const auto now = std::chrono::steady_clock::now();
            if (now >= end) return;
            // Pieces of at most 100 ms bound the delay of a cancellation; the last piece is cut to
            // the time left.
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(100)));
        }
    };
}

json::Json send(const http::Request& request, const Sleeper& sleep) {
    for (int attempt = 0;; ++attempt) {
        const http::Response response = http::send(request);  // transport failures pass unchanged
        const long status = response.status;
        // Attempt 0 waits 4 s and attempt 1 waits 8 s; attempt 2 fails this test and its status is
        // thrown below. The sleeper must not be empty, and whatever it throws ends the exchange.
        if ((status == 429 || status >= 500) && attempt < 2) {
            sleep(std::chrono::seconds((attempt + 1) * 4));
            continue;
        }
        if (status == 200) {
            json::Json reply = json::read(response.body);  // the reader's own exception when not JSON
            // A 200 whose JSON is not an object, such as [], falls through and is thrown as an
            // httpError with status 200.
            if (reply.is_object()) return reply;
        }
        throw AgentError::httpError(status, errorText(response.body));
    }
}

// {"error":{"message":"x"}} gives x, while {"error":"x"} gives the raw start of the body. A body
// that is no JSON, such as a proxy's HTML page, is handled the same way and does not hide the
// status being reported.
QString errorText(const std::string& body) {
    json::Json reply;
    try {
        reply = json::read(body);
    } catch (const json::Json::exception&) {
        return bodyStart(body);
    }
    if (reply.is_object())
        if (const auto error = reply.find("error"); error != reply.end() && error->is_object())
            if (const auto message = error->find("message"); message != error->end() && message->is_string())
                return QString::fromStdString(message->get<std::string>());
    return bodyStart(body);
}

// find() on a value that is not an object returns end(), so such a reply gives the empty string
// too.
std::string stopReason(const json::Json& reply) {
    const auto stop = reply.find("stop_reason");
    return stop != reply.end() && stop->is_string() ? stop->get<std::string>() : std::string();
}

QString refusalText(const json::Json& reply) {
    const auto details = reply.find("stop_details");
    if (details == reply.end() || !details->is_object()) return {};
    const auto explanation = details->find("explanation");
    if (explanation == details->end() || !explanation->is_string()) return {};
    return QString::fromStdString(explanation->get<std::string>());
}

std::pair<int, QString> readChoice(const json::Json& reply, int count) {
    std::string text;
    if (const auto content = reply.find("content"); content != reply.end() && content->is_array())
        for (const json::Json& block : *content) {
            // Blocks of other types are skipped. The Json default lets a missing or non-string
            // "type" compare unequal instead of throwing.
            if (!block.is_object() || block.value("type", json::Json()) != "text") continue;
            if (const auto t = block.find("text"); t != block.end() && t->is_string()) text += t->get<std::string>();
        }
    // Words around the object are tolerated: in 'Sure: {"choice":2} ok' only the braces and their
    // content are parsed. Two separate objects would be taken as one span, fail to parse and end
    // as badReply.
    const std::size_t open = text.find('{'), close = text.rfind('}');
    if (open == std::string::npos || close == std::string::npos || close < open) throw AgentError::of(AgentError::Kind::badReply);
    json::Json object;
    try {
        object = json::read(text.substr(open, close - open + 1));
    } catch (const json::Json::exception&) {
        throw AgentError::of(AgentError::Kind::badReply);
    }
    if (!object.is_object()) throw AgentError::of(AgentError::Kind::badReply);
    const auto choice = object.find("choice");
    if (choice == object.end() || !choice->is_number()) throw AgentError::of(AgentError::Kind::badReply);
    // The range is checked on the double: a huge number never reaches an int.
    const double whole = std::trunc(choice->get<double>());
    // With count 3, 2.9 becomes 2 and 3.9 becomes 3, while 0.5 becomes 0 and is refused.
    if (!std::isfinite(whole) || whole < 1 || whole > count) throw AgentError::of(AgentError::Kind::badReply);
    QString thought;
    if (const auto t = object.find("thought"); t != object.end() && t->is_string())
        thought = QString::fromStdString(t->get<std::string>());
    return {int(whole), thought};
}

QString describe(const QString& name, const json::Json& input) {
    const auto text = [&](const char* key) -> std::optional<std::string> {
        if (!input.is_object()) return std::nullopt;
        const auto v = input.find(key);
        if (v == input.end() || !v->is_string()) return std::nullopt;
        return v->get<std::string>();
    };
    if (name == QLatin1String("get_photo_report")) return qfTr("Đọc bảng phân tích ảnh");
    if (name == QLatin1String("view_photo")) {
        // A missing "which" counts as "edited", and an unknown word also ends at the edited-photo
        // text.
        const std::string which = text("which").value_or("edited");
        if (which == "both") return qfTr("Xem ảnh gốc và ảnh đang chỉnh");
        if (which == "original") return qfTr("Xem ảnh gốc");
        return qfTr("Xem ảnh đang chỉnh");
    }
    if (name == QLatin1String("set_adjustments")) {
        QStringList items;
        if (input.is_object())
            for (const auto& [key, value] : input.items()) {  // keys in ascending order
                QString item = QString::fromStdString(key);
                // Strings, lists and objects are shown by key alone; only numbers and booleans add
                // their value.
                if (value.is_number() || value.is_boolean()) item += u' ' + numberText(value);
                items << item;
            }
        return qfTr("Chỉnh: ") + items.join(QStringLiteral(", "));
    }
    if (name == QLatin1String("apply_style")) {
        double strength = 1.0;
        if (input.is_object())
            if (const auto s = input.find("strength"); s != input.end() && s->is_number()) strength = s->get<double>();
        QString shown = QString::fromStdString(formatShortest(strength));
        // A whole number gets a decimal: 1 is shown as 1.0, while 0.5 stays. The letters e, n and
        // i mark exponents, nan and inf, which must not get the suffix.
        if (!shown.contains(u'.') && !shown.contains(u'e') && !shown.contains(u'n') && !shown.contains(u'i'))
            shown += QStringLiteral(".0");
        return fill(qfTr("Áp phong cách %@ %@"), {QString::fromStdString(text("style").value_or("")), shown});
    }
    if (name == QLatin1String("finish")) return qfTr("Hoàn tất");
    // An unknown tool is logged under its own name.
    return name;
}

}  // namespace qf::messages
