/*
 * Runs a blocking HTTP exchange over libcurl, following redirects by hand so that each new address
 * passes the same check as the first. Both send() overloads end in exchange(), which parses and
 * checks the address, then performs one curl transfer per hop until a response is final. During a
 * transfer curl calls onHeader, onBody and onProgress, which share one Exchange; its flags keep
 * the reason a callback stopped, and failureOf() combines them with curl's code into the Failure
 * that is thrown. The curl handle, the start time and the caller's header list outlive the hops,
 * while the Exchange is new for each.
 */
#include "platform/http/HttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace qf::http {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // Taking unsigned char matters: std::tolower is undefined for the negative values a signed
    // char gives bytes above 127.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

struct UrlParts {
    std::string scheme, host, port;
    bool operator==(const UrlParts&) const = default;
};

// Lets libcurl do the splitting, so the check reads an address as the transfer will. The flags of
// 0 make text without a scheme fail.
std::optional<UrlParts> parseUrl(std::string_view url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    if (!handle) return std::nullopt;
    const std::string text(url);
    // Only absolute addresses with a scheme: never a guessed one.
    if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
    auto part = [&](CURLUPart which, unsigned flags) -> std::optional<std::string> {
        char* value = nullptr;
        if (curl_url_get(handle.get(), which, &value, flags) != CURLUE_OK || !value) return std::nullopt;
        std::string out(value);
        // curl_url_get hands over an allocated string, which must go back through curl_free once
        // copied.
        curl_free(value);
        return out;
    };
    auto scheme = part(CURLUPART_SCHEME, 0);
    auto host = part(CURLUPART_HOST, 0);
    // The default port is filled in from the scheme, so an https address without a port and one
    // with :443 compare as the same origin.
    auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || host->empty()) return std::nullopt;
    return UrlParts{lower(*scheme), lower(*host), port.value_or("")};
}

// Judges the literal address without resolving names, so "localhost" yields false. curl keeps the
// brackets around an IPv6 host, hence the form compared here.
bool isLoopbackHost(const std::string& host) {
    if (host == "[::1]") return true;
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) != 1) return false;
    return (ntohl(address.s_addr) >> 24) == 127;
}

bool partsAllowed(const UrlParts& parts, bool plainHttpAnyHost = false) {
    if (parts.scheme == "https") return true;
    return parts.scheme == "http" && (plainHttpAnyHost || isLoopbackHost(parts.host));
}

void initialiseOnce() {
    // libcurl's global set-up must be finished before other use of it; call_once makes threads
    // that arrive together wait for the first.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the callbacks of one exchange share.
struct Exchange {
    CURL* curl = nullptr;
    const Request* request = nullptr;
    const BodySink* sink = nullptr;
    std::string body;
    std::vector<Header> headers;
    // Body bytes accepted on this hop, counted for a sink too, where `body` stays empty.
    std::uint64_t received = 0;
    std::chrono::steady_clock::time_point start;  // of the whole exchange, redirects included
    bool tooLarge = false;
    bool tooSlow = false;
    bool sinkStopped = false;

    // Asks curl afresh, so callbacks get the status of the latest response in mid-transfer; 0
    // before there is one.
    long status() const {
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }
    static bool isRedirect(long code) { return code >= 300 && code < 400; }
};

// curl takes a return other than the byte count as a write error and ends the transfer. Unwanted
// bodies are therefore reported as consumed.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& x = *static_cast<Exchange*>(user);
    const size_t bytes = size * count;
    // A redirect's own body is never wanted.
    if (Exchange::isRedirect(x.status())) return bytes;
    if (x.request->sinkOnlySuccess && (x.status() < 200 || x.status() >= 300)) return bytes;
    // Tested before delivery, so no part of an excess chunk gets through: with a limit of 100 and
    // 90 received, a chunk of 20 is refused whole, one of 10 passes.
    if (x.received + bytes > x.request->maxBodyBytes) {
        x.tooLarge = true;
        return 0;
    }
    x.received += bytes;
    if (x.sink) {
        if (!(*x.sink)(std::string_view(data, bytes))) {
            x.sinkStopped = true;
            return 0;
        }
    } else {
        x.body.append(data, bytes);
    }
    return bytes;
}

// curl calls this once per complete header line, without a terminating null. Only the first colon
// splits, so values may contain more; the blank line that ends the headers has none and is
// ignored.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto& x = *static_cast<Exchange*>(user);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        x.headers.clear();  // a new response (after 100 Continue or a redirect)
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        x.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return bytes;
}

// A nonzero return makes curl stop with CURLE_ABORTED_BY_CALLBACK; tooSlow tells the rate floor
// apart from a cancel.
int onProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t) {
    auto& x = *static_cast<Exchange*>(user);
    if (x.request->cancel && x.request->cancel->isCancelled()) return 1;
    if (const std::uint64_t floor = x.request->minAverageBytesPerSecond; floor > 0) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - x.start);
        // Cross-multiplied to avoid a rounding division. With a floor of 1000 and 61,000 ms
        // elapsed, 50,000 bytes give 50,000,000 < 61,000,000 and stop the exchange; 61,000 bytes
        // would pass.
        if (elapsed > x.request->minRateGrace &&
            std::uint64_t(std::max<curl_off_t>(downloaded, 0)) * 1000 <
                floor * std::uint64_t(elapsed.count())) {
            x.tooSlow = true;
            return 1;
        }
    }
    if (x.request->progress && !Exchange::isRedirect(x.status())) {
        std::optional<std::uint64_t> total;
        if (downloadTotal > 0) total = std::uint64_t(downloadTotal);
        x.request->progress(std::uint64_t(downloaded), total);
    }
    return 0;
}

Failure failureOf(CURLcode code, const Exchange& x) {
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK: return x.tooSlow ? Failure::tooSlow : Failure::cancelled;
    case CURLE_OPERATION_TIMEDOUT: return Failure::timedOut;
    // Raised from the announced length; a body that grows past the limit unannounced is caught in
    // onBody and arrives as a write error.
    case CURLE_FILESIZE_EXCEEDED: return Failure::tooLarge;
    case CURLE_WRITE_ERROR:
        return x.tooLarge ? Failure::tooLarge : x.sinkStopped ? Failure::sinkStopped : Failure::network;
    case CURLE_URL_MALFORMAT: return Failure::badUrl;
    // The address passed the scheme check before curl saw it: an unsupported
    // protocol here is a reply such as HTTP/0.9.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY: return Failure::badResponse;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return Failure::tls;
    default: return Failure::network;
    }
}

using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// curl_slist_append copies each line, but curl does not copy the list itself, so the result must
// live until the last transfer using it ends. No headers give a null list.
HeaderList headerList(const std::vector<Header>& headers) {
    curl_slist* list = nullptr;
    for (const auto& [name, value] : headers) {
        // "Name;" is curl's way of sending a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curl_slist_append(list, line.c_str());
    }
    return HeaderList(list, curl_slist_free_all);
}

Response exchange(const Request& request, const BodySink* sink) {
    initialiseOnce();
    const auto first = parseUrl(request.url);
    if (!first) throw Error(Failure::badUrl, "not an absolute address: " + request.url);
    if (!partsAllowed(*first, request.plainHttpAnyHost)) throw Error(Failure::refusedUrl, "address refused: " + request.url);

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
    if (!handle) throw Error(Failure::network, "curl_easy_init failed");
    CURL* curl = handle.get();

    const auto start = std::chrono::steady_clock::now();
    std::string url = request.url;
    UrlParts current = *first;
    std::string method = request.method;
    // Once a redirect drops the body, it stays dropped for the later hops.
    bool sendBody = true;
    HeaderList callerHeaders = headerList(request.headers);

    for (int hop = 0;; ++hop) {
        Exchange x;
        x.start = start;
        x.curl = curl;
        x.request = &request;
        x.sink = sink;

        // Clears the previous hop's options but keeps live connections for reuse. Without it,
        // headers set for the first origin would carry over to another host.
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // each hop is checked here
        // Keeps curl from using signals for timeouts, which is unsuitable in a threaded program.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        // The user's proxy serves the outside world, never loopback services.
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,::1,localhost");
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeout.count()));
        if (request.totalTimeout.count() > 0) {
            // Each hop gets what remains: with a limit of 30,000 ms and 12,000 spent, 18,000.
            // Nothing left must throw, since curl reads a timeout of 0 as no limit.
            const auto left = request.totalTimeout -
                              std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            if (left.count() <= 0) throw Error(Failure::timedOut, "time limit reached before " + url);
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(left.count()));
        }
        if (request.stallTimeout.count() > 0) {
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(request.stallTimeout.count()));
        }
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBodyBytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &x);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &x);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &x);
        // Scheme, host and port must all match, so another port on the same host gets no caller
        // headers; a hop back to the first origin gets them again.
        if (current.scheme == first->scheme && current.host == first->host && current.port == first->port)
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, callerHeaders.get());

        const bool hasBody = sendBody && (!request.body.empty() || method == "POST" || method == "PUT" ||
                                          method == "PATCH");
        if (method == "HEAD") {
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        } else if (method == "GET" && !hasBody) {
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        } else {
            if (hasBody) {
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
                // curl keeps only this pointer, so request.body must stay unchanged during the
                // transfer. The explicit size allows zero bytes inside it.
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            }
            // Setting post fields turns the request into a POST; this puts the real method name,
            // such as PUT, back on the request line.
            if (method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        }

        const CURLcode code = curl_easy_perform(curl);
        if (code != CURLE_OK)
            throw Error(failureOf(code, x), std::string(curl_easy_strerror(code)) + " (" + url + ")");

        const long status = x.status();
        char* location = nullptr;
        // curl has already resolved a relative Location to an absolute address. The string belongs
        // to the handle, so it is copied before the next reset.
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        if (Exchange::isRedirect(status) && location && *location) {
            // With maxRedirects 5, hops 0 to 4 may each redirect and the sixth redirect throws.
            if (hop >= request.maxRedirects) throw Error(Failure::tooManyRedirects, "too many redirects: " + url);
            const std::string next(location);
            const auto parts = parseUrl(next);
            if (!parts || !partsAllowed(*parts, request.plainHttpAnyHost) || parts->scheme != current.scheme)
                throw Error(Failure::refusedRedirect, "redirect refused: " + url + " -> " + next);
            // As browsers do: 303 always, and 301/302 after a POST, go on as GET.
            if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
                // 307 and 308 do not come here and repeat both method and body.
                if (method != "HEAD") method = "GET";
                sendBody = false;
            }
            url = next;
            current = *parts;
            continue;
        }

        // A 3xx without a Location also ends here, as an ordinary response.
        Response response;
        response.status = status;
        response.headers = std::move(x.headers);
        response.body = std::move(x.body);
        response.finalUrl = url;
        return response;
    }
}

}  // namespace

std::optional<std::string> Response::header(std::string_view name) const {
    const std::string wanted = lower(name);
    for (const auto& [key, value] : headers)
        if (lower(key) == wanted) return value;
    return std::nullopt;
}

Response send(const Request& request) { return exchange(request, nullptr); }

Response send(const Request& request, const BodySink& sink) { return exchange(request, &sink); }

// Applies the default rule, so plain http to a non-loopback host is false here even though a
// Request with plainHttpAnyHost would be let through.
bool urlAllowed(std::string_view url) {
    initialiseOnce();
    const auto parts = parseUrl(url);
    return parts && partsAllowed(*parts);
}

}  // namespace qf::http
