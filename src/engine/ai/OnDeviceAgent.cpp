/*
 * Serves both agent calls by leasing the local model server and forwarding to a short-lived
 * LocalAgent on the lease's address; the lease is a local variable, so it is held until the
 * forwarded call has returned or thrown.
 */
#include "engine/ai/OnDeviceAgent.h"

#include "core/Localization.h"
#include "engine/ai/LocalAgent.h"
#include "engine/ai/LocalEngine.h"

namespace qf {

// An engine given to the constructor is not owned and must outlive this agent.
LocalEngine& OnDeviceAgent::engine() const { return engine_ ? *engine_ : LocalEngine::shared(); }

AgentChoice OnDeviceAgent::choose(const std::vector<std::uint8_t>& sheet, const QString& prompt, int count) {
    // The lease ends with this call, success or failure, and stamps the last use.
    const LocalEngine::Lease lease = engine().start(model);
    return LocalAgent(lease.baseURL(), QStringLiteral("local")).choose(sheet, prompt, count);
}

QString OnDeviceAgent::run(const QString& instruction, AgentDesk& desk, int maxSteps,
                           const std::function<bool()>& cancelled, const AgentLog& log) {
    if (!engine().isRunning()) log(AgentStep::make(AgentStep::Kind::action, qfTr("Đang khởi động AI trên máy…")));
    const LocalEngine::Lease lease = engine().start(model, cancelled);
    return LocalAgent(lease.baseURL(), QStringLiteral("local")).run(instruction, desk, maxSteps, cancelled, log);
}

}  // namespace qf
