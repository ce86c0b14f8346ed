#pragma once
// The advice client's errors and the sentences the user sees for them.
#include <QString>

#include <string_view>

namespace qf {

struct AIError {
    enum class Kind {
        badReply,             // the payload says what was wrong with the reply
        unreachable,
        onDeviceDown,
        localNetworkBlocked,  // a system block on local-network use; kept, never raised on Linux
    };
    Kind kind = Kind::unreachable;
    QString payload;

    static AIError badReply(const QString& why) { return {Kind::badReply, why}; }
    static AIError unreachable() { return {Kind::unreachable, {}}; }

    // The user's sentence. The unreachable one names the server address as
    // it reads now, without any user name or password in it.
    QString description() const;

    // A transport failure as the user hears of it: blocked local network or
    // unreachable, from the failure's full text.
    static AIError from(std::string_view failureText);

    friend bool operator==(const AIError&, const AIError&) = default;
};

}  // namespace qf
