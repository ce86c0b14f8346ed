// The AI sections against real photos and the loopback fakes: the analysis
// section (base colour, report, style grid), the agent section (send paths,
// running state, log, suggestion card, provider header) and the provider
// settings (Claude key test, local server ping, key vault, the key's secrecy).
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>

#include <QElapsedTimer>

#include <atomic>
#include <cstdlib>
#include <fstream>

#include "UiTestSupport.h"
#include "core/Json.h"
#include "engine/ai/AIFailure.h"
#include "engine/ai/AISettings.h"
#include "engine/ai/AgentSettings.h"
#include "engine/ai/ModelStore.h"
#include "model/agent/AgentAssistant.h"
#include "platform/KeyVault.h"
#include "platform/MachineMemory.h"
#include "support/FakeModelHub.h"
#include "support/LoopbackHttpServer.h"
#include "model/editor/AIRegion.h"
#include "ui/ai/AIPanel.h"
#include "ui/ai/AIRegionRow.h"
#include "ui/ai/AgentPanel.h"
#include "ui/ai/AgentSettingsView.h"
#include "ui/ai/LocalModelsView.h"
#include "ui/ai/FlowChips.h"
#include "ui/ai/ReportView.h"
#include "ui/ai/StepLog.h"
#include "ui/ai/StyleGrid.h"
#include "ui/ai/SuggestionStatus.h"
#include "ui/presets/PresetSaveButton.h"

using namespace uitest;
using qf::Settings;
using qftest::HttpReply;
using qftest::HttpSeen;
using qftest::LoopbackHttpServer;
namespace ui = qf::ui;

namespace {

const QString kFinish = QStringLiteral(R"({"thought": "Đẹp rồi", "action": "finish", "adjustments": {}})");

HttpReply chatAnswer(const QString& content) {
    return HttpReply::text(
        qf::json::Json{{"choices", {{{"message", {{"role", "assistant"}, {"content", content.toStdString()}}}}}}}
            .dump());
}

class AIViews : public PanelFixture {
protected:
    // The program's provider settings choose the agent, as at start-up.
    void SetUp() override {
        qf::AgentAssistant::setDefaultFactory([](QString& error) -> qf::PhotoAgentPtr {
            try {
                return qf::AgentSettings::makeAgent();
            } catch (...) {
                error = qf::aiFailureText(std::current_exception());
                return nullptr;
            }
        });
        PanelFixture::SetUp();
    }
    std::vector<const char*> storedSettings() const override {
        return {"inspector.tab", "panel.agent", "panel.ai", "agent.provider", "agent.claudeModel", "ai.url",
                "ai.model", "agent.localModel"};
    }
    ui::AgentPanel* agentPanel() {
        showOnly(ui::InspectorTab::ai, "agent");
        return panel<ui::AgentPanel>("agent");
    }
    ui::AIPanel* aiPanel() {
        showOnly(ui::InspectorTab::ai, "ai");
        return panel<ui::AIPanel>("ai");
    }
    bool reportReady() {
        return QTest::qWaitFor([&] { return editor().report().has_value() && settled(); }, kWait);
    }
    // Counts the runs the assistant starts.
    int runsStarted = 0;
    void countRuns() {
        QObject::connect(&editor().assistant(), &qf::AgentAssistant::runningChanged, [this] {
            if (editor().assistant().running()) ++runsStarted;
        });
    }
    bool idle() {
        return QTest::qWaitFor([&] { return !editor().assistant().running(); }, kWait);
    }
    void useLocalServer(LoopbackHttpServer& server) {
        Settings::shared().setString(qf::AISettings::kUrlKey, QString::fromStdString(server.url("/v1")));
        qf::AgentSettings::setProvider(qf::AgentProvider::local);
    }
};

qf::PhotoReport sampleReport(int score) {
    qf::PhotoReport r;
    r.score = score;
    r.verdict = QStringLiteral("Ảnh khá tốt <img src=\"/etc/passwd\">");
    r.findings = {{QStringLiteral("exposure"), QStringLiteral("Sáng"), qf::Finding::Status::good, QStringLiteral("Vừa"), {}},
                  {QStringLiteral("faces"), QStringLiteral("Mặt"), qf::Finding::Status::good, QStringLiteral("Rõ"), {}},
                  {QStringLiteral("file"), QStringLiteral("Tệp"), qf::Finding::Status::good, QStringLiteral("JPEG"), {}}};
    const double shares[] = {0.5, 0.3, 0.125, 0.071, 0.004};
    const char* names[] = {"Xanh dương", "Trắng", "Vàng", "Đỏ", "Tím"};
    for (int i = 0; i < 5; ++i) r.colors.push_back({i, 0.2 * i, 0.5, 0.3, shares[i], QString::fromUtf8(names[i])});
    return r;
}

}  // namespace

// A model's words in the log keep their paragraphs but lose the controls and
// the bidirectional overrides that would garble or reverse the row.
TEST(AgentStepLog, ControlAndBidiCharactersAreNotShown) {
    ui::StepLog log;
    log.setSteps({qf::AgentStep::make(qf::AgentStep::Kind::thought, QStringLiteral("Tăng sáng\u202E0.4 EV\u202C")),
                  qf::AgentStep::make(qf::AgentStep::Kind::result,
                                      QStringLiteral("\u2067exposure\u2069 = 0.4\nxong\u001b[2J\u200F"))});
    EXPECT_EQ(log.texts(), (QStringList{QStringLiteral("Tăng sáng0.4 EV"), QStringLiteral("exposure = 0.4\nxong[2J")}));
}

TEST_F(AIViews, ReportViewFindingsRingColoursAndSwitches) {
    ui::ReportView view(editor(), sampleReport(88));
    view.resize(280, 400);
    view.show();
    // All good: no rows, then every row.
    EXPECT_TRUE(view.shownFindings().isEmpty());
    EXPECT_EQ(view.showAllButton()->text(), QString::fromUtf8("Xem cả 3 mục đã tốt"));
    QTest::mouseClick(view.showAllButton(), Qt::LeftButton);
    EXPECT_EQ(view.shownFindings(), (QStringList{"exposure", "faces", "file"}));
    EXPECT_EQ(view.showAllButton()->text(), QString::fromUtf8("Chỉ hiện điểm cần sửa"));
    // The verdict is plain text however it reads.
    for (QLabel* l : view.findChildren<QLabel*>())
        if (l->text().contains(QStringLiteral("<img"))) EXPECT_EQ(l->textFormat(), Qt::PlainText);

    struct Band {
        int score;
        QColor color;
    };
    for (const Band& b : {Band{100, QColor::fromRgbF(0.35f, 0.80f, 0.45f)}, Band{88, QColor::fromRgbF(0.35f, 0.80f, 0.45f)},
                          Band{87, QColor::fromRgbF(0.95f, 0.70f, 0.25f)}, Band{70, QColor::fromRgbF(0.95f, 0.70f, 0.25f)},
                          Band{69, QColor::fromRgbF(1.0f, 0.45f, 0.40f)}, Band{20, QColor::fromRgbF(1.0f, 0.45f, 0.40f)}})
        EXPECT_EQ(ui::ScoreRing(b.score, nullptr).bandColor(), b.color) << b.score;

    // Five bars, four named; 12.5 % reads 13, 0.4 % reads 0 and still gets 4 points.
    ASSERT_NE(view.strip(), nullptr);
    const auto bars = view.strip()->bars(200);
    ASSERT_EQ(bars.size(), 5u);
    EXPECT_DOUBLE_EQ(bars[4].width(), 4.0);
    EXPECT_EQ(view.caption()->text(), QString::fromUtf8("Xanh dương 50% · Trắng 30% · Vàng 13% · Đỏ 7%"));

    // No faces: that switch is off and disabled; the clipping switch drives the editor.
    EXPECT_FALSE(view.facesSwitch()->isEnabled());
    QTest::mouseClick(view.clippingSwitch(), Qt::LeftButton);
    EXPECT_TRUE(editor().showClipping());
    editor().setShowClipping(false);
    EXPECT_FALSE(view.clippingSwitch()->isChecked());

    qf::PhotoReport plain = sampleReport(50);
    plain.colors.clear();
    plain.faces = {QRectF(0.1, 0.1, 0.2, 0.2)};
    ui::ReportView second(editor(), plain);
    EXPECT_EQ(second.strip(), nullptr);
    EXPECT_TRUE(second.facesSwitch()->isEnabled());
    QTest::mouseClick(second.facesSwitch(), Qt::LeftButton);
    EXPECT_TRUE(editor().showFaces());
}

TEST_F(AIViews, RawPickerAnalysingRowReportAndStyles) {
    if (!open("raw/colorchart.dng")) GTEST_SKIP() << "shared test data absent";
    ui::AIPanel* p = aiPanel();
    ASSERT_NE(p, nullptr);
    // A RAW without a camera JPEG: the picker shows, disabled, and says why.
    ASSERT_TRUE(p->profileRow()->isVisible());
    EXPECT_FALSE(p->profilePicker()->isEnabled());
    EXPECT_EQ(p->profilePicker()->currentText(), QString::fromUtf8("Màu máy ảnh"));
    EXPECT_EQ(p->profilePicker()->toolTip(), QString::fromUtf8("File RAW này không có ảnh JPEG của máy để học màu"));

    // The analysing row exactly while the analysis runs without a report, then the report.
    EXPECT_EQ(!p->analysingRow()->isHidden(), editor().isAnalyzing() && !editor().report());
    ASSERT_TRUE(reportReady());
    EXPECT_TRUE(p->analysingRow()->isHidden());
    ASSERT_NE(p->reportView(), nullptr);

    // A JPEG never shows the picker (the folder may open in a tab of its own).
    auto jpeg = qftest::sharedFile("jpeg/DSCN0010.jpg");
    ASSERT_TRUE(jpeg && openShown(*jpeg));
    p = aiPanel();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->profileRow()->isHidden());
    EXPECT_EQ(!p->analysingRow()->isHidden(), editor().isAnalyzing() && !editor().report());
    ASSERT_TRUE(reportReady());
    EXPECT_TRUE(p->analysingRow()->isHidden());
    ASSERT_NE(p->reportView(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->autoButton()->isEnabled(); }, kWait));
    screen("ai", QStringLiteral("ai-section"));

    // A tile applies its look at 100; a second look keeps the strength.
    ui::StyleGrid* grid = p->styleGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->strength()->isVisible());
    auto click = [&](qf::PhotoStyle style) {
        const int i = int(std::find(ui::kStyleOrder.begin(), ui::kStyleOrder.end(), style) - ui::kStyleOrder.begin());
        QTest::mouseClick(grid->tiles(), Qt::LeftButton, {}, grid->tiles()->tileRect(i).center());
    };
    const qf::Adjustments before = editor().adjustments();
    click(qf::PhotoStyle::warm);
    EXPECT_EQ(editor().adjustments().style, qf::PhotoStyle::warm);
    EXPECT_EQ(editor().adjustments().styleStrength, 100);
    EXPECT_TRUE(grid->strength()->isVisible());
    EXPECT_EQ(grid->note()->text(), qf::blurb(qf::PhotoStyle::warm));
    type(grid->strength(), QStringLiteral("60"));
    EXPECT_EQ(editor().adjustments().styleStrength, 60);
    click(qf::PhotoStyle::pastel);
    EXPECT_EQ(editor().adjustments().style, qf::PhotoStyle::pastel);
    EXPECT_EQ(editor().adjustments().styleStrength, 60);
    // The slider's ends.
    for (const auto& [typed, expected] : {std::pair{"0", 0.0}, std::pair{"150", 150.0}}) {
        type(grid->strength(), QString::fromLatin1(typed));
        EXPECT_EQ(editor().adjustments().styleStrength, expected) << typed;
    }
    // Undo returns to the recipe before the looks, and the grid follows.
    editor().flushCommit();
    while (editor().canUndo() && editor().adjustments() != before) editor().undo();
    EXPECT_EQ(editor().adjustments(), before);
    EXPECT_FALSE(grid->strength()->isVisible());
}

TEST_F(AIViews, SendButtonReturnAndCtrlReturnStartOneRunEach) {
    if (!open("jpeg/DSCN0010.jpg")) GTEST_SKIP() << "shared test data absent";
    LoopbackHttpServer server([](const HttpSeen&) { return chatAnswer(kFinish); });
    useLocalServer(server);
    ui::AgentPanel* p = agentPanel();
    ASSERT_NE(p, nullptr);
    countRuns();
    ui::RequestField* field = p->requestField();

    // Shift+Return breaks the line and sends nothing.
    field->setFocus();
    typeText(field, QStringLiteral("ấm hơn"));
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(field->toPlainText(), QString::fromUtf8("ấm hơn\n"));
    EXPECT_EQ(runsStarted, 0);

    QTest::mouseClick(p->sendButton(), Qt::LeftButton);
    EXPECT_EQ(runsStarted, 1);
    EXPECT_TRUE(field->toPlainText().isEmpty());
    ASSERT_TRUE(idle());

    typeText(field, QStringLiteral("trời xanh"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(runsStarted, 2);
    ASSERT_TRUE(idle());
    // Return held down: its repeats after the finished run start nothing.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(field, &held);
    EXPECT_EQ(runsStarted, 2);

    // Ctrl+Return in the field reaches the field or the shortcut, never both.
    typeText(field, QStringLiteral("da mịn"));
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(runsStarted, 3);
    ASSERT_TRUE(idle());
    EXPECT_GE(server.requests().size(), 3u);

    // A chip sends its own text and drops the half-typed one.
    typeText(field, QStringLiteral("bỏ đi"));
    QTest::mouseClick(p->chips()->chips()[1], Qt::LeftButton);
    EXPECT_EQ(runsStarted, 4);
    EXPECT_TRUE(field->toPlainText().isEmpty());
    ASSERT_TRUE(idle());
    ASSERT_FALSE(editor().assistant().steps().isEmpty());
    EXPECT_EQ(editor().assistant().steps().front().text, QString::fromUtf8("Yêu cầu: Ấm áp hơn"));
    // A run that ends by itself was not stopped by anyone, even when "Dừng"
    // gets a click as it ends.
    p->stopButton()->click();
    EXPECT_FALSE(p->stepLog()->texts().contains(QString::fromUtf8("Đã dừng theo yêu cầu.")));
}

// "Gửi" and "Dừng" take turns in one place. A double-click on "Gửi" (the
// second press lands on "Dừng", which the run just put there) starts one run
// that ends by itself with no stop row in its log; a double-click on "Dừng"
// stops the run and starts no other.
TEST_F(AIViews, ADoubleClickOnSendOrStopIsOneClick) {
    if (!open("jpeg/DSCN0010.jpg")) GTEST_SKIP() << "shared test data absent";
    std::atomic<bool> hold{true};
    LoopbackHttpServer server([&hold](const HttpSeen&) {
        return hold ? chatAnswer(kFinish).stallingAfter(0) : chatAnswer(kFinish);
    });
    useLocalServer(server);
    ui::AgentPanel* p = agentPanel();
    ASSERT_NE(p, nullptr);
    countRuns();
    qint64 now = 0;
    p->sendGuard().setClock([&now] { return now; });
    inspector()->ensureWidgetVisible(p->sendButton());
    const auto inWindow = [&](QWidget* w) { return QRect(w->mapTo(window.get(), QPoint()), w->size()); };
    const QString stopRow = QString::fromUtf8("Đã dừng theo yêu cầu.");

    // A first run, held by the server and stopped, leaves the panel as it
    // looks from then on: a log under the buttons.
    QTest::mouseClick(p->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(editor().assistant().running());
    QTest::mouseClick(p->stopButton(), Qt::LeftButton);
    ASSERT_FALSE(editor().assistant().running());
    QApplication::processEvents();
    const QPoint at = inWindow(p->sendButton()).center();
    // Two clicks through the window 100 ms apart at one spot, as the platform
    // delivers a double-click: the first reaches the button there, the
    // second whatever stands there once the first was handled.
    const auto doubleClick = [&](QPushButton* secondMeets) {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        ASSERT_EQ(window->childAt(at), secondMeets);
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval - 100;
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    };

    hold = false;
    typeText(p->requestField(), QStringLiteral("ấm hơn"));
    doubleClick(p->stopButton());
    EXPECT_EQ(runsStarted, 2);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(p->stepLog()->texts().contains(QString::fromUtf8("Hoàn tất")));
    EXPECT_FALSE(p->stepLog()->texts().contains(stopRow));
    EXPECT_TRUE(editor().assistant().summary().has_value());

    hold = true;
    typeText(p->requestField(), QStringLiteral("sáng mặt"));
    now += ui::LateClickGuard::kMomentMs;  // a new request, not a late click on "Dừng"
    QTest::mouseClick(p->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(editor().assistant().running());
    QApplication::processEvents();
    doubleClick(p->sendButton());
    EXPECT_FALSE(editor().assistant().running());
    EXPECT_EQ(runsStarted, 3);
    EXPECT_EQ(p->stepLog()->texts().back(), stopRow);
}

// A run that ends by itself puts "Gửi" where "Dừng" was: a click aimed at
// "Dừng" that lands a moment late starts no new run; once that moment has
// passed "Gửi" sends again. The guard's clock is the test's.
TEST_F(AIViews, AClickOnStopLandingAsTheRunEndsStartsNothing) {
    if (!open("jpeg/DSCN0010.jpg")) GTEST_SKIP() << "shared test data absent";
    LoopbackHttpServer server([](const HttpSeen&) { return chatAnswer(kFinish); });
    useLocalServer(server);
    ui::AgentPanel* p = agentPanel();
    ASSERT_NE(p, nullptr);
    countRuns();
    qint64 now = 50'000;
    p->sendGuard().setClock([&now] { return now; });

    QTest::mouseClick(p->sendButton(), Qt::LeftButton);
    EXPECT_EQ(runsStarted, 1);
    ASSERT_TRUE(idle());
    const auto requests = server.requests().size();
    now += ui::LateClickGuard::kMomentMs - 1;
    QTest::mouseClick(p->sendButton(), Qt::LeftButton);
    EXPECT_EQ(runsStarted, 1) << "the click was aimed at \"Dừng\"";
    EXPECT_FALSE(editor().assistant().running());
    EXPECT_EQ(server.requests().size(), requests);
    screen("agent", QStringLiteral("agent-late-click-on-stop"));

    now += 1;
    QTest::mouseClick(p->sendButton(), Qt::LeftButton);
    EXPECT_EQ(runsStarted, 2);
    ASSERT_TRUE(idle());
}

TEST_F(AIViews, RunningStopLogSuggestionAndSave) {
    if (!open("jpeg/DSCN0010.jpg")) GTEST_SKIP() << "shared test data absent";
    // The fake holds the request open until it is stopped.
    LoopbackHttpServer server([](const HttpSeen&) { return chatAnswer(kFinish).stallingAfter(0); });
    useLocalServer(server);
    ui::AgentPanel* p = agentPanel();
    ASSERT_NE(p, nullptr);

    // A suggestion with nine changes waits on its card.
    qf::Suggestion s;
    s.advice.scene = QStringLiteral("Thánh lễ");
    s.advice.style = QStringLiteral("warm");
    s.result = editor().adjustments();
    s.result.exposure = 0.4;
    for (int i = 0; i < 9; ++i) s.changes.push_back({QStringLiteral("Mục %1").arg(i), QStringLiteral("0"), QStringLiteral("+%1").arg(i)});
    editor().setAIState(qf::AIState::done(s));
    ui::SuggestionCard* card = p->suggestionStatus()->card();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->shownChanges().size(), 8);
    EXPECT_EQ(card->moreButton()->text(), QString::fromUtf8("Xem thêm 1 thay đổi"));
    QTest::mouseClick(card->moreButton(), Qt::LeftButton);
    EXPECT_EQ(card->shownChanges().size(), 9);
    EXPECT_EQ(card->moreButton()->text(), QString::fromUtf8("Thu gọn"));
    EXPECT_TRUE(card->infoTexts().contains(QString::fromUtf8("Phong cách hợp với ảnh: Ấm áp")));

    typeText(p->requestField(), QStringLiteral("sáng mặt"));
    QTest::mouseClick(p->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(editor().assistant().running());
    EXPECT_TRUE(p->runningRow()->isVisible());
    EXPECT_FALSE(p->sendButton()->isVisible());
    EXPECT_FALSE(p->requestField()->isEnabled());
    EXPECT_FALSE(p->chips()->isEnabled());
    EXPECT_FALSE(p->modeMenu()->isEnabled());
    // Nothing replaces the recipe under the working agent.
    EXPECT_FALSE(card->applyButton()->isEnabled());
    EXPECT_FALSE(card->skipButton()->isEnabled());
    screen("agent", QStringLiteral("agent-running"));

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(p->stopButton(), Qt::LeftButton);
    EXPECT_FALSE(editor().assistant().running());
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(p->sendButton()->isVisible());
    EXPECT_EQ(p->stepLog()->texts().back(), QString::fromUtf8("Đã dừng theo yêu cầu."));
    EXPECT_TRUE(card->applyButton()->isEnabled());

    // Applying writes the suggestion and removes the card.
    QTest::mouseClick(card->applyButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor().aiState().kind == qf::AIState::Kind::idle; }, kWait));
    EXPECT_DOUBLE_EQ(editor().adjustments().exposure, 0.4);

    // A long log shows its last 30 rows; "Xóa" empties it and keeps the photo.
    QList<qf::AgentStep> many;
    for (int i = 1; i <= 45; ++i) many << qf::AgentStep::make(qf::AgentStep::Kind::action, QString::number(i));
    editor().assistant().setSteps(many);
    const QStringList shown = p->stepLog()->texts();
    ASSERT_EQ(shown.size(), 30);
    EXPECT_EQ(shown.front(), QStringLiteral("16"));
    EXPECT_EQ(shown.back(), QStringLiteral("45"));
    many << qf::AgentStep::make(qf::AgentStep::Kind::done, QStringLiteral("46"));
    editor().assistant().setSteps(many);
    EXPECT_EQ(p->stepLog()->texts().front(), QStringLiteral("17"));
    editor().assistant().setSummary(QStringLiteral("Đã làm sáng mặt."));
    EXPECT_TRUE(p->saveButton()->isVisible());
    screen("agent", QStringLiteral("agent-finished"));

    // The large save button stores the last AI request with the preset.
    editor().setLastAIRecipe(qf::PresetRecipe{qf::PresetRecipe::Mode::agent, QStringLiteral("sáng mặt")});
    QTest::mouseClick(p->saveButton(), Qt::LeftButton);
    ASSERT_NE(p->saveButton()->popover(), nullptr);
    p->saveButton()->nameField()->setText(QStringLiteral("Mặt sáng AI"));
    ASSERT_NE(p->saveButton()->aiCheck(), nullptr);
    QTest::mouseClick(p->saveButton()->confirmButton(), Qt::LeftButton);
    const auto& presets = editor().presets();
    auto saved = std::find_if(presets.begin(), presets.end(),
                              [](const qf::UserPreset& u) { return u.name == QString::fromUtf8("Mặt sáng AI"); });
    ASSERT_NE(saved, presets.end());
    // The store outlives the test: later windows of this process must not list it.
    const auto forget = qScopeGuard([this, preset = *saved] { editor().deletePreset(preset); });
    ASSERT_TRUE(saved->ai.has_value());
    EXPECT_EQ(saved->ai->request, QString::fromUtf8("sáng mặt"));

    const qf::Adjustments kept = editor().adjustments();
    QTest::mouseClick(p->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(editor().assistant().steps().isEmpty());
    EXPECT_FALSE(editor().assistant().summary().has_value());
    EXPECT_FALSE(p->stepLog()->isVisible());
    EXPECT_EQ(editor().adjustments(), kept);
}

// The preset-save popover follows the AI request while it is open, and a
// request goes along only when its switch was on screen and left on.
TEST_F(AIViews, PresetSaveFollowsTheAIRequestWhileOpen) {
    if (!open("jpeg/DSCN0010.jpg")) GTEST_SKIP() << "shared test data absent";
    ui::PresetSaveButton save(editor(), true);
    save.resize(300, 32);
    save.show();
    const auto savedAs = [this](const QString& name) -> std::optional<qf::UserPreset> {
        for (const qf::UserPreset& u : editor().presets())
            if (u.name == name) return u;
        return std::nullopt;
    };
    const auto forget = qScopeGuard([&] {
        for (const char* name : {"Không thấy", "Có AI", "Đã tắt"})
            if (auto u = savedAs(QString::fromUtf8(name))) editor().deletePreset(*u);
    });
    const auto saveAs = [&](const char* name) {
        save.nameField()->setText(QString::fromUtf8(name));
        QTest::mouseClick(save.confirmButton(), Qt::LeftButton);
        return savedAs(QString::fromUtf8(name));
    };

    // Without an AI request there is no switch and nothing goes along; a
    // request that arrives while the popover is open brings its switch, on.
    editor().setLastAIRecipe(std::nullopt);
    QTest::mouseClick(&save, Qt::LeftButton);
    ASSERT_NE(save.popover(), nullptr);
    EXPECT_EQ(save.aiCheck(), nullptr);
    std::optional<qf::UserPreset> unseen = saveAs("Không thấy");
    ASSERT_TRUE(unseen);
    EXPECT_FALSE(unseen->ai.has_value());

    // An agent run's request stored while the popover is open (as the run's
    // end stores it): the switch appears, on.
    QTest::mouseClick(&save, Qt::LeftButton);
    ASSERT_NE(save.popover(), nullptr);
    ASSERT_EQ(save.aiCheck(), nullptr);
    editor().setLastAIRecipe(qf::PresetRecipe{qf::PresetRecipe::Mode::agent, QStringLiteral("sáng mặt")});
    ASSERT_NE(save.popover(), nullptr);
    ASSERT_NE(save.aiCheck(), nullptr);
    EXPECT_TRUE(save.aiCheck()->isChecked());
    saveScreen(save.popover(), QStringLiteral("preset-save-ai-request"));
    std::optional<qf::UserPreset> withAI = saveAs("Có AI");
    ASSERT_TRUE(withAI);
    ASSERT_TRUE(withAI->ai.has_value());
    EXPECT_EQ(withAI->ai->request, QString::fromUtf8("sáng mặt"));

    // The switch turned off: no request.
    QTest::mouseClick(&save, Qt::LeftButton);
    ASSERT_NE(save.aiCheck(), nullptr);
    save.aiCheck()->click();
    std::optional<qf::UserPreset> off = saveAs("Đã tắt");
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->ai.has_value());
}

namespace {

const char* kFakeKey = "sk-ant-fake-91c2e7d04b";

// Every text a person could read in the widget and its children.
QStringList readableTexts(QWidget* root) {
    QStringList out;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all << root;
    for (QWidget* w : all) {
        out << w->toolTip() << w->accessibleName() << w->accessibleDescription() << w->windowTitle();
        if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
        if (auto* e = qobject_cast<QLineEdit*>(w)) out << e->text() << e->placeholderText() << e->displayText();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
        if (auto* t = qobject_cast<QPlainTextEdit*>(w)) out << t->toPlainText() << t->placeholderText();
    }
    return out;
}

QStringList captured;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) { captured << message; }

class AISettingsViews : public AIViews {
protected:
    ui::AgentSettingsView* openSettings(ui::AgentPanel* p) {
        p->openSettings();
        auto* view = p->settingsView();
        if (view) QTest::qWaitFor([&] { return view->keyKnown(); }, kWait);
        return view;
    }
    // Clicks the provider's radio button on its text, where a person clicks
    // (its middle can lie past a short label, where a click does nothing).
    void choose(ui::AgentSettingsView* view, qf::AgentProvider provider) {
        QRadioButton* radio = view->providerButton(provider);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(30, radio->height() / 2));
        EXPECT_EQ(view->provider(), provider);
    }
    QString checked(ui::AgentSettingsView* view) {
        const QString before = view->statusLabel()->text();
        QTest::mouseClick(view->testButton(), Qt::LeftButton);
        EXPECT_FALSE(view->testButton()->isEnabled());
        QTest::qWaitFor([&] { return !view->checking(); }, kWait);
        EXPECT_TRUE(view->testButton()->isEnabled());
        return view->statusLabel()->text();
    }
};

}  // namespace

TEST_F(AISettingsViews, HeaderFollowsTheProviderWhileThePopoverIsOpen) {
    if (!open("jpeg/DSCN0010.jpg")) GTEST_SKIP() << "shared test data absent";
    qf::AgentSettings::setProvider(qf::AgentProvider::local);
    ui::AgentPanel* p = agentPanel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->providerName()->text(), QString::fromUtf8("Máy AI nội bộ"));
    EXPECT_FALSE(p->claudeNotice()->isVisible());
    ui::AgentSettingsView* view = openSettings(p);
    ASSERT_NE(view, nullptr);
    const int localHeight = view->window()->height();
    choose(view, qf::AgentProvider::claude);
    EXPECT_GT(view->window()->height(), localHeight);
    EXPECT_EQ(Settings::shared().stringValue(QStringLiteral("agent.provider")), QStringLiteral("claude"));
    EXPECT_EQ(p->providerName()->text(), QStringLiteral("Claude Opus 5.5"));
    EXPECT_TRUE(p->claudeNotice()->isVisible());
    EXPECT_EQ(p->providerTick(), 1);
    // The key field is masked and hints input methods away from the key.
    EXPECT_EQ(view->keyField()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(view->keyField()->inputMethodHints() & Qt::ImhSensitiveData);
    view->keyField()->setText(QString::fromLatin1(kFakeKey));
    saveScreen(view->window(), QStringLiteral("ai-settings"));
    view->keyField()->setText(QString());
    view->claudeModelPicker()->setCurrentIndex(1);
    emit view->claudeModelPicker()->activated(1);
    EXPECT_EQ(p->providerName()->text(), QStringLiteral("Claude Sonnet 5.5"));
    EXPECT_TRUE(view->window()->isVisible());
    // Back to the shorter page: the popover takes its height again, no gaps.
    choose(view, qf::AgentProvider::local);
    EXPECT_EQ(view->window()->height(), localHeight);
    saveScreen(view->window(), QStringLiteral("ai-settings-local-after-claude"));
}

// The popover takes the height of the page it shows, taller and shorter
// alike: after the on-device page (the tallest) the others are their own
// height again, with no empty band above the provider buttons.
TEST_F(AISettingsViews, ThePopoverTakesTheHeightOfEachPageBothWays) {
    if (!open("jpeg/DSCN0010.jpg")) GTEST_SKIP() << "shared test data absent";
    qf::AgentSettings::setProvider(qf::AgentProvider::local);
    ui::AgentSettingsView* view = openSettings(agentPanel());
    ASSERT_NE(view, nullptr);
    QWidget* pop = view->window();
    const auto height = [&] {
        settleLayouts();
        return pop->height();
    };
    const int local = height();
    choose(view, qf::AgentProvider::claude);
    const int claude = height();
    choose(view, qf::AgentProvider::local);
    ASSERT_EQ(height(), local);
    const auto radioAt = [&] { return view->providerButton(qf::AgentProvider::local)->mapTo(pop, QPoint()); };
    const QPoint radio = radioAt();

    struct Step {
        qf::AgentProvider provider;
        const char* name;
    };
    for (const Step step : {Step{qf::AgentProvider::onDevice, "on-device"}, Step{qf::AgentProvider::claude, "claude"},
                            Step{qf::AgentProvider::local, "local"}, Step{qf::AgentProvider::onDevice, "on-device"},
                            Step{qf::AgentProvider::local, "local"}}) {
        SCOPED_TRACE(step.name);
        choose(view, step.provider);
        const int shown = height();
        EXPECT_EQ(shown, pop->sizeHint().height()) << "no band the page does not fill";
        if (step.provider == qf::AgentProvider::local) EXPECT_EQ(shown, local);
        if (step.provider == qf::AgentProvider::claude) EXPECT_EQ(shown, claude);
        if (step.provider == qf::AgentProvider::onDevice) EXPECT_GT(shown, local);
        EXPECT_EQ(radioAt(), radio) << "no band opens above the provider buttons";
        saveScreen(pop, QStringLiteral("ai-settings-page-%1").arg(QLatin1String(step.name)));
    }
}

TEST_F(AISettingsViews, ClaudeKeyTestAnswers) {
    if (!open("jpeg/DSCN0010.jpg")) GTEST_SKIP() << "shared test data absent";
    qf::AgentSettings::setProvider(qf::AgentProvider::claude);
    std::atomic<int> status{200};
    LoopbackHttpServer server([&](const HttpSeen&) { return HttpReply::empty(status.load()); });
    qputenv("QUILLFRAME_ANTHROPIC_URL", QByteArray::fromStdString(server.url("/v1/messages")));
    qputenv("ANTHROPIC_API_KEY", kFakeKey);
    ui::AgentSettingsView* view = openSettings(agentPanel());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->hasKey());
    struct Case {
        int status;
        const char* text;
    };
    for (const Case& c : {Case{200, "Kết nối Anthropic tốt, khóa hợp lệ."},
                          Case{401, "Khóa API không đúng hoặc đã bị thu hồi (401)."},
                          Case{429, "Đang gửi quá nhiều yêu cầu hoặc hết hạn mức (429). Thử lại sau ít phút."},
                          Case{500, "Máy chủ AI báo lỗi 500: "}}) {
        status = c.status;
        EXPECT_EQ(checked(view), QString::fromUtf8(c.text)) << c.status;
    }
    const HttpSeen seen = server.requests().back();
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.target, "/v1/models");
    EXPECT_EQ(seen.header("x-api-key"), kFakeKey);
    EXPECT_EQ(seen.header("anthropic-version"), "2026-10-21");
    // Nobody answers.
    qputenv("QUILLFRAME_ANTHROPIC_URL", "http://127.0.0.1:9/v1/messages");
    EXPECT_EQ(checked(view), QString::fromUtf8("Không kết nối được Internet tới Anthropic."));
    qunsetenv("QUILLFRAME_ANTHROPIC_URL");
    qunsetenv("ANTHROPIC_API_KEY");
}

TEST_F(AISettingsViews, LocalServerPingAndOnDeviceWithoutModel) {
    if (!open("jpeg/DSCN0010.jpg")) GTEST_SKIP() << "shared test data absent";
    LoopbackHttpServer server([](const HttpSeen&) {
        return HttpReply::text(R"({"data": [{"id": "qwen-vision-small"}]})");
    });
    useLocalServer(server);
    ui::AgentSettingsView* view = openSettings(agentPanel());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->addressField()->text(), QString::fromStdString(server.url("/v1")));
    EXPECT_EQ(view->addressField()->placeholderText(), qf::AISettings::placeholderUrl());
    // The server's only model is adopted and shows in the field at once.
    EXPECT_EQ(checked(view),
              QString::fromUtf8("Kết nối tốt. Máy AI đang chạy mô hình “qwen-vision-small”, đã chuyển sang dùng mô hình này."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->serverModelField()->text() == QStringLiteral("qwen-vision-small"); },
                                kWait));
    // Typing stores at once.
    view->serverModelField()->clear();
    typeText(view->serverModelField(), QStringLiteral("m2"));
    EXPECT_EQ(Settings::shared().stringValue(QStringLiteral("ai.model")), QStringLiteral("m2"));

    choose(view, qf::AgentProvider::onDevice);
    EXPECT_EQ(checked(view), QString::fromUtf8("Chưa tải mô hình AI về máy. Mở cài đặt Trợ lý AI để tải."));
}

// With no address both AI paths fail naming the field the form shows, not
// the setting behind it; a connection test that fails leaves the failures,
// one that works once the address is typed clears them.
TEST_F(AISettingsViews, NoAddressNamesTheFieldAndAWorkingTestClearsTheFailures) {
    if (!open("jpeg/DSCN0010.jpg")) GTEST_SKIP() << "shared test data absent";
    Settings::shared().remove(QString::fromLatin1(qf::AISettings::kUrlKey));
    qf::AgentSettings::setProvider(qf::AgentProvider::local);
    ui::AgentPanel* p = agentPanel();
    ASSERT_NE(p, nullptr);
    QTest::mouseClick(p->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor().assistant().running(); }, kWait));
    ASSERT_TRUE(editor().assistant().error().has_value());
    editor().analyzeWithAI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor().aiState().kind == qf::AIState::Kind::failed; }, kWait));

    ui::AgentSettingsView* view = openSettings(p);
    ASSERT_NE(view, nullptr);
    auto* form = qobject_cast<QFormLayout*>(view->addressField()->parentWidget()->layout());
    ASSERT_NE(form, nullptr);
    auto* label = qobject_cast<QLabel*>(form->labelForField(view->addressField()));
    ASSERT_NE(label, nullptr);
    const QString named = QStringLiteral("“%1”").arg(label->text());
    for (const QString& failure : {*editor().assistant().error(), editor().aiState().failure}) {
        EXPECT_TRUE(failure.contains(named)) << failure.toStdString();
        EXPECT_FALSE(failure.contains(QStringLiteral("ai.url"))) << failure.toStdString();
    }
    EXPECT_FALSE(checked(view).startsWith(QString::fromUtf8("Kết nối tốt")));
    EXPECT_TRUE(editor().assistant().error().has_value()) << "a failed test clears nothing";
    EXPECT_EQ(editor().aiState().kind, qf::AIState::Kind::failed);

    LoopbackHttpServer server([](const HttpSeen&) { return HttpReply::text(R"({"data": [{"id": "qwen-vision-small"}]})"); });
    typeText(view->addressField(), QString::fromStdString(server.url("/v1")));
    EXPECT_TRUE(checked(view).startsWith(QString::fromUtf8("Kết nối tốt"))) << view->statusLabel()->text().toStdString();
    EXPECT_FALSE(editor().assistant().error().has_value());
    EXPECT_EQ(editor().aiState().kind, qf::AIState::Kind::idle);
    EXPECT_FALSE(p->errorLabel()->isVisible());
    EXPECT_FALSE(p->suggestionStatus()->failureLabel()->isVisible());
}

// The answer of a connection test speaks of one provider: choosing another
// clears it, and the answer of a test still running then never shows.
TEST_F(AISettingsViews, AnotherProviderClearsTheLastTestAnswer) {
    if (!open("jpeg/DSCN0010.jpg")) GTEST_SKIP() << "shared test data absent";
    LoopbackHttpServer server(
        [](const HttpSeen&) { return HttpReply::text(R"({"data": [{"id": "qwen-vision-small"}]})"); });
    useLocalServer(server);
    ui::AgentSettingsView* view = openSettings(agentPanel());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(checked(view).startsWith(QString::fromUtf8("Kết nối tốt."))) << view->statusLabel()->text().toStdString();
    EXPECT_TRUE(view->statusLabel()->isVisible());
    choose(view, qf::AgentProvider::claude);
    EXPECT_FALSE(view->statusLabel()->isVisible());
    EXPECT_TRUE(view->statusLabel()->text().isEmpty());

    // The answer reaches the form through the event loop, so the provider
    // changes before the test started here can answer.
    choose(view, qf::AgentProvider::local);
    QTest::mouseClick(view->testButton(), Qt::LeftButton);
    ASSERT_TRUE(view->checking());
    choose(view, qf::AgentProvider::onDevice);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->checking(); }, kWait));
    EXPECT_FALSE(view->statusLabel()->isVisible());
    EXPECT_TRUE(view->statusLabel()->text().isEmpty());
    EXPECT_TRUE(view->testButton()->isEnabled());
}

// Before any test that reaches a Secret Service: libsecret keeps its first connection.
TEST_F(AISettingsViews, AKeyVaultThatCannotStoreSaysSo) {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") && !std::getenv("QF_KEYVAULT_FAILURE"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillframe-bus");
    if (!open("jpeg/DSCN0010.jpg")) GTEST_SKIP() << "shared test data absent";
    qf::AgentSettings::setProvider(qf::AgentProvider::claude);
    qunsetenv("ANTHROPIC_API_KEY");
    ui::AgentSettingsView* view = openSettings(agentPanel());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->hasKey());
    view->keyField()->setText(QString::fromLatin1(kFakeKey));
    QTest::mouseClick(view->saveKeyButton(), Qt::LeftButton);
    EXPECT_TRUE(view->keyField()->text().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->statusLabel()->isVisible(); }, kWait));
    EXPECT_EQ(view->statusLabel()->text(), QString::fromUtf8("Không lưu được khóa: máy chưa có kho khóa."));
}

TEST_F(AISettingsViews, AKeyIsSavedAndDeletedAndNeverShownLoggedOrWritten) {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus (scripts/test starts one)";
    if (!open("jpeg/DSCN0010.jpg")) GTEST_SKIP() << "shared test data absent";
    qf::AgentSettings::setProvider(qf::AgentProvider::claude);
    qunsetenv("ANTHROPIC_API_KEY");
    captured.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    ui::AgentPanel* p = agentPanel();
    ui::AgentSettingsView* view = openSettings(p);
    ASSERT_NE(view, nullptr);
    view->keyField()->setText(QStringLiteral("  %1\n").arg(QString::fromLatin1(kFakeKey)));
    QTest::mouseClick(view->saveKeyButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->statusLabel()->isVisible(); }, kWait));
    if (view->statusLabel()->text() == QString::fromUtf8("Không lưu được khóa: máy chưa có kho khóa."))
        GTEST_SKIP() << "the session bus has no Secret Service";
    EXPECT_EQ(view->statusLabel()->text(), QString::fromUtf8("Đã lưu khóa vào kho khóa của máy."));
    EXPECT_TRUE(view->hasKey());
    EXPECT_EQ(view->keyField()->placeholderText(), QString::fromUtf8("Đã có khóa (dán khóa mới để thay)"));
    EXPECT_TRUE(view->deleteKeyButton()->isVisible());
    EXPECT_EQ(qf::AgentSettings::anthropicKey(), QString::fromLatin1(kFakeKey));

    // Nowhere to be read: widgets, the log, the settings file, the config folder.
    for (QWidget* root : {static_cast<QWidget*>(window.get()), view->window()})
        for (const QString& text : readableTexts(root)) EXPECT_FALSE(text.contains(QLatin1String(kFakeKey))) << text.toStdString();
    Settings::shared().sync();
    std::ifstream ini(Settings::shared().filePath().toStdString());
    const std::string settingsText((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_EQ(settingsText.find(kFakeKey), std::string::npos);
    for (const QString& line : captured) EXPECT_FALSE(line.contains(QLatin1String(kFakeKey)));

    QTest::mouseClick(view->deleteKeyButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->hasKey(); }, kWait));
    EXPECT_FALSE(view->deleteKeyButton()->isVisible());
    EXPECT_FALSE(qf::AgentSettings::anthropicKey().has_value());
    qInstallMessageHandler(previous);
}

// Saving a key brings the link that deletes it, removing the key takes it
// away: neither moves "Kiểm tra kết nối" from under a pointer aimed at it,
// and after a removal the status says so instead of still saying saved.
TEST_F(AISettingsViews, TheTestButtonStaysPutAsAKeyComesAndGoes) {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus (scripts/test starts one)";
    if (!open("jpeg/DSCN0010.jpg")) GTEST_SKIP() << "shared test data absent";
    qf::AgentSettings::setProvider(qf::AgentProvider::claude);
    qunsetenv("ANTHROPIC_API_KEY");
    qf::KeyVault::set(std::nullopt, QString::fromLatin1(qf::AgentSettings::kKeyAccount));
    ui::AgentSettingsView* view = openSettings(agentPanel());
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->hasKey());
    const auto testAt = [&] { return view->testButton()->mapToGlobal(QPoint()); };
    const QPoint before = testAt();
    saveScreen(view->window(), QStringLiteral("ai-settings-no-key"));

    view->keyField()->setText(QString::fromLatin1(kFakeKey));
    QTest::mouseClick(view->saveKeyButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->statusLabel()->isVisible(); }, kWait));
    if (!view->hasKey()) GTEST_SKIP() << "the session bus has no Secret Service";
    settleLayouts();
    EXPECT_TRUE(view->deleteKeyButton()->isVisible());
    EXPECT_EQ(testAt(), before);
    EXPECT_FALSE(view->deleteKeyButton()->geometry().intersects(view->testButton()->geometry()));
    saveScreen(view->window(), QStringLiteral("ai-settings-key-saved"));

    QTest::mouseClick(view->deleteKeyButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->hasKey(); }, kWait));
    settleLayouts();
    EXPECT_FALSE(view->deleteKeyButton()->isVisible());
    EXPECT_EQ(testAt(), before);
    EXPECT_EQ(view->statusLabel()->text(), QString::fromUtf8("Đã xóa khóa khỏi kho khóa của máy."));
    saveScreen(view->window(), QStringLiteral("ai-settings-key-removed"));
}

// The popover opens above its button where the screen has no room below,
// and then grows and shrinks at its foot as the page changes: the provider
// choice never moves from under a pointer about to click the next one, nor
// when "Lưu" adds its answer below.
TEST_F(AISettingsViews, TheProviderChoiceStaysPutAsThePageChanges) {
    if (!open("jpeg/DSCN0010.jpg")) GTEST_SKIP() << "shared test data absent";
    qf::AgentSettings::setProvider(qf::AgentProvider::local);
    qunsetenv("ANTHROPIC_API_KEY");
    ui::AgentPanel* p = agentPanel();
    ASSERT_NE(p, nullptr);
    // The window on the screen, its gear in the screen's lower part.
    const QRect available = p->screen()->availableGeometry();
    window->setGeometry(available);
    settleLayouts();
    QWidget* gear = p->gearButton();
    const int lower = available.bottom() - available.height() / 4 - gear->mapToGlobal(QPoint()).y();
    if (lower > 0) window->move(window->pos() + QPoint(0, lower));
    settleLayouts();
    ui::AgentSettingsView* view = openSettings(p);
    ASSERT_NE(view, nullptr);
    QWidget* pop = view->window();
    settleLayouts();
    // On a screen too small for it (400 × 300 points at scale 2) the
    // popover lies at the screen's top whatever it does; on any other it
    // opens above the gear and must lie inside the screen.
    const bool fits = pop->width() <= available.width() && pop->height() <= available.height() * 3 / 4;
    if (fits) {
        EXPECT_LT(pop->geometry().top(), gear->mapToGlobal(QPoint()).y()) << "opened above its button";
    }
    const auto choiceAt = [&] {
        settleLayouts();
        return view->providerButton(qf::AgentProvider::onDevice)->mapToGlobal(QPoint());
    };
    const QPoint choice = choiceAt();
    for (const qf::AgentProvider provider : {qf::AgentProvider::onDevice, qf::AgentProvider::local,
                                             qf::AgentProvider::claude}) {
        choose(view, provider);
        EXPECT_EQ(choiceAt(), choice) << "after choosing " << int(provider);
        if (fits) {
            EXPECT_TRUE(available.contains(pop->geometry())) << int(provider);
        }
    }
    saveScreen(pop, QStringLiteral("ai-settings-kept-place"));
    view->keyField()->setText(QString::fromLatin1(kFakeKey));
    QTest::mouseClick(view->saveKeyButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->statusLabel()->isVisible(); }, kWait));
    EXPECT_EQ(choiceAt(), choice) << "after Lưu";
    if (fits) {
        EXPECT_TRUE(available.contains(pop->geometry()));
    }
    saveScreen(pop, QStringLiteral("ai-settings-kept-place-saved"));
    qf::KeyVault::set(std::nullopt, QString::fromLatin1(qf::AgentSettings::kKeyAccount));
}

TEST_F(AIViews, RegionRowPaintsKeepsAndDiscardsTheRegion) {
    if (!open("jpeg/DSCN0010.jpg")) GTEST_SKIP() << "shared test data absent";
    ui::AgentPanel* p = agentPanel();
    ASSERT_NE(p, nullptr);
    ui::AIRegionRow* row = p->regionRow();
    auto region = [&] { return qf::AIRegion::layer(editor().adjustments()); };
    ASSERT_FALSE(row->startButton()->isHidden());
    ASSERT_TRUE(row->startButton()->isEnabled());

    // Start: one region layer, selected, its mask shown, painting; "Tô xong" waits for a stroke.
    editor().setBrushErase(true);
    QTest::mouseClick(row->startButton(), Qt::LeftButton);
    ASSERT_NE(region(), nullptr);
    const QUuid id = region()->id;
    EXPECT_EQ(editor().selectedLayer(), id);
    EXPECT_TRUE(editor().showLayerMask());
    EXPECT_FALSE(editor().brushErase());
    EXPECT_EQ(row->statusText()->text(), QString::fromUtf8("Đang tô vùng cho AI"));
    EXPECT_FALSE(row->doneButton()->isEnabled());
    EXPECT_TRUE(row->edgesToggle()->isChecked());
    EXPECT_DOUBLE_EQ(editor().brushSize(), 0.04);
    type(row->sizeSlider(), QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(editor().brushSize(), 0.005);
    EXPECT_EQ(p->requestField()->placeholderText(),
              QString::fromUtf8("Muốn chỉnh gì? Ví dụ: da sáng hơn, trời xanh hơn, giữ ánh nến ấm…"));
    qf::BrushStroke stroke;
    stroke.points = {{0.4, 0.4}, {0.5, 0.5}};
    stroke.radius = 0.05;
    editor().addLayerStroke(stroke, id);
    EXPECT_TRUE(row->doneButton()->isEnabled());
    EXPECT_TRUE(p->requestField()->placeholderText().startsWith(QString::fromUtf8("Chỉnh gì trong vùng đã khoanh?")));

    // Done painting: kept, deselected; "Tô thêm" reuses the same layer.
    QTest::mouseClick(row->doneButton(), Qt::LeftButton);
    EXPECT_TRUE(editor().selectedLayer().isNull());
    EXPECT_EQ(row->statusText()->text(), QString::fromUtf8("AI sẽ chỉ chỉnh trong vùng đã khoanh"));
    ASSERT_FALSE(row->keptControls()->isHidden());
    QTest::mouseClick(row->moreButton(), Qt::LeftButton);
    EXPECT_EQ(editor().selectedLayer(), id);
    EXPECT_EQ(editor().adjustments().layers.size(), 1);
    row->edgesToggle()->click();
    EXPECT_EQ(region()->followEdges, std::optional<bool>(false));
    QTest::mouseClick(row->doneButton(), Qt::LeftButton);

    // The trash takes the layer away in one undoable step.
    editor().flushCommit();
    QTest::mouseClick(row->trashButton(), Qt::LeftButton);
    EXPECT_EQ(region(), nullptr);
    EXPECT_FALSE(row->startButton()->isHidden());
    editor().flushCommit();
    editor().undo();
    ASSERT_NE(region(), nullptr);

    // "Xong vùng này" on a region the AI never edited removes it.
    QTest::mouseClick(row->keepButton(), Qt::LeftButton);
    EXPECT_EQ(region(), nullptr);

    // While the agent runs, the row cannot create, keep or discard a region.
    row->setRunning(true);
    EXPECT_FALSE(row->startButton()->isEnabled());
    row->setRunning(false);
    EXPECT_TRUE(row->startButton()->isEnabled());
}

TEST_F(AIViews, ModelManagerMemoryLineUndigestedEntriesAndImport) {
    // Installed memory: the online blocks, else MemTotal rounded to whole GiB.
    qftest::TempDir sys;
    const auto blocks = sys / "memory";
    std::filesystem::create_directories(blocks);
    std::ofstream(blocks / "block_size_bytes") << "8000000\n";
    for (int i = 0; i < 4; ++i) {
        std::filesystem::create_directories(blocks / ("memory" + std::to_string(i)));
        std::ofstream(blocks / ("memory" + std::to_string(i)) / "state") << (i == 3 ? "offline\n" : "online\n");
    }
    std::ofstream(sys / "meminfo") << "MemTotal:       24682156 kB\nMemFree: 1 kB\n";
    EXPECT_EQ(qf::MachineMemory::installedBytes(blocks, sys / "meminfo"), 3ull * 0x8000000);
    EXPECT_EQ(qf::MachineMemory::installedBytes(sys / "none", sys / "meminfo"), 24ull << 30);
    EXPECT_EQ(ui::LocalModelsView::machineLine(24ull << 30, true),
              QString::fromUtf8("Máy này: 24 GB RAM, đã có bộ máy AI (llama-server)"));
    EXPECT_TRUE(ui::LocalModelsView::machineLine(16ull << 30, false).startsWith(QString::fromUtf8("Máy này: 16 GB RAM — ")));

    ui::LocalModelsView view([] {}, window.get());
    view.resize(400, 600);
    view.show();
    // Entries without a pinned digest cannot be downloaded, and say why.
    for (const qf::LocalModel& m : qf::ModelStore::shown()) {
        QPushButton* get = view.downloadButton(m.id);
        ASSERT_NE(get, nullptr) << m.id.toStdString();
        if (m.weights.sha256.isEmpty()) {
            EXPECT_FALSE(get->isEnabled());
            EXPECT_TRUE(get->toolTip().contains(QString::fromUtf8("xác nhận tệp")));
        }
        EXPECT_FALSE(view.choiceButton(m.id)->isEnabled());
    }
    saveScreen(&view, QStringLiteral("ai-models"));

    // A folder of unrelated files imports nothing and says so; a cancelled chooser changes nothing.
    qftest::TempDir folder;
    std::ofstream(folder / "notes.txt") << "x";
    view.setFolderChooser([](QWidget*) { return QString(); });
    view.importFolder();
    EXPECT_TRUE(view.errorLabel()->isHidden());
    view.setFolderChooser([&](QWidget*) { return qpath(folder.path()); });
    view.importFolder();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.errorLabel()->isHidden(); }, kWait));
    EXPECT_EQ(view.errorLabel()->text(), QString::fromUtf8("Thư mục này không có tệp mô hình nào Quillframe dùng được."));
}

// Its own process under CTest: the catalogue is read once, after the hub is up.
TEST(AIModelManager, DownloadStopReopenDeleteBothWays) {
    qftest::FakeModelHub hub;
    const std::string weights(300'000, 'w'), projector(100'000, 'p');
    hub.add(nullptr, "Qwen3.5-4B-Q4_K_M.gguf", weights).add(nullptr, "Qwen3.5-4B-mmproj-F16.gguf", projector);
    qputenv("QUILLFRAME_LLAMA", "/bin/true");
    const auto& catalog = qf::LocalModel::catalog();
    auto it = std::find_if(catalog.begin(), catalog.end(),
                           [](const qf::LocalModel& m) { return m.weights.name == "Qwen3.5-4B-Q4_K_M.gguf"; });
    ASSERT_NE(it, catalog.end());
    const qf::LocalModel model = *it;
    if (model.weights.sha256.isEmpty()) GTEST_SKIP() << "the catalogue was read before the hub (run through CTest)";
    Settings::shared().remove(QStringLiteral("agent.localModel"));

    QWidget window;
    auto view = std::make_unique<ui::LocalModelsView>([] {}, &window);
    view->show();
    ASSERT_TRUE(view->downloadButton(model.id)->isEnabled());

    // A stalled download: its bar and "Dừng", in this view and in one opened again.
    hub.stallAfter(1000);
    QTest::mouseClick(view->downloadButton(model.id), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->stopButton(model.id) != nullptr; }, kWait));
    EXPECT_NE(view->progressBar(model.id), nullptr);
    view = std::make_unique<ui::LocalModelsView>([] {}, &window);
    EXPECT_NE(view->stopButton(model.id), nullptr);
    EXPECT_EQ(view->downloadButton(model.id), nullptr);
    QTest::mouseClick(view->stopButton(model.id), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->downloadButton(model.id) != nullptr; }, kWait));
    EXPECT_EQ(view->errorLabel()->text(), QString::fromUtf8("Đã dừng tải. Bấm Tải về để tải lại."));

    // A whole download installs the model and makes it the choice.
    hub.stallAfter(std::nullopt);
    QTest::mouseClick(view->downloadButton(model.id), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->deleteButton(model.id) != nullptr; }, kWait));
    EXPECT_TRUE(qf::ModelStore::isInstalled(model));
    EXPECT_EQ(Settings::shared().stringValue(QStringLiteral("agent.localModel")), model.id);
    EXPECT_EQ(view->chosen(), model.id);

    // "Xóa" asks first; "Hủy" keeps the files, "Xóa" removes them.
    QString asked;
    view->setConfirm([&](QWidget*, const QString& q) { asked = q; return false; });
    QTest::mouseClick(view->deleteButton(model.id), Qt::LeftButton);
    EXPECT_EQ(asked, QString::fromUtf8("Xóa mô hình “Qwen3.5 4B” khỏi máy?"));
    EXPECT_TRUE(qf::ModelStore::isInstalled(model));
    view->setConfirm([](QWidget*, const QString&) { return true; });
    QTest::mouseClick(view->deleteButton(model.id), Qt::LeftButton);
    EXPECT_FALSE(qf::ModelStore::isInstalled(model));
    EXPECT_NE(view->downloadButton(model.id), nullptr);
    saveScreen(view.get(), QStringLiteral("ai-models-after"));
    qunsetenv("QUILLFRAME_LLAMA");
    Settings::shared().remove(QStringLiteral("agent.localModel"));
}
