#pragma once
// How Exiv2's metadata keys map onto the property tree: one table per kind of
// metadata, read in one direction by the reader and in the other by the writer.
#include "imaging/metadata/ImageProperties.h"

#include <span>

namespace qf::imaging::meta {

enum class Kind { text, number, integer, integerList, numberList, coordinate, gpsTime, comment };

// An EXIF tag and where it lands.
struct ExifRule {
    const char* exiv2;
    const char* dictionary;
    const char* key;
    Kind kind;
};

// An IPTC dataset (repeatable ones are lists) in the IPTC dictionary.
struct IptcRule {
    const char* exiv2;
    const char* key;
    bool list;
};

enum class XmpForm { text, langAlt, seq, bag };

// An XMP property and the dictionary key it stands for.
struct XmpRule {
    const char* exiv2;
    const char* key;
    XmpForm form;
};

std::span<const ExifRule> exifRules();
std::span<const IptcRule> iptcRules();
std::span<const XmpRule> xmpIptcRules();     // IPTC Core in XMP ↔ the IPTC dictionary
std::span<const XmpRule> xmpContactRules();  // Iptc4xmpCore:CreatorContactInfo ↔ CreatorContactInfo
std::span<const XmpRule> xmpAuxRules();      // aux: ↔ the ExifAux dictionary

}  // namespace qf::imaging::meta
