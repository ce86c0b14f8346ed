// The agent desk on real photos: its state and change notification, the
// report and measurements it hands the model, and every tool call.
#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <memory>

#include "core/DispatchQueue.h"
#include "engine/ai/AgentDesk.h"
#include "engine/ai/AgentStep.h"
#include "engine/ai/PhotoAgent.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "support/TestData.h"

using namespace qf;

namespace {

struct Photo {
    std::shared_ptr<ImageSource> src;
    std::shared_ptr<Pipeline> pipeline;
    imaging::Context context;
    PhotoAnalysis analysis;
};

Photo openPhoto(const std::filesystem::path& path, double previewEdge = 1200) {
    Photo p;
    p.src = std::make_shared<ImageSource>(path, p.context, previewEdge);
    p.pipeline = std::make_shared<Pipeline>();
    PhotoAnalyzer analyzer(p.context, p.pipeline);
    p.analysis = analyzer.analysis(*p.src, false).value();
    return p;
}

std::unique_ptr<AgentDesk> deskFor(const Photo& p, Adjustments start = {}, DispatchQueue* queue = nullptr,
                                   std::optional<QUuid> region = std::nullopt) {
    return std::make_unique<AgentDesk>(p.src, p.analysis, std::move(start), p.pipeline, p.context, queue, region);
}

}  // namespace

TEST(AgentStep, RowsWithEqualTextButDifferentIdsDiffer) {
    const AgentStep a = AgentStep::make(AgentStep::Kind::action, QStringLiteral("x"));
    const AgentStep b = AgentStep::make(AgentStep::Kind::action, QStringLiteral("x"));
    EXPECT_NE(a, b);
    EXPECT_EQ(a, a);
    EXPECT_FALSE(a.id.isNull());
}

TEST(AgentDesk, KeepsEveryChangeAndTellsTheOwnerAfterTheLock) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");
    const Photo p = openPhoto(file);
    Adjustments start;
    start.exposure = 0.3;
    auto desk = deskFor(p, start);
    EXPECT_EQ(desk->currentRecipe(), start);

    // Without onChange the recipe is still recorded.
    Adjustments next = start;
    next.contrast = 12;
    desk->replace(next);
    EXPECT_EQ(desk->currentRecipe(), next);

    std::vector<Adjustments> told;
    desk->onChange = [&](const Adjustments& r) {
        // The callback may read the desk: the lock is not held.
        EXPECT_EQ(desk->currentRecipe(), r);
        told.push_back(r);
    };
    next.shadows = 20;
    desk->replace(next);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], next);
}

TEST(AgentDesk, ToolsRunOnTheQueueOrTheCallersThread) {
    QF_SHARED_FILE_OR_SKIP(file, "jpeg/DSCN0010.jpg");
    const Photo p = openPhoto(file);
    DispatchQueue queue("quillframe.render");
    auto onQueue = deskFor(p, {}, &queue);
    QThread* ranOn = nullptr;
    onQueue->onChange = [&](const Adjustments&) { ranOn = QThread::currentThread(); };
    onQueue->perform(QStringLiteral("set_adjustments"), json::Json{{"exposure", 0.2}});
    EXPECT_NE(ranOn, QThread::currentThread());
    // Called from the queue itself it runs inline instead of waiting for itself.
    queue.sync([&] { onQueue->perform(QStringLiteral("set_adjustments"), json::Json{{"exposure", 0.1}}); });
    EXPECT_DOUBLE_EQ(onQueue->currentRecipe().exposure, 0.1);

    auto here = deskFor(p);
    here->onChange = [&](const Adjustments&) { ranOn = QThread::currentThread(); };
    here->perform(QStringLiteral("set_adjustments"), json::Json{{"exposure", 0.2}});
    EXPECT_EQ(ranOn, QThread::currentThread());
}

TEST(AgentDesk, KelvinRule) {
    struct Case {
        double value, now, shot, expected;
    };
    const Case cases[] = {
        {400, 5200, 5200, 5600}, {5600, 5200, 5200, 5600}, {-3000, 5200, 5200, 3700}, {9000, 5200, 5200, 6700},
        {0, 5200, 5200, 5200},   {25, 5200, 5200, 5250},   {-1999, 3000, 3000, 2500}, {12000, 9000, 9000, 10000},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(AgentDesk::kelvin(c.value, c.now, c.shot), c.expected) << c.value;
    EXPECT_DOUBLE_EQ(AgentDesk::kelvin(std::nan(""), 5200, 5200), 5200);
}
