// The gallery's text rules: escaping, link encoding, request-path decoding,
// the two pages, request lines and response framing.
#include <gtest/gtest.h>

#include "engine/gallery/GalleryHttp.h"
#include "engine/gallery/GalleryPages.h"

using namespace qf::gallery;

// An ampersand is escaped even where it already begins an entity, so text that looks escaped is
// shown as it was typed. The > and the apostrophe may pass because the pages put attribute values
// in double quotes.
TEST(GalleryText, EscapesOnlyAmpersandLessThanAndQuote) {
    EXPECT_EQ(escapeHtml(QStringLiteral("a&b<c>\"d'e")), QStringLiteral("a&amp;b&lt;c>&quot;d'e"));
    EXPECT_EQ(escapeHtml(QStringLiteral("&lt;")), QStringLiteral("&amp;lt;"));
}

// Names are encoded as UTF-8 bytes, so ô becomes %C3%B4. A ?, # or % has to be encoded because it
// would end the path or start an escape, while & and / stay as they are.
TEST(GalleryText, EncodesNamesWithThePathCharacterSet) {
    const struct {
        const char* name;
        const char* encoded;
    } cases[] = {
        {"Cô dâu 1.jpg", "C%C3%B4%20d%C3%A2u%201.jpg"},
        {"a\"b.jpg", "a%22b.jpg"},
        {"a&b.jpg", "a&b.jpg"},
        {"q?#%.jpg", "q%3F%23%25.jpg"},
        {"@!$'()*+,-./:;=_~", "@!$'()*+,-./:;=_~"},
        {"<tag>", "%3Ctag%3E"},
    };
    for (const auto& c : cases) EXPECT_EQ(encodePathName(QString::fromUtf8(c.name)), QString::fromUtf8(c.encoded)) << c.name;
}

TEST(GalleryText, DecodesRequestPathsStrictly) {
    EXPECT_EQ(percentDecode("/v/C%C3%B4%20d%C3%A2u%201.jpg"), QString::fromUtf8("/v/Cô dâu 1.jpg"));
    // Decoding only turns escapes into characters: encoded dots and slashes come out as a plain
    // ../, so whoever uses the result has to deal with them.
    EXPECT_EQ(percentDecode("/p/%2e%2e%2Fx"), QStringLiteral("/p/../x"));
    EXPECT_EQ(percentDecode("/plain"), QStringLiteral("/plain"));
    // These fail on a non-hex digit, a missing second digit, no digits at all, a byte that UTF-8
    // never uses, and a lead byte without its continuation.
    for (const char* bad : {"/p/%zz", "/p/%2", "/p/%", "/p/%FF", "/p/%C3"}) EXPECT_FALSE(percentDecode(bad)) << bad;
}

// The whole page is compared, so a change to markup, style or whitespace has to be repeated here.
// The second name shows both encodings side by side: its quotes become %22 in links but &quot; in
// alt, caption and download.
TEST(GalleryPages, IndexPageIsExactlyTheDocumentedMarkup) {
    const QString page = indexPage(QStringLiteral("Cưới & <tiệc>"), {QStringLiteral("a.jpg"), QStringLiteral("b \"x\".jpg")});
    const QString expected = QString::fromUtf8(
        "<!doctype html><html lang=\"vi\"><head><meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Cưới &amp; &lt;tiệc></title>\n"
        "<style>\n"
        "body{margin:0;font:15px -apple-system,system-ui,sans-serif;background:#111;color:#eee}\n"
        "header{padding:16px}h1{font-size:19px;margin:0 0 4px}p{margin:0;color:#aaa;font-size:13px}\n"
        "main{display:grid;grid-template-columns:repeat(auto-fill,minmax(150px,1fr));gap:6px;padding:0 6px 24px}\n"
        "figure{margin:0}img{width:100%;aspect-ratio:1;object-fit:contain;border-radius:4px;display:block;background:#1c1c1c}\n"
        "figcaption{font-size:11px;color:#999;padding:3px 2px 6px;overflow:hidden;white-space:nowrap;text-overflow:ellipsis}\n"
        "a{color:#f2b544}\n"
        "</style></head><body>\n"
        "<header><h1>Cưới &amp; &lt;tiệc></h1><p>2 ảnh · Chạm vào ảnh để xem lớn, giữ ngón tay trên ảnh để lưu vào máy.</p></header>\n"
        "<main>\n"
        "<figure><a href=\"/v/a.jpg\"><img loading=\"lazy\" src=\"/t/a.jpg\" alt=\"a.jpg\"></a>\n"
        "<figcaption>a.jpg · <a href=\"/p/a.jpg\" download=\"a.jpg\">Tải về</a></figcaption></figure>\n"
        "<figure><a href=\"/v/b%20%22x%22.jpg\"><img loading=\"lazy\" src=\"/t/b%20%22x%22.jpg\" alt=\"b &quot;x&quot;.jpg\"></a>\n"
        "<figcaption>b &quot;x&quot;.jpg · <a href=\"/p/b%20%22x%22.jpg\" download=\"b &quot;x&quot;.jpg\">Tải về</a></figcaption></figure>\n"
        "</main></body></html>");
    EXPECT_EQ(page, expected);
}

// With no figure between them, the newline after the opening main tag and the one before its end
// meet.
TEST(GalleryPages, EmptyIndexCountsZeroAndKeepsOneEmptyLine) {
    const QString page = indexPage(QStringLiteral("x"), {});
    EXPECT_TRUE(page.contains(QString::fromUtf8("<p>0 ảnh · ")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("<main>\n\n</main></body></html>")));
}

// The index counts from 0 and the label from 1, so index 1 of three shows 2/3 and links to entries
// 0 and 2.
TEST(GalleryPages, ViewerLinksNeighboursAndKeepsThreeSlots) {
    const QStringList order{QStringLiteral("a.jpg"), QStringLiteral("b&c.jpg"), QStringLiteral("d.jpg")};
    const QString middle = viewerPage(order, 1);
    EXPECT_TRUE(middle.startsWith(QStringLiteral(
        "<!doctype html><html lang=\"vi\"><head><meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>b&amp;c.jpg</title>\n<style>\nbody{margin:0;font:15px -apple-system,system-ui,sans-serif;background:#000;")));
    EXPECT_TRUE(middle.endsWith(QString::fromUtf8(
        "small{color:#999}\n"
        "</style></head><body>\n"
        "<nav><a href=\"/\">‹ Tất cả ảnh</a><small>2/3</small></nav>\n"
        "<div class=\"pic\"><img src=\"/p/b&c.jpg\" alt=\"b&amp;c.jpg\"></div>\n"
        "<nav><a href=\"/v/a.jpg\">‹ Trước</a><a class=\"dl\" href=\"/p/b&c.jpg\" download=\"b&amp;c.jpg\">Tải về</a>"
        "<a href=\"/v/d.jpg\">Sau ›</a></nav>\n"
        "</body></html>")));

    // At either end an empty span stands in for the missing link, so the row still has three
    // children, even with a single photo.
    EXPECT_TRUE(viewerPage(order, 0).contains(QStringLiteral("<nav><span></span><a class=\"dl\"")));
    EXPECT_TRUE(viewerPage(order, 2).contains(QString::fromUtf8("Tải về</a><span></span></nav>")));
    const QString single = viewerPage({QStringLiteral("only.jpg")}, 0);
    EXPECT_TRUE(single.contains(QString::fromUtf8("<nav><span></span><a class=\"dl\" href=\"/p/only.jpg\" download=\"only.jpg\">Tải về</a><span></span></nav>")));
    EXPECT_TRUE(single.contains(QStringLiteral("<small>1/1</small>")));
}

// Leading blank lines and repeated spaces are skipped, a missing line end is accepted, and the
// query stays in the target. A method other than an exact upper-case GET, or a GET without a
// target, is notAllowed; nullopt is left for input with no line or with bytes that are not UTF-8.
TEST(GalleryHttp, ReadsOnlyTheRequestLine) {
    using K = HttpRequest::Kind;
    const struct {
        QByteArray bytes;
        std::optional<HttpRequest> expected;
    } cases[] = {
        {"GET /a?b HTTP/1.1\r\nHost: x\r\n\r\n", HttpRequest{K::get, "/a?b"}},
        {"\r\n\r\nGET  /x  HTTP/1.1\r\n", HttpRequest{K::get, "/x"}},
        {"GET /only-line", HttpRequest{K::get, "/only-line"}},
        {"HEAD / HTTP/1.1\r\n\r\n", HttpRequest{K::notAllowed, {}}},
        {"POST / HTTP/1.1\r\n\r\n", HttpRequest{K::notAllowed, {}}},
        {"get / HTTP/1.1\r\n\r\n", HttpRequest{K::notAllowed, {}}},
        {"GET\r\n\r\n", HttpRequest{K::notAllowed, {}}},
        {"", std::nullopt},
        {"\r\n\r\n", std::nullopt},
        {"GET /\xff HTTP/1.1\r\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseRequest(c.bytes), c.expected) << c.bytes.toStdString();
}

// Reading can stop at the first CRLF that follows some text; blank lines before it do not count,
// and the headers need not have come.
TEST(GalleryHttp, KnowsWhenTheRequestLineIsComplete) {
    EXPECT_FALSE(hasRequestLine("GET / HTTP/1.1"));
    EXPECT_FALSE(hasRequestLine("\r\n\r\n"));
    EXPECT_FALSE(hasRequestLine("GE"));
    EXPECT_TRUE(hasRequestLine("GET / HTTP/1.1\r\n"));
    EXPECT_TRUE(hasRequestLine("\r\nGET /\r\n"));
}

// Content-Length counts the bytes of the body, 8 for JPEGDATA. The image may be cached for 600
// seconds, while the 405 must not be stored.
TEST(GalleryHttp, FramesResponsesWithLengthCachingAndClose) {
    EXPECT_EQ(frameResponse({200, "image/jpeg", "JPEGDATA"}),
              QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 8\r\n"
                         "Cache-Control: max-age=600\r\nConnection: close\r\n\r\nJPEGDATA"));
    EXPECT_EQ(frameResponse(methodNotAllowed()),
              QByteArray("HTTP/1.1 405 Method Not Allowed\r\nContent-Type: text/plain\r\nContent-Length: 18\r\n"
                         "Cache-Control: no-store\r\nConnection: close\r\n\r\nMethod not allowed"));
    EXPECT_TRUE(frameResponse({404, "text/plain; charset=utf-8", "x"}).startsWith("HTTP/1.1 404 Not Found\r\n"));
}
