#pragma once
// The small piece of HTTP/1.1 the gallery speaks: one request line read from
// the first bytes a client sends, one framed response, then the connection
// ends. Headers and bodies of requests are never looked at.
#include <QByteArray>

#include <optional>

namespace qf::gallery {

// The most of a request that is ever read.
constexpr qsizetype maxRequestBytes = 16384;

struct HttpResponse {
    int status = 404;
    QByteArray contentType;
    QByteArray body;
    friend bool operator==(const HttpResponse&, const HttpResponse&) = default;
};

// What the first bytes of a connection ask for.
struct HttpRequest {
    enum class Kind {
        get,         // "GET <target>": answer with the route of target
        notAllowed,  // any other method or a malformed request line: 405
    };
    Kind kind = Kind::notAllowed;
    QByteArray target;
    friend bool operator==(const HttpRequest&, const HttpRequest&) = default;
};

// True once bytes hold a whole request line (blank lines before it skipped),
// so reading can stop.
bool hasRequestLine(const QByteArray& bytes);

// Reads the request line of bytes. nullopt (close without answering) when the
// bytes are empty, not UTF-8, or hold no line at all.
std::optional<HttpRequest> parseRequest(const QByteArray& bytes);

// 405 "Method not allowed" as plain text.
HttpResponse methodNotAllowed();

// Status line, Content-Type, Content-Length, Cache-Control (images may be
// cached ten minutes, pages never), Connection: close, blank line, body.
QByteArray frameResponse(const HttpResponse& response);
// The same without the body.
QByteArray frameHead(const HttpResponse& response);

}  // namespace qf::gallery
