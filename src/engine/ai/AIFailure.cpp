#include "engine/ai/AIFailure.h"

#include "engine/ai/AIError.h"
#include "engine/ai/AgentError.h"
#include "engine/ai/EngineError.h"
#include "platform/http/HttpClient.h"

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
        return AIError::from(e.what()).description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return AgentError{}.description();
    }
}

}  // namespace qf
