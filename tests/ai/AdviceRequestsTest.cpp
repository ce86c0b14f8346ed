/*
 * Follows advice from photo statistics to decoded result: first the prompt text, then picking JSON
 * out of a model's reply, then real HTTP exchanges with loopback servers started inside each test.
 * The request tests read back what a server recorded and check which exception type and which
 * wording each bad reply or transport failure gives. The stored address, the app language and the
 * proxy variable belong to the whole process, so a test that depends on one of them sets it first,
 * and the language and proxy changes are undone before the test ends.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QScopeGuard>

#include <atomic>
#include <chrono>

#include "core/AppLanguage.h"
#include "core/Settings.h"
#include "engine/ai/AIFailure.h"
#include "engine/ai/AISettings.h"
#include "engine/ai/AdviceRequests.h"
#include "platform/http/HttpClient.h"
#include "support/LoopbackHttpServer.h"

using namespace qf;
using json::Json;
using qftest::HttpReply;
using qftest::HttpSeen;
using qftest::LoopbackHttpServer;

namespace {

ImageStats statsWithFaces(std::initializer_list<double> lumas) {
    ImageStats s;
    s.p1 = 0.012, s.p10 = 0.1, s.p50 = 0.456, s.p90 = 0.9, s.p99 = 0.99;
    s.clippedHighlights = 0.004, s.clippedShadows = 0.026, s.meanSaturation = 0.31;
    for (double l : lumas) s.faces.push_back(FaceInfo{QRectF(0, 0, 0.1, 0.1), l, 0, 0});
    return s;
}

// Returns the payload of an AIError, or its description when the payload is empty. An empty result
// means that nothing was thrown. Exceptions of other types pass through and fail the test instead
// of being compared as text.
QString errorText(const std::function<void()>& run) {
    try {
        run();
    } catch (const AIError& e) {
        return e.payload.isEmpty() ? e.description() : e.payload;
    }
    return {};
}

// Wraps content as the first choice's message. The extra pair of braces makes "choices" an array
// holding one object, and dump() escapes quotes and line breaks, so content may itself be JSON.
HttpReply chat(const std::string& content) {
    HttpReply reply;
    reply.body = Json{{"choices", {{{"message", {{"role", "assistant"}, {"content", content}}}}}}}.dump();
    return reply;
}

// Holds zero bytes and values above 0x7F, so the base64 round trip checked below would reveal a
// picture that was cut at a zero or treated as text.
const std::vector<std::uint8_t> kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0xFF, 0xD9};

}  // namespace

TEST(AdvicePrompt, Pieces) {
    AutoTone a;
    // Slider values lose their fraction towards zero in the prompt: 7.9 gives 7, -7.9 gives -7,
    // and both 0.4 and -0.5 give 0. Exposure is the exception and keeps two decimals and a sign.
    a.exposure = 0.3, a.contrast = 7.9, a.highlights = -7.9, a.shadows = 12, a.whites = 0.4, a.blacks = -3.2;
    a.clarity = 5, a.vibrance = 9.99, a.saturation = -0.5;
    const QString p = AIAdvisor::prompt(statsWithFaces({0.4, 0.7, 0.5}), a, 12.5, false, std::nullopt, PhotoStyle::warm);
    EXPECT_TRUE(p.startsWith("Bạn là chuyên viên hậu kỳ ảnh"));
    EXPECT_TRUE(p.contains("ra (ảnh JPEG/HEIC), thường là"));
    // Without a report the place of the findings stays an empty line. The median is taken after
    // sorting: 0.4, 0.7, 0.5 gives 0.50, not the middle argument 0.7.
    EXPECT_TRUE(p.contains("Phân tích của phần mềm:\n\n- Khuôn mặt: 3 khuôn mặt, độ sáng da trung vị 0.50\n"));
    EXPECT_TRUE(p.contains("- Độ sáng (0–1): 1% = 0.01, 10% = 0.10, trung vị = 0.46, 90% = 0.90, 99% = 0.99; "
                           "cháy sáng 0%, đen đặc 3%; độ bão hòa trung bình 0.31\n"));
    // Warmth is rounded with halves going away from zero, unlike the cut slider values: 12.5
    // becomes 13 here and -12.5 becomes -13 further down.
    EXPECT_TRUE(p.contains("warmth ≈ 13 (dễ sai"));
    EXPECT_TRUE(p.contains("phơi sáng +0.30 EV, tương phản 7, vùng sáng -7, vùng tối 12, điểm trắng 0, điểm đen -3, "
                           "độ rõ 5, độ rực 9, bão hòa 0. Hãy nhìn ảnh"));
    EXPECT_TRUE(p.contains("phong cách: warm ("));
    EXPECT_TRUE(p.contains("Các phong cách có: natural = "));
    EXPECT_TRUE(p.contains("; mono = "));
    EXPECT_TRUE(p.contains("(ví dụ \"mặt người đứng giữa hơi tối\"); explanation 2–3 câu nói vì sao chỉnh như vậy."));
    EXPECT_FALSE(p.contains("IMPORTANT"));
    EXPECT_FALSE(p.contains("−"));  // only the ASCII minus

    PhotoReport report;
    // Both findings must be listed whatever their status, each as title and text. The ids "a" and
    // "b" are not part of the expected lines.
    report.findings = {Finding{"a", "Phơi sáng", Finding::Status::warn, "hơi tối", std::nullopt},
                       Finding{"b", "Màu", Finding::Status::good, "ổn", std::nullopt}};
    a.exposure = -0.25;
    // With an even number of faces the upper of the two middle values counts: 0.4 and 0.6 give
    // 0.60, not the mean 0.50.
    const QString q = AIAdvisor::prompt(statsWithFaces({0.4, 0.6}), a, -12.5, true, report, PhotoStyle::natural);
    EXPECT_TRUE(q.contains("ra (ảnh RAW, đã áp cân bằng trắng của máy ảnh), thường"));
    EXPECT_TRUE(q.contains("Phân tích của phần mềm:\n- Phơi sáng: hơi tối\n- Màu: ổn\n- Khuôn mặt: 2 khuôn mặt, độ sáng "
                           "da trung vị 0.60"));
    EXPECT_TRUE(q.contains("warmth ≈ -13 ("));
    EXPECT_TRUE(q.contains("phơi sáng -0.25 EV"));
    EXPECT_TRUE(AIAdvisor::prompt(ImageStats{}, a, 0, false, std::nullopt, PhotoStyle::mono)
                    .contains("- Khuôn mặt: không thấy khuôn mặt\n"));

    // The instructions stay Vietnamese in every language; English only adds a closing sentence
    // about the language of the answer. The language must go back to vi afterwards, because later
    // tests compare Vietnamese messages.
    AppLanguage::setCurrentForTesting(AppLanguage::en);
    EXPECT_TRUE(AIAdvisor::prompt(ImageStats{}, a, 0, false, std::nullopt, PhotoStyle::mono)
                    .endsWith("even though these instructions are in Vietnamese."));
    AppLanguage::setCurrentForTesting(AppLanguage::vi);
}

TEST(AdviceDecode, ReplyTexts) {
    // Models often wrap their JSON in prose and a code fence, so decode has to find the object
    // inside the text rather than parse the whole reply.
    const AIAdvice fenced = AIAdvisor::decode("Đây là gợi ý:\n```json\n{\"exposure\": 0.4, \"scene\": \"lễ\"}\n```\nChúc vui!");
    EXPECT_EQ(fenced.exposure, 0.4);
    EXPECT_EQ(fenced.scene, "lễ");
    struct Case {
        const char* text;
        const char* failure;
    };
    // The first three texts have no opening brace with a closing one after it, so there is nothing
    // to parse. The last two do have such a pair, but the parser rejects what is between: a
    // missing value, and a number too large for a double.
    for (const Case& c : {Case{"không có gì", "không có JSON"}, Case{"} rồi {", "không có JSON"},
                          Case{"{ chưa xong", "không có JSON"}, Case{"{\"a\": }", "JSON lỗi"},
                          Case{"{\"exposure\": 1e999}", "JSON lỗi"}})
        EXPECT_EQ(errorText([&] { AIAdvisor::decode(c.text); }), c.failure) << c.text;
}

TEST(AdviceRequest, BodyHeadersAndReplies) {
    std::string content = R"(Kết quả: {"exposure": 0.5, "mixer": [{"band": "orange", "hue": -5}]})";
    HttpReply next = chat(content);
    // The handler holds next by reference, so assigning to next between two calls changes the
    // following reply without starting a new server.
    LoopbackHttpServer server([&](const HttpSeen&) { return next; });
    const QString base = QString::fromStdString(server.url("/v1"));
    const AIAdvice advice =
        AIAdvisor::advise(kJpeg, "lời nhắc", base, "qwen-a", std::chrono::seconds(10), AIAdvisor::schema());
    EXPECT_EQ(advice.exposure, 0.5);
    ASSERT_EQ(advice.mixer.size(), 1u);

    const HttpSeen seen = server.requests().at(0);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/v1/chat/completions");
    EXPECT_EQ(seen.header("Content-Type"), "application/json");
    // Neither credential header may carry a value when the caller gives no key.
    EXPECT_EQ(seen.header("Authorization"), "");
    EXPECT_EQ(seen.header("x-api-key"), "");
    const Json body = Json::parse(seen.body);
    EXPECT_EQ(body["model"], "qwen-a");
    // The JSON library treats 0 and 0.0 as equal, so the comparison on the next line alone would
    // not notice a temperature sent as a floating-point number.
    EXPECT_TRUE(body["temperature"].is_number_integer());
    EXPECT_EQ(body["temperature"], 0);
    EXPECT_EQ(body["max_tokens"], 1100);
    EXPECT_EQ(body["chat_template_kwargs"], Json({{"enable_thinking", false}}));
    EXPECT_EQ(body["response_format"]["type"], "json_schema");
    EXPECT_EQ(body["response_format"]["json_schema"]["name"], "photo_advice");
    EXPECT_EQ(body["response_format"]["json_schema"]["schema"], AIAdvisor::schema());
    ASSERT_EQ(body["messages"].size(), 1u);
    EXPECT_EQ(body["messages"][0]["role"], "user");
    const Json& parts = body["messages"][0]["content"];
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], Json({{"type", "text"}, {"text", "lời nhắc"}}));
    EXPECT_EQ(parts[1]["type"], "image_url");
    const std::string url = parts[1]["image_url"]["url"];
    const std::string prefix = "data:image/jpeg;base64,";
    // rfind with position 0 can match only at the start, which makes this a prefix test. It must
    // stop the test on failure, since the substr below relies on the prefix being there.
    ASSERT_EQ(url.rfind(prefix, 0), 0u);
    const QByteArray sent = QByteArray::fromBase64(QByteArray::fromStdString(url.substr(prefix.size())));
    EXPECT_EQ(sent, QByteArray(reinterpret_cast<const char*>(kJpeg.data()), qsizetype(kJpeg.size())));

    const auto run = [&] { AIAdvisor::advise(kJpeg, "p", base, "m", std::chrono::seconds(10), AIAdvisor::schema()); };
    // The status decides before the body is looked at: this body is valid JSON, yet only the code
    // 500 is reported.
    next = HttpReply::text(R"({"error":"boom"})").withStatus(500);
    EXPECT_EQ(errorText(run), "mã 500");
    // errorText gives the bare payload; description() puts the sentence meant for people in front
    // of it.
    EXPECT_EQ(AIError::badReply("mã 500").description(), "Máy AI trả lời không đúng dạng: mã 500");
    next = HttpReply::text(R"({"choices":[]})");
    EXPECT_EQ(errorText(run), "thiếu nội dung");
    // Content of the wrong type counts as missing, the same as an empty list of choices.
    next = HttpReply::text(R"({"choices":[{"message":{"content":7}}]})");
    EXPECT_EQ(errorText(run), "thiếu nội dung");
    next = chat("Tôi không xem được ảnh.");
    EXPECT_EQ(errorText(run), "không có JSON");
    // When the body itself is not JSON, the parser's own exception leaves advise instead of an
    // AIError. Callers therefore have to handle both types; aiFailureText, tested at the end,
    // words this one for people.
    next = HttpReply::text("<html>Bad gateway</html>");
    EXPECT_THROW(run(), json::Json::exception);
    // The message content is fine here, but the overflowing number in an unrelated field still
    // makes the parse of the whole body fail.
    next = HttpReply::text(R"({"choices":[{"message":{"content":"{}"}}],"usage":{"n":1e999}})");
    EXPECT_THROW(run(), json::Json::exception);
}

TEST(AdviceRequest, TransportFailures) {
    // A redirect is never followed: the second server hears nothing.
    LoopbackHttpServer elsewhere([](const HttpSeen&) { return chat("{}"); });
    // Status 307 asks the client to repeat the same method and body, so following it would hand
    // the photo to a second server.
    LoopbackHttpServer redirecting(
        [&](const HttpSeen&) { return HttpReply::redirect(307, elsewhere.url("/v1/chat/completions")); });
    const auto ask = [](const std::string& base, std::chrono::seconds timeout, const CancelFlag* cancel = nullptr) {
        AIAdvisor::advise(kJpeg, "p", QString::fromStdString(base), "m", timeout, AIAdvisor::schema(), cancel);
    };
    try {
        ask(redirecting.url("/v1"), std::chrono::seconds(10));
        ADD_FAILURE() << "no failure";
    } catch (const AIError& e) {
        EXPECT_EQ(e.kind, AIError::Kind::unreachable);
    }
    EXPECT_TRUE(elsewhere.requests().empty());

    // Two schemes other than HTTP and a word without any scheme end as the same kind as a network
    // failure, so callers need no separate case for a mistyped address.
    for (const std::string& base : {std::string("file:///tmp"), std::string("dict://127.0.0.1:1"), std::string("nope")}) {
        try {
            ask(base, std::chrono::seconds(10));
            ADD_FAILURE() << base;
        } catch (const AIError& e) {
            EXPECT_EQ(e.kind, AIError::Kind::unreachable) << base;
        }
    }

    // A silent server: the time limit gives unreachable; a raised flag ends the wait at once.
    LoopbackHttpServer silent([](const HttpSeen&) { return HttpReply::text("{}").stallingAfter(0); });
    try {
        ask(silent.url("/v1"), std::chrono::seconds(1));
        ADD_FAILURE() << "no time-out";
    } catch (const AIError& e) {
        EXPECT_EQ(e.kind, AIError::Kind::unreachable);
    }
    // The flag is raised once the server holds the request.
    CancelFlag cancel;
    // The handler uses cancel, so the flag is declared before the server and outlives it.
    LoopbackHttpServer holding([&](const HttpSeen&) {
        cancel.cancel();
        return HttpReply::text("{}").stallingAfter(0);
    });
    const auto start = std::chrono::steady_clock::now();
    try {
        // The limit of 150 seconds lies far above the 2 seconds allowed below, so only the flag
        // can end the call in time.
        ask(holding.url("/v1"), std::chrono::seconds(150), &cancel);
        ADD_FAILURE() << "not cancelled";
    } catch (const http::Error& e) {
        // Cancelling surfaces as http::Error, not as AIError, which lets a caller tell a stop on
        // request from a real failure.
        EXPECT_EQ(e.failure, http::Failure::cancelled);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(AdviceRequest, EachTransportFailureSaysWhatHappened) {
    Settings::shared().setString(AISettings::kUrlKey, QStringLiteral("http://127.0.0.1:9/v1"));
    LoopbackHttpServer elsewhere([](const HttpSeen&) { return chat("{}"); });
    LoopbackHttpServer server([&](const HttpSeen& seen) {
        // advise appends /chat/completions to the base address, so the start of the path selects
        // the server's behaviour for each case.
        if (seen.target.starts_with("/moved")) return HttpReply::redirect(302, elsewhere.url("/v1/chat/completions"));
        // One byte more than 32 MiB, that is 33,554,433 bytes, must be refused as too much data.
        if (seen.target.starts_with("/huge")) return HttpReply::text(std::string((32u << 20) + 1, ' '));
        if (seen.target.starts_with("/silent")) return HttpReply::text("{}").stallingAfter(0);
        if (seen.target.starts_with("/garbled")) return HttpReply::rawBytes("SPDY/9 hello\r\n\r\n{}");
        if (seen.target.starts_with("/key")) return HttpReply::text("{\"error\":\"key\"}").withStatus(401);
        return chat("{}");
    });
    struct Case {
        std::string base;
        const char* says;
    } cases[] = {
        {server.url("/moved"), "chuyển hướng"},
        {server.url("/huge"), "nhiều dữ liệu hơn mức cho phép"},
        {server.url("/silent"), "không trả lời trong thời gian chờ"},
        {server.url("/garbled"), "không đúng giao thức HTTP"},
        {server.url("/key"), "khóa truy cập hoặc từ chối yêu cầu (mã 401)"},
        {"file:///tmp/v1", "địa chỉ không hợp lệ"},
    };
    for (const Case& c : cases) {
        try {
            // Only the silent server waits out its time; the others fail long before.
            const bool silent = c.base.find("/silent") != std::string::npos;
            AIAdvisor::advise(kJpeg, "p", QString::fromStdString(c.base), "m", std::chrono::seconds(silent ? 1 : 60),
                              AIAdvisor::schema());
            ADD_FAILURE() << c.base;
        } catch (const AIError& e) {
            const QString text = e.description();
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << c.base << ": " << text.toStdString();
            // The specific reason has to replace the two general messages, not merely be added to
            // them; the check above alone would accept a text holding both.
            EXPECT_FALSE(text.contains(QStringLiteral("Không kết nối được"))) << c.base;
            EXPECT_FALSE(text.contains(QStringLiteral("không đúng dạng"))) << c.base;
        }
    }
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST(AdviceRequest, NothingIsSentBeforeAnAddressIsSet) {
    // A loopback server stands in as the person's proxy: whatever reached the
    // transport could go out through it.
    LoopbackHttpServer proxy([](const HttpSeen&) { return chat("{}"); });
    setenv("http_proxy", proxy.url("").c_str(), 1);
    // The guard also runs when the ASSERT in the loop leaves the test early. Being declared after
    // the server, it clears the variable before the server goes away.
    const auto noProxy = qScopeGuard([] { unsetenv("http_proxy"); });
    // Spaces with a tab, and a lone slash, both have to be reduced to an empty address by
    // AISettings::url().
    for (const char* blank : {" \t ", "/"}) {
        Settings::shared().setString(AISettings::kUrlKey, QString::fromLatin1(blank));
        ASSERT_TRUE(AISettings::url().isEmpty()) << blank;  // no built-in address stands in
        try {
            AIAdvisor::advise(kJpeg, "p", AISettings::url(), "m", std::chrono::seconds(1), AIAdvisor::schema());
            ADD_FAILURE() << "sent";
        } catch (const AIError& e) {
            EXPECT_EQ(e.kind, AIError::Kind::unreachable);
            // Refused before any transport: no failure of a transport to tell.
            EXPECT_EQ(e.description(), "Không kết nối được máy AI (chưa điền ô “Địa chỉ” trong cài đặt Trợ lý AI). Nút "
                                       "Tự động vẫn dùng được.")
                << blank;
        }
    }
    EXPECT_TRUE(proxy.requests().empty());
}

TEST(AdviceRequest, FailuresReachPeopleInTheirOwnWords) {
    // The parameter is auto so that the exception pointer keeps the exact type passed in; a common
    // base type would slice the error and lose what aiFailureText needs to choose its words.
    const auto text = [](auto error) { return aiFailureText(std::make_exception_ptr(error)); };
    // The hosted provider's transport failure never names the local server.
    Settings::shared().setString(AISettings::kUrlKey, QStringLiteral("http://10.0.0.5:8000/v1"));
    // The stored address belongs to the person's own server, while this failure comes from the
    // hosted provider. The text must name the provider and leave out the transport's English
    // wording.
    const QString hosted = text(http::Error(http::Failure::network, "Could not resolve host: api.anthropic.com"));
    EXPECT_FALSE(hosted.contains(QStringLiteral("10.0.0.5"))) << hosted.toStdString();
    EXPECT_TRUE(hosted.contains(QStringLiteral("Anthropic"))) << hosted.toStdString();
    EXPECT_FALSE(hosted.contains(QStringLiteral("resolve")));
    // A 200 body that is not JSON: no parser message in English.
    try {
        (void)json::read("<html>");
    } catch (...) {
        EXPECT_EQ(aiFailureText(std::current_exception()), QStringLiteral("AI trả lời không đúng dạng."));
    }
}
