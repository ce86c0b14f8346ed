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
#include "engine/ai/AgentSettings.h"
#include "engine/ai/LocalModel.h"
#include "engine/analysis/AnalysisTypes.h"
#include "engine/analysis/PhotoReport.h"
#include "recipe/PhotoStyle.h"

namespace qf {
class LocalEngine;
}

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

// The Messages API endpoint requests go to: kAnthropicEndpoint, unless
// QUILLFRAME_ANTHROPIC_URL names a plain-http address on 127.0.0.1 (tests and
// the headless modes' fakes; any other value is ignored).
std::string anthropicEndpoint();

// The chosen provider and its details, as the settings hold them when the
// request is made (read on the main thread, so a later change of provider
// does not redirect it). The Anthropic key is not among them: the key vault
// can block on an unlock prompt, so withKey() reads it on the worker.
struct ChosenAI {
    AgentProvider provider = AgentProvider::local;
    QString url;     // local network: ai.url and ai.model
    QString model;
    QString claudeModel;            // agent.claudeModel as stored, else the default
    std::optional<QString> apiKey;  // the Anthropic key, once withKey() has read it
    std::optional<LocalModel> localModel;
    std::string endpoint = kAnthropicEndpoint;

    static ChosenAI current();
    // A copy with the stored Anthropic key when Claude is chosen. Blocks on
    // the key vault: call it on the worker that sends the request.
    ChosenAI withKey() const;
};

// Advice from the chosen provider: the local-network server (150 s, the
// schema), Claude (noKey before anything is sent), or the on-device server
// (started first; 300 s, the short-text schema; one more try after a badReply;
// unreachable becomes onDeviceDown; the engine's last use is stamped whatever
// the outcome). Blocks: run on a worker. Throws what advise/adviseClaude
// throw, and EngineError.
AIAdvice adviseWithChosenAI(const ChosenAI& chosen, const std::vector<std::uint8_t>& jpeg, const ImageStats& stats,
                            const AutoTone& correction, double neutralWarmth, bool isRAW,
                            const std::optional<PhotoReport>& report, PhotoStyle style,
                            const CancelFlag* cancel = nullptr, LocalEngine* engine = nullptr);

}  // namespace qf::AIAdvisor
