#pragma once
// The thumbnails of edited photos that a library renders itself, one cache
// per library (tab), keyed by the photo's file path. The library stores the
// shrunk render (Thumbnails::shrink) when a photo is edited and removes it
// when the photo returns to the neutral recipe; the grid cells and the proof
// sheet read it. An evicted entry is gone until the library stores a new one.
#include "engine/source/ThumbnailCache.h"

namespace qf {

struct EditedThumbs {
    ThumbnailCache cache;
};

}  // namespace qf
