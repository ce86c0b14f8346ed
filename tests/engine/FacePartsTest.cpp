// Face part masks drawn from landmarks: a synthetic face with known outlines,
// placed off-centre on an extent that does not start at the origin, shows
// each mask over the part it names and nowhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/detect/FaceParts.h"
#include "engine/render/StageEngines.h"
#include "imaging/Context.h"
#include "imaging/Filters.h"

using qf::Adjustments;
using qf::FaceMasks;
using qf::imaging::Image;
using qf::imaging::Rect;
using qf::vision::FaceShape;
using qf::vision::NormPoint;
using qf::vision::NormRect;

namespace {

const qf::imaging::Context context;
// Not at the origin, not square.
const Rect E{-50, 30, 1000, 800};

// n points on an ellipse, counter-clockwise from its left end.
std::vector<NormPoint> ring(double cx, double cy, double rx, double ry, int n) {
    std::vector<NormPoint> out;
    for (int i = 0; i < n; ++i) {
        const double a = std::numbers::pi + 2 * std::numbers::pi * i / n;
        out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return out;
}

// One face in the upper left of the frame (y up: 0.5 to 0.9).
FaceShape syntheticFace() {
    FaceShape f;
    f.box = {0.1, 0.5, 0.3, 0.4};
    f.leftEye = ring(0.19, 0.78, 0.03, 0.012, 6);
    f.rightEye = ring(0.31, 0.78, 0.03, 0.012, 6);
    f.leftPupil = NormPoint{0.19, 0.78};
    f.rightPupil = NormPoint{0.31, 0.78};
    f.leftBrow = {{0.16, 0.81}, {0.175, 0.815}, {0.19, 0.817}, {0.205, 0.815}, {0.22, 0.812}};
    f.rightBrow = {{0.28, 0.812}, {0.295, 0.815}, {0.31, 0.817}, {0.325, 0.815}, {0.34, 0.81}};
    f.nose = ring(0.25, 0.68, 0.02, 0.04, 8);
    f.outerLips = ring(0.25, 0.6, 0.05, 0.025, 12);
    f.innerLips = ring(0.25, 0.6, 0.035, 0.008, 8);
    return f;
}

// The mask's red value at a normalised point of E (origin at the bottom left).
float at(const Image& mask, double x, double y, int channel = 0) {
    const auto p = context.readPixel(mask, {E.x + x * E.width, E.y + y * E.height});
    if (!p) return -1;
    return channel == 0 ? p->r : channel == 1 ? p->g : p->b;
}

double mean(const Image& mask) {
    const auto p = context.averagePixel(mask, E);
    return p ? p->r : -1;
}

}  // namespace

TEST(FaceParts, RastersAreAtMost1024PixelsLong) {
    EXPECT_EQ(qf::FaceParts::rasterSize({0, 0, 6000, 4000}), (qf::FaceParts::RasterSize{1024, 682}));
    EXPECT_EQ(qf::FaceParts::rasterSize({0, 0, 4000, 6000}), (qf::FaceParts::RasterSize{682, 1024}));
    EXPECT_EQ(qf::FaceParts::rasterSize({0, 0, 3, 3000}), (qf::FaceParts::RasterSize{1, 1024}));
}

TEST(FaceParts, EachMaskCoversThePartItNames) {
    const Image skin = Image::constantColor(qf::imaging::Color::gray(0.3f)).cropped(E);
    const FaceMasks m = qf::FaceParts::masks({syntheticFace()}, E, skin);
    EXPECT_TRUE(m.skin.isSameAs(skin));
    EXPECT_FALSE(m.person);
    EXPECT_FALSE(m.info);
    for (const Image* mask : {&m.clearSkin, &m.eyes, &m.underEyes, &m.teeth, &m.faceSkin, &m.iris, &m.glasses,
                              &m.hairRegion, &m.lips, &m.brows, &m.lashes, &m.sclera}) {
        ASSERT_TRUE(*mask);
        EXPECT_EQ(mask->extent(), E);
    }

    struct Probe {
        const char* what;
        const Image& mask;
        double x, y;
        bool inside;
    };
    const Probe probes[] = {
        {"eyes: left eye", m.eyes, 0.19, 0.78, true},
        {"eyes: right eye", m.eyes, 0.31, 0.78, true},
        {"eyes: cheek", m.eyes, 0.19, 0.7, false},
        {"eyes: the lower half of the frame", m.eyes, 0.19, 0.22, false},
        {"underEyes: below the eye", m.underEyes, 0.19, 0.755, true},
        {"underEyes: the eye", m.underEyes, 0.19, 0.78, false},
        {"teeth: mouth opening", m.teeth, 0.25, 0.6, true},
        {"teeth: upper lip", m.teeth, 0.25, 0.62, false},
        {"lips: upper lip", m.lips, 0.25, 0.618, true},
        {"lips: mouth opening", m.lips, 0.25, 0.6, false},
        {"clearSkin: cheek", m.clearSkin, 0.16, 0.68, true},
        {"clearSkin: eye", m.clearSkin, 0.19, 0.78, false},
        {"clearSkin: nose", m.clearSkin, 0.25, 0.68, false},
        {"clearSkin: lips", m.clearSkin, 0.25, 0.6, false},
        {"faceSkin: cheek", m.faceSkin, 0.16, 0.68, true},
        {"faceSkin: nose", m.faceSkin, 0.25, 0.68, true},
        {"faceSkin: eye", m.faceSkin, 0.19, 0.78, false},
        {"faceSkin: outside the face", m.faceSkin, 0.6, 0.7, false},
        {"iris: the ring", m.iris, 0.19 + 0.0108, 0.78, true},
        {"iris: the pupil", m.iris, 0.19, 0.78, false},
        {"sclera: eye white", m.sclera, 0.19 + 0.022, 0.78, true},
        {"sclera: the pupil", m.sclera, 0.19, 0.78, false},
        {"glasses: around the eye", m.glasses, 0.19 + 0.05, 0.78, true},
        {"glasses: the eye", m.glasses, 0.19, 0.78, false},
        {"brows: left brow", m.brows, 0.19, 0.817, true},
        {"brows: forehead", m.brows, 0.19, 0.86, false},
        {"lashes: above the upper lid", m.lashes, 0.19, 0.78 + 0.012 + 0.08 * 0.024, true},
        {"lashes: below the eye", m.lashes, 0.19, 0.76, false},
    };
    for (const Probe& p : probes) {
        const float v = at(p.mask, p.x, p.y);
        if (p.inside) EXPECT_GT(v, 0.5f) << p.what;
        else EXPECT_LT(v, 0.1f) << p.what;
    }

    // Hair zones: red and green over the crown, green alone in the surround,
    // nothing over the face or away from the head.
    EXPECT_GT(at(m.hairRegion, 0.25, 0.95, 0), 0.9f);
    EXPECT_GT(at(m.hairRegion, 0.25, 0.95, 1), 0.9f);
    EXPECT_LT(at(m.hairRegion, 0.25, 0.95, 2), 0.05f);
    EXPECT_LT(at(m.hairRegion, 0.03, 0.7, 0), 0.05f);
    EXPECT_GT(at(m.hairRegion, 0.03, 0.7, 1), 0.9f);
    EXPECT_LT(at(m.hairRegion, 0.25, 0.68, 1), 0.05f);
    EXPECT_LT(at(m.hairRegion, 0.8, 0.3, 1), 0.05f);
}

TEST(FaceParts, MissingLandmarksLeaveOnlyTheirPartsUndrawn) {
    const Image skin = Image::constantColor(qf::imaging::Color::black()).cropped(E);
    // No faces: every mask present and black.
    const FaceMasks none = qf::FaceParts::masks({}, E, skin);
    for (const Image* mask : {&none.clearSkin, &none.eyes, &none.teeth, &none.hairRegion, &none.sclera}) {
        ASSERT_TRUE(*mask);
        EXPECT_LT(mean(*mask), 1e-4);
    }

    // No pupils: no iris ring; the sclera's disc sits in the middle of the eye.
    FaceShape noPupils = syntheticFace();
    noPupils.leftPupil.reset();
    noPupils.rightPupil.reset();
    const FaceMasks np = qf::FaceParts::masks({noPupils}, E, skin);
    EXPECT_LT(mean(np.iris), 1e-5);
    EXPECT_LT(at(np.sclera, 0.19, 0.78), 0.1f);

    // An eye of two points: no eye shape and no cut-out, but its under-eye
    // band is drawn from its bounds.
    FaceShape thin = syntheticFace();
    thin.leftEye = {{0.16, 0.78}, {0.22, 0.79}};
    const FaceMasks t = qf::FaceParts::masks({thin}, E, skin);
    EXPECT_LT(at(t.eyes, 0.19, 0.785), 0.1f);
    EXPECT_GT(at(t.eyes, 0.31, 0.78), 0.5f);
    EXPECT_GT(at(t.underEyes, 0.19, 0.775), 0.5f);

    // A face with no landmarks at all keeps only its box's shapes.
    FaceShape bare;
    bare.box = syntheticFace().box;
    const FaceMasks b = qf::FaceParts::masks({bare}, E, skin);
    EXPECT_GT(at(b.clearSkin, 0.19, 0.78), 0.5f);
    EXPECT_LT(mean(b.eyes), 1e-5);

    // An extent that is not finite gives no drawn mask.
    const FaceMasks inf = qf::FaceParts::masks({syntheticFace()}, Rect::infinite(), skin);
    EXPECT_FALSE(inf.eyes);
    EXPECT_TRUE(inf.skin);
}

TEST(FaceParts, EachDrawnMaskIsSettledOnceInItsPlace) {
    const Image skin = Image::constantColor(qf::imaging::Color::gray(0.3f)).cropped(E);
    const FaceMasks plain = qf::FaceParts::masks({syntheticFace()}, E, skin);
    // The settle sees each drawing with its support and hands back a mask of
    // its own; the set holds those masks, each where its drawing was.
    std::mutex lock;
    std::vector<std::pair<Rect, bool>> seen;
    std::vector<Image> made;
    const FaceMasks settled = qf::FaceParts::masks(
        {syntheticFace()}, E, skin, [&](const Image& drawn, const Rect& support, bool coloured) {
            const Image mine = drawn.cropped(support);
            const std::lock_guard hold(lock);
            seen.emplace_back(support, coloured);
            made.push_back(mine);
            return mine;
        });
    EXPECT_TRUE(settled.skin.isSameAs(skin));
    const auto before = plain.parts();
    const auto after = settled.parts();
    std::size_t drawnParts = 0;
    for (std::size_t i = 1; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(bool(*before[i]), bool(*after[i]));
        EXPECT_EQ(plain.supports[i], settled.supports[i]);
        if (!*after[i]) continue;
        ++drawnParts;
        const bool coloured = after[i] == &settled.hairRegion || after[i] == &settled.sculpt;
        const auto it = std::find_if(made.begin(), made.end(), [&](const Image& m) { return m.isSameAs(*after[i]); });
        ASSERT_NE(it, made.end());
        const auto& [support, flag] = seen[std::size_t(it - made.begin())];
        EXPECT_EQ(support, *settled.supports[i]);
        EXPECT_EQ(flag, coloured);
    }
    EXPECT_EQ(seen.size(), drawnParts);
}

namespace {

// A textured frame over E, skin below dark hair: every stage finds something
// to change.
Image texturedFrame() {
    qf::imaging::Bitmap b(int(E.width), int(E.height), qf::imaging::PixelFormat::RGBA8);
    std::uint32_t noise = 7;
    for (int y = 0; y < b.height; ++y) {
        std::uint8_t* row = b.row<std::uint8_t>(y);
        for (int x = 0; x < b.width; ++x, row += 4) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 27) - 16;
            // Dark hair above the face (rows from the top), spotted skin elsewhere.
            const bool hair = x < b.width / 2 && y < b.height / 6;
            const int dark = hair ? 150 : (x / 7 + y / 5) % 9 == 0 ? 60 : 0;
            row[0] = std::uint8_t(std::clamp(200 - dark + n, 0, 255));
            row[1] = std::uint8_t(std::clamp(150 - dark + n - y / 20, 0, 255));
            row[2] = std::uint8_t(std::clamp(120 - dark + n + x / 20, 0, 255));
            row[3] = 255;
        }
    }
    return Image::fromBitmap(std::move(b)).translated(E.x, E.y);
}

// The face fixes and the portrait chain of `a` over the frame, as floats.
std::vector<float> retouched(const Adjustments& a, const Image& frame, const FaceMasks& masks) {
    const double L = std::max(E.width, E.height);
    const Image fixed = qf::FaceParts::apply(a.retouch, frame, masks, L);
    const Image out = qf::PortraitRetouch::apply(a.portrait, fixed, masks, L);
    const auto pixels = context.render(out, E, qf::imaging::PixelFormat::RGBAf, qf::imaging::Encoding::linearSRGB);
    if (!pixels) return {};
    std::vector<float> v;
    for (int y = 0; y < pixels->height; ++y) {
        const float* row = pixels->row<float>(y);
        v.insert(v.end(), row, row + 4 * pixels->width);
    }
    return v;
}

}  // namespace

TEST(FaceParts, OnlyThePartsARecipeReadsChangeItsRender) {
    const Image frame = texturedFrame();
    const Image skin = Image::constantColor(qf::imaging::Color::gray(0.3f)).cropped(E);
    FaceMasks all = qf::FaceParts::masks({syntheticFace()}, E, skin);
    all.person = Image::constantColor(qf::imaging::Color::white()).cropped(E);
    using Set = void (*)(Adjustments&);
    const std::vector<std::pair<const char*, Set>> cases = {
        {"blemishes", [](Adjustments& a) { a.retouch.blemishes = 60; }},
        {"under eyes", [](Adjustments& a) { a.retouch.underEyes = 60; }},
        {"eyes", [](Adjustments& a) { a.retouch.eyes = 60; }},
        {"teeth", [](Adjustments& a) { a.retouch.teeth = 60; }},
        {"smoothing", [](Adjustments& a) { a.portrait.smooth = 60; }},
        {"shine", [](Adjustments& a) { a.portrait.shine = 60; }},
        {"skin warmth", [](Adjustments& a) { a.portrait.skinWarmth = 40; }},
        {"contour", [](Adjustments& a) { a.portrait.contour = 60; }},
        {"glare", [](Adjustments& a) { a.portrait.glare = 60; }},
        {"lens cast", [](Adjustments& a) { a.portrait.lensCast = 60; }},
        {"whites", [](Adjustments& a) { a.portrait.whites = 60; }},
        {"iris", [](Adjustments& a) { a.portrait.irisClarity = 60, a.portrait.eyeColor.amount = 60; }},
        {"brows and lashes", [](Adjustments& a) { a.portrait.brows = 60, a.portrait.lashes = 60; }},
        {"lips", [](Adjustments& a) { a.portrait.lipColor.amount = 60, a.portrait.lipSaturation = 30; }},
        {"hair", [](Adjustments& a) { a.portrait.hairShine = 60, a.portrait.blackHair = 40; }},
    };
    for (const auto& [name, set] : cases) {
        SCOPED_TRACE(name);
        Adjustments a;
        set(a);
        const qf::FaceParts::Parts read = qf::FaceParts::readBy(a);
        FaceMasks only = qf::FaceParts::masks({syntheticFace()}, E, skin, read);
        only.person = all.person;
        // Fewer parts drawn than the whole set, the render unchanged; and
        // the render does change, with the parts read.
        std::size_t drawn = 0;
        for (const Image* m : only.parts()) drawn += bool(*m);
        EXPECT_EQ(drawn, read.size() + 2);  // with the skin and the person
        const std::vector<float> whole = retouched(a, frame, all);
        ASSERT_FALSE(whole.empty());
        EXPECT_TRUE(whole == retouched(a, frame, only));
        EXPECT_FALSE(whole == retouched(Adjustments{}, frame, all));
    }
    EXPECT_TRUE(qf::FaceParts::readBy(Adjustments{}).empty());
}
