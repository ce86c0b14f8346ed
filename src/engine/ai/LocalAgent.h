#pragma once
// The editing agent on an OpenAI-compatible chat-completions server (a server
// on the local network, or the model server on this computer with the model
// name "local"). No tool-calling feature of the protocol is used: each turn
// the model answers one JSON object naming one action, held to a schema sent
// with the request, and the client runs that action through the desk.
// A small value; requests block (call off the main thread).
#include <QString>

#include "core/Json.h"
#include "engine/ai/PhotoAgent.h"

namespace qf {

class LocalAgent : public PhotoAgent {
public:
    LocalAgent(QString baseURL, QString model) : baseURL(std::move(baseURL)), model(std::move(model)) {}

    QString baseURL;  // up to and including the version path ("…/v1")
    QString model;

    // Throws what the request throws, and AgentError::badReply after two
    // unusable answers.
    AgentChoice choose(const std::vector<std::uint8_t>& sheet, const QString& prompt, int count) override;
    // Never fails on a reply's shape before three unusable answers in one turn
    // (AgentError::badReply); a transport failure or a stop ends the run at
    // once with its own error, as in choose.
    QString run(const QString& instruction, AgentDesk& desk, int maxSteps, const std::function<bool()>& cancelled,
                const AgentLog& log) override;

    // The action schema: thought, action, adjustments (the set_adjustments
    // tool's own schema), which, style, strength, summary, in that order.
    static const json::OrderedJson& actionSchema();
    // The system text: the agent prompt, the English note when the interface
    // is English, the action block and one line per tool.
    static QString systemText();
};

}  // namespace qf
