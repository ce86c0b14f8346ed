#pragma once
// One-time Exiv2 set-up shared by every metadata reader and writer: silence
// its log (nothing is printed), make its XMP toolkit thread-safe, and let it
// read HEIF and CR3 containers.
namespace qf::imaging::meta {

void ensureExiv2();

}  // namespace qf::imaging::meta
