/*
 * Lays the filled fields of a photo's record over the IPTC and TIFF dictionaries of an output's
 * property tree. Both dictionaries are taken out as copies, edited and put back at the end, so
 * entries already there under other keys survive. IPTC text is trimmed, and text that trims to
 * nothing leaves the earlier entry alone; TIFF and contact text goes in exactly as typed.
 */
#include "engine/export/PhotoMetaWriter.h"

#include "core/TextTrim.h"

namespace qf {

namespace props = imaging::props;

namespace {

// White space and line breaks off both ends.
void putTrimmed(QVariantMap& d, const char* key, const QString& text) {
    QString t = text.trimmed();
    if (!t.isEmpty()) d.insert(QString::fromLatin1(key), t);
}

void putAsStored(QVariantMap& d, const char* key, const QString& text) {
    if (!text.isEmpty()) d.insert(QString::fromLatin1(key), text);
}

}  // namespace

void writePhotoMeta(const PhotoMeta& m, imaging::ImageProperties& properties) {
    // Without this return, a tree that had neither dictionary would gain two empty ones from the
    // inserts at the end.
    if (m == PhotoMeta{}) return;
    QVariantMap iptc = imaging::propertyDictionary(properties, props::iptcDictionary);
    QVariantMap tiff = imaging::propertyDictionary(properties, props::tiffDictionary);

    putTrimmed(iptc, props::iptc::objectName, m.title);
    putTrimmed(iptc, props::iptc::headline, m.headline.isEmpty() ? m.event : m.headline);
    putTrimmed(iptc, props::iptc::captionAbstract, m.caption);
    putTrimmed(iptc, props::iptc::byline, m.creator);
    putTrimmed(iptc, props::iptc::bylineTitle, m.creatorTitle);
    putTrimmed(iptc, props::iptc::credit, m.credit);
    putTrimmed(iptc, props::iptc::source, m.source);
    putTrimmed(iptc, props::iptc::copyrightNotice, m.copyright);
    putTrimmed(iptc, props::iptc::rightsUsageTerms, m.usageTerms);
    putTrimmed(iptc, props::iptc::specialInstructions, m.instructions);
    putTrimmed(iptc, props::iptc::subLocation, m.place);
    putTrimmed(iptc, props::iptc::city, m.city);
    putTrimmed(iptc, props::iptc::countryPrimaryLocationName, m.country);
    putTrimmed(iptc, props::iptc::originalTransmissionReference, m.jobID);
    // A date that iptcDate cannot turn into a value leaves the source's own date in place.
    if (auto date = PhotoMeta::iptcDate(m.dateCreated)) iptc.insert(props::iptc::dateCreated, *date);

    if (!trimSpacesAndTabs(m.email).isEmpty() || !trimSpacesAndTabs(m.phone).isEmpty() ||
        !trimSpacesAndTabs(m.website).isEmpty()) {
        QVariantMap contact;
        putAsStored(contact, props::iptc::contactInfoEmails, m.email);
        putAsStored(contact, props::iptc::contactInfoPhones, m.phone);
        putAsStored(contact, props::iptc::contactInfoWebURLs, m.website);
        // Replaces the earlier contact dictionary as a whole: with only a phone typed, an email
        // the source carried is gone.
        iptc.insert(props::iptc::creatorContactInfo, contact);
    }
    // The list takes the place of the source's keywords; the two are not merged.
    if (!m.keywords.isEmpty()) iptc.insert(props::iptc::keywords, m.keywords);

    putAsStored(tiff, props::tiff::imageDescription, !m.caption.isEmpty() ? m.caption : m.title);
    putAsStored(tiff, props::tiff::artist, m.creator);
    putAsStored(tiff, props::tiff::copyright, m.copyright);

    properties.insert(props::iptcDictionary, iptc);
    properties.insert(props::tiffDictionary, tiff);
}

}  // namespace qf
