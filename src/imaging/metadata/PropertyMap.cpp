/*
 * Holds the tables that tie Exiv2's keys to entries of the property tree and hands them out as
 * read-only spans. Nothing is converted here: a row names both ends and gives the shape of the
 * value through its kind, form or list flag, and the code that walks the table does the
 * conversion. Reading and writing share the rows, so a changed row changes both directions at
 * once. An IPTC field may stand in both kIptcRules and kXmpIptcRules under one dictionary key,
 * which is where its two encodings meet. The tables are compile-time constants, so they need no
 * setup call and no lock.
 */
#include "imaging/metadata/PropertyMap.h"

namespace qf::imaging::meta {
namespace {

using namespace props;

// The dictionary follows the key's group: Exif.Image goes to TIFF, Exif.Photo to EXIF,
// Exif.GPSInfo to GPS. The kind must fit the tag's EXIF type: number rows are rationals, integer
// rows whole numbers. Sub-second digits stay text because they are a decimal fraction: "050" means
// 0.050 s, and as the integer 50 it would turn into 0.50 s. Latitude and longitude are stored as
// unsigned degrees, minutes and seconds, with the hemisphere letter in the Ref row, so neither row
// gives a position alone. GPSAltitudeRef is a numeric code, unlike the letter refs. UserComment
// has its own kind because its bytes begin with a character-set marker.
constexpr ExifRule kExifRules[] = {
    {"Exif.Image.Make", tiffDictionary, tiff::make, Kind::text},
    {"Exif.Image.Model", tiffDictionary, tiff::model, Kind::text},
    {"Exif.Image.Software", tiffDictionary, tiff::software, Kind::text},
    {"Exif.Image.Artist", tiffDictionary, tiff::artist, Kind::text},
    {"Exif.Image.Copyright", tiffDictionary, tiff::copyright, Kind::text},
    {"Exif.Image.ImageDescription", tiffDictionary, tiff::imageDescription, Kind::text},
    {"Exif.Image.DateTime", tiffDictionary, tiff::dateTime, Kind::text},
    {"Exif.Image.HostComputer", tiffDictionary, tiff::hostComputer, Kind::text},
    {"Exif.Image.Orientation", tiffDictionary, tiff::orientation, Kind::integer},
    {"Exif.Image.XResolution", tiffDictionary, tiff::xResolution, Kind::number},
    {"Exif.Image.YResolution", tiffDictionary, tiff::yResolution, Kind::number},
    {"Exif.Image.ResolutionUnit", tiffDictionary, tiff::resolutionUnit, Kind::integer},

    {"Exif.Photo.ExposureTime", exifDictionary, exif::exposureTime, Kind::number},
    {"Exif.Photo.FNumber", exifDictionary, exif::fNumber, Kind::number},
    {"Exif.Photo.ExposureProgram", exifDictionary, exif::exposureProgram, Kind::integer},
    {"Exif.Photo.ISOSpeedRatings", exifDictionary, exif::isoSpeedRatings, Kind::integerList},
    {"Exif.Photo.ISOSpeed", exifDictionary, exif::isoSpeed, Kind::integer},
    {"Exif.Photo.RecommendedExposureIndex", exifDictionary, exif::recommendedExposureIndex, Kind::integer},
    {"Exif.Photo.SensitivityType", exifDictionary, exif::sensitivityType, Kind::integer},
    {"Exif.Photo.DateTimeOriginal", exifDictionary, exif::dateTimeOriginal, Kind::text},
    {"Exif.Photo.DateTimeDigitized", exifDictionary, exif::dateTimeDigitized, Kind::text},
    {"Exif.Photo.SubSecTime", exifDictionary, exif::subsecTime, Kind::text},
    {"Exif.Photo.SubSecTimeOriginal", exifDictionary, exif::subsecTimeOriginal, Kind::text},
    {"Exif.Photo.SubSecTimeDigitized", exifDictionary, exif::subsecTimeDigitized, Kind::text},
    {"Exif.Photo.OffsetTime", exifDictionary, exif::offsetTime, Kind::text},
    {"Exif.Photo.OffsetTimeOriginal", exifDictionary, exif::offsetTimeOriginal, Kind::text},
    {"Exif.Photo.OffsetTimeDigitized", exifDictionary, exif::offsetTimeDigitized, Kind::text},
    {"Exif.Photo.ShutterSpeedValue", exifDictionary, exif::shutterSpeedValue, Kind::number},
    {"Exif.Photo.ApertureValue", exifDictionary, exif::apertureValue, Kind::number},
    {"Exif.Photo.BrightnessValue", exifDictionary, exif::brightnessValue, Kind::number},
    {"Exif.Photo.ExposureBiasValue", exifDictionary, exif::exposureBiasValue, Kind::number},
    {"Exif.Photo.MaxApertureValue", exifDictionary, exif::maxApertureValue, Kind::number},
    {"Exif.Photo.SubjectDistance", exifDictionary, exif::subjectDistance, Kind::number},
    {"Exif.Photo.MeteringMode", exifDictionary, exif::meteringMode, Kind::integer},
    {"Exif.Photo.LightSource", exifDictionary, exif::lightSource, Kind::integer},
    {"Exif.Photo.Flash", exifDictionary, exif::flash, Kind::integer},
    {"Exif.Photo.FocalLength", exifDictionary, exif::focalLength, Kind::number},
    {"Exif.Photo.FocalLengthIn35mmFilm", exifDictionary, exif::focalLenIn35mmFilm, Kind::integer},
    {"Exif.Photo.ColorSpace", exifDictionary, exif::colorSpace, Kind::integer},
    {"Exif.Photo.PixelXDimension", exifDictionary, exif::pixelXDimension, Kind::integer},
    {"Exif.Photo.PixelYDimension", exifDictionary, exif::pixelYDimension, Kind::integer},
    {"Exif.Photo.ExposureMode", exifDictionary, exif::exposureMode, Kind::integer},
    {"Exif.Photo.WhiteBalance", exifDictionary, exif::whiteBalance, Kind::integer},
    {"Exif.Photo.DigitalZoomRatio", exifDictionary, exif::digitalZoomRatio, Kind::number},
    {"Exif.Photo.SceneCaptureType", exifDictionary, exif::sceneCaptureType, Kind::integer},
    {"Exif.Photo.Contrast", exifDictionary, exif::contrast, Kind::integer},
    {"Exif.Photo.Saturation", exifDictionary, exif::saturation, Kind::integer},
    {"Exif.Photo.Sharpness", exifDictionary, exif::sharpness, Kind::integer},
    {"Exif.Photo.SubjectDistanceRange", exifDictionary, exif::subjectDistRange, Kind::integer},
    {"Exif.Photo.UserComment", exifDictionary, exif::userComment, Kind::comment},
    {"Exif.Photo.CameraOwnerName", exifDictionary, exif::cameraOwnerName, Kind::text},
    {"Exif.Photo.BodySerialNumber", exifDictionary, exif::bodySerialNumber, Kind::text},
    {"Exif.Photo.LensSpecification", exifDictionary, exif::lensSpecification, Kind::numberList},
    {"Exif.Photo.LensMake", exifDictionary, exif::lensMake, Kind::text},
    {"Exif.Photo.LensModel", exifDictionary, exif::lensModel, Kind::text},
    {"Exif.Photo.LensSerialNumber", exifDictionary, exif::lensSerialNumber, Kind::text},
    {"Exif.Photo.ImageUniqueID", exifDictionary, exif::imageUniqueID, Kind::text},

    {"Exif.GPSInfo.GPSVersionID", gpsDictionary, gps::version, Kind::integerList},
    {"Exif.GPSInfo.GPSLatitudeRef", gpsDictionary, gps::latitudeRef, Kind::text},
    {"Exif.GPSInfo.GPSLatitude", gpsDictionary, gps::latitude, Kind::coordinate},
    {"Exif.GPSInfo.GPSLongitudeRef", gpsDictionary, gps::longitudeRef, Kind::text},
    {"Exif.GPSInfo.GPSLongitude", gpsDictionary, gps::longitude, Kind::coordinate},
    {"Exif.GPSInfo.GPSAltitudeRef", gpsDictionary, gps::altitudeRef, Kind::integer},
    {"Exif.GPSInfo.GPSAltitude", gpsDictionary, gps::altitude, Kind::number},
    {"Exif.GPSInfo.GPSTimeStamp", gpsDictionary, gps::timeStamp, Kind::gpsTime},
    {"Exif.GPSInfo.GPSDateStamp", gpsDictionary, gps::dateStamp, Kind::text},
    {"Exif.GPSInfo.GPSSpeed", gpsDictionary, gps::speed, Kind::number},
    {"Exif.GPSInfo.GPSSpeedRef", gpsDictionary, gps::speedRef, Kind::text},
    {"Exif.GPSInfo.GPSImgDirection", gpsDictionary, gps::imgDirection, Kind::number},
    {"Exif.GPSInfo.GPSImgDirectionRef", gpsDictionary, gps::imgDirectionRef, Kind::text},
    {"Exif.GPSInfo.GPSDestBearing", gpsDictionary, gps::destBearing, Kind::number},
    {"Exif.GPSInfo.GPSDestBearingRef", gpsDictionary, gps::destBearingRef, Kind::text},
    {"Exif.GPSInfo.GPSMapDatum", gpsDictionary, gps::mapDatum, Kind::text},
    {"Exif.GPSInfo.GPSHPositioningError", gpsDictionary, gps::hPositioningError, Kind::number},
    {"Exif.GPSInfo.GPSSatellites", gpsDictionary, gps::satellites, Kind::text},
    {"Exif.GPSInfo.GPSStatus", gpsDictionary, gps::status, Kind::text},
    {"Exif.GPSInfo.GPSMeasureMode", gpsDictionary, gps::measureMode, Kind::text},
    {"Exif.GPSInfo.GPSDOP", gpsDictionary, gps::dop, Kind::number},
};

// The last field says whether the dataset may occur more than once in a file, in which case the
// dictionary entry is a list: the keywords "sea" and "sky" are two Keywords datasets but one entry
// with two items. Changing a flag changes the type of the dictionary entry, so whatever else uses
// that key has to change with it. Urgency is a digit, yet it has no numeric kind, since IIM keeps
// it as a character. Writer, Category, SuppCategory, Urgency and Contact have no row in
// kXmpIptcRules, so these tables carry them through IIM alone.
constexpr IptcRule kIptcRules[] = {
    {"Iptc.Application2.ObjectName", iptc::objectName, false},
    {"Iptc.Application2.Headline", iptc::headline, false},
    {"Iptc.Application2.Caption", iptc::captionAbstract, false},
    {"Iptc.Application2.Byline", iptc::byline, true},
    {"Iptc.Application2.BylineTitle", iptc::bylineTitle, true},
    {"Iptc.Application2.Credit", iptc::credit, false},
    {"Iptc.Application2.Source", iptc::source, false},
    {"Iptc.Application2.Copyright", iptc::copyrightNotice, false},
    {"Iptc.Application2.SpecialInstructions", iptc::specialInstructions, false},
    {"Iptc.Application2.SubLocation", iptc::subLocation, false},
    {"Iptc.Application2.City", iptc::city, false},
    {"Iptc.Application2.ProvinceState", iptc::provinceState, false},
    {"Iptc.Application2.CountryName", iptc::countryPrimaryLocationName, false},
    {"Iptc.Application2.CountryCode", iptc::countryPrimaryLocationCode, false},
    {"Iptc.Application2.TransmissionReference", iptc::originalTransmissionReference, false},
    {"Iptc.Application2.Keywords", iptc::keywords, true},
    {"Iptc.Application2.Writer", iptc::writerEditor, false},
    {"Iptc.Application2.Category", iptc::category, false},
    {"Iptc.Application2.SuppCategory", iptc::supplementalCategory, true},
    {"Iptc.Application2.Urgency", iptc::urgency, false},
    {"Iptc.Application2.Contact", iptc::contact, true},
};

// The same dictionary keys as in kIptcRules, except that the usage terms appear only here. The
// form has to match what the XMP schema declares for the property: langAlt holds one text per
// language, seq an ordered array, bag an unordered one. Creators are a seq because their order
// counts, keywords a bag because it does not. The forms need not agree with the list flags: the
// byline title is a list in IIM but a single text in photoshop:AuthorsPosition, so code using both
// tables meets one key in two shapes.
constexpr XmpRule kXmpIptcRules[] = {
    {"Xmp.dc.title", iptc::objectName, XmpForm::langAlt},
    {"Xmp.photoshop.Headline", iptc::headline, XmpForm::text},
    {"Xmp.dc.description", iptc::captionAbstract, XmpForm::langAlt},
    {"Xmp.dc.creator", iptc::byline, XmpForm::seq},
    {"Xmp.photoshop.AuthorsPosition", iptc::bylineTitle, XmpForm::text},
    {"Xmp.photoshop.Credit", iptc::credit, XmpForm::text},
    {"Xmp.photoshop.Source", iptc::source, XmpForm::text},
    {"Xmp.dc.rights", iptc::copyrightNotice, XmpForm::langAlt},
    {"Xmp.xmpRights.UsageTerms", iptc::rightsUsageTerms, XmpForm::langAlt},
    {"Xmp.photoshop.Instructions", iptc::specialInstructions, XmpForm::text},
    {"Xmp.iptc.Location", iptc::subLocation, XmpForm::text},
    {"Xmp.photoshop.City", iptc::city, XmpForm::text},
    {"Xmp.photoshop.State", iptc::provinceState, XmpForm::text},
    {"Xmp.photoshop.Country", iptc::countryPrimaryLocationName, XmpForm::text},
    {"Xmp.iptc.CountryCode", iptc::countryPrimaryLocationCode, XmpForm::text},
    {"Xmp.photoshop.TransmissionReference", iptc::originalTransmissionReference, XmpForm::text},
    {"Xmp.dc.subject", iptc::keywords, XmpForm::bag},
};

// These properties are fields of one XMP structure, so each key is a path: the structure, a slash,
// then the field with its namespace prefix. The part before the slash uses Exiv2's own prefix,
// iptc, while the field uses Iptc4xmpCore; the two spellings are not interchangeable. The
// dictionary keys belong to the nested contact dictionary rather than to the IPTC dictionary
// itself.
constexpr XmpRule kXmpContactRules[] = {
    {"Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiEmailWork", iptc::contactInfoEmails, XmpForm::text},
    {"Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiTelWork", iptc::contactInfoPhones, XmpForm::text},
    {"Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiUrlWork", iptc::contactInfoWebURLs, XmpForm::text},
    {"Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiAdrExtadr", iptc::contactInfoAddress, XmpForm::text},
    {"Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiAdrCity", iptc::contactInfoCity, XmpForm::text},
    {"Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiAdrRegion", iptc::contactInfoStateProvince, XmpForm::text},
    {"Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiAdrPcode", iptc::contactInfoPostalCode, XmpForm::text},
    {"Xmp.iptc.CreatorContactInfo/Iptc4xmpCore:CiAdrCtry", iptc::contactInfoCountry, XmpForm::text},
};

// Every row is plain text, even for values that look numeric such as ImageNumber and
// FlashCompensation, because XMP stores simple values as strings. The lens name here is the
// ExifAux entry, separate from the EXIF LensModel in kExifRules; fillFromLibRaw adds this one when
// the EXIF one is absent.
constexpr XmpRule kXmpAuxRules[] = {
    {"Xmp.aux.Lens", exifAux::lensModel, XmpForm::text},
    {"Xmp.aux.LensID", exifAux::lensID, XmpForm::text},
    {"Xmp.aux.LensSerialNumber", exifAux::lensSerialNumber, XmpForm::text},
    {"Xmp.aux.SerialNumber", exifAux::serialNumber, XmpForm::text},
    {"Xmp.aux.ImageNumber", exifAux::imageNumber, XmpForm::text},
    {"Xmp.aux.FlashCompensation", exifAux::flashCompensation, XmpForm::text},
    {"Xmp.aux.OwnerName", exifAux::ownerName, XmpForm::text},
    {"Xmp.aux.Firmware", exifAux::firmware, XmpForm::text},
};

}  // namespace

// The spans point at static arrays, so they and the strings in their rows stay valid for the whole
// run and can be kept or shared between threads. Their length comes from the array, so a new row
// needs no count adjusted.
std::span<const ExifRule> exifRules() { return kExifRules; }
std::span<const IptcRule> iptcRules() { return kIptcRules; }
// An XmpRule names no dictionary, unlike an ExifRule, so the choice of accessor decides where its
// keys are looked up. Mixing up the three XMP tables would still compile but address the wrong
// dictionary.
std::span<const XmpRule> xmpIptcRules() { return kXmpIptcRules; }
std::span<const XmpRule> xmpContactRules() { return kXmpContactRules; }
std::span<const XmpRule> xmpAuxRules() { return kXmpAuxRules; }

}  // namespace qf::imaging::meta
