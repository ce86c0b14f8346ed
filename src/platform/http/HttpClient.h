#pragma once
// The program's one HTTP client (libcurl). Every call blocks: run it on a
// worker queue, never on the main thread. A call ends early when the request's
// CancelFlag is raised (polled by curl's progress callback, at least once a
// second even while the peer is silent), when a time limit passes, or when the
// body would pass maxBodyBytes.
//
// Address rules, applied to the first address and to every redirect: https to
// any host with certificate and host checks on; plain http only to a loopback
// address (127.0.0.0/8, ::1). A redirect must keep the scheme of the address it
// came from. The caller's headers (which may carry credentials) are sent only
// to the origin of the first address, never to a host a redirect leads to.
//
// Any thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/CancelFlag.h"

namespace qf::http {

using Header = std::pair<std::string, std::string>;

struct Request {
    std::string method = "GET";
    std::string url;
    std::vector<Header> headers;
    std::string body;  // sent when not empty, or always for POST/PUT/PATCH

    std::chrono::milliseconds connectTimeout{10'000};
    // Whole exchange, redirects included; zero means no limit (long downloads
    // rely on stallTimeout and the cancel flag instead).
    std::chrono::milliseconds totalTimeout{0};
    // Ends the exchange when no byte arrives for this long.
    std::chrono::seconds stallTimeout{30};
    // Ends the exchange when, once `minRateGrace` has passed, the body has
    // come in slower on average than this many bytes a second: a peer that
    // trickles a byte now and then passes the stall check for ever. Zero: no floor.
    std::uint64_t minAverageBytesPerSecond = 0;
    std::chrono::milliseconds minRateGrace{60'000};
    std::uint64_t maxBodyBytes = 16ull << 20;
    int maxRedirects = 5;
    // Plain http to any host, not only loopback: for a server the user runs on
    // the local network, which has no certificate. Other schemes stay refused.
    bool plainHttpAnyHost = false;
    // The body of a final response whose status is not 2xx is dropped, never
    // handed to the sink (a download keeps no error page as a file).
    bool sinkOnlySuccess = false;

    // Polled while the exchange runs; raising it ends the call with Error::cancelled.
    const CancelFlag* cancel = nullptr;
    // Bytes of body received so far and the announced total when known; called
    // on the calling thread.
    std::function<void(std::uint64_t received, std::optional<std::uint64_t> total)> progress;
};

struct Response {
    long status = 0;
    std::vector<Header> headers;  // of the final response, names as sent
    std::string body;             // empty when the body went to a sink
    std::string finalUrl;         // after redirects

    bool ok() const { return status >= 200 && status < 300; }
    // The first header of that name, compared without case.
    std::optional<std::string> header(std::string_view name) const;
};

enum class Failure {
    badUrl,            // not an address curl can read
    refusedUrl,        // a scheme or host the rules above refuse
    refusedRedirect,   // a redirect to a refused address or another scheme
    tooManyRedirects,
    cancelled,
    timedOut,
    tooSlow,           // below minAverageBytesPerSecond after the grace period
    tooLarge,          // the body passed maxBodyBytes
    tls,               // certificate or handshake
    network,           // resolving, connecting, a connection that broke
    badResponse,       // not an HTTP response (a broken status line, HTTP/0.9)
    sinkStopped,       // the body sink asked to stop
};

struct Error : std::runtime_error {
    Error(Failure failure, const std::string& what) : std::runtime_error(what), failure(failure) {}
    Failure failure;
};

// Receives the body piece by piece; returns false to stop the exchange.
using BodySink = std::function<bool(std::string_view chunk)>;

// The exchange with the body in memory. Throws Error; any HTTP status is a
// response (check ok()).
Response send(const Request& request);

// The exchange with the body handed to sink as it arrives (downloads, event
// streams). Only the final response's body reaches the sink: redirect bodies
// are dropped. Throws Error.
Response send(const Request& request, const BodySink& sink);

// Whether the address passes the rules above (https anywhere, http to loopback).
bool urlAllowed(std::string_view url);

}  // namespace qf::http
