/*
 * Runs an editing agent on one photo from the command line and writes the edited result. Control
 * goes from argument and output checks to opening and analysing the photo, then to an AgentDesk
 * that holds the recipe while the agent works on it. The agent comes from the installed providers,
 * which have to be set before runAgent() is called. One Pipeline and one imaging context serve the
 * analysis, the desk and the final JPEG.
 */
#include "app/AgentMode.h"

#include <QElapsedTimer>

#include <cstdio>

#include "app/HeadlessModes.h"
#include "app/ReducedJpeg.h"
#include "core/Localization.h"
#include "engine/ai/AIFailure.h"
#include "engine/ai/AgentDesk.h"
#include "engine/ai/AgentError.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"

namespace qf::headless {

namespace {

// Built on the first call and kept until the process ends. Until setAgentProviders() has run, both
// functions are empty, which is why runAgentWith() tests each one before calling it.
AgentProviders& installed() {
    static AgentProviders providers;
    return providers;
}

const char* kindName(AgentStep::Kind kind) {
    switch (kind) {
    case AgentStep::Kind::thought: return "thought";
    case AgentStep::Kind::action: return "action";
    case AgentStep::Kind::result: return "result";
    case AgentStep::Kind::done: return "done";
    case AgentStep::Kind::error: return "error";
    }
    // Reached only with a value outside the enumerators; the row then starts with "[] ".
    return "";
}

}  // namespace

void setAgentProviders(AgentProviders providers) { installed() = std::move(providers); }

QString printedStepText(const QString& text, int limit) { return terminalText(text, limit); }

int runAgent(const QStringList& arguments) { return runAgentWith(arguments, installed()); }

// Takes the providers as a parameter, so a caller can run the mode with its own set and leave the
// installed one alone.
int runAgentWith(const QStringList& arguments, const AgentProviders& providers) {
    if (arguments.size() < 3) {
        printLine(usageLine("--agent"), stderr);
        return 2;
    }
    // Before the photo is measured or a model asked: an output that is the
    // photo itself would replace it.
    if (const std::optional<OutputRefusal> refusal = outputRefusal(pathArgument(arguments, 1), {pathArgument(arguments, 0)})) {
        printLine(QStringLiteral("FAILED: ") + refusal->text);
        return 1;
    }
    const imaging::Context context;
    const auto pipeline = std::make_shared<Pipeline>();
    std::shared_ptr<ImageSource> src;
    try {
        src = std::make_shared<ImageSource>(pathArgument(arguments, 0), context, 2400);
    } catch (const std::exception& e) {
        printLine(QStringLiteral("FAILED: ") + terminalText(QString::fromUtf8(e.what())));
        return 1;
    }
    PhotoAnalyzer analyzer(context, pipeline);
    const std::optional<PhotoAnalysis> analysis = analyzer.analysis(*src, false);
    if (!analysis) {
        printLine(QStringLiteral("FAILED: ") + photoFailure(pathArgument(arguments, 0)));
        return 1;
    }
    AgentDesk desk(src, *analysis, Adjustments::neutral(), pipeline, context);
    const QString instruction = arguments[2];
    const QString provider = arguments.size() > 3 ? arguments[3] : QStringLiteral("local");

    QElapsedTimer clock;
    clock.start();
    int status = 0;
    try {
        QString reason;
        // An empty make leaves the agent null and the reason empty, so the fixed text below is
        // used. Throwing, rather than returning, sends this case through the catch that also stops
        // the server.
        const PhotoAgentPtr agent = providers.make ? providers.make(provider, reason) : nullptr;
        if (!agent) throw std::runtime_error(reason.isEmpty() ? "no agent for this provider" : reason.toStdString());
        const QString summary = agent->run(
            instruction, desk, 8, [] { return false; },
            [](const AgentStep& step) {
                printLine(QStringLiteral("[") + QLatin1String(kindName(step.kind)) + QStringLiteral("] ") +
                          printedStepText(step.text));
            });
        // arg() is applied to the literal before the summary is appended, so a "%1" inside the
        // agent's own text is printed as it stands.
        printLine(QStringLiteral("DONE in %1s: ").arg(QString::fromStdString(formatFixed(clock.elapsed() / 1000.0, 0))) +
                  printedStepText(summary, -1));
        printLine(QStringLiteral("final: ") + AgentDesk::describe(desk.currentRecipe()));
        // The agent has finished, so the server is stopped before the JPEG is rendered. The inner
        // catch returns by itself; letting a write error reach the outer catch would stop the
        // server a second time.
        if (providers.stopServer) providers.stopServer();
        try {
            writeReducedJpeg(src, desk.currentRecipe(), *pipeline, context, pathArgument(arguments, 1), 900);
        } catch (const std::exception& e) {
            // The run itself succeeded, but the picture asked for is not there.
            printLine(QStringLiteral("FAILED: ") + writeFailure(e));
            return 1;
        }
        return 0;
    } catch (...) {
        printLine(QStringLiteral("FAILED: ") + printedStepText(aiFailureText(std::current_exception())));
        status = 1;
    }
    // Only a failed run gets here, because the success and write-failure paths have already
    // stopped the server and returned.
    if (providers.stopServer) providers.stopServer();
    return status;
}

}  // namespace qf::headless
