/*
 * Turns a client's first bytes into a request and a response into bytes to send, without keeping
 * state. hasRequestLine() tells a reader when to stop, and parseRequest() then picks out the
 * method and target. frameHead() serves senders that keep the body separate, while frameResponse()
 * joins the two.
 */
#include "engine/gallery/GalleryHttp.h"

#include <QList>
#include <QStringDecoder>

namespace qf::gallery {

namespace {

const char* reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        default: return "";
    }
}

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only when its result is taken.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

}  // namespace

bool hasRequestLine(const QByteArray& bytes) {
    qsizetype start = 0;
    while (bytes.mid(start, 2) == "\r\n") start += 2;
    // For a blank line followed by "GET / HTTP/1.1" and CR LF, start is 2 and the match is at 16,
    // so the line is whole. A missing CR LF gives -1, which is below start.
    return bytes.indexOf("\r\n", start) > start;
}

std::optional<HttpRequest> parseRequest(const QByteArray& bytes) {
    if (bytes.isEmpty() || !isUtf8(bytes)) return std::nullopt;
    QByteArray line;
    // The first non-empty piece between CR LF pairs; a lone LF stays inside a piece.
    qsizetype from = 0;
    while (from <= bytes.size()) {
        qsizetype end = bytes.indexOf("\r\n", from);
        // Without a closing CR LF the rest counts as the line, as when a client stops sending
        // early.
        if (end < 0) end = bytes.size();
        if (end > from) {
            line = bytes.mid(from, end - from);
            break;
        }
        from = end + 2;
    }
    if (line.isEmpty()) return std::nullopt;
    QList<QByteArray> words;
    for (const QByteArray& word : line.split(' '))
        if (!word.isEmpty()) words << word;
    // The method is compared case-sensitively, and a third word such as the HTTP version is not
    // examined, so "GET /" alone is accepted.
    if (words.size() >= 2 && words[0] == "GET") return HttpRequest{HttpRequest::Kind::get, words[1]};
    return HttpRequest{};
}

HttpResponse methodNotAllowed() { return {405, "text/plain", "Method not allowed"}; }

QByteArray frameResponse(const HttpResponse& response) { return frameHead(response) + response.body; }

QByteArray frameHead(const HttpResponse& response) {
    QByteArray out;
    out.reserve(192);
    out += "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    // Counts the body although it is not appended here, so the caller must send exactly this body
    // after the head.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += response.contentType.startsWith("image/") ? "Cache-Control: max-age=600\r\n"
                                                     : "Cache-Control: no-store\r\n";
    out += "Connection: close\r\n\r\n";
    return out;
}

}  // namespace qf::gallery
