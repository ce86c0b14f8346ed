/*
 * Tests the configured AI server by requesting its model list and comparing that list with the
 * configured model name. ping() returns either a status or an error, and may rewrite the model
 * setting on the way. The raw text of a failure goes into a mutex-guarded variable that
 * lastPingError() copies out, because the user's sentence leaves that detail out.
 */
#include "engine/ai/AIPing.h"

#include <mutex>

#include "core/Json.h"
#include "core/Localization.h"
#include "core/Settings.h"
#include "engine/ai/AISettings.h"
#include "engine/ai/ChatCompletions.h"
#include "platform/http/HttpClient.h"

namespace qf::AIAdvisor {

namespace {

std::mutex lastErrorLock;
std::optional<std::string> lastError;

// Replaces the previous text. A ping that ends early for want of an address does not come through
// here, so an older text stays.
void keepError(const std::string& what) {
    std::lock_guard guard(lastErrorLock);
    lastError = what;
}

QStringList servedModels(const json::Json& reply) {
    QStringList ids;
    // A reply of another shape gives an empty list, not an error, so ping() still reports a server
    // that answered.
    if (!reply.is_object()) return ids;
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_array()) return ids;
    for (const json::Json& entry : *data) {
        // One entry that is not an object discards the whole list, while an object without a
        // string "id" is only skipped.
        if (!entry.is_object()) return {};
        const auto id = entry.find("id");
        if (id != entry.end() && id->is_string()) ids << QString::fromStdString(id->get<std::string>());
    }
    return ids;
}

}  // namespace

std::optional<std::string> lastPingError() {
    std::lock_guard guard(lastErrorLock);
    return lastError;
}

PingResult ping(const CancelFlag* cancel) {
    // Nothing is sent before the person has set the address.
    if (AISettings::url().isEmpty()) return {std::nullopt, AIError::unreachable()};
    http::Request request;
    request.url = chat::address(AISettings::url(), "models");
    request.totalTimeout = std::chrono::milliseconds(6000);
    request.connectTimeout = std::chrono::milliseconds(6000);
    // No redirect is followed, so the request reaches only the address the person has set.
    request.maxRedirects = 0;
    request.plainHttpAnyHost = true;
    // 32 shifted left by 20 bits is 33,554,432 bytes, or 32 MiB.
    request.maxBodyBytes = 32ull << 20;
    request.cancel = cancel;
    http::Response response;
    try {
        response = http::send(request);
    } catch (const http::Error& e) {
        keepError(e.what());
        return {std::nullopt, AIError::from(e)};
    }
    // Whatever the status: a JSON error object still shows a live server.
    json::Json reply;
    try {
        reply = json::read(response.body);
    } catch (const std::exception& e) {
        // The reader's message is kept only here: the AIError built from it carries no payload.
        keepError(e.what());
        return {std::nullopt, AIError::from(e.what())};
    }
    const QStringList ids = servedModels(reply);
    const QString configured = AISettings::model();
    // Checked before the single-model case, so a server whose only model is already the configured
    // one does not cause a settings write.
    if (ids.contains(configured))
        return {fill(qfTr("Kết nối tốt. Mô hình “%@” sẵn sàng."), {configured}), std::nullopt};
    if (ids.size() == 1) {
        // With one model there is nothing to choose, so the setting follows the server and later
        // calls of AISettings::model() return this name. With several, the person has to pick.
        Settings::shared().setString(AISettings::kModelKey, ids.front());
        return {fill(qfTr("Kết nối tốt. Máy AI đang chạy mô hình “%@”, đã chuyển sang dùng mô hình này."), {ids.front()}),
                std::nullopt};
    }
    return {fill(qfTr("Kết nối được, nhưng máy không có mô hình “%@”. Có: %@. Gõ một tên vào ô Mô hình."),
                 {configured, ids.join(QStringLiteral(", "))}),
            std::nullopt};
}

}  // namespace qf::AIAdvisor
