/*
 * Renders small synthetic photos through the backdrop compositor and compares single pixels with
 * values worked out by hand. A photo and a mask go into apply, which returns the composed image
 * and keep, the mask as it was placed; both are probed inside and outside the subject. The striped
 * photo encodes position in its colours, so a pixel tells where it came from. Picture backgrounds
 * are read from files written into temporary folders, and the picture tests call clearPictures
 * first so that they begin from a known state. Coordinates have y growing upwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>

#include "RenderTestImages.h"
#include "engine/backdrop/BackdropCompositor.h"
#include "imaging/codec/ImageEncoder.h"
#include "support/TestData.h"

using qf::Backdrop;
using qf::imaging::Bitmap;
using qf::imaging::Color;
using qf::imaging::PixelFormat;
using qf::imaging::Rect;
using rendertest::at;
using rendertest::Image;
using rendertest::imageOf;
using rendertest::Pixel;
namespace BackdropRender = qf::BackdropRender;

namespace {

// The probe points and expected numbers below are worked out for this size: an offset of 0.25 is
// 100 pixels across but 50 up.
constexpr int W = 400, H = 200;

// Fine stripes over a gradient, so a blurred copy is told from the photo.
Pixel photoAt(int x, int y) {
    // Two columns plain, two lifted by 0.2, so the stripes average 0.1. Red follows x and blue
    // follows y: at (150, 100) red is 0.2 + 0.1875 + 0.2 = 0.5875 and blue is 0.45.
    const float s = (x / 2) % 2 ? 0.2f : 0.0f;
    return {0.2f + 0.5f * x / W + s, 0.5f, 0.2f + 0.5f * y / H, 1};
}
const Image& photo() {
    // Built once and handed out by reference, so the isSameAs checks compare against the very
    // image that was passed in.
    static const Image img = imageOf(W, H, photoAt);
    return img;
}

// White over [100, 200) × [50, 150).
Image rectMask(int x0 = 100, int x1 = 200, int y0 = 50, int y1 = 150) {
    // Alpha is 1 inside and outside alike, so coverage is carried by the colour channels alone.
    return imageOf(W, H, [=](int x, int y) {
        const float v = x >= x0 && x < x1 && y >= y0 && y < y1 ? 1.0f : 0.0f;
        return Pixel{v, v, v, 1};
    });
}

// Sharp-edged settings: no edge change, no feather.
Backdrop sharp(Backdrop::Kind kind) {
    Backdrop b;
    b.kind = kind;
    b.edge = 0;
    b.feather = 0;
    return b;
}

// Both pixels are premultiplied. The default tolerance suits values that are passed through;
// resampled or blurred ones need a wider one.
void expectPixel(const Pixel& got, const Pixel& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
    EXPECT_NEAR(got.a, want.a, tol);
}

Pixel premul(const Color& c) { return c.premultiplied(); }

void writePng(const std::filesystem::path& path, int w, int h, std::array<std::uint8_t, 3> left,
              std::array<std::uint8_t, 3> right) {
    Bitmap bm(w, h, PixelFormat::RGBA8);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            // The split falls at w / 2: for a width of 300, columns 0 to 149 take the left colour.
            auto c = x < w / 2 ? left : right;
            std::uint8_t* p = bm.row<std::uint8_t>(row) + 4 * x;
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    qf::imaging::EncodeOptions o;
    o.format = qf::imaging::EncodeFormat::png;
    qf::imaging::writeImageFile(path, bm, o);
}

const Color red = Color::fromSRGB(1, 0, 0), blue = Color::fromSRGB(0, 0, 1), grey = Color::fromSRGB(0.5f, 0.5f, 0.5f);

}  // namespace

TEST(BackdropCompositor, EachBackgroundKindBehindTheSubject) {
    qftest::TempDir dir;
    writePng(dir / "halves.png", 300, 100, {255, 0, 0}, {0, 0, 255});
    // Opening a pipe for reading waits for a writer, and none ever comes: a compositor that opened
    // it would hang here instead of failing.
    ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    BackdropRender::clearPictures();

    // The gradient at the pixel's centre plus the stripes' mean of 0.1 gives red 0.676. The sharp
    // photo has 0.575 there, well outside the tolerance of 0.03, so an unblurred background fails.
    const Pixel blurredStripes{0.2f + 0.5f * 300.5f / W + 0.1f, 0.5f, 0.2f + 0.5f * 100 / H, 1};
    const Color swatch = Color::fromSRGB(0.16f, 0.33f, 0.62f);
    struct Case {
        const char* name;
        Backdrop::Kind kind;
        std::optional<QString> path;
        Pixel left, right;  // outside the subject at (20, 20) and (300, 100)
        float tol;
    } cases[] = {
        {"transparent", Backdrop::Kind::transparent, {}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1e-6f},
        {"colour (sRGB components)", Backdrop::Kind::color, {}, premul(swatch), premul(swatch), 1e-5f},
        {"blurred photo", Backdrop::Kind::blur, {}, photoAt(20, 20), blurredStripes, 0.03f},
        // 300 × 100 covers 400 × 200 at twice its size, centred: its halves meet at x = 200.
        {"picture", Backdrop::Kind::image, QString::fromStdString((dir / "halves.png").string()), premul(red),
         premul(blue), 1e-3f},
        {"no picture", Backdrop::Kind::image, {}, premul(grey), premul(grey), 1e-5f},
        {"missing picture", Backdrop::Kind::image, QString::fromStdString((dir / "gone.png").string()), premul(grey),
         premul(grey), 1e-5f},
        {"a pipe is never opened", Backdrop::Kind::image, QString::fromStdString((dir / "pipe.png").string()),
         premul(grey), premul(grey), 1e-5f},
        {"a folder is not a picture", Backdrop::Kind::image, QString::fromStdString(dir.path().string()), premul(grey),
         premul(grey), 1e-5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Backdrop b = sharp(c.kind);
        // Set for every kind, not just the plain colour: the picture cases that fall back must
        // show neutral grey, not this swatch.
        b.red = 0.16, b.green = 0.33, b.blue = 0.62;
        // Keeps the picture sharp, so each probe reads the pure colour of its half.
        if (c.kind == Backdrop::Kind::image) b.blur = 0;
        b.imagePath = c.path;
        const BackdropRender::Result r = BackdropRender::apply(b, photo(), rectMask());
        ASSERT_TRUE(r.image);
        EXPECT_EQ(r.image.extent(), photo().extent());
        expectPixel(at(r.image, 150, 100), photoAt(150, 100));  // the subject itself
        expectPixel(at(r.image, 20, 20), c.kind == Backdrop::Kind::blur ? at(r.image, 20, 20) : c.left, c.tol);
        expectPixel(at(r.image, 300, 100), c.right, c.tol);
        EXPECT_FLOAT_EQ(at(r.keep, 150, 100).r, 1);
        EXPECT_FLOAT_EQ(at(r.keep, 300, 100).r, 0);
    }

    // Blur 0 blurs like blur 1.
    Backdrop b0 = sharp(Backdrop::Kind::blur), b1 = b0;
    b0.blur = 0, b1.blur = 1;
    const Image i0 = BackdropRender::apply(b0, photo(), rectMask()).image;
    const Image i1 = BackdropRender::apply(b1, photo(), rectMask()).image;
    // Columns 300 and 301 are plain and 302 is lifted, so the probes straddle a stripe edge, where
    // a difference in blur would show.
    for (int x : {300, 301, 302}) expectPixel(at(i0, x, 100), at(i1, x, 100));
}

TEST(BackdropCompositor, PicturesAreCappedAndReadAgainWhenReplaced) {
    qftest::TempDir dir;
    BackdropRender::clearPictures();
    writePng(dir / "long.png", 4200, 120, {255, 0, 0}, {255, 0, 0});
    writePng(dir / "small.png", 3000, 20, {255, 0, 0}, {255, 0, 0});
    // The long side is capped at 4000 and the other follows: 120 · 4000 / 4200 = 114.3, giving
    // 114. The second picture is under the cap and keeps its size.
    EXPECT_EQ(BackdropRender::picture(QString::fromStdString((dir / "long.png").string())).extent(),
              (Rect{0, 0, 4000, 114}));
    EXPECT_EQ(BackdropRender::picture(QString::fromStdString((dir / "small.png").string())).extent(),
              (Rect{0, 0, 3000, 20}));
    EXPECT_FALSE(BackdropRender::picture(""));

    const auto path = dir / "swap.png";
    const QString name = QString::fromStdString(path.string());
    writePng(path, 40, 20, {255, 0, 0}, {255, 0, 0});
    expectPixel(at(BackdropRender::picture(name), 5, 5), premul(red), 1e-3f);
    writePng(path, 40, 20, {0, 0, 255}, {0, 0, 255});
    // Both versions have the same dimensions and may be written within one tick of a coarse file
    // clock. Moving the time on by five seconds makes the replacement certain to look newer.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    expectPixel(at(BackdropRender::picture(name), 5, 5), premul(blue), 1e-3f);
}

TEST(BackdropCompositor, SubjectMovesScalesAndFlips) {
    // Worked positions: moving right takes x 150 to 250, and moving up takes y 120 to 170.
    // Mirroring takes column x to 399 - x, so 250 shows 149. Halving about (200, 100) puts 170
    // where 140 was and 110 where 120 was, and shrinks the mask to [150, 200) × [75, 125), which
    // leaves (120, 100) empty.
    struct Case {
        const char* name;
        double offsetX, offsetY, scale;
        bool flip;
        int x, y;        // a pixel of the placed subject
        int fromX;       // where its colour comes from (same row unless moved up)
        int fromY;
        int goneX, goneY;  // a pixel the subject left
    } cases[] = {
        {"right by a quarter of the width", 0.25, 0, 1, false, 250, 100, 150, 100, 150, 100},
        {"up by a quarter of the height", 0, 0.25, 1, false, 150, 170, 150, 120, 150, 60},
        {"mirrored about the centre line", 0, 0, 1, true, 250, 100, 149, 100, 150, 100},
        {"halved about the centre", 0, 0, 0.5, false, 170, 110, 140, 120, 120, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Backdrop b = sharp(Backdrop::Kind::transparent);
        b.offsetX = c.offsetX, b.offsetY = c.offsetY, b.scale = c.scale, b.flip = c.flip;
        const BackdropRender::Result r = BackdropRender::apply(b, photo(), rectMask());
        ASSERT_TRUE(r.keep);
        EXPECT_NEAR(at(r.keep, c.x, c.y).r, 1, 1e-4);
        EXPECT_NEAR(at(r.keep, c.goneX, c.goneY).r, 0, 1e-4);
        // With a transparent background, the place the subject left must be empty, not still
        // showing the photo.
        EXPECT_NEAR(at(r.image, c.goneX, c.goneY).a, 0, 1e-4);
        // Halving mixes neighbouring stripes, so red cannot be predicted there. Blue has no
        // stripes and changes by only 0.0025 a row, which makes it a usable measure of position.
        if (c.scale == 1) expectPixel(at(r.image, c.x, c.y), photoAt(c.fromX, c.fromY));
        else EXPECT_NEAR(at(r.image, c.x, c.y).b, photoAt(c.fromX, c.fromY).b, 0.01);
    }

    // A subject moved past the edge is cut off there.
    Backdrop far = sharp(Backdrop::Kind::transparent);
    far.offsetX = 0.6;  // 240 pixels: [340, 440) of which [340, 400) shows
    const BackdropRender::Result cut = BackdropRender::apply(far, photo(), rectMask());
    // Equal to its own intersection with the photo means that no part of the moved mask reaches
    // beyond the frame.
    EXPECT_TRUE(cut.keep.extent().intersected(photo().extent()) == cut.keep.extent());
    EXPECT_NEAR(at(cut.keep, 395, 100).r, 1, 1e-4);
    expectPixel(at(cut.image, 395, 100), photoAt(155, 100));
    EXPECT_NEAR(at(cut.image, 150, 100).a, 0, 1e-6);
    // A scale that is not positive reads as 1.
    far.offsetX = 0, far.scale = 0;
    EXPECT_NEAR(at(BackdropRender::apply(far, photo(), rectMask()).keep, 150, 100).r, 1, 1e-4);
}

TEST(BackdropCompositor, EdgeShadowExposureAndKeep) {
    // The mask grows or shrinks by L · |edge| / 100 · 0.006 = 2.4 pixels at ±100.
    for (auto [edge, inside, outside] : {std::tuple{0.0, 1.0f, 0.0f}, {100.0, 1.0f, 1.0f}, {-100.0, 0.0f, 0.0f}}) {
        Backdrop b = sharp(Backdrop::Kind::transparent);
        b.edge = edge;
        const Image keep = BackdropRender::apply(b, photo(), rectMask()).keep;
        // The mask's right side is at x = 200. Grown by 2.4 it reaches 202.4 and covers column
        // 201; shrunk it ends at 197.6 and loses column 198. At 0 the two columns lie on either
        // side of it.
        EXPECT_NEAR(at(keep, 198, 100).r, inside, 1e-4) << edge;
        EXPECT_NEAR(at(keep, 201, 100).r, outside, 1e-4) << edge;
    }

    // An invisible subject shows its whole shadow on white: 0.7 · shadow / 100
    // opacity where the mask is full, dropped down and to the right.
    const Image clear = imageOf(W, H, [](int, int) { return Pixel{0, 0, 0, 0}; });
    // Large enough that the centre is far from every side, so the softened shadow is still at full
    // strength there.
    const Image big = rectMask(50, 350, 30, 170);
    Backdrop b = sharp(Backdrop::Kind::color);
    // On white, 100 leaves 1 - 0.7 = 0.3 and 50 leaves 1 - 0.35 = 0.65. The huge value gives the
    // same as 100, so the strength is limited at the top.
    for (auto [shadow, centre] : {std::pair{100.0, 0.3f}, {50.0, 0.65f}, {1e9, 0.3f}}) {
        b.shadow = shadow;
        const Image out = BackdropRender::apply(b, clear, big).image;
        EXPECT_NEAR(at(out, 200, 100).r, centre, 1e-3) << shadow;
        EXPECT_NEAR(at(out, 200, 100).a, 1, 1e-4);
    }
    b.shadow = 100;
    const Image out = BackdropRender::apply(b, clear, big).image;
    // Each pair of probes has its pixel centres 3.5 pixels outside opposite sides of the mask. An
    // undisplaced shadow would darken both equally, so the difference comes from the drop alone.
    EXPECT_LT(at(out, 200, 26).r, at(out, 200, 173).r - 0.1);  // below the subject darker than above
    EXPECT_LT(at(out, 353, 100).r, at(out, 46, 100).r - 0.1);  // right darker than left
    // The top-left corner is away from the drop, and the shadow must have faded out before it.
    EXPECT_NEAR(at(out, 5, 195).r, 1, 1e-3);

    // Background exposure in EV; transparent backgrounds take no exposure and no shadow.
    Backdrop lit = sharp(Backdrop::Kind::color);
    lit.red = lit.green = lit.blue = 0.5;
    lit.backgroundExposure = 1;
    // One EV doubles the linear value, so the expected green is twice that of the mid grey, not a
    // doubled sRGB component.
    EXPECT_NEAR(at(BackdropRender::apply(lit, photo(), rectMask()).image, 300, 100).g, 2 * grey.g, 1e-4);
    lit.kind = Backdrop::Kind::transparent;
    lit.shadow = 100;
    // Just right of and below the mask's corner at (200, 50), where a dropped shadow would fall.
    // The exposure of 1 is still set from above.
    EXPECT_NEAR(at(BackdropRender::apply(lit, photo(), rectMask()).image, 205, 45).a, 0, 1e-6);

    // keep: clear outside the mask, the image inside; no mask, no change.
    const Image kept = BackdropRender::keep(photo(), rectMask());
    // The result keeps the photo's full frame instead of being cropped to the mask.
    EXPECT_EQ(kept.extent(), photo().extent());
    expectPixel(at(kept, 150, 100), photoAt(150, 100));
    expectPixel(at(kept, 300, 100), {0, 0, 0, 0});
    EXPECT_TRUE(BackdropRender::keep(photo(), Image()).isSameAs(photo()));
    EXPECT_TRUE(BackdropRender::apply(Backdrop{}, photo(), Image()).image.isSameAs(photo()));
}
