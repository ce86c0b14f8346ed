#pragma once
// The thumbnails of edited photos that a library renders itself, one cache
// per library (tab), keyed by the photo's file path. The library stores the
// shrunk render (Thumbnails::shrink) when a photo is edited and removes it
// when the photo returns to the neutral recipe; the grid cells and the proof
// sheet read it. An evicted entry is gone until the library stores a new one.
#include <QHash>
#include <QString>

#include "engine/source/ThumbnailCache.h"

namespace qf {

struct EditedThumbs {
    ThumbnailCache cache;
    // Renders under way, by path; main thread only. While one runs for an
    // edited photo without a stored thumbnail, its cells wait for it rather
    // than show the photo unedited.
    QHash<QString, int> renders;
    bool rendering(const QString& path) const { return renders.value(path, 0) > 0; }
};

}  // namespace qf
