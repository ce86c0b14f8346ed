#pragma once
// The editing agent's system prompt, which every client sends.
#include <QString>

namespace qf {

// Twenty-one lines joined by line feeds, no line feed after the last.
const QString& agentSystemPrompt();

}  // namespace qf
