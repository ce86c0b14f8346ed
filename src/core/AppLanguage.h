#pragma once
// The interface language. Vietnamese is the default on a first start; the
// user's choice is stored as a one-element list under "AppleLanguages" and
// takes effect when the application starts again.
#include <QString>
#include <QTranslator>

#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace qf {

class Settings;

class AppLanguage {
public:
    enum Code { vi, en };

    constexpr AppLanguage(Code code = vi) : code_(code) {}
    constexpr Code code() const { return code_; }
    const char* rawValue() const { return code_ == en ? "en" : "vi"; }
    static std::optional<AppLanguage> fromRaw(std::string_view raw);
    static constexpr std::array<Code, 2> allCases{vi, en};
    friend constexpr bool operator==(AppLanguage a, AppLanguage b) { return a.code_ == b.code_; }

    // The language's own name, shown untranslated in the language menu.
    QString nativeName() const;

    // The language the interface is shown in now: English only when the English
    // table was loaded at start.
    static AppLanguage current();
    // The language the user chose (first entry of "AppleLanguages"), else current().
    static AppLanguage chosen();
    static AppLanguage chosen(const Settings& settings);

    // Writes ["vi"] when no choice is stored; an existing entry is left alone.
    static void startInChosenLanguage();
    static void startInChosenLanguage(Settings& settings);

    // Installs the English table on the running application when the chosen
    // language is English and the table is present, else the Vietnamese words
    // for Qt's own widgets; sets current(). Needs a QCoreApplication.
    static void installTranslation();

    // The English table, loaded, when the chosen language is English and the
    // table is present; else null (the texts themselves are Vietnamese).
    // Needs no application object: for what must be said before one works.
    static std::unique_ptr<QTranslator> englishTable();

    // Stores the picked language; true when it differs from current(), i.e.
    // a restart is needed for it to show.
    static bool storeChoice(AppLanguage picked);

    // The /bin/sh command that waits for process `pid` to end, then starts the
    // program at `executable` again. The path is quoted so the shell takes it
    // literally, whatever characters it holds.
    static QString relaunchCommand(qint64 pid, const QString& executable);

    // Tests set the language the interface counts as shown.
    static void setCurrentForTesting(AppLanguage language);

private:
    Code code_;
};

}  // namespace qf
