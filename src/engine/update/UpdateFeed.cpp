/*
 * Looks for a newer release in a downloaded feed. findUpdate() fetches the document and turns
 * transport failures into this module's Error, parseFeed() extracts the complete items, and
 * newestAfter() picks the highest version above the current one. All version decisions go through
 * versionParts(), so an item accepted by the parser can also be compared.
 */
#include "engine/update/UpdateFeed.h"

#include <QStringList>
#include <QXmlStreamReader>

#include "engine/update/UpdateProblem.h"
#include "platform/http/HttpClient.h"

namespace qf::update {

namespace {

// Splits a version into numbers and drops trailing zeros, so "1.2.0" and "1.2" both become {1, 2},
// while "0.0" keeps a single 0. Empty pieces survive the split and are rejected, so "1..2" and
// "1." are not versions.
std::optional<std::vector<unsigned long long>> versionParts(const QString& text) {
    const QStringList pieces = text.trimmed().split(u'.');
    std::vector<unsigned long long> parts;
    for (const QString& piece : pieces) {
        bool ok = false;
        // Digits only: no signs, spaces or suffixes slip through toULongLong.
        if (piece.isEmpty() || piece.size() > 9 ||
            !std::all_of(piece.begin(), piece.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        parts.push_back(piece.toULongLong(&ok));
        if (!ok) return std::nullopt;
    }
    while (parts.size() > 1 && parts.back() == 0) parts.pop_back();
    return parts;
}

// Expects the reader on the item's start tag and leaves it on the matching end tag. Names are
// compared without their namespace prefix, so qf:version matches "version". When an element is
// repeated, the later values replace the earlier ones.
Release readItem(QXmlStreamReader& xml) {
    Release release;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"version") {
            release.version = xml.readElementText().trimmed();
        } else if (xml.name() == u"enclosure") {
            for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                if (attribute.name() == u"url") release.url = attribute.value().toString().trimmed().toStdString();
                else if (attribute.name() == u"length") release.length = attribute.value().toULongLong();
                else if (attribute.name() == u"edSignature") release.signature = attribute.value().toString().toStdString();
            }
            // Reading attributes does not advance the reader; the element must be consumed for the
            // loop to stay among the item's direct children.
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    return release;
}

}  // namespace

std::vector<Release> parseFeed(std::string_view text) {
    QXmlStreamReader xml(QByteArray(text.data(), qsizetype(text.size())));
    std::vector<Release> releases;
    if (!xml.readNextStartElement() || xml.name() != u"rss")
        throw Error(Problem::feedInvalid, "not an RSS document");
    while (xml.readNextStartElement()) {
        if (xml.name() != u"channel") {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() != u"item") {
                xml.skipCurrentElement();
                continue;
            }
            Release release = readItem(xml);
            if (versionParts(release.version) && !release.url.empty() && release.length > 0 &&
                !release.signature.empty())
                releases.push_back(std::move(release));
        }
    }
    // The loops end in the same way at a closing tag and at malformed XML, so the error is checked
    // afterwards. A document cut off halfway therefore throws, even if complete items were already
    // collected.
    if (xml.hasError()) throw Error(Problem::feedInvalid, xml.errorString().toStdString());
    return releases;
}

std::optional<int> compareVersions(const QString& a, const QString& b) {
    const auto pa = versionParts(a), pb = versionParts(b);
    if (!pa || !pb) return std::nullopt;
    if (*pa == *pb) return 0;
    // Vectors compare number by number: {0, 10} is above {0, 9}, and {1, 2} is below {1, 2, 1}.
    return *pa < *pb ? -1 : 1;
}

std::optional<Release> newestAfter(const std::vector<Release>& releases, const QString& current) {
    std::optional<Release> best;
    for (const Release& release : releases) {
        // An unreadable version on either side counts as equal here, so with an unreadable current
        // version no release is offered.
        if (compareVersions(release.version, current).value_or(0) <= 0) continue;
        // The comparison is strict, so of two items with equal versions the earlier one in the
        // list is kept.
        if (!best || compareVersions(release.version, best->version).value_or(0) > 0) best = release;
    }
    return best;
}

std::optional<Release> findUpdate(const std::string& feedUrl, const QString& current, const CancelFlag* cancel) {
    http::Request request;
    request.url = feedUrl;
    request.headers = {{"Accept", "application/rss+xml, application/xml, text/xml"}};
    request.totalTimeout = std::chrono::seconds(60);
    request.stallTimeout = std::chrono::seconds(20);
    request.maxBodyBytes = maxFeedBytes;
    request.cancel = cancel;
    http::Response response;
    try {
        response = http::send(request);
    } catch (const http::Error& e) {
        switch (e.failure) {
        case http::Failure::refusedUrl:
        case http::Failure::refusedRedirect: throw Error(Problem::addressRefused, e.what());
        // An oversized body is reported as an invalid feed rather than an unreachable one, since
        // the server did answer.
        case http::Failure::tooLarge: throw Error(Problem::feedInvalid, e.what());
        case http::Failure::cancelled: throw Error(Problem::cancelled, e.what());
        default: throw Error(Problem::feedUnreachable, e.what());
        }
    }
    // A reply with an error status arrives as a normal response, not an exception, and must be
    // turned away before its body is parsed as a feed.
    if (!response.ok()) throw Error(Problem::feedUnreachable, "feed status " + std::to_string(response.status));
    return newestAfter(parseFeed(response.body), current);
}

}  // namespace qf::update
