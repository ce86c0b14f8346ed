#pragma once
// The editing agent on Anthropic's Messages API: a tool-use conversation in
// which Claude looks at the photo, changes the recipe through the desk's
// tools and ends with a summary; and the choice among numbered candidates.
// A small value: every call is independent; requests block (call off the
// main thread). Throws AgentError, http::Error and the JSON reader's errors.
#include <QString>

#include "engine/ai/AdviceRequests.h"
#include "engine/ai/MessagesApi.h"
#include "engine/ai/PhotoAgent.h"

namespace qf {

class ClaudeAgent : public PhotoAgent {
public:
    // Tool calls carried out per reply and per run. A turn of the agent needs
    // a handful; a reply asking for thousands (each view_photo renders a
    // picture) would exhaust memory. The calls past either line are answered
    // with an error result and not carried out.
    static constexpr int kMaxToolCallsPerReply = 32;
    static constexpr int kMaxToolCallsPerRun = 256;

    // `endpoint`: AIAdvisor::anthropicEndpoint() in the program; tests pass a
    // loopback fake. A blank key fails every call with noKey before sending.
    ClaudeAgent(QString model, QString effort, QString apiKey,
                std::string endpoint = AIAdvisor::kAnthropicEndpoint);

    QString model;
    QString effort;
    QString apiKey;
    std::string endpoint;
    // Waits between retries; when empty, a monotonic wait that a stopped run ends.
    messages::Sleeper sleeper;

    AgentChoice choose(const std::vector<std::uint8_t>& sheet, const QString& prompt, int count) override;
    QString run(const QString& instruction, AgentDesk& desk, int maxSteps, const std::function<bool()>& cancelled,
                const AgentLog& log) override;

    // The one-line log text of a tool call.
    static QString describe(const QString& name, const json::Json& input) { return messages::describe(name, input); }

private:
    json::Json send(const json::Json& body, const messages::Sleeper& sleep) const;
};

}  // namespace qf
