#pragma once
// Asking a language model for advice on one photo: the Vietnamese prompt made
// from the program's own measurements, the request to an OpenAI-compatible
// chat-completions server (local network or the on-device server), and the
// reading of the reply. Blocking: run on a worker thread.
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/CancelFlag.h"
#include "core/Json.h"
#include "engine/ai/AIAdvice.h"
#include "engine/ai/AIError.h"
#include "engine/analysis/AnalysisTypes.h"
#include "engine/analysis/PhotoReport.h"
#include "model/recipe/PhotoStyle.h"

namespace qf::AIAdvisor {

// The prompt. Numbers are written with a decimal point whatever the
// interface language; the style names and descriptions follow it.
QString prompt(const ImageStats& stats, const AutoTone& correction, double neutralWarmth, bool isRAW,
               const std::optional<PhotoReport>& report, PhotoStyle style);

// The advice in a reply text: the object from the first "{" to the last "}".
// Throws AIError (badReply "không có JSON" or "JSON lỗi").
AIAdvice decode(const QString& text);

// Time limits of the chat-completions requests.
inline constexpr std::chrono::seconds kLocalNetworkTimeout{150};
inline constexpr std::chrono::seconds kOnDeviceTimeout{300};

// One request to an OpenAI-compatible server at baseURL (its /chat/completions),
// the prompt first, then the photo. Throws AIError (unreachable, blocked,
// badReply "mã N" / "thiếu nội dung" / decode's), http::Error with
// Failure::cancelled when the flag was raised, and the JSON reader's own
// json::Json::exception when the reply body is not JSON.
AIAdvice advise(const std::vector<std::uint8_t>& jpeg, const QString& prompt, const QString& baseURL,
                const QString& model, std::chrono::seconds timeout, const json::Json& schema,
                const CancelFlag* cancel = nullptr);

// The Anthropic Messages API (production: kAnthropicEndpoint; tests pass a
// loopback address, the only place plain http is allowed).
inline constexpr const char* kAnthropicEndpoint = "https://api.anthropic.com/v1/messages";
inline constexpr const char* kAnthropicVersion = "2026-10-21";
inline constexpr std::chrono::seconds kAnthropicTimeout{300};

// Whether the Claude model takes the server-side fallback (opus, sonnet, fable).
bool isFallbackModel(const QString& model);

// One request to the Messages API, the photo first, then the prompt; sent
// once, never redirected. The key goes in x-api-key to the endpoint only; a
// blank key sends nothing. Throws AgentError (noKey; http with status 0 and
// "Không kết nối được Internet tới Anthropic." for a transport failure, else
// the status and the server's message), AIError (badReply for a refusal or
// decode's), and http::Error with Failure::cancelled.
AIAdvice adviseClaude(const std::vector<std::uint8_t>& jpeg, const QString& prompt, const QString& model,
                      const QString& apiKey, const std::string& endpoint = kAnthropicEndpoint,
                      const CancelFlag* cancel = nullptr);

}  // namespace qf::AIAdvisor
