#pragma once
// The editing agent of the on-device provider: makes sure the model server
// runs for its model, then lets the chat-completions client work against it
// (model name "local"). The server's last use is stamped when the work ends.
#include "engine/ai/LocalModel.h"
#include "engine/ai/PhotoAgent.h"

namespace qf {

class LocalEngine;

class OnDeviceAgent : public PhotoAgent {
public:
    // `engine`: LocalEngine::shared() when null (tests pass their own).
    explicit OnDeviceAgent(LocalModel model, LocalEngine* engine = nullptr)
        : model(std::move(model)), engine_(engine) {}

    LocalModel model;

    AgentChoice choose(const std::vector<std::uint8_t>& sheet, const QString& prompt, int count) override;
    // A cold start logs "Đang khởi động AI trên máy…" first; EngineError
    // failures of the start end the run at once.
    QString run(const QString& instruction, AgentDesk& desk, int maxSteps, const std::function<bool()>& cancelled,
                const AgentLog& log) override;

private:
    LocalEngine& engine() const;
    LocalEngine* engine_;
};

}  // namespace qf
