// The HTTP client against a real server on 127.0.0.1.
#include <gtest/gtest.h>

#include <thread>

#include "platform/http/HttpClient.h"
#include "support/LoopbackHttpServer.h"

using namespace qf;
using qftest::HttpReply;
using qftest::HttpSeen;
using qftest::LoopbackHttpServer;

namespace {

http::Request get(std::string url) {
    http::Request request;
    request.url = std::move(url);
    return request;
}

http::Failure failureOf(const http::Request& request) {
    try {
        http::send(request);
    } catch (const http::Error& e) {
        return e.failure;
    }
    ADD_FAILURE() << "no error for " << request.url;
    return http::Failure::network;
}

}  // namespace

TEST(HttpClient, SendsMethodHeadersAndBodyAndReadsTheReply) {
    LoopbackHttpServer server([](const HttpSeen& seen) {
        HttpReply reply = HttpReply::text(seen.method + " " + seen.target + " " + seen.body);
        reply.headers.emplace_back("X-Echo", seen.header("X-Token"));
        return reply;
    });
    http::Request request = get(server.url("/v1/messages?x=1"));
    request.method = "POST";
    request.headers = {{"X-Token", "abc"}, {"Content-Type", "application/json"}};
    request.body = R"({"a":1})";
    const http::Response response = http::send(request);
    EXPECT_TRUE(response.ok());
    EXPECT_EQ(response.body, R"(POST /v1/messages?x=1 {"a":1})");
    EXPECT_EQ(response.header("x-echo").value_or(""), "abc");
    EXPECT_EQ(server.requests().at(0).header("Content-Type"), "application/json");

    // A status that is not a success is still a response, with its body.
    LoopbackHttpServer missing([](const HttpSeen&) { return HttpReply::text("gone").withStatus(404); });
    const http::Response notFound = http::send(get(missing.url("/x")));
    EXPECT_EQ(notFound.status, 404);
    EXPECT_FALSE(notFound.ok());
    EXPECT_EQ(notFound.body, "gone");
}

TEST(HttpClient, StreamsTheBodyToASinkWithProgress) {
    const std::string payload(300'000, 'q');
    LoopbackHttpServer server([&](const HttpSeen&) { return HttpReply::text(payload); });
    std::string received;
    std::uint64_t lastProgress = 0;
    std::optional<std::uint64_t> total;
    http::Request request = get(server.url("/file"));
    request.progress = [&](std::uint64_t now, std::optional<std::uint64_t> all) {
        lastProgress = now;
        total = all;
    };
    const http::Response response = http::send(request, [&](std::string_view chunk) {
        received.append(chunk);
        return true;
    });
    EXPECT_TRUE(response.body.empty());
    EXPECT_EQ(received, payload);
    EXPECT_EQ(total.value_or(0), payload.size());
    EXPECT_LE(lastProgress, payload.size());

    // A sink that stops ends the exchange.
    try {
        http::send(request, [](std::string_view) { return false; });
        ADD_FAILURE() << "a stopped sink must end the exchange";
    } catch (const http::Error& e) {
        EXPECT_EQ(e.failure, http::Failure::sinkStopped);
    }
}

TEST(HttpClient, EnforcesTheSizeCapWithAndWithoutAnAnnouncedLength) {
    LoopbackHttpServer server([](const HttpSeen& seen) {
        HttpReply reply = HttpReply::text(std::string(10'000, 'x'));
        if (seen.target == "/unannounced") reply.withLength(-1);
        return reply;
    });
    for (const char* path : {"/announced", "/unannounced"}) {
        http::Request request = get(server.url(path));
        request.maxBodyBytes = 4096;
        EXPECT_EQ(failureOf(request), http::Failure::tooLarge) << path;
        request.maxBodyBytes = 10'000;
        EXPECT_EQ(http::send(request).body.size(), 10'000u) << path;
    }
}

TEST(HttpClient, ServerClosingMidBodyIsANetworkFailure) {
    LoopbackHttpServer server([](const HttpSeen&) { return HttpReply::text(std::string(50'000, 'x')).closingAfter(1000); });
    EXPECT_EQ(failureOf(get(server.url("/"))), http::Failure::network);
}

TEST(HttpClient, CancelFlagAndTimeLimitsEndAStalledExchange) {
    LoopbackHttpServer server([](const HttpSeen&) { return HttpReply::text(std::string(50'000, 'x')).stallingAfter(100); });
    // Cancelled from another thread while the peer is silent.
    CancelFlag cancel;
    http::Request request = get(server.url("/"));
    request.cancel = &cancel;
    std::thread canceller([&] {
        while (server.bodyBytesSent() == 0) std::this_thread::yield();
        cancel.cancel();
    });
    EXPECT_EQ(failureOf(request), http::Failure::cancelled);
    canceller.join();

    http::Request limited = get(server.url("/"));
    limited.totalTimeout = std::chrono::milliseconds(300);
    EXPECT_EQ(failureOf(limited), http::Failure::timedOut);

    // curl measures speed over its last few seconds, so the silent peer sends
    // no byte of body here: the stall shows after one second.
    LoopbackHttpServer silent([](const HttpSeen&) { return HttpReply::text(std::string(50'000, 'x')).stallingAfter(0); });
    http::Request stalled = get(silent.url("/"));
    stalled.stallTimeout = std::chrono::seconds(1);
    EXPECT_EQ(failureOf(stalled), http::Failure::timedOut);
}

TEST(HttpClient, AddressAndRedirectRules) {
    EXPECT_TRUE(http::urlAllowed("https://updates.example.com/feed.xml"));
    EXPECT_TRUE(http::urlAllowed("http://127.0.0.1:8080/x"));
    EXPECT_TRUE(http::urlAllowed("http://[::1]/x"));
    for (const char* refused : {"http://example.com/feed.xml", "http://10.0.0.1/x", "file:///etc/passwd",
                                "ftp://127.0.0.1/x", "not a url", "", "/relative/path"})
        EXPECT_FALSE(http::urlAllowed(refused)) << refused;
    EXPECT_EQ(failureOf(get("http://example.com/")), http::Failure::refusedUrl);
    EXPECT_EQ(failureOf(get("nonsense")), http::Failure::badUrl);

    LoopbackHttpServer other([](const HttpSeen& seen) { return HttpReply::text("other " + seen.header("Authorization")); });
    LoopbackHttpServer server([&](const HttpSeen& seen) {
        if (seen.target == "/file") return HttpReply::redirect(302, "file:///etc/passwd");
        if (seen.target == "/remote") return HttpReply::redirect(301, "http://93.184.216.34/feed");
        if (seen.target == "/https") return HttpReply::redirect(302, "https://127.0.0.1:1/feed");
        if (seen.target == "/loop") return HttpReply::redirect(302, "/loop");
        if (seen.target == "/relative") return HttpReply::redirect(307, "/final");
        if (seen.target == "/see-other") return HttpReply::redirect(303, "/final");
        if (seen.target == "/elsewhere") return HttpReply::redirect(302, other.url("/x"));
        return HttpReply::text(seen.method + " final " + seen.header("Authorization") + seen.body);
    });
    const std::vector<std::pair<const char*, http::Failure>> refusedHops = {
        {"/file", http::Failure::refusedRedirect},
        {"/remote", http::Failure::refusedRedirect},
        {"/https", http::Failure::refusedRedirect},  // another scheme
        {"/loop", http::Failure::tooManyRedirects},
    };
    for (const auto& [path, failure] : refusedHops) EXPECT_EQ(failureOf(get(server.url(path))), failure) << path;

    http::Request request = get(server.url("/relative"));
    request.headers = {{"Authorization", "Bearer s3cret"}};
    http::Response response = http::send(request);
    EXPECT_EQ(response.body, "GET final Bearer s3cret");
    EXPECT_EQ(response.finalUrl, server.url("/final"));

    // 303 after a POST goes on as a GET without the body.
    request.url = server.url("/see-other");
    request.method = "POST";
    request.body = "payload";
    EXPECT_EQ(http::send(request).body, "GET final Bearer s3cret");

    // Credentials never follow a redirect to another origin.
    request = get(server.url("/elsewhere"));
    request.headers = {{"Authorization", "Bearer s3cret"}};
    EXPECT_EQ(http::send(request).body, "other ");
}
