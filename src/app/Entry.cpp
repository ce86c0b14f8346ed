#include "app/Entry.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/AgentWiring.h"
#include "app/HeadlessModes.h"
#include "app/TerminalRequest.h"
#include "app/TerminationSignal.h"
#include "core/AppLanguage.h"
#include "core/DispatchQueue.h"
#include "core/Settings.h"
#include "app/WindowedApp.h"

namespace qf::entry {

std::optional<ModeCall> findMode(const QStringList& arguments) {
    for (const headless::ModeRow& mode : headless::modeTable) {
        const QString f = QString::fromLatin1(mode.flag);
        qsizetype at = arguments.indexOf(f);
        if (at < 0) continue;
        return ModeCall{f, arguments.mid(at + 1)};
    }
    return std::nullopt;
}

namespace {

QStringList argumentList(int argc, char** argv) {
    QStringList list;
    for (int i = 0; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
    return list;
}

// Standard error belongs to the modes' own messages: Qt's note that no runtime
// folder is set (usual in scripts and services) is not one of them.
QtMessageHandler g_previousHandler = nullptr;

void quietRuntimeFolderNote(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    if (g_previousHandler) g_previousHandler(type, context, message);
}

int runHeadless(const ModeCall& call, int argc, char** argv) {
    // Headless modes draw text (watermarks, proof sheets) without a display,
    // whatever platform the environment names for windows: one named there
    // (QT_QPA_PLATFORM=xcb in a profile) with no display to reach would
    // otherwise end the mode before it starts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_previousHandler = qInstallMessageHandler(quietRuntimeFolderNote);
    QGuiApplication app(argc, argv);
    AppLanguage::installTranslation();
    // One line, whatever the settings path holds (a line break included).
    if (const std::optional<QString> problem = Settings::shared().problem())
        headless::printLine(headless::terminalText(*problem), stderr);
    app::installHeadlessTermination();
    headless::Mode mode = headless::modeFor(call.flag);
    const int status = mode ? mode(call.arguments) : headless::unavailable(call.flag);
    return headless::standardOutputStatus(status);
}

// Short background jobs whose owners are gone (a person search, a camera
// details read) may still be running on the shared queue. They use the face
// models and OpenCV's pool, whose statics end with the program and would end
// first: let the jobs finish while everything they use is still alive.
void finishBackgroundJobs() {
    DispatchQueue::global().waitIdle();
}

}  // namespace

int main(int argc, char** argv) {
    headless::holdClosedStandardStreams();
    const QStringList arguments = argumentList(argc, argv);
    AppLanguage::startInChosenLanguage();
    app::installAgentProviders();
    if (auto call = findMode(arguments)) {
        // Taken before the application object, which removes its own options from argv.
        headless::setNativeArguments(std::vector<std::string>(argv + (argc - call->arguments.size()), argv + argc));
        const int status = runHeadless(*call, argc, argv);
        finishBackgroundJobs();
        std::exit(status);
    }
    // Asked of the terminal, not the window: answered without a display.
    if (const std::optional<TerminalRequest> request = terminalRequest(arguments)) {
        QCoreApplication app(argc, argv);
        AppLanguage::installTranslation();
        return answer(*request);
    }
    const int status = app::runWindowed(argc, argv);
    finishBackgroundJobs();
    return status;
}

}  // namespace qf::entry
