#pragma once
// The key test of the Claude provider: one GET of the Anthropic API's model
// list with the key, read only for its status. The key goes in x-api-key to
// the API's own address (or the loopback fake QUILLFRAME_ANTHROPIC_URL names)
// and nowhere else. Blocks: run it on a worker. Any thread.
#include <QString>

#include <string>

#include "core/CancelFlag.h"

namespace qf::AIAdvisor {

// The model-list address beside a Messages API endpoint ("…/v1/messages" →
// "…/v1/models").
std::string modelsEndpoint(const std::string& messagesEndpoint);

struct KeyCheck {
    // The sentence the settings show: a good connection for 200, the
    // AgentError sentence for any other status, the no-Internet sentence
    // when nothing answered.
    QString text;
    bool valid = false;  // the API answered 200
};

KeyCheck checkClaudeKey(const QString& key, const std::string& messagesEndpoint, const CancelFlag* cancel = nullptr);

}  // namespace qf::AIAdvisor
