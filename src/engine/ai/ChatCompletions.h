#pragma once
// The OpenAI-compatible chat-completions wire format every language-model
// request of the program uses (local-network server, on-device server):
// the address, the body with its JSON-schema answer format, the parts of a
// message, and the editing agent's request with the reading of its answer.
// Blocking; any thread.
#include <QString>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CancelFlag.h"
#include "core/Json.h"
#include "platform/http/HttpClient.h"

namespace qf::chat {

inline constexpr int kAgentMaxTokens = 1600;
inline constexpr std::chrono::seconds kAgentTimeout{180};

// The base URL without leading and trailing "/", then "/" and the path. A
// fragment typed after the base ("…/v1#notes") is dropped and a query kept
// after the path, so neither swallows the path added.
std::string address(const QString& baseURL, const char* path);
// address(baseURL, "chat/completions").
std::string endpoint(const QString& baseURL);

json::OrderedJson textPart(const QString& text);
// "data:image/jpeg;base64,…".
json::OrderedJson imagePart(const std::vector<std::uint8_t>& jpeg);

// model, temperature 0, max_tokens, thinking off, the JSON-schema answer
// format named `schemaName` (the schema keeps its key order), the messages.
json::OrderedJson body(const QString& model, int maxTokens, const char* schemaName, const json::OrderedJson& schema,
                       json::OrderedJson messages);

// A POST of the body to the server: no redirects, plain http allowed to a
// local-network host, the reply capped. Throws AIError::unreachable for an
// empty base URL: nothing is sent before an address is set.
http::Request request(const QString& baseURL, std::string body, std::chrono::seconds timeout, const CancelFlag* cancel);

// The agent's request (schema name "agent_action", 1600 tokens, 180 s): the
// answer's content cut from its first "{" to its last "}". Throws
// http::Error(cancelled), AIError::from a transport failure (unreachable for a
// bad address), AgentError::http(status, the body's first 300 bytes) for any
// other status or shape, AgentError::badReply for content without braces, and
// the JSON reader's exception for a 200 body that is not JSON.
QString ask(const QString& baseURL, const QString& model, const json::OrderedJson& messages,
            const json::OrderedJson& schema, const CancelFlag* cancel = nullptr);

// {"type": "object", "properties": {"thought": …, "choice": {"type": "integer",
// "enum": [1 … n]}}, "required": ["thought", "choice"]}, in that order.
json::OrderedJson choiceSchema(int count);

// The slider values of a set_adjustments answer: its "adjustments" object,
// with every top-level member that is not one of the answer's own keys laid
// over it.
json::Json values(const json::Json& answer);

// Every image part of the messages from index 2 on becomes the text
// "[ảnh đã xem trước đó]"; the system and first user messages stay.
void elideImages(json::OrderedJson& conversation);

}  // namespace qf::chat
