#include "app/WindowedApp.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/AppCommands.h"
#include "app/AppMenu.h"
#include "app/TerminationSignal.h"
#include "engine/ai/LocalEngine.h"
#include "core/AtomicFile.h"
#include "core/DispatchQueue.h"
#include "core/AppLanguage.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "core/Settings.h"
#include "engine/ai/AIPing.h"
#include "model/tether/TetherModel.h"
#include "model/workspace/Workspace.h"
#include "model/workspace/WorkspaceManager.h"
#include "platform/RecentDocuments.h"
#include "ui/common/PlainText.h"
#include "ui/common/Theme.h"
#include "ui/window/KeyRouter.h"
#include "ui/window/MainWindow.h"
#include "ui/window/WindowDialogs.h"

namespace qf::app {

namespace {

QString mimeTypeFor(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("qfproj")) return QStringLiteral("application/x-quillframe-project");
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return QStringLiteral("image/jpeg");
    if (suffix == QLatin1String("png")) return QStringLiteral("image/png");
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff")) return QStringLiteral("image/tiff");
    if (suffix == QLatin1String("heic") || suffix == QLatin1String("heif")) return QStringLiteral("image/heif");
    if (QFileInfo(path).isDir()) return QStringLiteral("inode/directory");
    return QStringLiteral("application/octet-stream");
}

// The AI server's connection test for the test harness: "OK <status>" or
// "FAIL <sentence> | <underlying failure>", written whole; a failed write is ignored.
void writePingResult(const std::filesystem::path& file) {
    const AIAdvisor::PingResult result = AIAdvisor::ping();
    QString text;
    if (result.status) {
        text = QStringLiteral("OK ") + *result.status;
    } else {
        const QString sentence = result.error ? result.error->description() : QString();
        const std::optional<std::string> underlying = AIAdvisor::lastPingError();
        text = QStringLiteral("FAIL ") + sentence + QStringLiteral(" | ") +
               (underlying ? QString::fromStdString(*underlying) : sentence);
    }
    try {
        writeFileAtomically(file, text.toStdString());
    } catch (...) {
    }
}

// Qt ends the process with abort(), and so a core file, when the application
// object finds no display to open its window on (no DISPLAY nor
// WAYLAND_DISPLAY, a display that refuses the connection). That is the
// person's setup, not a crash: say so, point to the modes that need no
// display, and end with a plain failure status. Qt's warnings before it
// (which display could not be reached) go on as usual.
QtMessageHandler g_handlerBeforeWindow = nullptr;

void endWhenNoWindowCanOpen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (g_handlerBeforeWindow) g_handlerBeforeWindow(type, context, message);
        return;
    }
    const char* key = QT_TR_NOOP("Không mở được cửa sổ Quillframe: không kết nối được với màn hình nào (DISPLAY "
                                 "hoặc WAYLAND_DISPLAY). Các chế độ dòng lệnh chạy được không cần màn hình: xem "
                                 "“quillframe --help”.");
    // The application object is only half made: the table is read here,
    // not installed on it.
    QString sentence = QString::fromUtf8(key);
    if (const std::unique_ptr<QTranslator> english = AppLanguage::englishTable())
        if (const QString translated = english->translate("Quillframe", key); !translated.isEmpty())
            sentence = translated;
    std::fputs((sentence + u'\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

QString commandLineOpenRequest(const QStringList& arguments) {
    // Made absolute now, against the folder the program was started in: the
    // path is stored in the project and the session, and a later start may be
    // from anywhere.
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith(QLatin1Char('-')) && !arguments[i].isEmpty())
            return absolutePathText(arguments[i]);
    return {};
}

double snapshotDelay(const QByteArray& value) {
    bool ok = false;
    const double seconds = QString::fromUtf8(value).trimmed().toDouble(&ok);
    return ok && seconds >= 0 ? seconds : 4.0;
}

void runFirstShowHooks(WorkspaceManager& manager, QWidget* window, QString& pending) {
    const QStringList problems = manager.restoreProblems();
    QTimer::singleShot(0, window, [window, problems] { ui::showRestoreProblems(window, problems); });
    if (const std::optional<QString> settingsProblem = Settings::shared().problem()) {
        QTimer::singleShot(0, window, [window, text = *settingsProblem] {
            QMessageBox box(window);
            box.setIcon(QMessageBox::Warning);
            ui::setPlainTexts(box, text);
            box.exec();
        });
    }
    if (const QByteArray path = qgetenv("QUILLFRAME_SNAPSHOT"); !path.isEmpty()) {
        const int ms = int(snapshotDelay(qgetenv("QUILLFRAME_SNAPSHOT_DELAY")) * 1000);
        QTimer::singleShot(ms, window, [window, path] {
            if (window->isVisible()) window->grab().save(QString::fromLocal8Bit(path), "PNG");
        });
    }
    if (const QByteArray path = qgetenv("QUILLFRAME_SAVE_PROJECT"); !path.isEmpty()) {
        QTimer::singleShot(3000, window, [&manager, path] {
            try {
                manager.current().save(absolutePathText(QString::fromLocal8Bit(path)));
            } catch (...) {
            }
            manager.persistSession();
        });
    }
    if (const QByteArray path = qgetenv("QUILLFRAME_PING_OUT"); !path.isEmpty()) {
        static DispatchQueue pingQueue("quillframe.ping");
        pingQueue.async([file = std::filesystem::path(path.toStdString())] { writePingResult(file); });
    }
    // Last of the hooks: a folder that cannot be opened is said in a modal
    // alert, which the harness's timers above are not held behind.
    if (!pending.isEmpty()) {
        const QString path = std::exchange(pending, QString());
        manager.openPhotos(path);
    }
    manager.current().tether().applyHarnessOverride();
}

int runWindowed(int argc, char** argv) {
    g_handlerBeforeWindow = qInstallMessageHandler(endWhenNoWindowCanOpen);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_handlerBeforeWindow);
    QApplication::setApplicationName(QStringLiteral("Quillframe"));
    AppLanguage::installTranslation();
    ui::theme::applyDarkAppearance(app);

    // From argv as the system gave it (the application object has taken its
    // own options out): QApplication::arguments() would turn a name's bytes
    // that are not UTF-8 into U+FFFD and so name another file.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << pathText(argv[i]);
    QString pending = commandLineOpenRequest(arguments);
    ui::WindowPrompts prompts([](const QString& path) { recent::add(path, mimeTypeFor(path)); });
    WorkspaceManager manager(prompts, Settings::shared());
    ui::MainWindow window(manager);
    prompts.setWindow(&window);
    auto equipAll = [&] {
        for (Workspace* tab : manager.tabs()) ui::equipTab(*tab, &window);
    };
    QObject::connect(&manager, &WorkspaceManager::tabsChanged, &window, equipAll);
    equipAll();

    AppCommands commands(manager, window.menuBar(), &window);
    installAppMenu(window.menuBar(), &window, prompts);

    ui::KeyRouter keys([&manager]() -> Workspace& { return manager.current(); }, &window);
    app.installEventFilter(&keys);
    // Model servers an earlier, crashed run left behind end before any new one starts.
    LocalEngine::cleanUpLeftovers();
    TerminationSignal termination([&manager] {
        manager.persistForTermination();
        LocalEngine::stopShared();
    });
    window.setQuitGate([&manager] { return manager.closeAllForQuit(); });

    window.setOnFirstShow([&] { runFirstShowHooks(manager, &window, pending); });
    window.show();
    const int status = app.exec();
    LocalEngine::stopShared();
    return status;
}

}  // namespace qf::app
