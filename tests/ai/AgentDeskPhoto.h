#pragma once
// A small generated photo with its analysis, and a desk over it, for the
// agent clients' tests; and a loopback server that answers from a script.
#include <QImage>

#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>

#include "engine/ai/AgentDesk.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestData.h"

namespace agenttest {

struct DeskPhoto {
    qftest::TempDir dir;
    std::shared_ptr<qf::ImageSource> src;
    std::shared_ptr<qf::Pipeline> pipeline = std::make_shared<qf::Pipeline>();
    qf::imaging::Context context;
    qf::PhotoAnalysis analysis;

    DeskPhoto() {
        QImage image(320, 240, QImage::Format_RGB888);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) image.setPixelColor(x, y, QColor(x * 200 / 320 + 20, y * 180 / 240 + 30, 90));
        const std::filesystem::path path = dir / "photo.png";
        image.save(QString::fromStdString(path.string()));
        src = std::make_shared<qf::ImageSource>(path, context, 1200);
        qf::PhotoAnalyzer analyzer(context, pipeline);
        analysis = analyzer.analysis(*src, false).value();
    }
    std::unique_ptr<qf::AgentDesk> desk(qf::Adjustments start = {}) const {
        return std::make_unique<qf::AgentDesk>(src, analysis, std::move(start), pipeline, context);
    }
};

// Answers each request with the next scripted reply (the last one repeats).
class ScriptServer {
public:
    explicit ScriptServer(std::deque<qftest::HttpReply> script)
        : script_(std::move(script)), server_([this](const qftest::HttpSeen&) {
              std::lock_guard lock(mutex_);
              qftest::HttpReply reply = script_.front();
              if (script_.size() > 1) script_.pop_front();
              return reply;
          }) {}
    std::string url(std::string_view path) const { return server_.url(path); }
    std::vector<qftest::HttpSeen> requests() const { return server_.requests(); }

private:
    std::mutex mutex_;
    std::deque<qftest::HttpReply> script_;
    qftest::LoopbackHttpServer server_;
};

}  // namespace agenttest
