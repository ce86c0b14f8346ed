/*
 * Text meant for people is checked against text meant for programs: the first follows the app's
 * language, the second keeps a decimal point whatever the C locale says. Further tests cover
 * filling placeholders, storing and reading the chosen language, and a relaunch command that must
 * survive shell quoting. SHA-256 digests of strings and files are checked at the end. Language and
 * locale belong to the whole process, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "core/AppLanguage.h"
#include "core/AtomicFile.h"
#include "core/Localization.h"
#include "core/Settings.h"
#include "core/Sha256.h"
#include "support/TestData.h"

namespace {
// Puts Vietnamese back when a test ends, also when a failed ASSERT leaves it early; otherwise the
// language set by one test would leak into the next.
struct LanguageGuard {
    ~LanguageGuard() { qf::AppLanguage::setCurrentForTesting(qf::AppLanguage::vi); }
};
}  // namespace

TEST(Localization, PeopleSeeTheirDecimalSeparatorProgramsAlwaysSeeAPoint) {
    LanguageGuard guard;
    // Two rows are easy to break: -0.01 at one decimal rounds to zero and must lose its minus
    // sign, and 12345.678 gets no thousands separator.
    struct Case {
        qf::AppLanguage language;
        double value;
        int decimals;
        const char* people;
    } cases[] = {
        {qf::AppLanguage::vi, 1.5, 1, "1,5"},
        {qf::AppLanguage::vi, -0.25, 2, "-0,25"},
        {qf::AppLanguage::vi, 12345.678, 1, "12345,7"},
        {qf::AppLanguage::vi, -0.01, 1, "0,0"},
        {qf::AppLanguage::en, 1.5, 1, "1.5"},
        {qf::AppLanguage::en, 12345.678, 1, "12345.7"},
    };
    // Qt sets the C locale from the environment; machine text must not follow it.
    std::setlocale(LC_ALL, "vi_VN.UTF-8");
    // German writes a decimal comma, so number formatting that follows the C locale would put one
    // into the machine text.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const auto& c : cases) {
        qf::AppLanguage::setCurrentForTesting(c.language);
        EXPECT_EQ(qf::formatDecimal(c.value, c.decimals).toStdString(), c.people) << c.value;
        EXPECT_EQ(qf::formatFixed(c.value, c.decimals).find(','), std::string::npos);
    }
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(qf::formatFixed(2.345, 2), "2.35");
    EXPECT_EQ(qf::formatFixed(-1.0, 1), "-1.0");
    // The fewest digits that still read back as the same double, not its long binary expansion.
    EXPECT_EQ(qf::formatShortest(0.1), "0.1");
}

TEST(Localization, FillReplacesPlaceholdersInOnePass) {
    EXPECT_EQ(qf::fill("Đã xuất %lld / %lld ảnh", {"3", "10"}), "Đã xuất 3 / 10 ảnh");
    // Text put in is not scanned again, so a file name that contains "%@" stays whole and uses up
    // no further argument.
    EXPECT_EQ(qf::fill("Không mở được “%@”.", {"a %@ b.jpg"}), "Không mở được “a %@ b.jpg”.");
    // Numbered placeholders count from 1 and may come in any order.
    EXPECT_EQ(qf::fill("%2$@ rồi %1$@", {"một", "hai"}), "hai rồi một");
    // The argument is text that is already formatted; the ".1f" does not round or convert it.
    EXPECT_EQ(qf::fill("100%% xong %.1f", {"1,5"}), "100% xong 1,5");
    // A placeholder without an argument becomes nothing, which leaves the space before it at the
    // end.
    EXPECT_EQ(qf::fill("thiếu %@ %@", {"x"}), "thiếu x ");
    // A lone percent sign at the end is kept as it is.
    EXPECT_EQ(qf::fill("cuối %", {}), "cuối %");
}

TEST(AppLanguage, FirstStartWritesVietnameseAndKeepsAnyExistingChoice) {
    qftest::TempDir dir;
    qf::Settings s(QString::fromStdString((dir / "s.ini").string()));
    qf::AppLanguage::startInChosenLanguage(s);
    EXPECT_EQ(s.stringList("AppleLanguages"), QStringList{"vi"});
    // French is neither of the app's languages used here, yet a later start must not overwrite it.
    s.setStringList("AppleLanguages", {"fr"});
    qf::AppLanguage::startInChosenLanguage(s);
    EXPECT_EQ(s.stringList("AppleLanguages"), QStringList{"fr"});
}

TEST(AppLanguage, ChosenReadsThePrefixElseTheCurrentLanguage) {
    LanguageGuard guard;
    qftest::TempDir dir;
    qf::Settings s(QString::fromStdString((dir / "s.ini").string()));
    // A region suffix is ignored and the first entry wins, so "vi-VN", "en" gives Vietnamese even
    // while English is current. With "de" or an empty list, the current language is the answer.
    struct Case {
        QStringList stored;
        qf::AppLanguage current, expected;
    } cases[] = {
        {{"en-GB"}, qf::AppLanguage::vi, qf::AppLanguage::en},
        {{"vi-VN", "en"}, qf::AppLanguage::en, qf::AppLanguage::vi},
        {{"de"}, qf::AppLanguage::en, qf::AppLanguage::en},
        {{"de"}, qf::AppLanguage::vi, qf::AppLanguage::vi},
        {{}, qf::AppLanguage::en, qf::AppLanguage::en},
    };
    for (const auto& c : cases) {
        s.setStringList("AppleLanguages", c.stored);
        qf::AppLanguage::setCurrentForTesting(c.current);
        EXPECT_EQ(qf::AppLanguage::chosen(s), c.expected) << c.stored.join(",").toStdString();
    }
    // Raw codes are matched by exact case.
    EXPECT_FALSE(qf::AppLanguage::fromRaw("EN").has_value());
    EXPECT_EQ(qf::AppLanguage::fromRaw("en"), qf::AppLanguage::en);
}

TEST(AppLanguage, RelaunchCommandTakesAnyPathLiterally) {
    qftest::TempDir dir;
    // A program path full of shell-special characters.
    auto folder = dir / "a b \"q\" $HOME `x` \\";
    std::filesystem::create_directories(folder);
    auto program = folder / "prog";
    auto marker = dir / "ran";
    {
        // The script leaves a marker file, which shows that this very program ran and not merely
        // that the shell returned 0.
        std::string script = "#!/bin/sh\ntouch '" + marker.string() + "'\n";
        qf::writeFileAtomically(program, script);
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    QString cmd = qf::AppLanguage::relaunchCommand(999999, QString::fromStdString(program.string()));
    // The command is itself quoted for an outer shell: each ' becomes '\'', which closes the
    // quote, adds a literal one and opens it again. The inner shell then sees the command
    // unchanged. QString(cmd) makes a copy because replace edits in place.
    int status = std::system(("/bin/sh -c '" + QString(cmd).replace("'", "'\\''").toStdString() + "'").c_str());
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST(Sha256, KnownDigestsOfBytesAndFiles) {
    EXPECT_EQ(qf::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(qf::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    qftest::TempDir dir;
    std::string big(3 << 20, 'a');  // spans several read chunks
    qf::writeFileAtomically(dir / "big", big);
    // Reading in pieces must give the same digest as hashing all 3 MiB at once.
    EXPECT_EQ(qf::sha256HexOfFile(dir / "big"), qf::sha256Hex(big));
    EXPECT_THROW(qf::sha256HexOfFile(dir / "missing"), qf::FileError);
}
