#pragma once
// The connection test of the local-network AI server: asks it for its models
// and, when it serves exactly one other than the configured one, switches the
// setting to it. Blocks: run it on a worker thread.
#include <QString>

#include <optional>
#include <string>

#include "core/CancelFlag.h"
#include "engine/ai/AIError.h"

namespace qf::AIAdvisor {

struct PingResult {
    std::optional<QString> status;  // a Vietnamese status text when the server answered
    std::optional<AIError> error;   // otherwise
};

PingResult ping(const CancelFlag* cancel = nullptr);

// The underlying failure of the latest ping that failed in transport or in
// reading the reply; never cleared. Any thread.
std::optional<std::string> lastPingError();

}  // namespace qf::AIAdvisor
