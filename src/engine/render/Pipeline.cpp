#include "engine/render/Pipeline.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/render/Defringe.h"
#include "engine/render/Geometry.h"
#include "engine/render/LensCorrect.h"
#include "engine/render/RenderLimits.h"
#include "engine/render/StageEngines.h"
#include "engine/render/WhiteBalance.h"
#include "imaging/Context.h"
#include "imaging/Filters.h"
#include "imaging/MemoryShortfall.h"
#include "recipe/RecipeLimits.h"

namespace qf {

using imaging::Image;
using imaging::Rect;
namespace filters = imaging::filters;

namespace {

// The reference long edge of the preview base.
constexpr double previewLongEdge = 2400;

filters::ColorMatrix gainMatrix(double r, double g, double b) {
    filters::ColorMatrix m;
    m.r = {float(r), 0, 0, 0};
    m.g = {0, float(g), 0, 0};
    m.b = {0, 0, float(b), 0};
    return m;
}

// Replaces `image` with `next` when the step produced one.
void replace(Image& image, const Image& next) {
    if (next) image = next;
}

class Tracer {
public:
    explicit Tracer(ChainTrace* trace) : trace_(trace) {}
    void operator()(const char* stage, double radius = 0, double amount = 0) const {
        if (trace_) trace_->push_back({stage, radius, amount});
    }

private:
    ChainTrace* trace_;
};

Image highlightShadow(const Image& image, double highlights, double shadows, double le) {
    return filters::highlightShadowAdjust(image, 0.006 * le, std::max(shadows, 0.0) / 100,
                                          1 + std::min(highlights, 0.0) / 100);
}

// Whether a layer following edges reads the pixels under its brush, which
// it does while the chain is built.
bool anyFollowsEdges(const QList<MaskLayer>& layers, const Rect& e) {
    return std::any_of(layers.begin(), layers.end(), [&](const MaskLayer& layer) {
        return layer.visible && !layer.edit.isNeutral() && !MaskBuilder::guideArea(layer, e).isEmpty();
    });
}

// The image rendered into memory, at 16-bit float (the precision the photo
// itself is held at: half the memory of the chain's 32-bit values); nothing
// when that fails.
Image held(const Image& image) {
    static const imaging::Context context;
    return context.hold(image, imaging::PixelFormat::RGBAh);
}

}  // namespace

Image Pipeline::mapMask(const Adjustments& recipe, const Image& mask, bool cropping) {
    if (!mask) return mask;
    LensFix warpOnly = recipe.lens;
    warpOnly.vignette = 0;
    warpOnly.caRed = 0;
    warpOnly.caBlue = 0;
    Image m = warpOnly.distortion != 0 ? LensCorrect::apply(warpOnly, mask) : mask;
    return Geometry::apply(recipe, m, cropping);
}

Image Pipeline::local(const LocalEdit& edit, const Image& input, double le) {
    if (edit.isNeutral() || !input) return input;
    Image img = input;
    if (edit.exposure != 0) replace(img, filters::exposureAdjust(img, edit.exposure));
    if (edit.highlights < 0 || edit.shadows > 0) replace(img, highlightShadow(img, edit.highlights, edit.shadows, le));
    if (edit.temperature != 0 || edit.tint != 0) {
        WhiteBalance::Gains g = WhiteBalance::gains(edit.temperature, edit.tint);
        replace(img, filters::colorMatrix(img, gainMatrix(g.r, g.g, g.b)));
    }
    if (edit.contrast != 0 || edit.saturation != 0)
        replace(img, filters::colorControls(img, 1 + edit.saturation / 100, 0, 1 + edit.contrast / 100 * 0.4));
    if (edit.clarity != 0) replace(img, filters::unsharpMask(img, 0.012 * le, edit.clarity / 100 * 0.6));
    return img;
}

Image Pipeline::addGrain(const Image& image, double amount, double le) {
    if (!image) return image;
    Image noise = filters::randomGenerator();
    if (!noise) return image;
    const double s = std::max(le / previewLongEdge, 1.0);
    if (s > 1) noise = noise.transformed({s, 0, 0, s, 0, 0});
    const float k = static_cast<float>(amount * 0.5), c = 0.5f - 1.3f * k;
    filters::ColorMatrix m;
    m.r = m.g = m.b = {k, 0, 0, 0};
    m.a = {0, 0, 0, 0};
    m.bias = {c, c, c, 1};
    Image grain = filters::colorMatrix(noise, m).cropped(image.extent());
    Image out = filters::softLightBlendMode(grain, image);
    return out ? out : image;
}

Image Pipeline::apply(const Adjustments& recipe, const Image& base, bool isRAW, const CubeData& cameraLUT,
                      bool cropping, const Image& personMask, const std::optional<FaceMasks>& faceMask,
                      const Image& subjectMask, ChainTrace* trace) {
    if (!base) return base;
    // A recipe past what any real edit asks would run for minutes or take
    // gigabytes: it is not rendered at all, the photo shows as it is (the
    // editor says why, an export refuses it before coming here).
    if (RecipeLimits::excess(recipe))
        return apply(Adjustments::neutral(), base, isRAW, cameraLUT, cropping);
    retouched_.forgetGone();
    // The renders made while the chain is built (small copies measured,
    // masks and retouches held) give up when memory runs out (or a cap that
    // was set is passed), and the step that asked then does without them:
    // a picture missing a step is not passed off as the edit, the caller
    // hears that memory ran out.
    const imaging::MemoryShortfall shortfall;
    const Adjustments a = limitedForRender(recipe);
    const Tracer step(trace);
    static const Portrait neutralPortrait;
    const bool portraitEdited = !(a.portrait == neutralPortrait);

    // 1–3: lens correction, portrait reshaping, geometry.
    Image img = base;
    if (a.lens.distortion != 0 || a.lens.vignette != 0 || a.lens.caRed != 0 || a.lens.caBlue != 0) {
        step("lens");
        img = LensCorrect::apply(a.lens, img);
    }
    if (portraitEdited) {
        step("portraitBeforeGeometry");
        replace(img, PortraitRetouch::beforeGeometry(
                         a.portrait, img, faceMask ? faceMask->info : std::optional<PortraitInfo>{}));
    }
    {
        Image turned = Geometry::apply(a, img, cropping);
        if (!turned.isSameAs(img)) step("geometry");
        img = turned;
    }

    // 4: masks from the base frame into the output frame.
    const Image person = mapMask(a, personMask, cropping);
    std::optional<FaceMasks> faces;
    if (faceMask) {
        // The masks lie over the base: their supports move with the geometry
        // (not through a lens warp, which keeps no rectangle).
        const Rect baseExtent = base.extent();
        faces = faceMask->map([&](const Image& m) { return mapMask(a, m, cropping); },
                              [&](const Rect& r) -> std::optional<Rect> {
                                  if (a.lens.distortion != 0) return std::nullopt;
                                  return Geometry::mapRect(a, r, baseExtent, cropping);
                              });
    }
    const Image skin = faces ? faces->skin : Image();

    // 5: heal strokes; then the reference frame.
    if (!a.heals.isEmpty()) {
        step("heal");
        replace(img, Healer::apply(a.heals, img));
        // A layer following edges renders the pixels under its brush while
        // the chain is built: it would lay every heal (hundreds of patches,
        // each with the averages it reads) once, and the render all of them
        // again. The healed image is held in memory first, as layers are
        // below, and the heals' own buffers are gone before any layer's.
        if (anyFollowsEdges(a.layers, img.extent()))
            if (const Image h = held(img)) {
                step("healsHeld");
                img = h;
            }
    }
    const Rect E = img.extent();
    const double LE = std::max(E.width, E.height);

    if (!a.restore.isNeutral()) {
        step("restore");
        // The skin as far as it reaches: the face clarity works only there.
        const Image skinReach = faces ? skin.cropped(faces->supportOf(skin).integral()) : skin;
        replace(img, Restorer::apply(a.restore, img, LE, skinReach));
    }
    if (a.lens.purple > 0 || a.lens.green > 0) {
        step("defringe", Defringe::edgeRadius(LE));
        replace(img, Defringe::apply(img, a.lens, LE));
    }
    if (!isRAW && (a.temperature != 0 || a.tint != 0)) {
        WhiteBalance::Gains g = WhiteBalance::gains(a.temperature, a.tint);
        step("whiteBalance");
        replace(img, filters::colorMatrix(img, gainMatrix(g.r, g.g, g.b)));
    }
    if (a.exposure != 0) {
        step("exposure", 0, a.exposure);
        replace(img, filters::exposureAdjust(img, a.exposure));
    }
    if (a.highlights < 0 || a.shadows > 0) {
        step("highlightShadow", 0.006 * LE);
        replace(img, highlightShadow(img, a.highlights, a.shadows, LE));
    }
    if (a.profile == ColorProfile::camera && cameraLUT) {
        step("cameraLook");
        replace(img, filters::colorCubeWithColorSpace(img, 17, cameraLUT, filters::CubeSpace::sRGB));
    }
    if (a.skinEven > 0 && skin) {
        const double k = std::min(a.skinEven, 100.0) / 100;
        step("skinEven", 0.0035 * LE, k);
        // Worked out only around the faces, where the skin mask is not black.
        const Rect S = faces->supportOf(skin).intersected(E);
        Image blurred = filters::gaussianBlur(img.clampedToExtent(), 0.0035 * LE).cropped(E);
        Image evened = filters::luminosityBlendMode(img, blurred);
        Image mask = filters::colorMatrix(skin, gainMatrix(k, k, k));
        if (!S.isEmpty()) replace(img, filters::blendWithMask(evened.cropped(S), img, mask.cropped(S)).cropped(E));
    }
    const FaceRetouch& r = a.retouch;
    if ((r.blemishes != 0 || r.eyes != 0 || r.underEyes != 0 || r.teeth != 0) && faces) {
        step("faceFixes");
        replace(img, FaceParts::apply(r, img, *faces, LE));
    }
    if (portraitEdited && faces) {
        step("portrait");
        const RetouchCache::Key key{faces->maker, base, recipe, isRAW, cameraLUT, cropping};
        const Image input = img;
        replace(img, retouched_.get(key, input, [&](Rect& changed) {
            return PortraitRetouch::apply(a.portrait, input, *faces, LE, &changed,
                                          retouched_.masks(key, *faces, input.extent()));
        }));
        // Garments, like heals, would be worked out once for a layer
        // following edges and again by the render, each time holding their
        // masks over the frame beside the pixels the guide reads: the
        // retouched image is held instead.
        if (!a.portrait.clothes.isEmpty() && anyFollowsEdges(a.layers, E))
            if (const Image h = held(img)) {
                step("garmentsHeld");
                img = h;
            }
    }

    // 15: local contrast; skin keeps its look when detail is added.
    {
        const double c = a.clarity + 0.4 * a.dehaze;
        const Image before = img;
        Image q = before;
        if (c != 0) {
            step("clarity", 0.015 * LE, c / 100 * 0.7);
            q = filters::unsharpMask(before, 0.015 * LE, c / 100 * 0.7).orElse(before);
        }
        if (a.texture != 0) {
            step("texture", 0.0025 * LE, a.texture / 100 * 0.8);
            replace(q, filters::unsharpMask(q, 0.0025 * LE, a.texture / 100 * 0.8));
        }
        if (std::max(c, a.texture) > 0 && skin) {
            step("skinProtect");
            // Only where the skin mask is not black: elsewhere the detail stays.
            const Rect S = faces->supportOf(skin).intersected(E);
            if (!S.isEmpty())
                replace(q, filters::blendWithMask(before.cropped(S), q, skin.cropped(S)).cropped(E));
        }
        img = q;
    }

    const LUTKey key = LUTKey::from(a);
    if (!key.isIdentity()) {
        step("cube");
        replace(img, filters::colorCubeWithColorSpace(img, ColorLUT::dimension, lutData(key), filters::CubeSpace::sRGB));
    }
    if (person && (!a.people.isNeutral() || !a.background.isNeutral())) {
        step("peopleBackground");
        replace(img, filters::blendWithMask(local(a.people, img, LE), local(a.background, img, LE), person).cropped(E));
    }
    // An edge-following layer renders the pixels under its brush as the
    // layers before it left them while the chain is built, and the render
    // works all those layers out again: many such layers would cost the
    // square of their count. Once the part read, times the layers it would
    // work out again, comes to a frame, the image is held in memory and the
    // layers that follow start from those pixels.
    {
        QList<MaskLayer> acting;
        for (const MaskLayer& layer : a.layers)
            if (layer.visible && !layer.edit.isNeutral()) acting.push_back(layer);
        MaskBuilder::paintAhead(acting, E);
    }
    int sinceHeld = 0;
    for (const MaskLayer& layer : a.layers) {
        if (!layer.visible || layer.edit.isNeutral()) continue;
        const Rect read = MaskBuilder::guideArea(layer, E);
        if (sinceHeld > 0 && read.width * read.height * sinceHeld >= E.width * E.height)
            if (const Image h = held(img)) {
                step("layersHeld");
                img = h;
                sinceHeld = 0;
            }
        step("layerMask");
        Image mask = MaskBuilder::mask(layer, E, img);
        if (!mask) continue;
        step("layer");
        // The local edit is worked out only where the mask can act.
        const Rect S = MaskBuilder::support(layer, E);
        replace(img, filters::blendWithMask(local(layer.edit, img, LE).cropped(S), img, mask.cropped(S)).cropped(E));
        ++sinceHeld;
    }
    Image keep;
    if (a.backdrop && a.backdrop->on && subjectMask) {
        step("backdrop");
        BackdropRender::Result b = BackdropRender::apply(*a.backdrop, img, Geometry::apply(a, subjectMask, cropping));
        replace(img, b.image);
        if (a.backdrop->kind == Backdrop::Kind::transparent) keep = b.keep;
    }

    // 20–24: finishing, always on the composited backdrop.
    if (!isRAW && a.noiseReduction > 0) {
        step("noiseReduction", 0, a.noiseReduction / 100 * 0.06);
        replace(img, filters::noiseReduction(img, a.noiseReduction / 100 * 0.06, 0.4));
    }
    if (a.noiseReduction > 0) {
        const double k = std::min(a.noiseReduction, 100.0) / 100;
        const double radius = LE * (0.0022 * k + 0.0008), time = std::min(k + 0.35, 1.0);
        step("colorNoise", radius, time);
        Image blurred = filters::gaussianBlur(img.clampedToExtent(), radius).cropped(E);
        Image smooth = filters::luminosityBlendMode(img, blurred).cropped(E);
        replace(img, filters::dissolveTransition(img, smooth, time).cropped(E));
    }
    if (a.sharpening > 0) {
        const double radius = std::max(LE / previewLongEdge * 1.5, 1.0);
        step("sharpen", radius, a.sharpening / 100 * 0.6);
        replace(img, filters::sharpenLuminance(img, a.sharpening / 100 * 0.6, radius));
    }
    if (a.vignette != 0) {
        const double radius =
            0.5 * std::sqrt(E.width * E.width + E.height * E.height) * (a.vignetteMidpoint / 100 * 0.6 + 0.35);
        step("vignette", radius, a.vignette / -100);
        replace(img, filters::vignetteEffect(img, {E.midX(), E.midY()}, radius, a.vignette / -100, 0.6));
    }
    if (a.grain > 0) {
        step("grain", std::max(LE / previewLongEdge, 1.0), a.grain / 100);
        img = addGrain(img, a.grain / 100, LE);
    }
    if (keep) {
        step("keep");
        img = BackdropRender::keep(img, keep);
    }
    if (shortfall.happened()) throw std::bad_alloc();
    return img.cropped(E);
}

}  // namespace qf
