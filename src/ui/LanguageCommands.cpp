/*
 * Builds the language submenu and carries a pick through to a restart. A pick is stored first,
 * then the user is asked about restarting, and only the restart button leads to the relaunch.
 * Answering "later" therefore keeps the new choice for the next start.
 */
#include "ui/LanguageCommands.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

#include "core/AppLanguage.h"
#include "core/Localization.h"

namespace qf::ui {

namespace {

struct RestartTexts {
    QString message, informative, restart, later;
};

// The texts are literals in the picked language, not qfTr lookups, which would follow the language
// now in use.
RestartTexts restartTexts(AppLanguage picked) {
    if (picked == AppLanguage::en)
        return {QStringLiteral("Restart Quillframe in English?"),
                QStringLiteral("The new language is used after the app restarts. Save your projects first if needed."),
                QStringLiteral("Restart now"), QStringLiteral("Later")};
    return {QStringLiteral("Khởi động lại Quillframe bằng tiếng Việt?"),
            QStringLiteral("Ngôn ngữ mới được dùng sau khi ứng dụng khởi động lại. Hãy lưu dự án trước nếu cần."),
            QStringLiteral("Khởi động lại ngay"), QStringLiteral("Để sau")};
}

void relaunch() {
    // The command receives this process's id and path, and runs detached so that the shell
    // outlives the quit below.
    const QString command =
        AppLanguage::relaunchCommand(QCoreApplication::applicationPid(), QCoreApplication::applicationFilePath());
    // A shell that cannot start is ignored: the application still quits.
    QProcess::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    QCoreApplication::quit();
}

void choose(AppLanguage picked, QWidget* window) {
    // A false result ends here without a dialog, so a restart is never offered for a choice that
    // was not stored.
    if (!AppLanguage::storeChoice(picked)) return;
    const RestartTexts t = restartTexts(picked);
    QMessageBox box(window);
    box.setTextFormat(Qt::PlainText);
    box.setText(t.message);
    box.setInformativeText(t.informative);
    QPushButton* restart = box.addButton(t.restart, QMessageBox::AcceptRole);
    box.addButton(t.later, QMessageBox::RejectRole);
    box.setDefaultButton(restart);
    box.exec();
    // Escape or closing the box counts as the reject button, so neither restarts.
    if (box.clickedButton() == restart) relaunch();
}

}  // namespace

void installLanguageCommands(QMenu* menu, QWidget* window) {
    QMenu* sub = menu->addMenu(qfTr("Ngôn ngữ / Language"));
    // Labels follow the stored choice, which may differ from the shown language.
    QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, window] {
        // Rebuilt at each opening so the tick is current; clear() also deletes the old actions,
        // which the submenu owns.
        sub->clear();
        for (auto code : AppLanguage::allCases) {
            AppLanguage language(code);
            QString prefix = language == AppLanguage::chosen() ? QStringLiteral("✓ ") : QStringLiteral("    ");
            sub->addAction(prefix + language.nativeName(), window, [language, window] { choose(language, window); });
        }
    });
}

}  // namespace qf::ui
