#include "engine/ai/AIFailure.h"

#include "engine/ai/AIError.h"
#include "engine/ai/AgentError.h"
#include "engine/ai/EngineError.h"
#include "core/Json.h"
#include "core/Localization.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpFailureText.h"

namespace qf {

QString aiFailureText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AgentError& e) {
        return e.description();
    } catch (const AIError& e) {
        return e.description();
    } catch (const EngineError& e) {
        return e.description();
    } catch (const http::Error& e) {
        if (e.failure == http::Failure::cancelled) return qfTr("Đã dừng.");
        // The local-network clients turn their transport failures into
        // AIError themselves: what arrives here comes from the hosted provider.
        return fill(qfTr("Không kết nối được máy chủ AI của Anthropic: %@."), {http::failureText(e.failure)});
    } catch (const json::Json::exception&) {
        // A reply that is not JSON: never the reader's English message.
        return AgentError::of(AgentError::Kind::badReply).description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return AgentError{}.description();
    }
}

}  // namespace qf
