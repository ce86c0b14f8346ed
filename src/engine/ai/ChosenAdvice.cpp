// Advice from whichever provider the agent settings name.
#include <cstdlib>

#include "engine/ai/AISettings.h"
#include "engine/ai/AdviceRequests.h"
#include "engine/ai/AgentError.h"
#include "engine/ai/EngineError.h"
#include "engine/ai/LocalEngine.h"

namespace qf::AIAdvisor {

// The environment variable is read at each call, and a value that fails the check below falls back
// to the built-in endpoint without an error.
std::string anthropicEndpoint() {
    const char* env = std::getenv("QUILLFRAME_ANTHROPIC_URL");
    if (!env) return kAnthropicEndpoint;
    const std::string url = env;
    // Only the loopback fakes: the key must never be sent in the clear elsewhere.
    const std::string_view prefix = "http://127.0.0.1:";
    // In a URL, what stands before "@" is user information and the host follows it. An address
    // could therefore begin with the loopback prefix and still name another host, so an "@"
    // anywhere rejects the value.
    if (url.compare(0, prefix.size(), prefix) != 0 || url.find('@') != std::string::npos) return kAnthropicEndpoint;
    return url;
}

// Takes a snapshot of the settings, so a later change does not affect a request already prepared.
// Only the fields of the selected provider are filled, apart from the endpoint, and the API key is
// left unset.
ChosenAI ChosenAI::current() {
    ChosenAI chosen;
    chosen.provider = AgentSettings::provider();
    chosen.endpoint = anthropicEndpoint();
    switch (chosen.provider) {
    case AgentProvider::local:
        chosen.url = AISettings::url();
        chosen.model = AISettings::model();
        break;
    case AgentProvider::claude:
        chosen.claudeModel = AgentSettings::claudeModel();
        break;
    case AgentProvider::onDevice: chosen.localModel = AgentSettings::localModel(); break;
    }
    return chosen;
}

// Returns a copy and leaves this object without the key. The key is read from the settings only
// when Claude is the provider.
ChosenAI ChosenAI::withKey() const {
    ChosenAI keyed = *this;
    if (provider == AgentProvider::claude) keyed.apiKey = AgentSettings::anthropicKey();
    return keyed;
}

AIAdvice adviseWithChosenAI(const ChosenAI& chosen, const std::vector<std::uint8_t>& jpeg, const ImageStats& stats,
                            const AutoTone& correction, double neutralWarmth, bool isRAW,
                            const std::optional<PhotoReport>& report, PhotoStyle style, const CancelFlag* cancel,
                            LocalEngine* engine) {
    // The same prompt text serves all three providers; what differs is the schema, the timeout and
    // the way of sending.
    const QString text = prompt(stats, correction, neutralWarmth, isRAW, report, style);
    switch (chosen.provider) {
    case AgentProvider::local:
        return advise(jpeg, text, chosen.url, chosen.model, kLocalNetworkTimeout, schema(), cancel);
    case AgentProvider::claude:
        // The key is unset in what current() returns, so a Claude choice must go through withKey()
        // first or it ends here.
        if (!chosen.apiKey || chosen.apiKey->trimmed().isEmpty()) throw AgentError::noKey();
        return adviseClaude(jpeg, text, chosen.claudeModel, *chosen.apiKey, chosen.endpoint, cancel);
    case AgentProvider::onDevice: break;
    }
    if (!chosen.localModel) throw EngineError::of(EngineError::Kind::noModel);
    // The lease keeps the idle watchdog off the server until the last attempt
    // has ended, and stamps its last use then.
    const LocalEngine::Lease lease = (engine ? *engine : LocalEngine::shared()).start(
        *chosen.localModel, [cancel] { return cancel && cancel->isCancelled(); });
    // At most two requests are made under the one lease. A bad reply on attempt 0 is tried again;
    // on attempt 1 it goes to the caller, as other AIError kinds do at once.
    for (int attempt = 0;; ++attempt) {
        try {
            return advise(jpeg, text, lease.baseURL(), QStringLiteral("local"), kOnDeviceTimeout, shortTextSchema(),
                          cancel);
        } catch (const AIError& e) {
            // The server is on this device, so an unreachable one is reported as its own kind of
            // error rather than as a network address that does not answer.
            if (e.kind == AIError::Kind::unreachable) throw AIError{AIError::Kind::onDeviceDown, {}};
            if (e.kind == AIError::Kind::badReply && attempt == 0) continue;
            throw;
        }
    }
}

}  // namespace qf::AIAdvisor
