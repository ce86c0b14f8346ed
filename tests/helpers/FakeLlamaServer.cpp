// A stand-in for llama.cpp's llama-server in the tests of the on-device
// engine. It takes the same 21 arguments, listens on --host/--port, answers
// /health with 503 until it is "loaded" and 200 afterwards, answers
// /v1/chat/completions from a script, writes its log to --log-file and ends
// on SIGTERM. What it does is set through inherited environment variables:
//   FAKE_LLAMA_DELAY_MS       loading time before /health answers 200 (default 0)
//   FAKE_LLAMA_NEVER_READY    any value: /health never answers 200
//   FAKE_LLAMA_EXIT           any value: writes a few log lines and exits with status 1
//   FAKE_LLAMA_ARGS_OUT       file that receives the arguments, one per line
//   FAKE_LLAMA_REPLIES        file of answer contents, one per line, used in turn (the last one repeats)
//   FAKE_LLAMA_CHAT_DELAY_MS  time each chat answer takes
//   FAKE_LLAMA_BODIES_OUT     file that receives each chat request's body, one per line
//   FAKE_LLAMA_CHAT_CLOSE     any value: chat requests get a connection closed before the body
//   FAKE_LLAMA_CHAT_RAW       a body sent as it stands (not JSON, for example) for chat requests
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackHttpServer.h"

namespace {

std::mutex logLock;
std::string logFile;

void log(const std::string& line) {
    std::lock_guard lock(logLock);
    std::ofstream(logFile, std::ios::app) << line << '\n';
}

long envNumber(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::atol(value) : 0;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + '"';
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string host, port;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--host") host = args[i + 1];
        if (args[i] == "--port") port = args[i + 1];
        if (args[i] == "--log-file") logFile = args[i + 1];
    }
    if (const char* out = std::getenv("FAKE_LLAMA_ARGS_OUT")) {
        std::ofstream file(out);
        for (const std::string& a : args) file << a << '\n';
    }
    if (args.size() != 21 || host != "127.0.0.1" || port.empty() || logFile.empty()) {
        std::cerr << "fake llama-server: unexpected command line\n";
        return 2;
    }
    log("build: fake llama-server");
    log("main: loading model");
    if (std::getenv("FAKE_LLAMA_EXIT")) {
        log("llama_model_load: error loading model: tensor 'blk.0' is corrupted");
        log("");
        log("main: exiting due to model loading error");
        return 1;
    }

    // SIGTERM is taken by sigwait below, on this thread only.
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, nullptr);

    std::vector<std::string> replies;
    if (const char* path = std::getenv("FAKE_LLAMA_REPLIES")) {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) replies.push_back(line);
    }
    if (replies.empty()) replies.push_back("{}");
    std::atomic<std::size_t> next{0};
    const auto started = std::chrono::steady_clock::now();
    const auto delay = std::chrono::milliseconds(envNumber("FAKE_LLAMA_DELAY_MS"));
    const bool neverReady = std::getenv("FAKE_LLAMA_NEVER_READY") != nullptr;
    const auto chatDelay = std::chrono::milliseconds(envNumber("FAKE_LLAMA_CHAT_DELAY_MS"));
    const char* bodiesOut = std::getenv("FAKE_LLAMA_BODIES_OUT");
    const bool chatClose = std::getenv("FAKE_LLAMA_CHAT_CLOSE") != nullptr;
    const char* chatRaw = std::getenv("FAKE_LLAMA_CHAT_RAW");

    qftest::LoopbackHttpServer server(
        [&](const qftest::HttpSeen& seen) {
            const bool ready = !neverReady && std::chrono::steady_clock::now() - started >= delay;
            if (seen.target == "/health") {
                if (!ready) return qftest::HttpReply::text(R"({"error":{"message":"Loading model"}})").withStatus(503);
                return qftest::HttpReply::text(R"({"status":"ok"})");
            }
            if (seen.method == "POST" && seen.target == "/v1/chat/completions" && ready) {
                if (bodiesOut) {
                    std::lock_guard lock(logLock);
                    std::ofstream(bodiesOut, std::ios::app) << seen.body << '\n';
                }
                std::this_thread::sleep_for(chatDelay);
                if (chatClose) return qftest::HttpReply::text(std::string(100, ' ')).closingAfter(0);
                if (chatRaw) return qftest::HttpReply::text(chatRaw);
                const std::size_t index = std::min(next++, replies.size() - 1);
                log("slot: request done");
                return qftest::HttpReply::text(R"({"choices":[{"message":{"role":"assistant","content":)" +
                                               quoted(replies[index]) + "}}]}");
            }
            return qftest::HttpReply::text(R"({"error":{"message":"not found"}})").withStatus(404);
        },
        static_cast<std::uint16_t>(std::stoi(port)));
    log("main: server is listening on http://127.0.0.1:" + port);

    int signal = 0;
    sigwait(&term, &signal);
    log("main: terminated");
    std::_Exit(0);  // open connections are not waited for
}
