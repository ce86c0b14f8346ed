#include <gtest/gtest.h>

#include <memory>

#include "core/Settings.h"
#include "engine/ai/AIError.h"
#include "engine/ai/AIPing.h"
#include "engine/ai/AISettings.h"
#include "support/LoopbackHttpServer.h"

using namespace qf;
using qftest::HttpReply;
using qftest::HttpSeen;
using qftest::LoopbackHttpServer;

namespace {

void setUrl(const std::string& url) { Settings::shared().setString(AISettings::kUrlKey, QString::fromStdString(url)); }
void setModel(const QString& model) { Settings::shared().setString(AISettings::kModelKey, model); }

HttpReply json(int status, std::string body) {
    HttpReply reply = HttpReply::text(std::move(body)).withStatus(status);
    reply.headers.push_back({"Content-Type", "application/json"});
    return reply;
}

}  // namespace

TEST(AISettings, ReadingRules) {
    // Blank or unset: no address, so nothing is ever sent to a guessed host.
    for (const char* blank : {" \t ", ""}) {
        setUrl(blank);
        // Checked first: no test ever sends to a guessed address.
        ASSERT_TRUE(AISettings::url().isEmpty()) << blank;
        const AIAdvisor::PingResult result = AIAdvisor::ping();
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->kind, AIError::Kind::unreachable);
        // Refused before any transport: no failure of a transport to tell.
        // It names the field the person fills in, never the setting's key.
        EXPECT_EQ(result.error->description(), "Không kết nối được máy AI (chưa điền ô “Địa chỉ” trong cài đặt Trợ lý "
                                               "AI). Nút Tự động vẫn dùng được.");
    }
    Settings::shared().remove(AISettings::kUrlKey);
    EXPECT_TRUE(AISettings::url().isEmpty());
    // The example stays as the address field's placeholder only.
    EXPECT_TRUE(AISettings::placeholderUrl().startsWith("http://"));
    EXPECT_TRUE(AISettings::placeholderUrl().endsWith(":8000/v1"));
    setUrl("\thttp://10.0.0.5:8000/v1/// ");
    EXPECT_EQ(AISettings::url(), "http://10.0.0.5:8000/v1");
    setModel("  \t");
    EXPECT_EQ(AISettings::model(), "qwen3.6-27b");
    setModel(" gemma-3 ");
    EXPECT_EQ(AISettings::model(), "gemma-3");
}

TEST(AIPing, AnswersOfTheServer) {
    struct Case {
        const char* name;
        HttpReply reply;
        QString status;       // expected status text, empty when a failure is expected
        QString modelAfter;   // the stored model after the ping
    };
    const Case cases[] = {
        {"configured model among two", json(200, R"({"data":[{"id":"other"},{"id":"qwen-a"}]})"),
         "Kết nối tốt. Mô hình “qwen-a” sẵn sàng.", "qwen-a"},
        {"one other model: switched", json(200, R"({"object":"list","data":[{"id":"llama-x"},{"name":"no id"}]})"),
         "Kết nối tốt. Máy AI đang chạy mô hình “llama-x”, đã chuyển sang dùng mô hình này.", "llama-x"},
        {"two other models", json(200, R"({"data":[{"id":"m1"},{"id":"m2"}]})"),
         "Kết nối được, nhưng máy không có mô hình “qwen-a”. Có: m1, m2. Gõ một tên vào ô Mô hình.", "qwen-a"},
        {"404 with a JSON error", json(404, R"({"error":{"message":"not found"}})"),
         "Kết nối được, nhưng máy không có mô hình “qwen-a”. Có: . Gõ một tên vào ô Mô hình.", "qwen-a"},
        {"404 with a web page", HttpReply::text("<html><body>Not Found</body></html>").withStatus(404), {}, "qwen-a"},
        {"a number out of range", json(200, R"({"data":[{"id":1e999}]})"), {}, "qwen-a"},
        {"redirect elsewhere", HttpReply::redirect(302, "http://127.0.0.1:9/v1/models"), {}, "qwen-a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server([&](const HttpSeen&) { return c.reply; });
        setUrl(server.url("/v1/"));
        setModel("qwen-a");
        const AIAdvisor::PingResult result = AIAdvisor::ping();
        if (c.status.isEmpty()) {
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->kind, AIError::Kind::unreachable);
            EXPECT_TRUE(AIAdvisor::lastPingError());
        } else {
            ASSERT_TRUE(result.status);
            EXPECT_EQ(*result.status, c.status);
        }
        EXPECT_EQ(AISettings::model(), c.modelAfter);
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0].method, "GET");
        EXPECT_EQ(server.requests()[0].target, "/v1/models");
    }
}

TEST(AIPing, TransportFailuresAreUnreachable) {
    setModel("qwen-a");
    std::uint16_t deadPort = 0;
    {
        LoopbackHttpServer gone([](const HttpSeen&) { return HttpReply::empty(200); });
        deadPort = gone.port();
    }
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(deadPort) + "/v1", std::string("file:///etc"),
                                   std::string("ftp://127.0.0.1/v1"), std::string("not a url")}) {
        setUrl(url);
        const AIAdvisor::PingResult result = AIAdvisor::ping();
        ASSERT_TRUE(result.error) << url;
        EXPECT_EQ(result.error->kind, AIError::Kind::unreachable) << url;
    }

    // A server that never answers: the ping gives up after its time limit.
    LoopbackHttpServer silent([](const HttpSeen&) { return HttpReply::text("{}").stallingAfter(0); });
    setUrl(silent.url("/v1"));
    const AIAdvisor::PingResult result = AIAdvisor::ping();
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind, AIError::Kind::unreachable);
}

TEST(AIError, Descriptions) {
    setUrl("http://ai:secret@10.1.1.9:8000/v1/");
    const QString text = AIError::unreachable().description();
    EXPECT_EQ(text, "Không kết nối được máy AI (http://10.1.1.9:8000/v1). Nút Tự động vẫn dùng được.");
    // The address as it reads when the text is made.
    setUrl("http://10.2.2.2:8000/v1");
    EXPECT_TRUE(AIError::unreachable().description().contains("10.2.2.2"));
    EXPECT_EQ(AIError::badReply("không có JSON").description(), "Máy AI trả lời không đúng dạng: không có JSON");
    EXPECT_EQ(AIError::from("Connection refused").kind, AIError::Kind::unreachable);
    EXPECT_EQ(AIError::from("x: Local network prohibited").kind, AIError::Kind::localNetworkBlocked);
    EXPECT_FALSE((AIError{AIError::Kind::onDeviceDown, {}}).description().isEmpty());
}
