/*
 * Checks how writePhotoMeta merges a PhotoMeta record into an ImageProperties map that may already
 * hold entries. Each test fills a record, lets the writer change a map in place, and reads the
 * nested IPTC and TIFF dictionaries back through two small helpers. The cases fix what is trimmed,
 * when one field stands in for another, and which existing entries survive.
 */
#include <gtest/gtest.h>

#include "engine/export/PhotoMetaWriter.h"

using qf::PhotoMeta;
using qf::writePhotoMeta;
using qf::imaging::ImageProperties;
namespace props = qf::imaging::props;

namespace {

// A missing key, or a value that is no map, comes back as an empty map, so a lost dictionary shows
// up as a failed expectation.
QVariantMap dict(const ImageProperties& p, const char* key) { return p.value(key).toMap(); }
QVariantMap iptcOf(const ImageProperties& p) { return dict(p, props::iptcDictionary); }

}  // namespace

TEST(PhotoMetaWriter, EmptyRecordChangesNothing) {
    // The map starts without IPTC or TIFF dictionaries, so full equality also proves that an empty
    // record adds no empty ones.
    ImageProperties p{{"Orientation", 1}};
    writePhotoMeta(PhotoMeta{}, p);
    EXPECT_EQ(p, (ImageProperties{{"Orientation", 1}}));
}

TEST(PhotoMetaWriter, TextsAreTrimmedIntoIptcAndStoredAsIsIntoTiff) {
    PhotoMeta m;
    // One space is not an empty title, so the record still counts as filled: trimming leaves
    // nothing for IPTC, while TIFF gets the space itself.
    m.title = " ";
    ImageProperties p;
    writePhotoMeta(m, p);
    EXPECT_FALSE(iptcOf(p).contains(props::iptc::objectName));
    EXPECT_EQ(dict(p, props::tiffDictionary).value(props::tiff::imageDescription).toString(), " ");
    EXPECT_TRUE(p.contains(props::iptcDictionary));  // both stored back, even empty

    PhotoMeta full;
    // Title and caption are both set here and the TIFF description takes the caption; above, with
    // no caption, it took the title.
    full.title = "  Lễ cưới\n";
    full.caption = "Cô dâu";
    full.creator = "An";
    full.copyright = "© An 2026";
    full.city = "Huế";
    full.jobID = "J-7";
    full.keywords = {"cưới", "Huế"};
    // Day, month and year are reordered for IPTC: 29.10.2026 becomes 20261029.
    full.dateCreated = "29.10.2026";
    ImageProperties q;
    writePhotoMeta(full, q);
    QVariantMap iptc = iptcOf(q), tiff = dict(q, props::tiffDictionary);
    EXPECT_EQ(iptc.value(props::iptc::objectName).toString(), "Lễ cưới");
    EXPECT_EQ(iptc.value(props::iptc::captionAbstract).toString(), "Cô dâu");
    EXPECT_EQ(iptc.value(props::iptc::byline).toString(), "An");
    EXPECT_EQ(iptc.value(props::iptc::city).toString(), "Huế");
    EXPECT_EQ(iptc.value(props::iptc::originalTransmissionReference).toString(), "J-7");
    EXPECT_EQ(iptc.value(props::iptc::dateCreated).toString(), "20261029");
    EXPECT_EQ(iptc.value(props::iptc::keywords).toStringList(), (QStringList{"cưới", "Huế"}));
    EXPECT_EQ(tiff.value(props::tiff::imageDescription).toString(), "Cô dâu");
    EXPECT_EQ(tiff.value(props::tiff::artist).toString(), "An");
    EXPECT_EQ(tiff.value(props::tiff::copyright).toString(), "© An 2026");
}

TEST(PhotoMetaWriter, HeadlineFallsBackToTheEventOnlyWhenEmpty) {
    struct Case {
        const char* headline;
        // The fallback looks at the headline before trimming. Two spaces therefore block the
        // event, and then trim to nothing, so no headline is written at all.
        const char* event;
        const char* want;  // nullptr: no headline written
    } cases[] = {{"", "Hội nghị", "Hội nghị"}, {"  ", "Hội nghị", nullptr}, {"Tin", "Hội nghị", "Tin"}};
    for (const auto& c : cases) {
        PhotoMeta m;
        m.headline = c.headline;
        m.event = c.event;
        ImageProperties p;
        writePhotoMeta(m, p);
        QVariantMap iptc = iptcOf(p);
        if (c.want) EXPECT_EQ(iptc.value(props::iptc::headline).toString(), c.want);
        else EXPECT_FALSE(iptc.contains(props::iptc::headline));
    }
}

TEST(PhotoMetaWriter, MergesIntoWhatIsThereAndReplacesWholeContactAndKeywordEntries) {
    // The writer is given no fax number, so this key can tell a replaced contact entry from a
    // merged one.
    QVariantMap fax{{"CiTelFax", "123"}};
    QVariantMap existing{{props::iptc::keywords, QStringList{"old"}},
                         {props::iptc::creatorContactInfo, fax},
                         {props::iptc::copyrightNotice, "caller"},
                         {props::iptc::dateCreated, "19990101"}};
    ImageProperties base{{props::iptcDictionary, existing}};

    PhotoMeta noKeywords;
    noKeywords.phone = "0903";
    noKeywords.email = " a@b.vn ";
    // Text that does not parse as a date must leave the stored 19990101 alone.
    noKeywords.dateCreated = "not a date";
    ImageProperties p = base;
    writePhotoMeta(noKeywords, p);
    QVariantMap iptc = iptcOf(p);
    EXPECT_EQ(iptc.value(props::iptc::keywords).toStringList(), QStringList{"old"});
    EXPECT_EQ(iptc.value(props::iptc::copyrightNotice).toString(), "caller");
    EXPECT_EQ(iptc.value(props::iptc::dateCreated).toString(), "19990101");
    QVariantMap contact = iptc.value(props::iptc::creatorContactInfo).toMap();
    EXPECT_FALSE(contact.contains("CiTelFax"));
    EXPECT_EQ(contact.value(props::iptc::contactInfoEmails).toString(), " a@b.vn ");  // as stored
    EXPECT_EQ(contact.value(props::iptc::contactInfoPhones).toString(), "0903");

    PhotoMeta spacesOnly;
    // An email of spaces alone does not count as contact data, so the stored fax entry stays
    // whole.
    spacesOnly.email = "   ";
    spacesOnly.copyright = "Photo";
    spacesOnly.keywords = {"new"};
    p = base;
    writePhotoMeta(spacesOnly, p);
    iptc = iptcOf(p);
    EXPECT_EQ(iptc.value(props::iptc::creatorContactInfo).toMap(), fax);
    EXPECT_EQ(iptc.value(props::iptc::copyrightNotice).toString(), "Photo");
    EXPECT_EQ(iptc.value(props::iptc::keywords).toStringList(), QStringList{"new"});

    // A string where the dictionary belongs reads as an empty map, and the writer puts a real
    // dictionary in its place.
    ImageProperties broken{{props::iptcDictionary, "not a dictionary"}};
    writePhotoMeta(spacesOnly, broken);
    EXPECT_EQ(iptcOf(broken).value(props::iptc::copyrightNotice).toString(), "Photo");
}
