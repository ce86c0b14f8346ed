#pragma once
// Background replacement: the subject cut out of the photo through its
// subject mask (grown or shrunk, feathered), moved, scaled and mirrored, and
// laid over a new background: transparent, one solid colour, the photo's own
// background blurred, or another picture; the background can be brightened
// or darkened and the subject can throw a soft drop shadow. With a
// transparent background the render chain re-applies the placed mask after
// its last effects (keep) so the cut-out area stays transparent.
//
// All radii and the shadow's offset are fractions of the long edge L of the
// image handed to apply(); the subject's shift is a fraction of the width and
// height (a positive offsetY moves it up). Every result is cropped to the
// image's extent. The solid colour's components are sRGB-encoded, as the
// colour well writes them.
//
// Settings from files are limited first: edge ±100, feather, blur and shadow
// 0..100, background exposure ±10 EV, colours 0..1, a scale or shift that is
// not a finite number takes its neutral value.
#include <QString>

#include "imaging/Image.h"
#include "recipe/Backdrop.h"

namespace qf::BackdropRender {

struct Result {
    imaging::Image image;
    imaging::Image keep;  // the placed subject mask (after edge, feather and the subject's move), or null
};

// The working image composited over the new background, with the placed
// subject mask. `mask` is grey (white = subject) in the image's coordinates;
// without a mask, or for an empty extent, the image comes back unchanged and
// the mask null.
Result apply(const Backdrop& backdrop, const imaging::Image& image, const imaging::Image& mask);

// The image over a clear image through the mask, cropped to the image's
// extent; the image itself when that cannot be made.
imaging::Image keep(const imaging::Image& image, const imaging::Image& mask);

// The background picture at `path`, upright, at most 4000 pixels on its long
// edge, its extent starting at the origin; no image when the path does not
// name a regular image file that decodes. Only regular files are opened
// (never a device or a pipe). Pictures are cached by path and by the file's
// identity and modification time, so a replaced file is read again.
imaging::Image picture(const QString& path);

// Empties the picture cache (tests).
void clearPictures();

}  // namespace qf::BackdropRender
