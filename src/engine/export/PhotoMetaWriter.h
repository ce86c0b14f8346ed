#pragma once
// A photo's descriptive metadata merged into the property tree of an output
// file: title, caption, keywords, credits, place, date and contact details in
// the IPTC dictionary (which the writer also mirrors into XMP), description,
// artist and copyright in the TIFF dictionary. Entries are added or
// replaced, never removed; the empty record changes nothing.
#include "imaging/metadata/ImageProperties.h"
#include "recipe/PhotoMeta.h"

namespace qf {

void writePhotoMeta(const PhotoMeta& meta, imaging::ImageProperties& properties);

}  // namespace qf
