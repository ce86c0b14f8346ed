// The candidate picker and the final self-check with a scripted agent, and
// a stop during the self-check against a real server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <set>

#include "AgentDeskPhoto.h"
#include "core/AppLanguage.h"
#include "core/CancelFlag.h"
#include "core/Json.h"
#include "engine/ai/AgentDesk.h"
#include "engine/ai/CandidatePicker.h"
#include "engine/ai/LocalAgent.h"
#include "engine/ai/QualityGateFinish.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "imaging/Pixel.h"
#include "support/ScriptedAgent.h"
#include "support/TestData.h"

using namespace qf;
using qftest::ScriptedAgent;

namespace {

// Bundles a real image source, its analysis and an AgentDesk starting from a neutral recipe, so
// each test drives the picker or the gate on a real photo. log and changes add up over the life of
// the object and are not cleared between runs, so a test that reuses one Desk has to allow for
// what earlier runs left there.
struct Desk {
    std::shared_ptr<ImageSource> src;
    std::shared_ptr<Pipeline> pipeline = std::make_shared<Pipeline>();
    imaging::Context context;
    std::unique_ptr<AgentDesk> desk;
    std::vector<AgentStep> log;
    int changes = 0;

    explicit Desk(const std::filesystem::path& file, double edge = 400) {
        src = std::make_shared<ImageSource>(file, context, edge);
        PhotoAnalyzer analyzer(context, pipeline);
        desk = std::make_unique<AgentDesk>(src, analyzer.analysis(*src, false).value(), Adjustments{}, pipeline,
                                           context);
        // The callback keeps the address of this Desk, so the object must stay where it was built;
        // moving it would leave the counter pointing at the old place.
        desk->onChange = [this](const Adjustments&) { ++changes; };
    }
    // The returned log writes through this and must not be called after the Desk is gone.
    AgentLog sink() {
        return [this](const AgentStep& s) { log.push_back(s); };
    }
};

// Fills all bytes alike, alpha included: solid(w, h, 200) is a grey of 200 whose alpha is also
// 200.
imaging::Bitmap solid(int w, int h, std::uint8_t v) {
    imaging::Bitmap b(w, h, imaging::PixelFormat::RGBA8);
    std::fill(b.bytes.begin(), b.bytes.end(), v);
    return b;
}

// Bytes that do not decode give a null QImage with an empty size, so a broken sheet fails the size
// comparison instead of crashing.
QImage decode(const std::vector<std::uint8_t>& jpeg) {
    return QImage::fromData(jpeg.data(), static_cast<int>(jpeg.size()));
}

// Samples one pixel in nine and divides the sums, so the image size cancels out and only the
// colour balance remains. The floor of 1 keeps an image without blue from dividing by zero. Higher
// means warmer.
double redOverBlue(const imaging::Bitmap& b) {
    const QImage image = imaging::toQImage(b);
    double red = 0, blue = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            red += qRed(image.pixel(x, y));
            blue += qBlue(image.pixel(x, y));
        }
    return red / std::max(blue, 1.0);
}

}  // namespace

TEST(CandidateSheet, GeometryBadgesAndDigits) {
    struct Case {
        int w, h, n;
        QSize expected;
    };
    // The sheet has three columns with 8 pixels around and between cells. Landscape: 3*512 + 4*8 =
    // 1568 wide, 2*341 + 3*8 = 706 high. Portrait: the cell stays 512 wide and grows to
    // 512*512/341, cut to 768, so two rows give 2*768 + 24 = 1560. Two images still get three
    // columns: 3*640 + 32 = 1952 by 480 + 16 = 496.
    for (const Case& c : {Case{512, 341, 6, {1568, 706}}, Case{341, 512, 6, {1568, 1560}}, Case{640, 480, 2, {1952, 496}}}) {
        std::vector<imaging::Bitmap> images(c.n, solid(c.w, c.h, 200));
        const auto jpeg = CandidatePicker::sheet(images, c.w == 640 ? 640 : 512);
        ASSERT_TRUE(jpeg);
        EXPECT_EQ(decode(*jpeg).size(), c.expected);
    }
    // No images means no sheet at all, not an empty one.
    EXPECT_FALSE(CandidatePicker::sheet({}, 512));

    // A narrow second image: its badge sits on the image's corner, not the cell's.
    const auto jpeg = CandidatePicker::sheet({solid(400, 400, 200), solid(100, 400, 200)}, 512);
    ASSERT_TRUE(jpeg);
    const QImage sheet = decode(*jpeg);
    // The second cell starts at 528. The 100x400 image is fitted to 128x512 and centred, so its
    // left edge lies (512 - 128) / 2 = 192 further right, at 720. A badge placed on the cell's
    // corner would miss the two points probed next.
    const int cellX = 8 + 512 + 8, drawnX = cellX + (512 - 128) / 2;
    EXPECT_LT(qGray(sheet.pixel(drawnX + 36, 8 + 44)), 100);   // inside the badge, below the digit
    // The image itself is a flat 200, so a brighter value has to come from the digit.
    EXPECT_GT(qGray(sheet.pixel(drawnX + 36, 8 + 20)), 200);   // the top stroke of "2"
    // The background is a dark grey, not pure black. Ranges are used instead of exact values
    // because JPEG shifts them slightly.
    EXPECT_GT(qGray(sheet.pixel(cellX + 20, 300)), 0);          // the cell beside the image: background
    EXPECT_LT(qGray(sheet.pixel(cellX + 20, 300)), 40);
    EXPECT_LT(qGray(sheet.pixel(8 + 2 * 520 + 100, 300)), 40);  // third cell: background only
}

TEST(CandidatePicker, RoundsOnAJpeg) {
    Adjustments camera, base;
    base.temperature = 97;
    base.clarity = 48;
    base.people.exposure = 0.6;
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");
    Desk d(file);
    const auto first = CandidatePicker::firstRound(camera, base, *d.src);
    ASSERT_EQ(first.size(), 6u);
    // Slots 0 and 1 carry the two input recipes unchanged; the checks further down rely on these
    // fixed positions, which are those of the returned list and not of the shuffled sheet.
    EXPECT_EQ(first[0].adj, camera);
    EXPECT_EQ(first[1].adj, base);
    // The base is at 97, close enough to the top that the warmer variant lands on the ceiling of
    // 100.
    EXPECT_DOUBLE_EQ(first[4].adj.temperature, 100);
    EXPECT_DOUBLE_EQ(first[5].adj.clarity, 50);
    base.clarity = 60;
    // The clarity variant stops at 50 from either side: 48 is raised to it, and a base already at
    // 60 is brought down to it.
    EXPECT_DOUBLE_EQ(CandidatePicker::firstRound(camera, base, *d.src)[5].adj.clarity, 50);
    const auto second = CandidatePicker::secondRound(first[1], *d.src);
    EXPECT_EQ(second[0], first[1]);
    EXPECT_EQ(second[1].name, first[1].name + QStringLiteral(", ấm hơn chút"));
    EXPECT_DOUBLE_EQ(second[1].adj.temperature, 100);
    // The cooler step takes 4.8 off 97. A step of that size upwards would give 101.8, which is why
    // the warmer candidate above is expected at exactly 100.
    EXPECT_DOUBLE_EQ(second[2].adj.temperature, 92.2);
    EXPECT_DOUBLE_EQ(second[5].adj.people.exposure, 0.7);
}

TEST(CandidatePicker, RawWarmerCandidatesRenderWarmer) {
    QF_SHARED_FILE_OR_SKIP(file, "raw/colorchart.dng");
    Desk d(file);
    const double shot = d.src->asShotTemperature();
    const auto first = CandidatePicker::firstRound({}, {}, *d.src);
    // On a RAW file the warmth variants go through rawTemperature in kelvin, not through the
    // temperature slider as on a JPEG. The assert guards the dereference below.
    ASSERT_TRUE(first[4].adj.rawTemperature);
    EXPECT_DOUBLE_EQ(*first[4].adj.rawTemperature, AgentDesk::kelvin(shot + 250, shot, shot));
    const auto parent = d.desk->render(first[1].adj, 256), warm = d.desk->render(first[4].adj, 256);
    ASSERT_TRUE(parent && warm);
    // Checks the direction on rendered pixels, since a kelvin value with its sign mixed up would
    // still match the numbers above. The margin of 1% keeps rounding from passing as warmth.
    EXPECT_GT(redOverBlue(*warm), redOverBlue(*parent) * 1.01);
    const auto second = CandidatePicker::secondRound(first[1], *d.src);
    // The second round refines in smaller steps than the first, 150 K instead of 250 K, and goes
    // both ways from the as-shot temperature.
    EXPECT_DOUBLE_EQ(*second[1].adj.rawTemperature, AgentDesk::kelvin(shot + 150, shot, shot));
    EXPECT_DOUBLE_EQ(*second[2].adj.rawTemperature, AgentDesk::kelvin(shot - 150, shot, shot));
}

TEST(CandidatePicker, RunClampsShufflesAndSummarises) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");
    AppLanguage::setCurrentForTesting(AppLanguage(AppLanguage::vi));
    Adjustments base;
    base.exposure = 0.2;
    std::set<QString> firstWinners;
    for (int i = 0; i < 6; ++i) {
        Desk d(file, 300);
        ScriptedAgent agent;
        // The first answer lies outside the six candidates, 7 on even turns and 0 on odd ones, and
        // the run must still go on with a real candidate. The second answer is for pass 2, and the
        // last two serve the two rounds of the final comparison, where 3 is not a vote for the
        // reference.
        agent.picks = {{i % 2 ? 0 : 7, {}}, {1, {}}, {3, {}}, {3, {}}};
        const QString summary = CandidatePicker::run(*d.desk, agent, {}, base, std::nullopt, [] { return false; },
                                                     d.sink());
        // Four questions in a fixed order: pass 1, pass 2, then two comparison rounds. The indexes
        // used below depend on it, hence the assert.
        ASSERT_EQ(agent.counts.size(), 4u);
        EXPECT_EQ(agent.counts[0], 6);
        EXPECT_EQ(agent.counts[2], 3);  // the final comparison
        EXPECT_TRUE(agent.prompts[0].contains(QStringLiteral("Các bản khác nhau rõ")));
        EXPECT_TRUE(agent.prompts[1].contains(QStringLiteral("chỉ khác nhau chút ít")));
        // Without a wish from the user the prompt leaves out the whole line instead of showing an
        // empty one.
        EXPECT_FALSE(agent.prompts[0].contains(QStringLiteral("Yêu cầu của người dùng")));
        ASSERT_GE(d.log.size(), 6u);
        EXPECT_EQ(d.log[0].text, QStringLiteral("Dựng 6 phiên bản khác nhau để so"));
        const QString chosen = d.log[1].text;  // no thought row: the thought was empty
        ASSERT_TRUE(chosen.startsWith(QStringLiteral("Chọn bản “"))) << chosen.toStdString();
        firstWinners.insert(chosen);
        // Two spaces: no thought between the name and the self-check.
        EXPECT_TRUE(summary.startsWith(QStringLiteral("Đã chọn bản “"))) << summary.toStdString();
        EXPECT_TRUE(summary.contains(QStringLiteral("”.  Tự kiểm: "))) << summary.toStdString();
        EXPECT_EQ(d.log.back().kind, AgentStep::Kind::result);
    }
    // The sheet order is drawn afresh: one position does not always show one edit.
    EXPECT_GT(firstWinners.size(), 1u);
}

TEST(CandidatePicker, StopBeforeTheFirstPassAndFailures) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");
    Desk d(file, 300);
    ScriptedAgent agent;
    // With the stop callback already true the run returns the "stopped" text before anything
    // visible happens: no log row, no recipe change, no question.
    EXPECT_EQ(CandidatePicker::run(*d.desk, agent, {}, {}, std::nullopt, [] { return true; }, d.sink()),
              QStringLiteral("Đã dừng."));
    EXPECT_TRUE(d.log.empty());
    EXPECT_EQ(d.changes, 0);
    EXPECT_TRUE(agent.prompts.empty());

    // The agent fails in pass 2: the error passes through and pass 1's winner stays.
    ScriptedAgent failing;
    // The third field makes that request throw, so pass 1 succeeds and pass 2 fails.
    failing.picks = {{2, QStringLiteral("Bản 2 sạch màu.")}, {1, {}, true}};
    EXPECT_THROW(CandidatePicker::run(*d.desk, failing, {}, {}, QStringLiteral("sáng"), [] { return false; }, d.sink()),
                 AgentError);
    // Counts only the failing run, because the stopped run above left changes at 0. The single
    // change is pass 1's winner, put on the desk before pass 2 asks its question.
    EXPECT_EQ(d.changes, 1);
    EXPECT_TRUE(failing.prompts[0].contains(QStringLiteral("Yêu cầu của người dùng: sáng\n")));
}

TEST(QualityGateFinish, VoteTable) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");
    Desk d(file, 300);
    Adjustments edit;
    edit.exposure = 0.1;
    const Adjustments reference;
    struct Case {
        std::deque<ScriptedAgent::Pick> picks;
        bool keep;
        QString why;
    };
    const QString a = QStringLiteral("một"), b = QStringLiteral("hai");
    // Round 1 shows the edit as 1 and the reference as 2; round 2 swaps them. The edit is dropped
    // only when both rounds name the reference: 2 then 1. With 2 then 2 the votes split and the
    // edit stays, and a 3 does not count for the reference. A kept edit reports the first round's
    // thought, a dropped one the second's, and a failed request keeps the edit with no reason.
    const Case cases[] = {
        {{{2, a}, {1, b}}, false, b},  // both rounds for the reference
        {{{2, a}, {2, b}}, true, a},
        {{{1, a}, {2, b}}, true, a},
        {{{3, a}, {1, b}}, true, a},
        {{{2, a}, {3, b}}, true, a},
        {{{2, a}, {1, b, true}}, true, {}},  // the second request fails
        {{{1, a, true}}, true, {}},
    };
    for (const Case& c : cases) {
        ScriptedAgent agent;
        agent.picks = c.picks;
        const QualityGate::Approval approval = QualityGate::aiApproves(edit, reference, *d.desk, agent, std::nullopt, {});
        EXPECT_EQ(approval.keep, c.keep);
        EXPECT_EQ(approval.why, c.why);
        // The last case has one request and it fails, so this also needs the agent to record the
        // image count before it throws.
        EXPECT_EQ(agent.counts.front(), 3);
    }
}

TEST(QualityGateFinish, TextsAndTheFinalRecipe) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");
    AppLanguage::setCurrentForTesting(AppLanguage(AppLanguage::vi));
    Desk d(file, 300);
    Adjustments edit;
    edit.exposure = 0.1;
    d.desk->replace(edit);

    // Without an agent only the measured self-check runs. Its text is kept as the expected prefix
    // for the run with an agent below.
    const QString plain = QualityGate::finish(*d.desk, nullptr, {}, std::nullopt, {}, d.sink());
    ASSERT_EQ(d.log.size(), 2u);
    EXPECT_EQ(d.log[0].text, QStringLiteral("Tự kiểm tra trước khi hoàn thành"));
    EXPECT_EQ(d.log[1].text, plain);
    EXPECT_TRUE(plain.startsWith(QStringLiteral("Tự kiểm: ")));

    // finish() may leave another recipe on the desk, so the edit is put back before each run;
    // otherwise the measured text could differ from plain.
    d.desk->replace(edit);
    ScriptedAgent keeps;
    keeps.picks = {{1, QStringLiteral("Bản chỉnh sáng đẹp.")}, {2, {}}};
    EXPECT_EQ(QualityGate::finish(*d.desk, &keeps, {}, QStringLiteral("ấm"), {}, d.sink()),
              plain + QStringLiteral(" AI so lần cuối: giao bản đã chỉnh. Bản chỉnh sáng đẹp."));
    EXPECT_TRUE(keeps.prompts[0].contains(QStringLiteral("Người dùng yêu cầu: ấm\n")));

    d.desk->replace(edit);
    ScriptedAgent prefersOriginal;
    // Choosing 2 and then 1 names the reference twice. The text quotes the second thought, and the
    // "x" of the first round is not expected in it.
    prefersOriginal.picks = {{2, QStringLiteral("x")}, {1, QStringLiteral("Bản gốc tự nhiên hơn.")}};
    const QString text = QualityGate::finish(*d.desk, &prefersOriginal, {}, std::nullopt, {}, d.sink());
    EXPECT_TRUE(text.endsWith(QStringLiteral("AI so lần cuối: bản gốc đẹp hơn, giữ ảnh gốc. Bản gốc tự nhiên hơn.")));
    // Losing the vote changes the desk as well as the text: the recipe is back at the reference.
    EXPECT_EQ(d.desk->currentRecipe(), Adjustments{});
    EXPECT_FALSE(prefersOriginal.prompts[0].contains(QStringLiteral("Người dùng yêu cầu")));
    // In English the prompt keeps its Vietnamese instructions and gains a closing sentence about
    // the language.
    AppLanguage::setCurrentForTesting(AppLanguage(AppLanguage::en));
    EXPECT_TRUE(QualityGate::approvalPrompt(std::nullopt).endsWith(QStringLiteral("even though these instructions are in Vietnamese.")));
    // The language is shared by the whole process, and other tests compare Vietnamese texts.
    AppLanguage::setCurrentForTesting(AppLanguage(AppLanguage::vi));
}

// "Dừng" while the log shows the self-check, or while its first comparison
// question is out: no further question (each carries the photo) leaves the
// program, and the measured self-check's text stands alone.
TEST(QualityGateFinish, AStopSendsNoFurtherQuestion) {
    AppLanguage::setCurrentForTesting(AppLanguage(AppLanguage::vi));
    const agenttest::DeskPhoto photo;
    struct Case {
        const char* when;
        int stopAtRequest;  // 0: at the self-check's log row; -1: never
        std::size_t sent;
    };
    for (const Case& c : {Case{"never", -1, 2}, Case{"at the log row", 0, 0}, Case{"during the first question", 1, 1}}) {
        SCOPED_TRACE(c.when);
        const CancelFlagPtr flag = std::make_shared<CancelFlag>();
        // Atomic because the server's handler counts while the test's own thread is waiting inside
        // finish().
        std::atomic<int> answered{0};
        qftest::LoopbackHttpServer server([&](const qftest::HttpSeen&) {
            // The count starts at 1, so 0 and -1 never match here. The reply is still sent after
            // the cancel: the first answer arrives, and the stop has to be noticed before the
            // second question.
            if (++answered == c.stopAtRequest) flag->cancel();
            // Round 1 shows the edit as 1: choosing 2 votes for the reference,
            // so only the second round could still decide.
            const json::Json content = {{"thought", "Bản 2 tự nhiên hơn."}, {"choice", 2}};
            // The answer is JSON packed as a string inside the JSON of a chat reply, hence the two
            // dump() calls.
            return qftest::HttpReply::text(
                json::Json{{"choices", {{{"message", {{"role", "assistant"}, {"content", content.dump()}}}}}}}.dump());
        });
        LocalAgent agent(QString::fromStdString(server.url("/v1")), QStringLiteral("qwen"));
        const std::unique_ptr<AgentDesk> desk = photo.desk();
        Adjustments edit;
        edit.exposure = 0.2;
        desk->replace(edit);
        std::vector<AgentStep> rows;
        const AgentLog log = [&](const AgentStep& step) {
            rows.push_back(step);
            if (c.stopAtRequest == 0 && step.text == QStringLiteral("Tự kiểm tra trước khi hoàn thành")) flag->cancel();
        };
        const QString text = QualityGate::finish(
            *desk, &agent, {}, std::nullopt, [flag] { return flag->isCancelled(); }, log);
        EXPECT_EQ(server.requests().size(), c.sent);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows.back().text, text);
        // Uninterrupted, the choice of 2 in both rounds is a split vote, so the comparison
        // sentence appears; after a stop it must be absent.
        EXPECT_EQ(text.contains(QStringLiteral("AI so lần cuối: ")), c.stopAtRequest < 0) << text.toStdString();
    }
}
