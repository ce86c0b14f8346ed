#pragma once
// The advice client's errors and the sentences the user sees for them.
#include <QString>

#include <string_view>

#include "platform/http/HttpClient.h"

namespace qf {

struct AIError {
    enum class Kind {
        badReply,             // the payload says what was wrong with the reply
        unreachable,
        onDeviceDown,
        localNetworkBlocked,  // a system block on local-network use; kept, never raised on Linux
    };
    Kind kind = Kind::unreachable;
    // badReply: what was wrong with the reply; unreachable: what went wrong
    // in the exchange when it was more than a failure to connect.
    QString payload;

    static AIError badReply(const QString& why) { return {Kind::badReply, why}; }
    static AIError unreachable() { return {Kind::unreachable, {}}; }

    // The user's sentence. The unreachable one names the server address as
    // it reads now, without any user name or password in it, or says that
    // no address is set; with a payload it says what went wrong instead of
    // "cannot connect".
    QString description() const;

    // A transport failure as the user hears of it: blocked local network or
    // unreachable, from the failure's full text.
    static AIError from(std::string_view failureText);
    // The same, with what went wrong (a redirect, a reply too large, a
    // stall, a broken status line, an address that is not http) as payload.
    static AIError from(const http::Error& error);

    friend bool operator==(const AIError&, const AIError&) = default;
};

}  // namespace qf
