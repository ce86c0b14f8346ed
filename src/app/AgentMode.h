#pragma once
// The --agent command-line mode: an editing agent edits one photo by a plain
// instruction through the desk's tools, its log printed as it goes (control
// characters removed, each row cut after 220 characters), then the summary,
// the final settings and a 900-pixel JPEG of the result.
#include <QString>
#include <QStringList>

#include <functional>

#include "engine/ai/PhotoAgent.h"

namespace qf::headless {

// What the mode needs of the AI providers: the agent a provider argument
// names ("claude", an on-device model id, anything else: the local-network
// server), or null with the reason; and stopping the local model server.
struct AgentProviders {
    std::function<PhotoAgentPtr(const QString& provider, QString& error)> make;
    std::function<void()> stopServer;
};

// Installed once at start-up by the application.
void setAgentProviders(AgentProviders providers);

// Arguments: the photo, the output file, the instruction, optionally the
// provider ("local" when absent). 0 after a finished run; 1 when the photo
// cannot be opened or analysed or the run failed ("FAILED: " and the reason,
// the decoder's own for a photo); 2 with too few arguments. The local model server is
// stopped on every path once a run was started.
int runAgent(const QStringList& arguments);
int runAgentWith(const QStringList& arguments, const AgentProviders& providers);

// A log row's text as printed: terminalText (HeadlessModes.h) with at most
// `limit` characters.
QString printedStepText(const QString& text, int limit = 220);

}  // namespace qf::headless
