#pragma once
// A photo's metadata as a property tree keyed with the EXIF, TIFF, GPS and
// IPTC tag names (the keys below, which the rest of the program reads):
// top-level entries (pixel size, orientation, colour model) and
// the sub-dictionaries "{TIFF}", "{Exif}", "{ExifAux}", "{GPS}" and "{IPTC}".
// Values are numbers (qlonglong or double), texts (QString), lists
// (QVariantList) or dictionaries (QVariantMap):
// ISOSpeedRatings and Keywords are lists, dates stay texts in the EXIF form
// "yyyy:MM:dd HH:mm:ss", GPS coordinates are unsigned decimal degrees with
// their "N"/"S"/"E"/"W" references.
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace qf::imaging {

using ImageProperties = QVariantMap;

namespace props {

// Top level.
inline constexpr char pixelWidth[] = "PixelWidth";    // stored size, before orientation
inline constexpr char pixelHeight[] = "PixelHeight";
inline constexpr char orientation[] = "Orientation";  // EXIF orientation 1..8
inline constexpr char dpiWidth[] = "DPIWidth";
inline constexpr char dpiHeight[] = "DPIHeight";
inline constexpr char depth[] = "Depth";              // bits per sample
inline constexpr char colorModel[] = "ColorModel";    // "RGB", "Gray", "CMYK"
inline constexpr char hasAlpha[] = "HasAlpha";
inline constexpr char profileName[] = "ProfileName";  // ICC description

inline constexpr char tiffDictionary[] = "{TIFF}";
inline constexpr char exifDictionary[] = "{Exif}";
inline constexpr char exifAuxDictionary[] = "{ExifAux}";
inline constexpr char gpsDictionary[] = "{GPS}";
inline constexpr char iptcDictionary[] = "{IPTC}";
// Camera-private dictionaries an exporter removes (this reader never fills them).
inline constexpr char rawDictionary[] = "{Raw}";
inline constexpr char dngDictionary[] = "{DNG}";
inline constexpr char makerCanonDictionary[] = "{MakerCanon}";
inline constexpr char makerNikonDictionary[] = "{MakerNikon}";

namespace tiff {
inline constexpr char make[] = "Make";
inline constexpr char model[] = "Model";
inline constexpr char software[] = "Software";
inline constexpr char artist[] = "Artist";
inline constexpr char copyright[] = "Copyright";
inline constexpr char imageDescription[] = "ImageDescription";
inline constexpr char dateTime[] = "DateTime";
inline constexpr char hostComputer[] = "HostComputer";
inline constexpr char orientation[] = "Orientation";
inline constexpr char xResolution[] = "XResolution";
inline constexpr char yResolution[] = "YResolution";
inline constexpr char resolutionUnit[] = "ResolutionUnit";
}  // namespace tiff

namespace exif {
inline constexpr char exposureTime[] = "ExposureTime";
inline constexpr char fNumber[] = "FNumber";
inline constexpr char exposureProgram[] = "ExposureProgram";
inline constexpr char isoSpeedRatings[] = "ISOSpeedRatings";  // list of numbers
inline constexpr char isoSpeed[] = "ISOSpeed";
inline constexpr char recommendedExposureIndex[] = "RecommendedExposureIndex";
inline constexpr char sensitivityType[] = "SensitivityType";
inline constexpr char dateTimeOriginal[] = "DateTimeOriginal";
inline constexpr char dateTimeDigitized[] = "DateTimeDigitized";
inline constexpr char subsecTime[] = "SubsecTime";
inline constexpr char subsecTimeOriginal[] = "SubsecTimeOriginal";
inline constexpr char subsecTimeDigitized[] = "SubsecTimeDigitized";
inline constexpr char offsetTime[] = "OffsetTime";
inline constexpr char offsetTimeOriginal[] = "OffsetTimeOriginal";
inline constexpr char offsetTimeDigitized[] = "OffsetTimeDigitized";
inline constexpr char shutterSpeedValue[] = "ShutterSpeedValue";
inline constexpr char apertureValue[] = "ApertureValue";
inline constexpr char brightnessValue[] = "BrightnessValue";
inline constexpr char exposureBiasValue[] = "ExposureBiasValue";
inline constexpr char maxApertureValue[] = "MaxApertureValue";
inline constexpr char subjectDistance[] = "SubjectDistance";
inline constexpr char meteringMode[] = "MeteringMode";
inline constexpr char lightSource[] = "LightSource";
inline constexpr char flash[] = "Flash";
inline constexpr char focalLength[] = "FocalLength";
inline constexpr char focalLenIn35mmFilm[] = "FocalLenIn35mmFilm";
inline constexpr char colorSpace[] = "ColorSpace";
inline constexpr char pixelXDimension[] = "PixelXDimension";
inline constexpr char pixelYDimension[] = "PixelYDimension";
inline constexpr char exposureMode[] = "ExposureMode";
inline constexpr char whiteBalance[] = "WhiteBalance";
inline constexpr char digitalZoomRatio[] = "DigitalZoomRatio";
inline constexpr char sceneCaptureType[] = "SceneCaptureType";
inline constexpr char contrast[] = "Contrast";
inline constexpr char saturation[] = "Saturation";
inline constexpr char sharpness[] = "Sharpness";
inline constexpr char subjectDistRange[] = "SubjectDistRange";
inline constexpr char userComment[] = "UserComment";
inline constexpr char cameraOwnerName[] = "CameraOwnerName";
inline constexpr char bodySerialNumber[] = "BodySerialNumber";
inline constexpr char lensSpecification[] = "LensSpecification";  // list of 4 numbers
inline constexpr char lensMake[] = "LensMake";
inline constexpr char lensModel[] = "LensModel";
inline constexpr char lensSerialNumber[] = "LensSerialNumber";
inline constexpr char imageUniqueID[] = "ImageUniqueID";
}  // namespace exif

namespace exifAux {
inline constexpr char lensModel[] = "LensModel";
inline constexpr char lensInfo[] = "LensInfo";  // list of 4 numbers
inline constexpr char lensID[] = "LensID";
inline constexpr char lensSerialNumber[] = "LensSerialNumber";
inline constexpr char serialNumber[] = "SerialNumber";
inline constexpr char imageNumber[] = "ImageNumber";
inline constexpr char flashCompensation[] = "FlashCompensation";
inline constexpr char ownerName[] = "OwnerName";
inline constexpr char firmware[] = "Firmware";
}  // namespace exifAux

namespace gps {
inline constexpr char version[] = "GPSVersion";  // list of numbers
inline constexpr char latitude[] = "Latitude";
inline constexpr char latitudeRef[] = "LatitudeRef";
inline constexpr char longitude[] = "Longitude";
inline constexpr char longitudeRef[] = "LongitudeRef";
inline constexpr char altitude[] = "Altitude";
inline constexpr char altitudeRef[] = "AltitudeRef";
inline constexpr char timeStamp[] = "TimeStamp";  // "HH:mm:ss.SS"
inline constexpr char dateStamp[] = "DateStamp";  // "yyyy:MM:dd"
inline constexpr char speed[] = "Speed";
inline constexpr char speedRef[] = "SpeedRef";
inline constexpr char imgDirection[] = "ImgDirection";
inline constexpr char imgDirectionRef[] = "ImgDirectionRef";
inline constexpr char destBearing[] = "DestBearing";
inline constexpr char destBearingRef[] = "DestBearingRef";
inline constexpr char mapDatum[] = "MapDatum";
inline constexpr char hPositioningError[] = "HPositioningError";
inline constexpr char satellites[] = "Satellites";
inline constexpr char status[] = "Status";
inline constexpr char measureMode[] = "MeasureMode";
inline constexpr char dop[] = "DOP";
}  // namespace gps

namespace iptc {
inline constexpr char objectName[] = "ObjectName";
inline constexpr char headline[] = "Headline";
inline constexpr char captionAbstract[] = "Caption/Abstract";
inline constexpr char byline[] = "Byline";            // list of texts
inline constexpr char bylineTitle[] = "BylineTitle";  // list of texts
inline constexpr char credit[] = "Credit";
inline constexpr char source[] = "Source";
inline constexpr char copyrightNotice[] = "CopyrightNotice";
inline constexpr char rightsUsageTerms[] = "RightsUsageTerms";
inline constexpr char specialInstructions[] = "SpecialInstructions";
inline constexpr char subLocation[] = "SubLocation";
inline constexpr char city[] = "City";
inline constexpr char provinceState[] = "Province/State";
inline constexpr char countryPrimaryLocationName[] = "Country/PrimaryLocationName";
inline constexpr char countryPrimaryLocationCode[] = "Country/PrimaryLocationCode";
inline constexpr char originalTransmissionReference[] = "OriginalTransmissionReference";
inline constexpr char dateCreated[] = "DateCreated";  // "yyyyMMdd"
inline constexpr char timeCreated[] = "TimeCreated";  // "HHmmss±HHmm"
inline constexpr char keywords[] = "Keywords";        // list of texts
inline constexpr char writerEditor[] = "Writer/Editor";
inline constexpr char category[] = "Category";
inline constexpr char supplementalCategory[] = "SupplementalCategory";  // list of texts
inline constexpr char urgency[] = "Urgency";
inline constexpr char contact[] = "Contact";  // list of texts
inline constexpr char starRating[] = "StarRating";
inline constexpr char creatorContactInfo[] = "CreatorContactInfo";  // dictionary, keys below
inline constexpr char contactInfoEmails[] = "CiEmailWork";
inline constexpr char contactInfoPhones[] = "CiTelWork";
inline constexpr char contactInfoWebURLs[] = "CiUrlWork";
inline constexpr char contactInfoAddress[] = "CiAdrExtadr";
inline constexpr char contactInfoCity[] = "CiAdrCity";
inline constexpr char contactInfoStateProvince[] = "CiAdrRegion";
inline constexpr char contactInfoPostalCode[] = "CiAdrPcode";
inline constexpr char contactInfoCountry[] = "CiAdrCtry";
}  // namespace iptc

}  // namespace props

// Typed readers: an entry of the wrong kind counts as missing (a number
// stored as text is not a number).
QVariantMap propertyDictionary(const QVariantMap& properties, const char* key);
std::optional<double> propertyNumber(const QVariantMap& dictionary, const char* key);
std::optional<long long> propertyInteger(const QVariantMap& dictionary, const char* key);
std::optional<QString> propertyText(const QVariantMap& dictionary, const char* key);

bool isPropertyNumber(const QVariant& value);

}  // namespace qf::imaging
