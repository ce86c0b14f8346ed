/*
 * Decides by file extension alone whether a path is a photo or a camera RAW file; the file itself
 * is not opened. Path questions go through lowerExtension, then to the extension tests, which look
 * the name up in the photo list and, for RAW, in a second list too.
 */
#include "imaging/PhotoFileTypes.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace qf::imaging {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char comes first because tolower is undefined for negative char values.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Camera RAW types outside the photo list that a type registry still calls
// camera RAW; LibRaw decodes all of them.
constexpr std::array<std::string_view, 12> kOtherRawExtensions = {
    "kdc", "dcr", "k25", "mrw", "erf", "mef", "mos", "raw", "rwl", "fff", "cap", "ari"};

}  // namespace

const std::vector<std::string>& photoExtensions() {
    // The order matters: isRawExtension takes everything from "dng" on as RAW.
    static const std::vector<std::string> list = {
        "jpg", "jpeg", "heic", "heif", "tif", "tiff", "png", "dng", "cr2", "cr3", "crw", "nef",
        "nrw", "arw", "srf", "sr2", "raf", "orf", "rw2", "pef", "srw", "3fr", "iiq", "x3f"};
    return list;
}

std::string lowerExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // extension() keeps the dot, so "a.CR2" gives ".CR2" and leaves here as "cr2".
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    return lower(ext);
}

bool isPhotoExtension(std::string_view extension) {
    const auto& list = photoExtensions();
    return std::find(list.begin(), list.end(), lower(extension)) != list.end();
}

bool isRawExtension(std::string_view extension) {
    const std::string ext = lower(extension);
    if (ext.empty()) return false;
    const auto& list = photoExtensions();
    // In the photo list the RAW types start at "dng".
    auto firstRaw = std::find(list.begin(), list.end(), "dng");
    if (std::find(firstRaw, list.end(), ext) != list.end()) return true;
    return std::find(kOtherRawExtensions.begin(), kOtherRawExtensions.end(), ext) != kOtherRawExtensions.end();
}

bool isPhotoFile(const std::filesystem::path& path) { return isPhotoExtension(lowerExtension(path)); }
bool isRawFile(const std::filesystem::path& path) { return isRawExtension(lowerExtension(path)); }

}  // namespace qf::imaging
