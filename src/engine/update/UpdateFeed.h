#pragma once
// The update feed: an RSS document whose items each announce one release.
//
//   <rss version="2.0" xmlns:qf="https://quillframe.app/xmlns/update">
//     <channel>
//       <item>
//         <title>Quillframe 0.2</title>
//         <qf:version>0.2</qf:version>
//         <enclosure url="https://…/quillframe" length="48213504"
//                    type="application/octet-stream" qf:edSignature="…base64…"/>
//       </item>
//     </channel>
//   </rss>
//
// The signature is Ed25519 over the whole enclosure file. Items without a
// version of dotted numbers, an address, a positive length or a signature are
// skipped.
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CancelFlag.h"

namespace qf::update {

struct Release {
    QString version;
    std::string url;
    std::uint64_t length = 0;
    std::string signature;  // base64 as the feed gives it
    friend bool operator==(const Release&, const Release&) = default;
};

constexpr std::uint64_t maxFeedBytes = 1ull << 20;

// The releases of a feed document, in document order. Throws
// Error(Problem::feedInvalid) when the text is not an RSS document.
std::vector<Release> parseFeed(std::string_view xml);

// Compares dotted version numbers ("0.10" > "0.9", "1.2" == "1.2.0"):
// negative, zero or positive; nullopt when either is not a version.
std::optional<int> compareVersions(const QString& a, const QString& b);

// The newest release above current, or nullopt.
std::optional<Release> newestAfter(const std::vector<Release>& releases, const QString& current);

// Fetches the feed (at most maxFeedBytes, under the HTTP client's address
// rules) and returns the newest release above current, or nullopt. Blocks;
// throws Error.
std::optional<Release> findUpdate(const std::string& feedUrl, const QString& current, const CancelFlag* cancel);

}  // namespace qf::update
