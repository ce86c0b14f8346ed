// Watermarks: the stored form, the size and place of text and logo marks on
// an output, the opacity, and the fall-backs when there is nothing to stamp.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "engine/export/Watermark.h"
#include "imaging/Context.h"
#include "support/TestData.h"

using namespace qf;
using imaging::Image;
using imaging::Rect;
namespace fs = std::filesystem;

namespace {

Watermark textMark(const char* text, Watermark::Corner corner = Watermark::Corner::bottomRight) {
    Watermark w;
    w.text = QString::fromUtf8(text);
    w.corner = corner;
    return w;
}

// An opaque white logo of the given size.
QString writeLogo(const qftest::TempDir& dir, int width, int height) {
    QImage logo(width, height, QImage::Format_RGB32);
    logo.fill(Qt::white);
    const QString path = QString::fromStdString((dir / "logo.png").string());
    logo.save(path);
    return path;
}

}  // namespace

TEST(Watermark, JsonReadsStrictlyExceptTheImagePath) {
    Watermark full = textMark("© Studio", Watermark::Corner::topLeft);
    full.imagePath = QStringLiteral("/logos/a.png");
    full.size = 0.2;
    full.opacity = 0.5;
    EXPECT_EQ(Watermark::fromJson(full.toJson()), full);
    EXPECT_FALSE(Watermark().toJson().contains("imagePath"));
    EXPECT_EQ(Watermark::fromJson(Watermark().toJson()), Watermark());

    const json::Json base = full.toJson();
    auto without = [&](const char* key) {
        json::Json j = base;
        j.erase(key);
        return j;
    };
    auto with = [&](const char* key, json::Json value) {
        json::Json j = base;
        j[key] = std::move(value);
        return j;
    };
    EXPECT_EQ(Watermark::fromJson(without("imagePath"))->imagePath, std::nullopt);
    EXPECT_EQ(Watermark::fromJson(with("imagePath", nullptr))->imagePath, std::nullopt);
    for (const json::Json& bad : {without("size"), without("text"), without("corner"), without("opacity"),
                                  with("corner", "bottom"), with("size", "0.1"), with("imagePath", 3),
                                  with("text", nullptr), json::Json::array()})
        EXPECT_FALSE(Watermark::fromJson(bad)) << bad.dump();
}

TEST(Watermark, CornerLabelsAndOrder) {
    const auto corners = allCases<Watermark::Corner>();
    ASSERT_EQ(corners.size(), 5u);
    EXPECT_EQ(rawValue(corners[0]), "bottomRight");
    EXPECT_EQ(rawValue(corners[4]), "center");
    EXPECT_EQ(label(Watermark::Corner::bottomRight), QStringLiteral("Góc dưới phải"));
    EXPECT_EQ(label(Watermark::Corner::center), QStringLiteral("Giữa ảnh"));
}

TEST(Watermark, TextMarkKeepsTheMarginFromBothEdges) {
    const Rect out{0, 0, 2048, 1365};
    const double m = 1365 * 0.03;  // ≈ 41 px
    const Image mark = textMark("Quillframe").overlay(out);
    ASSERT_TRUE(mark);
    const Rect e = mark.extent();
    EXPECT_NEAR(e.maxX(), 2048 - m, 0.01);
    EXPECT_NEAR(e.minY(), m, 0.01);
    // Font size 1365 × 0.12 × 0.35 ≈ 57 px: the bitmap is the glyphs' height
    // plus twice 0.3 × 57.3.
    EXPECT_EQ(e.height, Watermark::textImage(QStringLiteral("Quillframe"), 1365 * 0.12 * 0.35).extent().height);
    EXPECT_GT(e.height, 2 * 0.3 * 57 + 30);

    const struct {
        Watermark::Corner corner;
        double minX, minY;  // expected lower-left corner
    } places[] = {
        {Watermark::Corner::bottomLeft, m, m},
        {Watermark::Corner::topRight, 2048 - m - e.width, 1365 - m - e.height},
        {Watermark::Corner::topLeft, m, 1365 - m - e.height},
        {Watermark::Corner::center, 1024 - e.width / 2, 682.5 - e.height / 2},
    };
    for (const auto& p : places) {
        const Rect r = textMark("Quillframe", p.corner).overlay(out).extent();
        EXPECT_NEAR(r.minX(), p.minX, 0.01) << rawValue(p.corner);
        EXPECT_NEAR(r.minY(), p.minY, 0.01) << rawValue(p.corner);
    }
}

TEST(Watermark, SmallOutputsKeepTwelvePixelText) {
    // 200 × 0.12 × 0.35 = 8.4 px is below the floor: the text is drawn 12 px
    // high, and its bitmap is the glyphs' height plus 0.3 × 12 above and
    // below: 17 px for "Quillframe" in the export font.
    for (const Rect& small : {Rect{0, 0, 300, 200}, Rect{0, 0, 90, 60}}) {
        const Image mark = textMark("Quillframe").overlay(small);
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark.extent().height, 17) << small.width;
    }
}

TEST(Watermark, LogoWidthFollowsTheLongSide) {
    qftest::TempDir dir;
    Watermark w = textMark("");
    w.imagePath = writeLogo(dir, 500, 100);
    const Rect e = w.overlay(Rect{0, 0, 6000, 4000}).extent();
    EXPECT_NEAR(e.width, 720, 1);
    EXPECT_NEAR(e.height, 144, 1);
    EXPECT_NEAR(e.maxX(), 6000 - 120, 1);
}

TEST(Watermark, NothingToStampGivesNoOverlay) {
    qftest::TempDir dir;
    Watermark missingLogo = textMark("Studio");
    missingLogo.imagePath = QString::fromStdString((dir / "gone.png").string());
    // A logo that does not load falls back to the text …
    EXPECT_EQ(missingLogo.overlay(Rect{0, 0, 800, 600}).extent().height,
              textMark("Studio").overlay(Rect{0, 0, 800, 600}).extent().height);
    // … and with blank text there is no mark.
    missingLogo.text = QStringLiteral(" \t ");
    EXPECT_FALSE(missingLogo.overlay(Rect{0, 0, 800, 600}));
    EXPECT_FALSE(textMark("").overlay(Rect{0, 0, 800, 600}));
    EXPECT_FALSE(Watermark::textImage(QStringLiteral("   "), 40));
    EXPECT_FALSE(textMark("x").overlay(Rect{}));
}

TEST(Watermark, OpacityIsClampedWhenDrawn) {
    qftest::TempDir dir;
    imaging::Context context;
    const struct {
        double opacity;
        float alpha;
    } cases[] = {{1.5, 1.0f}, {0.5, 0.5f}, {-0.2, 0.0f}};
    for (const auto& c : cases) {
        Watermark w;
        w.imagePath = writeLogo(dir, 100, 100);
        w.opacity = c.opacity;
        const Image mark = w.overlay(Rect{0, 0, 1000, 1000});
        ASSERT_TRUE(mark) << c.opacity;  // an invisible mark is still a mark
        const Rect e = mark.extent();
        const auto px = context.readPixel(mark, {e.midX(), e.midY()});
        ASSERT_TRUE(px);
        EXPECT_NEAR(px->a, c.alpha, 0.01) << c.opacity;
    }
}

TEST(Watermark, StampedLeavesTheExtentAndBrightensTheCorner) {
    imaging::Context context;
    const Image grey = Image::constantColor({0.05f, 0.05f, 0.05f, 1}).cropped(Rect{0, 0, 1200, 800});
    Watermark w = textMark("WWWW");
    w.opacity = 1;
    const Image out = w.stamped(grey);
    EXPECT_EQ(out.extent(), grey.extent());
    const Image mark = w.overlay(grey.extent());
    const Rect e = mark.extent();
    // Somewhere in the mark the text is bright; the opposite corner is untouched.
    const auto inMark = context.averagePixel(out, e);
    const auto far = context.readPixel(out, {10, 790});
    ASSERT_TRUE(inMark && far);
    EXPECT_GT(inMark->r, 0.08f);
    EXPECT_NEAR(far->r, 0.05f, 1e-3);
    // No mark: the very same image.
    EXPECT_TRUE(textMark(" ").stamped(grey).isSameAs(grey));
}

TEST(Watermark, TextImageIsWhiteGlyphsOverAShadow) {
    const Image text = Watermark::textImage(QStringLiteral("I"), 100);
    ASSERT_TRUE(text);
    const Rect e = text.extent();
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 0);
    imaging::Context context;
    const QImage pixels = context.renderQImage(text, e);
    int white = 0, shadow = 0, clear = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const QColor c = pixels.pixelColor(x, y);
            if (c.alpha() > 250 && c.red() > 250) ++white;
            else if (c.alpha() > 20 && c.red() < 10) ++shadow;
            else if (c.alpha() == 0) ++clear;
        }
    EXPECT_GT(white, 100);
    EXPECT_GT(shadow, 20);
    EXPECT_GT(clear, 20);
    // The glyphs sit 0.3 × height from the left: the first column is clear of ink.
    for (int y = 0; y < pixels.height(); ++y) EXPECT_LT(pixels.pixelColor(0, y).alpha(), 40);
}
