#pragma once
// The errors of the language-model clients and the sentences the user sees.
#include <QString>

namespace qf {

struct AgentError {
    enum class Kind {
        http,      // status (0: no HTTP reply) and a text
        refused,   // the model declined; text may be empty
        noKey,     // no Anthropic API key is known
        cutOff,    // the reply hit the token limit
        badReply,  // the reply has not the expected shape
    };
    Kind kind = Kind::badReply;
    long long status = 0;
    QString text;

    static AgentError httpError(long long status, const QString& text) { return {Kind::http, status, text}; }
    static AgentError noKey() { return {Kind::noKey, 0, {}}; }
    static AgentError of(Kind kind, const QString& text = {}) { return {kind, 0, text}; }

    // The 401 and 429 sentences leave out the server's text.
    QString description() const;

    friend bool operator==(const AgentError&, const AgentError&) = default;
};

}  // namespace qf
