#pragma once
// A PhotoAgent without a model: answers picks from a script and runs a fixed
// list of tool calls through the real desk, logging as the real agents do.
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "core/Json.h"
#include "engine/ai/AgentDesk.h"
#include "engine/ai/AgentError.h"
#include "engine/ai/PhotoAgent.h"

namespace qftest {

class ScriptedAgent : public qf::PhotoAgent {
public:
    struct Pick {
        int choice = 1;
        QString thought;
        bool fails = false;  // throw instead of answering
    };
    struct Call {
        QString tool;
        qf::json::Json input;
    };

    std::deque<Pick> picks;          // answered in order; when empty: choice 1, no thought
    std::vector<Call> calls;         // run() performs these in order
    QString summary = QStringLiteral("Xong.");
    std::function<void(int step)> beforeStep;  // test hook, called on the run's thread
    // Test hook on the run's thread: the step's row is logged, its tool not run yet.
    std::function<void(int step)> duringStep;

    // What the agent was asked.
    std::vector<QString> prompts;
    std::vector<int> counts;
    std::vector<std::vector<std::uint8_t>> sheets;
    std::vector<QString> instructions;
    std::atomic<int> runsEnded{0};

    qf::AgentChoice choose(const std::vector<std::uint8_t>& sheet, const QString& prompt, int count) override {
        Pick pick;
        {
            std::lock_guard lock(mutex_);
            sheets.push_back(sheet);
            prompts.push_back(prompt);
            counts.push_back(count);
            if (!picks.empty()) {
                pick = picks.front();
                picks.pop_front();
            }
        }
        if (pick.fails) throw qf::AgentError::httpError(0, QStringLiteral("down"));
        return {pick.choice, pick.thought};
    }

    QString run(const QString& instruction, qf::AgentDesk& desk, int maxSteps, const std::function<bool()>& cancelled,
                const qf::AgentLog& log) override {
        {
            std::lock_guard lock(mutex_);
            instructions.push_back(instruction);
        }
        int step = 0;
        for (const Call& call : calls) {
            if (step >= maxSteps) break;
            if (beforeStep) beforeStep(step);
            if (cancelled()) break;
            ++step;
            log(qf::AgentStep::make(qf::AgentStep::Kind::action, call.tool));
            if (duringStep) duringStep(step - 1);
            const qf::AgentToolResult result = desk.perform(call.tool, call.input);
            log(qf::AgentStep::make(qf::AgentStep::Kind::result, result.text));
            if (result.finished) {
                ++runsEnded;
                return *result.finished;
            }
        }
        ++runsEnded;
        return summary;
    }

private:
    std::mutex mutex_;
};

}  // namespace qftest
