// Advice from Claude through the Anthropic Messages API.
#include <QByteArray>

#include "core/Localization.h"
#include "engine/ai/AdviceRequests.h"
#include "engine/ai/AgentError.h"
#include "engine/ai/MessagesApi.h"
#include "platform/http/HttpClient.h"

namespace qf::AIAdvisor {


// Matches by prefix and case, so whatever version follows the family name is accepted. The result
// only decides whether the request body gets its "fallbacks" member.
bool isFallbackModel(const QString& model) {
    return model.startsWith(QLatin1String("claude-opus")) || model.startsWith(QLatin1String("claude-sonnet")) ||
           model.startsWith(QLatin1String("claude-fable"));
}

AIAdvice adviseClaude(const std::vector<std::uint8_t>& jpeg, const QString& promptText, const QString& model,
                      const QString& apiKey, const std::string& endpoint, const CancelFlag* cancel) {
    // Checked again here because this function can be called without going through
    // adviseWithChosenAI.
    if (apiKey.trimmed().isEmpty()) throw AgentError::noKey();
    const bool fallback = isFallbackModel(model);

    json::OrderedJson body;
    body["model"] = model.toStdString();
    body["max_tokens"] = 16000;
    body["output_config"] = {{"format", {{"type", "json_schema"}, {"schema", strictSchema()}}}};
    std::string data;
    {
        // The inner scope frees the base64 buffer as soon as its text is copied into data. Base64
        // takes four characters for three bytes, so a 3 MB JPEG would otherwise keep another 4 MB
        // alive during the request.
        const QByteArray b64 =
            QByteArray::fromRawData(reinterpret_cast<const char*>(jpeg.data()), qsizetype(jpeg.size())).toBase64();
        data.assign(b64.constData(), std::size_t(b64.size()));
    }
    json::OrderedJson content = json::OrderedJson::array();
    content.push_back(
        {{"type", "image"}, {"source", {{"type", "base64"}, {"media_type", "image/jpeg"}, {"data", std::move(data)}}}});
    content.push_back({{"type", "text"}, {"text", promptText.toStdString()}});
    body["messages"] = json::OrderedJson::array({{{"role", "user"}, {"content", std::move(content)}}});
    if (fallback) body["fallbacks"] = "default";

    http::Request request = messages::request(endpoint, model, apiKey, body.dump());
    // The request now holds the serialized text, so the JSON tree with its copy of the picture is
    // released before the blocking send.
    body = nullptr;
    request.cancel = cancel;
    http::Response response;
    try {
        response = http::send(request);
    } catch (const http::Error& e) {
        // A stop by the user passes through unchanged; other transport failures become an error
        // with status 0, meaning that no HTTP answer came.
        if (e.failure == http::Failure::cancelled) throw;
        throw AgentError::httpError(0, qfTr("Không kết nối được Internet tới Anthropic."));
    }

    json::Json reply;
    try {
        reply = json::read(response.body);
    } catch (const json::Json::exception&) {
        // A body that is not JSON must not hide the HTTP status, so the parse error is dropped and
        // the null value leads to the status error below.
        reply = nullptr;  // decided below: not an object
    }
    if (response.status != 200 || !reply.is_object())
        throw AgentError::httpError(response.status, messages::errorText(response.body));
    // A refusal arrives with status 200, so it has to be caught before the text is decoded as
    // advice.
    if (const auto stop = reply.find("stop_reason"); stop != reply.end() && *stop == "refusal")
        throw AIError::badReply(qfTr("Claude từ chối xem ảnh này"));
    // The answer may be spread over several text blocks, which are joined in order with nothing
    // between them. Blocks of other types are skipped, and with no text block at all decode
    // receives an empty string.
    std::string text;
    if (const auto blocks = reply.find("content"); blocks != reply.end() && blocks->is_array())
        for (const json::Json& block : *blocks) {
            if (!block.is_object() || block.value("type", json::Json()) != "text") continue;
            if (const auto t = block.find("text"); t != block.end() && t->is_string()) text += t->get<std::string>();
        }
    return decode(QString::fromStdString(text));
}

}  // namespace qf::AIAdvisor
