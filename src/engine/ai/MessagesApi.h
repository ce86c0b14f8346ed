#pragma once
// The Anthropic Messages API as the editing agent uses it: the request (line,
// headers, bodies of a tool-use turn and of a choice), one exchange with its
// retries, and the reading of a choice. Blocking; any thread.
//
// The key goes only to the given endpoint, in x-api-key; requests never
// follow a redirect (curl would send the key on to the new host).
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Json.h"
#include "platform/http/HttpClient.h"

namespace qf::messages {

inline constexpr int kMaxTokens = 16000;
inline constexpr std::chrono::seconds kTimeout{300};
inline constexpr const char* kFallbackBeta = "server-side-fallback-2026-07-01";

// A POST of `body` to the endpoint with the content type, key, version and,
// for the opus/sonnet/fable models, the fallback beta header.
http::Request request(const std::string& endpoint, const QString& model, const QString& apiKey, std::string body);

// Content blocks.
json::Json textBlock(const QString& text);
json::Json imageBlock(const std::vector<std::uint8_t>& jpeg);

// One turn of the tool-use conversation.
json::Json runBody(const QString& model, const QString& effort, const QString& system, const json::Json& tools,
                   const json::Json& messages);
// The question with the contact sheet, answered in the choice schema.
json::Json chooseBody(const QString& model, const QString& effort, const std::vector<std::uint8_t>& sheet,
                      const QString& prompt, int count);

// Waits before a retry; may throw to end the wait (a cancellation).
using Sleeper = std::function<void(std::chrono::seconds)>;
// Blocks on a monotonic clock, in pieces, and throws http::Error(cancelled)
// once `cancelled` answers true.
Sleeper monotonicSleeper(std::function<bool()> cancelled = {});

// One exchange: 429 and 5xx are tried again after 4 s and 8 s (three tries
// at most). Returns the reply object of a 200; throws AgentError::http with
// the status and the server's error message (else the body's first 300 bytes
// as UTF-8, else nothing), the transport's http::Error unchanged, and the
// JSON reader's exception for a 200 that is not JSON.
json::Json send(const http::Request& request, const Sleeper& sleep);

// The text of a failed reply: the body's error.message, else its first 300
// bytes as UTF-8, else nothing (a cut through a character included).
QString errorText(const std::string& body);

// The `stop_reason`, or empty.
std::string stopReason(const json::Json& reply);
// The refusal's explanation (empty when none).
QString refusalText(const json::Json& reply);

// The choice in the text blocks of a reply: the span from the first "{" to the
// last "}" as a JSON object whose number `choice` (fraction dropped) lies in
// 1…count. Throws AgentError::badReply otherwise. The thought may be empty.
std::pair<int, QString> readChoice(const json::Json& reply, int count);

// The one-line log text of a tool call.
QString describe(const QString& name, const json::Json& input);

}  // namespace qf::messages
