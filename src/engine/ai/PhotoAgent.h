#pragma once
// The interface every AI provider implements: pick the best of numbered
// candidates drawn on one contact sheet, or carry out an instruction as a
// tool-use loop on an AgentDesk. Implementations are small values (a model
// id, an endpoint, a key) copied freely and holding nothing between calls.
//
// Both calls block and are made off the main thread; both throw AgentError
// (AgentError.h) on a provider failure.
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ai/AgentStep.h"

namespace qf {

class AgentDesk;

struct AgentChoice {
    int choice = 1;   // the number printed on the chosen candidate, 1..count
    QString thought;  // the model's short reason
    friend bool operator==(const AgentChoice&, const AgentChoice&) = default;
};

class PhotoAgent {
public:
    virtual ~PhotoAgent() = default;

    // `sheet`: one JPEG contact sheet with the candidates numbered from 1;
    // `count` ≥ 1 candidates. A reply outside 1..count is the provider's
    // failure (thrown), never a result.
    virtual AgentChoice choose(const std::vector<std::uint8_t>& sheet, const QString& prompt, int count) = 0;

    // Carries out `instruction` through the desk's tools in at most
    // `maxSteps` model turns, stopping between turns once `cancelled`
    // returns true, writing each row to `log`. Returns the closing summary;
    // the edit is the desk's recipe when it returns.
    virtual QString run(const QString& instruction, AgentDesk& desk, int maxSteps,
                        const std::function<bool()>& cancelled, const AgentLog& log) = 0;
};

using PhotoAgentPtr = std::shared_ptr<PhotoAgent>;

}  // namespace qf
