/*
 * Keeps the chosen language, stored in Settings, apart from the one shown, held in g_current.
 * startInChosenLanguage() fills in a missing choice, chosen() reads it, and installTranslation()
 * sets g_current by the table that really loaded. storeChoice() leaves g_current alone, so a new
 * pick shows only after a restart.
 */
#include "core/AppLanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

#include "core/Settings.h"

namespace qf {

namespace {
const QString kLanguagesKey = QStringLiteral("AppleLanguages");
const QString kEnglishTable = QStringLiteral(":/i18n/quillframe_en.qm");
const QString kQtVietnameseTable = QStringLiteral(":/i18n/qt_vi.qm");
AppLanguage g_current = AppLanguage::vi;
}  // namespace

std::optional<AppLanguage> AppLanguage::fromRaw(std::string_view raw) {
    if (raw == "vi") return AppLanguage(vi);
    if (raw == "en") return AppLanguage(en);
    return std::nullopt;
}

QString AppLanguage::nativeName() const {
    return code_ == en ? QStringLiteral("English") : QStringLiteral("Tiếng Việt");
}

AppLanguage AppLanguage::current() { return g_current; }

void AppLanguage::setCurrentForTesting(AppLanguage language) { g_current = language; }

AppLanguage AppLanguage::chosen() { return chosen(Settings::shared()); }

AppLanguage AppLanguage::chosen(const Settings& settings) {
    QStringList list = settings.stringList(kLanguagesKey);
    if (!list.isEmpty()) {
        // Only the start is compared, so "en-US" counts as English. Any other language, such as
        // "fr", falls through to current().
        if (list.first().startsWith(QLatin1String("en"))) return en;
        if (list.first().startsWith(QLatin1String("vi"))) return vi;
    }
    return current();
}

void AppLanguage::startInChosenLanguage() { startInChosenLanguage(Settings::shared()); }

void AppLanguage::startInChosenLanguage(Settings& settings) {
    if (!settings.contains(kLanguagesKey)) {
        settings.setStringList(kLanguagesKey, {QStringLiteral("vi")});
        settings.sync();
    }
}

std::unique_ptr<QTranslator> AppLanguage::englishTable() {
    if (chosen() != en || !QFile::exists(kEnglishTable)) return nullptr;
    auto table = std::make_unique<QTranslator>();
    if (!table->load(kEnglishTable)) return nullptr;
    return table;
}

void AppLanguage::installTranslation() {
    // Set before englishTable(), whose chosen() falls back to current(), and so that the early
    // returns below leave Vietnamese.
    g_current = vi;
    auto* app = QCoreApplication::instance();
    if (!app) return;
    // Our own texts are Vietnamese at the source; Qt's own widgets speak
    // English unless given a table, so Vietnamese needs one for them.
    std::unique_ptr<QTranslator> translator = englishTable();
    // Kept as a flag because the pointer is no guide later: it also holds the Vietnamese table,
    // and is null after release().
    const bool english = translator != nullptr;
    if (!english) {
        translator = std::make_unique<QTranslator>();
        if (!translator->load(kQtVietnameseTable)) return;
    }
    // installTranslator() takes no ownership, so the application becomes the parent that deletes
    // the table.
    translator->setParent(app);
    QCoreApplication::installTranslator(translator.release());
    if (english) g_current = en;
}

bool AppLanguage::storeChoice(AppLanguage picked) {
    Settings::shared().setStringList(kLanguagesKey, {QString::fromLatin1(picked.rawValue())});
    Settings::shared().sync();
    // Compared with the language shown, not the last one stored: picking English and then
    // Vietnamese again in a Vietnamese session needs no restart.
    return picked != current();
}

QString AppLanguage::relaunchCommand(qint64 pid, const QString& executable) {
    QString quoted;
    for (QChar c : executable) {
        // These four stay special to the shell inside double quotes, so /opt/a$b becomes
        // /opt/a\$b.
        if (c == u'"' || c == u'$' || c == u'`' || c == u'\\') quoted += u'\\';
        quoted += c;
    }
    // kill -0 sends no signal and only tests that the process exists. The path is filled in last,
    // so a %1 within it is not replaced by the pid.
    return QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 0.2; done; exec \"%2\"").arg(pid).arg(quoted);
}

}  // namespace qf
