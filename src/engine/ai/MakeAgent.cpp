// The agent of the chosen provider.
#include "core/Settings.h"
#include "engine/ai/AISettings.h"
#include "engine/ai/AdviceRequests.h"
#include "engine/ai/AgentError.h"
#include "engine/ai/AgentSettings.h"
#include "engine/ai/ClaudeAgent.h"
#include "engine/ai/EngineError.h"
#include "engine/ai/LocalAgent.h"
#include "engine/ai/OnDeviceAgent.h"

namespace qf::AgentSettings {

namespace {

// Checks what the provider needs before building its agent: on-device without a model throws
// noModel, and claude without a key throws noKey. The local provider's address and model name are
// passed on unchecked.
PhotoAgentPtr build(AgentProvider provider) {
    switch (provider) {
    case AgentProvider::onDevice: {
        std::optional<LocalModel> model = localModel();
        if (!model) throw EngineError::of(EngineError::Kind::noModel);
        return std::make_shared<OnDeviceAgent>(std::move(*model));
    }
    case AgentProvider::local: return std::make_shared<LocalAgent>(AISettings::url(), AISettings::model());
    case AgentProvider::claude: {
        const std::optional<QString> key = anthropicKey();
        // The trim serves only this test, so a key of blanks counts as none; the key itself is
        // handed on as stored.
        if (!key || key->trimmed().isEmpty()) throw AgentError::noKey();
        return std::make_shared<ClaudeAgent>(claudeModel(), QStringLiteral("high"), *key,
                                             AIAdvisor::anthropicEndpoint());
    }
    }
    return nullptr;
}

}  // namespace

PhotoAgentPtr makeAgent() { return build(provider()); }

// Decides from the stored text instead of calling provider(). Only the two exact, case-sensitive
// names below select their provider; other text falls through to local.
PhotoAgentPtr makeAgentNonisolated() {
    const QString stored = Settings::shared().stringValue(kProviderKey);
    if (stored == QLatin1String("onDevice")) return build(AgentProvider::onDevice);
    if (stored == QLatin1String("claude")) return build(AgentProvider::claude);
    return build(AgentProvider::local);
}

}  // namespace qf::AgentSettings
