// The --agent mode with a scripted agent in place of a provider.
#include <gtest/gtest.h>

#include <QImage>

#include "app/AgentMode.h"
#include "app/HeadlessModes.h"
#include "engine/ai/AgentError.h"
#include "support/ScriptedAgent.h"
#include "support/TestData.h"

using namespace qf;
using qftest::ScriptedAgent;

namespace {
QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }
}  // namespace

// Runs the mode inside the test process. The first callable hands over the agent and the second
// counts how often the mode asks for the server to be stopped.
TEST(AgentMode, PrintsTheLogTheSummaryAndTheFinalSettings) {
    QF_SHARED_FILE_OR_SKIP(photo, "jpeg/DSCN0010.jpg");
    qftest::TempDir dir;
    auto agent = std::make_shared<ScriptedAgent>();
    // One change and then the finish call. The summary carries an escape sequence to show that
    // printed text is filtered.
    agent->calls = {{QStringLiteral("set_adjustments"), json::Json{{"exposure", 0.3}}},
                    {QStringLiteral("finish"), json::Json{{"summary", "Sáng hơn\u001b[2J một chút."}}}};
    int stops = 0;
    QString askedFor;
    headless::AgentProviders providers{[&](const QString& provider, QString&) -> PhotoAgentPtr {
                                           askedFor = provider;
                                           return agent;
                                       },
                                       [&] { ++stops; }};
    // Only one capture can be active, so each one is ended by GetCapturedStdout before the next
    // begins.
    testing::internal::CaptureStdout();
    const int status = headless::runAgentWith({q(photo), q(dir / "out.jpg"), QStringLiteral("sáng hơn")}, providers);
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(status, 0);
    // Only photo, output and request were passed, so this is the default provider.
    EXPECT_EQ(askedFor, QStringLiteral("local"));
    EXPECT_EQ(stops, 1);
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4) << out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("[action] set_adjustments"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("[result] Ảnh sau khi chỉnh ở dưới")));
    // The prefix "[result] " takes 9 characters and the text at most 220, which makes 229.
    EXPECT_LE(lines[1].size(), 229);
    // Searched for inside the line because the elapsed time before it varies.
    EXPECT_TRUE(lines[lines.size() - 2].contains(QStringLiteral("s: Sáng hơn[2J một chút.")));
    EXPECT_EQ(lines.back(), QStringLiteral("final: exposure 0.3"));
    const QImage written(q(dir / "out.jpg"));
    ASSERT_FALSE(written.isNull());
    EXPECT_LE(std::max(written.width(), written.height()), 900);
}

// Three failures at different points: no agent is made, the agent throws while working, and the
// photo cannot be read.
TEST(AgentMode, FailuresEndWithStatusOneAndStopTheServer) {
    QF_SHARED_FILE_OR_SKIP(photo, "jpeg/DSCN0010.jpg");
    qftest::TempDir dir;
    int stops = 0;
    // A provider reports failure by returning null and filling in the error text.
    headless::AgentProviders noKey{[](const QString&, QString& error) -> PhotoAgentPtr {
                                       error = AgentError::noKey().description();
                                       return nullptr;
                                   },
                                   [&] { ++stops; }};
    testing::internal::CaptureStdout();
    // The fourth argument names the provider.
    int status = headless::runAgentWith({q(photo), q(dir / "out.jpg"), QStringLiteral("x"), QStringLiteral("claude")}, noKey);
    QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(status, 1);
    // The whole output is compared, so nothing may be printed besides this line.
    EXPECT_EQ(out, QStringLiteral("FAILED: ") + AgentError::noKey().description() + QStringLiteral("\n"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.jpg"));
    // The stop is called even though no agent ever existed.
    EXPECT_EQ(stops, 1);

    auto failing = std::make_shared<ScriptedAgent>();
    failing->calls = {{QStringLiteral("get_photo_report"), json::Json::object()}};
    // Throws from within the agent's run, so the mode itself must turn the exception into a line
    // and a status.
    failing->beforeStep = [](int) { throw AgentError::httpError(0, QStringLiteral("không kết nối được")); };
    headless::AgentProviders down{[&](const QString&, QString&) -> PhotoAgentPtr { return failing; }, [&] { ++stops; }};
    testing::internal::CaptureStdout();
    status = headless::runAgentWith({q(photo), q(dir / "out.jpg"), QStringLiteral("x")}, down);
    out = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(out.startsWith(QStringLiteral("FAILED: "))) << out.toStdString();
    // The counter is shared by both provider sets: one stop from the first failure and one from
    // this one.
    EXPECT_EQ(stops, 2);

    // An unreadable photo: status 1 and the decoder's reason.
    testing::internal::CaptureStdout();
    EXPECT_EQ(headless::runAgentWith({q(dir / "none.jpg"), q(dir / "out.jpg"), QStringLiteral("x")}, down), 1);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(said.starts_with("FAILED: ") && said.size() > 10) << said;
}

// Tests the two text filters directly, without running an agent.
TEST(AgentMode, PrintedTextsDropControlsAndStopAt220Characters) {
    // Each of these letters is one UTF-16 unit, so units and characters agree here; the emoji case
    // below separates them.
    const QString longText = QString(300, QChar(u'ế'));
    EXPECT_EQ(headless::printedStepText(longText).size(), 220);
    // Controls are removed without a space in their place. U+0085 is a line break from the upper
    // control range, which a check for values below 0x20 would miss.
    EXPECT_EQ(headless::printedStepText(QStringLiteral("a\rb\nc\u001bd\u0085e")), QStringLiteral("abcde"));
    // Bidirectional overrides and isolates would print what follows reversed.
    EXPECT_EQ(headless::terminalText(QStringLiteral("IMG_\u202Egpj.exe \u2066x\u2069\u200E\u061C")),
              QStringLiteral("IMG_gpj.exe x"));
    const QString emoji = QString::fromUtf8("😀").repeated(230);
    // An emoji takes two UTF-16 units, so the result has 440 units but 220 characters. A cut by
    // units would leave only 110 emoji.
    EXPECT_EQ(headless::printedStepText(emoji).toStdU32String().size(), 220u);
}
