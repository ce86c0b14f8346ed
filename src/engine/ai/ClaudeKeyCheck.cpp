/*
 * Tests an Anthropic key with one short request to the model list and turns the outcome into a
 * sentence for display.
 */
#include "engine/ai/ClaudeKeyCheck.h"

#include "core/Localization.h"
#include "engine/ai/AdviceRequests.h"
#include "engine/ai/AgentError.h"
#include "platform/http/HttpClient.h"

namespace qf::AIAdvisor {

std::string modelsEndpoint(const std::string& messagesEndpoint) {
    const std::string tail = "/messages";
    std::string base = messagesEndpoint;
    // An endpoint without the "/messages" ending is kept whole and "/models" is added to it.
    if (base.size() >= tail.size() && base.compare(base.size() - tail.size(), tail.size(), tail) == 0)
        base.resize(base.size() - tail.size());
    return base + "/models";
}

KeyCheck checkClaudeKey(const QString& key, const std::string& messagesEndpoint, const CancelFlag* cancel) {
    http::Request request;
    request.url = modelsEndpoint(messagesEndpoint);
    request.headers = {{"x-api-key", key.toStdString()}, {"anthropic-version", kAnthropicVersion}};
    request.connectTimeout = std::chrono::milliseconds(15'000);
    request.totalTimeout = std::chrono::milliseconds(15'000);
    request.maxRedirects = 0;
    request.cancel = cancel;
    try {
        const http::Response response = http::send(request);
        if (response.status == 200) return {qfTr("Kết nối Anthropic tốt, khóa hợp lệ."), true};
        // The reply body is not used, so the sentence depends on the status alone; valid keeps its
        // default of false.
        return {AgentError::httpError(response.status, {}).description()};
    } catch (const std::exception&) {
        // Any std::exception from the request ends here as a result, so callers get a sentence
        // rather than an error to handle.
        return {qfTr("Không kết nối được Internet tới Anthropic.")};
    }
}

}  // namespace qf::AIAdvisor
