/*
 * Builds chat-completions requests and reads their replies. A whole exchange runs through ask,
 * which wraps messages and schema into a body, turns that into an HTTP POST, sends it and cuts the
 * JSON object out of the reply text. The other functions serve the steps around it: making message
 * parts, limiting an answer to numbered choices, collecting slider values and shrinking a growing
 * conversation. No mutable state is shared, and failures leave as exceptions.
 */
#include "engine/ai/ChatCompletions.h"

#include <QByteArray>
#include <QStringDecoder>

#include <set>

#include "engine/ai/AIError.h"
#include "engine/ai/AgentError.h"

namespace qf::chat {

namespace {

// Gives an error message a short excerpt of the reply. The stateless decoder counts an incomplete
// sequence as an error, so bytes that are not whole UTF-8 characters give an empty string instead
// of replacement characters.
QString firstBytes(const std::string& body) {
    const QByteArray head = QByteArray::fromStdString(body.substr(0, 300));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(head);
    return decoder.hasError() ? QString() : text;
}

}  // namespace

std::string address(const QString& baseURL, const char* path) {
    const auto trimmed = [](QString s) {
        while (s.startsWith(u'/')) s.remove(0, 1);
        while (s.endsWith(u'/')) s.chop(1);
        return s;
    };
    QString base = trimmed(baseURL);
    QString query;
    // The fragment goes before the query is looked for, because a "?" after "#" belongs to the
    // fragment. For a base ending in "/v1/?a=1#n", this leaves "/v1/?a=1", then the query "?a=1"
    // and the base "/v1", and the result ends in "/v1/chat/completions?a=1".
    if (const qsizetype hash = base.indexOf(u'#'); hash >= 0) base = trimmed(base.left(hash));
    if (const qsizetype mark = base.indexOf(u'?'); mark >= 0) {
        query = base.mid(mark);
        base = trimmed(base.left(mark));
    }
    return (base + u'/' + QLatin1String(path) + query).toStdString();
}

std::string endpoint(const QString& baseURL) { return address(baseURL, "chat/completions"); }

json::OrderedJson textPart(const QString& text) { return {{"type", "text"}, {"text", text.toStdString()}}; }

json::OrderedJson imagePart(const std::vector<std::uint8_t>& jpeg) {
    std::string url = "data:image/jpeg;base64,";
    // fromRawData only views the JPEG bytes without copying them; toBase64 returns a buffer of its
    // own, so the view is not needed after this statement.
    const QByteArray b64 =
        QByteArray::fromRawData(reinterpret_cast<const char*>(jpeg.data()), qsizetype(jpeg.size())).toBase64();
    url.append(b64.constData(), std::size_t(b64.size()));
    return {{"type", "image_url"}, {"image_url", {{"url", std::move(url)}}}};
}

json::OrderedJson body(const QString& model, int maxTokens, const char* schemaName, const json::OrderedJson& schema,
                       json::OrderedJson messages) {
    json::OrderedJson b;
    b["model"] = model.toStdString();
    b["temperature"] = 0;
    b["max_tokens"] = maxTokens;
    b["chat_template_kwargs"] = {{"enable_thinking", false}};
    b["response_format"] = {{"type", "json_schema"}, {"json_schema", {{"name", schemaName}, {"schema", schema}}}};
    b["messages"] = std::move(messages);
    return b;
}

http::Request request(const QString& baseURL, std::string body, std::chrono::seconds timeout, const CancelFlag* cancel) {
    // A base of nothing but spaces counts as empty too.
    if (baseURL.trimmed().isEmpty()) throw AIError::unreachable();
    http::Request r;
    r.method = "POST";
    r.url = endpoint(baseURL);
    r.headers = {{"Content-Type", "application/json"}};
    r.body = std::move(body);
    r.totalTimeout = timeout;
    // The stall limit equals the total limit, so a server that stays silent while it computes its
    // answer is not cut off early.
    r.stallTimeout = timeout;
    r.maxRedirects = 0;
    r.plainHttpAnyHost = true;
    r.maxBodyBytes = 32ull << 20;
    r.cancel = cancel;
    return r;
}

QString ask(const QString& baseURL, const QString& model, const json::OrderedJson& messages,
            const json::OrderedJson& schema, const CancelFlag* cancel) {
    // Built outside the try block, so the exception for an empty address reaches the caller
    // directly.
    const http::Request r =
        request(baseURL, body(model, kAgentMaxTokens, "agent_action", schema, messages).dump(), kAgentTimeout, cancel);
    http::Response response;
    try {
        response = http::send(r);
    } catch (const http::Error& e) {
        // A cancelled request keeps its own exception type, which lets callers tell a stop from a
        // connection failure.
        if (e.failure == http::Failure::cancelled) throw;
        throw AIError::from(e);
    }
    if (response.status == 200) {
        const json::Json reply = json::read(response.body);  // the reader's own exception when not JSON
        // Stays null when any level of choices[0].message.content is absent or has the wrong type.
        // Such a reply falls through to the error at the end, which then carries status 200.
        const json::Json* content = nullptr;
        if (reply.is_object())
            if (const auto choices = reply.find("choices");
                choices != reply.end() && choices->is_array() && !choices->empty() && (*choices)[0].is_object())
                if (const auto message = (*choices)[0].find("message");
                    message != (*choices)[0].end() && message->is_object())
                    if (const auto c = message->find("content"); c != message->end() && c->is_string()) content = &*c;
        if (content) {
            const std::string& text = content->get_ref<const std::string&>();
            // Text around the object is dropped: "Sure: {"a":1} done" gives {"a":1}. The cut piece
            // is not parsed here, so the caller must still expect invalid JSON.
            const std::size_t open = text.find('{'), close = text.rfind('}');
            if (open == std::string::npos || close == std::string::npos || close < open)
                throw AgentError::of(AgentError::Kind::badReply);
            return QString::fromStdString(text.substr(open, close - open + 1));
        }
    }
    throw AgentError::httpError(response.status, firstBytes(response.body));
}

// A count of 3 allows exactly 1, 2 and 3, so the choice is one-based. The ordered JSON type keeps
// thought ahead of choice.
json::OrderedJson choiceSchema(int count) {
    json::OrderedJson numbers = json::OrderedJson::array();
    for (int i = 1; i <= count; ++i) numbers.push_back(i);
    json::OrderedJson schema;
    schema["type"] = "object";
    schema["properties"]["thought"] = {{"type", "string"}, {"maxLength", 400}};
    schema["properties"]["choice"] = {{"type", "integer"}, {"enum", numbers}};
    schema["required"] = {"thought", "choice"};
    return schema;
}

json::Json values(const json::Json& answer) {
    json::Json out = json::Json::object();
    if (!answer.is_object()) return out;
    // The nested object is taken first so that top-level members win:
    // {"adjustments":{"a":1},"a":2} gives {"a":2}. The list of own keys filters only the top
    // level, not the nested object. An answer that is not an object gives an empty one.
    if (const auto nested = answer.find("adjustments"); nested != answer.end() && nested->is_object()) out = *nested;
    static const std::set<std::string> own = {"thought", "action", "which", "adjustments", "style", "strength", "summary"};
    for (const auto& [key, value] : answer.items())
        if (!own.count(key)) out[key] = value;
    return out;
}

void elideImages(json::OrderedJson& conversation) {
    if (!conversation.is_array()) return;
    // Messages whose content is a plain string are left as they are. Parts are replaced in place,
    // so their number and order stay the same, and a second call finds nothing more to replace.
    for (std::size_t i = 2; i < conversation.size(); ++i) {
        json::OrderedJson& message = conversation[i];
        if (!message.is_object()) continue;
        const auto content = message.find("content");
        if (content == message.end() || !content->is_array()) continue;
        for (json::OrderedJson& part : *content)
            if (part.is_object() && part.value("type", json::OrderedJson()) == "image_url")
                part = {{"type", "text"}, {"text", "[ảnh đã xem trước đó]"}};
    }
}

}  // namespace qf::chat
