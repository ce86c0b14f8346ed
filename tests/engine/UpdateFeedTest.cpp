/*
 * Runs the update feed's parsing and version logic on literal strings, with no server involved.
 * The first test turns XML into a list of releases and separates items that are skipped from
 * documents that are refused with an exception. The second checks the numeric order of versions
 * and the choice of release built on it.
 */
#include <gtest/gtest.h>

#include "engine/update/UpdateFeed.h"
#include "engine/update/UpdateProblem.h"

using namespace qf::update;

TEST(UpdateFeed, ReadsReleasesAndSkipsIncompleteItems) {
    // Only 1.2 is complete, and its padded version text comes back trimmed. The others each miss
    // one thing: 1.3 has length 0, 1.4 no signature, 1.5beta a version that is not all numbers,
    // 1.6 no url.
    const std::string feed = R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:qf="https://quillframe.app/xmlns/update"><channel>
  <title>Quillframe</title>
  <item><title>ok</title><qf:version> 1.2 </qf:version>
    <enclosure url="https://example.com/q-1.2" length="1234" type="application/octet-stream" qf:edSignature="c2ln"/></item>
  <item><qf:version>1.3</qf:version><enclosure url="https://example.com/q" length="0" qf:edSignature="c2ln"/></item>
  <item><qf:version>1.4</qf:version><enclosure url="https://example.com/q" length="5"/></item>
  <item><qf:version>1.5beta</qf:version><enclosure url="https://example.com/q" length="5" qf:edSignature="c2ln"/></item>
  <item><qf:version>1.6</qf:version><enclosure length="5" qf:edSignature="c2ln"/></item>
</channel></rss>)";
    const auto releases = parseFeed(feed);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0], (Release{"1.2", "https://example.com/q-1.2", 1234, "c2ln"}));

    // A feed without items is valid and gives an empty list; only input that is not a whole RSS
    // document throws.
    EXPECT_TRUE(parseFeed("<rss><channel/></rss>").empty());
    for (const char* bad : {"", "not xml", "<html><body/></html>", "<rss><channel><item>"}) {
        try {
            parseFeed(bad);
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.problem, Problem::feedInvalid) << bad;
        }
    }
}

TEST(UpdateFeed, ComparesVersionsAsNumbersAndPicksTheNewest) {
    // Missing parts count as zero, so 1.2 equals 1.2.0. A side that is not plain dotted numbers
    // gives nullopt, not an order.
    const std::vector<std::tuple<const char*, const char*, std::optional<int>>> cases = {
        {"0.10", "0.9", 1}, {"1.2", "1.2.0", 0}, {"1.2.1", "1.2", 1}, {"2", "10", -1},
        {"1.x", "1.0", std::nullopt}, {"", "1", std::nullopt}, {"-1", "1", std::nullopt}, {"1..2", "1", std::nullopt},
    };
    for (const auto& [a, b, expected] : cases) EXPECT_EQ(compareVersions(a, b), expected) << a << " vs " << b;

    // The newest release sits in the middle, so neither taking the first or last entry nor
    // comparing as text, where 1.9 beats 1.10, would pass.
    const std::vector<Release> releases = {{"1.1", "u1", 1, "s"}, {"1.10", "u2", 1, "s"}, {"1.9", "u3", 1, "s"}};
    EXPECT_EQ(newestAfter(releases, "1.0")->url, "u2");
    EXPECT_EQ(newestAfter(releases, "1.9.5")->url, "u2");
    // The release must be strictly newer than the given version.
    EXPECT_FALSE(newestAfter(releases, "1.10"));
    EXPECT_FALSE(newestAfter({}, "1.0"));
}
