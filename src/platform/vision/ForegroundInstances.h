#pragma once
// Foreground instance masks: the separate salient things of a photo, one soft
// mask each, for the backdrop's subject finder.
//
// Approximation, on a copy at most 320 px long:
//  - people are instances of their own: each person of the given person
//    segmentation whose matte (above one half) covers at least 0.2 % of the
//    frame;
//  - the other salient regions (Saliency.h, above one half) outside the
//    people, opened by one pixel to cut the slivers along their outlines, are
//    split into 8-connected components; a component is an instance when it
//    covers at least 0.4 % of the frame and its mean barrier distance is at
//    least 24 Lab units, so flat or merely noisy pictures yield none; a
//    component within 3 px of a person and smaller than a quarter of that
//    person (hair or a collar the matte missed) joins the person instead;
//  - at most 32 instances, the largest kept.
// Masks are brought to the bitmap's size by the fast guided filter (object
// edges from the full-size picture) and the people's own matte. Between
// touching instances each pixel goes to the nearest one.
//
// Label order, fixed because recipes store instance indexes: left to right by
// the left edge of each instance's bounding box on the 320 px copy, then top
// to bottom by its top edge, then larger first. Label 1 is the leftmost
// instance; label i is at index i − 1 of the lists built from these instances.
// The same bitmap and people always give the same labels.
#include "imaging/Bitmap.h"
#include "platform/vision/InstanceMasks.h"
#include "platform/vision/PersonSegmenter.h"
#include "platform/vision/Saliency.h"

namespace qf::vision {

InstanceMasks detectForegroundInstances(const imaging::Bitmap& bitmap, const PersonSegmentation& people);

// The salient regions the instances are split from. They are read from the
// bitmap alone, so they can be worked out while the people are segmented
// and handed to the instances after.
SaliencyMap foregroundSaliency(const imaging::Bitmap& bitmap);
InstanceMasks detectForegroundInstances(const imaging::Bitmap& bitmap, const PersonSegmentation& people,
                                        const SaliencyMap& saliency);

}  // namespace qf::vision
