#pragma once
// Which files are photos, and which of them are camera RAW files. Every part
// of the program (library listing, import, tether, folder browser, opening a
// photo) asks here, so the answer is the same everywhere.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qf::imaging {

// The 24 photo file extensions, lower case, without the dot, in this order:
// jpg jpeg heic heif tif tiff png dng cr2 cr3 crw nef nrw arw srf sr2 raf orf
// rw2 pef srw 3fr iiq x3f. These are the files a folder lists.
const std::vector<std::string>& photoExtensions();

// The lower-cased extension of a path without the dot ("" when it has none).
std::string lowerExtension(const std::filesystem::path& path);

// Case-insensitive; `extension` without the dot.
bool isPhotoExtension(std::string_view extension);

// Camera RAW by extension: the seventeen camera extensions of the photo list
// (dng … x3f) plus the other camera RAW formats LibRaw reads (kdc, dcr, k25, mrw, erf, mef, mos, raw, rwl, fff, cap, ari). jpg, jpeg, heic,
// heif, tif, tiff and png are never RAW.
bool isRawExtension(std::string_view extension);

bool isPhotoFile(const std::filesystem::path& path);
bool isRawFile(const std::filesystem::path& path);

}  // namespace qf::imaging
