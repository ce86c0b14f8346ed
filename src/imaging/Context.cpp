#include "imaging/Context.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "imaging/BitmapRows.h"
#include "imaging/MemoryShortfall.h"
#include "imaging/filters/Reductions.h"
#include "imaging/graph/BufferPool.h"
#include "imaging/graph/Render.h"

namespace qf::imaging {

namespace {

std::atomic<std::size_t> gMemoryCap{std::numeric_limits<std::size_t>::max()};
// The bytes of the pixels Context::hold keeps, alive or being rendered.
std::atomic<std::size_t> gHeldBytes{0};

thread_local MemoryShortfall* tShortfall = nullptr;

}  // namespace

MemoryShortfall::MemoryShortfall() : outer_(tShortfall) { tShortfall = this; }
MemoryShortfall::~MemoryShortfall() {
    tShortfall = outer_;
    if (happened_ && outer_) outer_->happened_ = true;
}
void MemoryShortfall::record() {
    if (tShortfall) tShortfall->happened_ = true;
}

Context::MemoryCap::MemoryCap(std::size_t bytes) { gMemoryCap = bytes; }
Context::MemoryCap::~MemoryCap() { gMemoryCap = std::numeric_limits<std::size_t>::max(); }

std::size_t Context::boundOfRender() const {
    const std::size_t bound = std::min(memoryBound_, gMemoryCap.load());
    if (kindOfBound() != detail::BoundKind::goal) return bound;
    const std::size_t held = gHeldBytes.load();
    return held < bound - bound / 4 ? bound - held : bound / 4;
}

// The default bound is what bands aim for, not a limit: a plan that no band
// brings under it (a step whose reach is most of the frame) is still made,
// as it was before bands existed, since refusing it would fail an edit that
// renders. A bound someone chose, or a cap, is a limit.
detail::BoundKind Context::kindOfBound() const {
    return memoryBound_ == kDefaultMemoryBound && gMemoryCap.load() == std::numeric_limits<std::size_t>::max()
               ? detail::BoundKind::goal
               : detail::BoundKind::limit;
}

std::optional<IRect> Context::pixels(const Rect& r) {
    if (r.isEmpty() || r.isInfinite() || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) ||
        !std::isfinite(r.height))
        return std::nullopt;
    double x = std::floor(r.x + 1e-9), y = std::floor(r.y + 1e-9);
    double w = std::round(r.width), h = std::round(r.height);
    if (w < 1 || h < 1 || std::abs(x) > IRect::kLimit / 2 || std::abs(y) > IRect::kLimit / 2 || w > IRect::kLimit / 2 ||
        h > IRect::kLimit / 2)
        return std::nullopt;
    return IRect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
}

bool Context::render(const Image& image, const Rect& bounds, Bitmap& into, RenderStats* stats) const {
    if (!image) return false;
    auto r = pixels(bounds);
    if (!r || into.width != r->w || into.height != r->h ||
        into.bytes.size() < into.rowBytes() * static_cast<std::size_t>(into.height))
        return false;
    const IRect area = *r;
    // Float bitmaps that hold working values may receive a region filter's
    // output directly (rows flipped: the bitmap's top row is the highest y).
    detail::MutView target;
    if (into.format == PixelFormat::RGBAf && into.premultiplied && into.encoding != Encoding::sRGB)
        target = {into.row<float>(into.height - 1), -static_cast<std::ptrdiff_t>(into.width) * 4, area};
    RenderStats own;
    RenderStats& st = stats ? *stats : own;
    const bool done = detail::renderGraph(
        image.node(), area,
        [&](int y, int x0, int n, const float* px) {
            int row = area.y1() - 1 - y, col = x0 - area.x0();
            if (target.base && px == into.row<float>(row) + 4 * col) return;  // already in place
            detail::encodeBitmapRow(px, n, into, row, col);
        },
        &st, target.base ? &target : nullptr, detail::RowOrder::any, boundOfRender(), kindOfBound());
    if (!done && st.outOfMemory) MemoryShortfall::record();
    return done;
}

std::optional<Bitmap> Context::render(const Image& image, const Rect& bounds, PixelFormat format, Encoding encoding,
                                      bool premultiplied, RenderStats* stats) const {
    auto r = pixels(bounds);
    if (!image || !r || r->area() > Bitmap::maxPixels) return std::nullopt;
    try {
        // A render that succeeds writes every pixel (zeros where the image
        // has none), so the bitmap need not be cleared first.
        Bitmap bm = Bitmap::toBeWritten(r->w, r->h, format, encoding);
        bm.premultiplied = premultiplied;
        if (!render(image, bounds, bm, stats)) return std::nullopt;
        return bm;
    } catch (const std::bad_alloc&) {
        if (stats) stats->outOfMemory = true;
        MemoryShortfall::record();
        return std::nullopt;
    }
}

bool Context::renderBands(const Image& image, const Rect& bounds, PixelFormat format, Encoding encoding,
                          bool premultiplied, int bandRows, const BandReady& ready, RenderStats* stats) const {
    auto r = pixels(bounds);
    if (!image || !r || r->area() > Bitmap::maxPixels || bandRows < 1) return false;
    const IRect area = *r;
    const int bands = (area.h - 1) / bandRows + 1;
    struct Band {
        std::atomic<Bitmap*> rows{nullptr};
        std::atomic<long long> missing{0};  // pixels not yet in
    };
    const auto state = std::make_unique<Band[]>(std::size_t(bands));
    for (int b = 0; b < bands; ++b)
        state[b].missing = static_cast<long long>(area.w) * std::min(bandRows, area.h - b * bandRows);

    // Only the bands under way are held: a finished band's bitmap serves the
    // next one to start.
    std::mutex lock;
    std::vector<std::unique_ptr<Bitmap>> owned;
    std::vector<Bitmap*> spare;
    std::exception_ptr failure;
    std::atomic<bool> stopped{false};
    auto rowsOf = [&](int b) -> Bitmap& {
        if (Bitmap* bm = state[b].rows.load(std::memory_order_acquire)) return *bm;
        const int height = std::min(bandRows, area.h - b * bandRows);
        std::unique_ptr<Bitmap> fresh;
        for (;;) {
            {
                std::lock_guard guard(lock);
                Bitmap* bm = state[b].rows.load(std::memory_order_relaxed);
                if (!bm && height == bandRows && !spare.empty()) {
                    bm = spare.back();
                    spare.pop_back();
                    state[b].rows.store(bm, std::memory_order_release);
                } else if (!bm && fresh) {
                    bm = fresh.get();
                    state[b].rows.store(bm, std::memory_order_release);
                }
                if (fresh) {
                    if (bm != fresh.get() && fresh->height == bandRows) spare.push_back(fresh.get());
                    owned.push_back(std::move(fresh));
                }
                if (bm) return *bm;
            }
            // Made outside the lock: a large bitmap is faulted in on all
            // cores, and a thread waiting for that may be given rows of
            // this very render to deliver.
            fresh = std::make_unique<Bitmap>(Bitmap::toBeWritten(area.w, height, format, encoding));
            fresh->premultiplied = premultiplied;
        }
    };
    RenderStats own;
    const bool done = detail::renderGraph(
        image.node(), area,
        [&](int y, int x0, int n, const float* px) {
            if (stopped.load(std::memory_order_relaxed)) return;
            const int row = area.y1() - 1 - y, b = row / bandRows;
            Bitmap& bm = rowsOf(b);
            detail::encodeBitmapRow(px, n, bm, row - b * bandRows, x0 - area.x0());
            if (state[b].missing.fetch_sub(n, std::memory_order_acq_rel) != n) return;
            try {
                ready(b, bm);
            } catch (...) {
                std::lock_guard guard(lock);
                if (!failure) failure = std::current_exception();
                stopped = true;
            }
            std::lock_guard guard(lock);
            if (bm.height == bandRows) spare.push_back(&bm);
        },
        stats ? stats : &own, nullptr, detail::RowOrder::topFirst, boundOfRender(), kindOfBound());
    if (failure) std::rethrow_exception(failure);
    return done;
}

QImage Context::renderQImage(const Image& image, const Rect& bounds) const {
    auto bm = render(image, bounds, PixelFormat::RGBA8, Encoding::sRGB, false);
    return bm ? toQImage(*bm) : QImage();
}

std::optional<Pixel> Context::readPixel(const Image& image, const Point& p) const {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    Rect px{std::floor(p.x), std::floor(p.y), 1, 1};
    auto bm = render(image, px, PixelFormat::RGBAf, Encoding::raw, true);
    if (!bm) return std::nullopt;
    const float* v = bm->row<float>(0);
    return Pixel{v[0], v[1], v[2], v[3]};
}

std::optional<Pixel> Context::averagePixel(const Image& image, const Rect& area) const {
    Image avg = filters::areaAverage(image, area);
    if (!avg) return std::nullopt;
    return readPixel(avg, Point{avg.extent().x, avg.extent().y});
}


Image Context::materialize(const Image& image, PixelFormat format) const { return rendered(image, format, false); }

Image Context::hold(const Image& image, PixelFormat format) const { return rendered(image, format, true); }

Image Context::hold(const Image& image, PixelFormat format, Bitmap*& pixels) const {
    return rendered(image, format, true, &pixels);
}

Image Context::rendered(const Image& image, PixelFormat format, bool held, Bitmap** writable) const {
    if (writable) *writable = nullptr;
    if (!image) return {};
    Rect e = image.extent();
    auto r = pixels(e.integral());
    if (!r) return {};
    // Held pixels are counted from before the render, which fills the bitmap
    // as it goes, until the last image of them is gone.
    const std::size_t bytes =
        held ? static_cast<std::size_t>(r->area()) * std::size_t(channelsOf(format) * bytesPerSampleOf(format)) : 0;
    gHeldBytes += bytes;
    auto bm = render(image, r->toRect(), format, Encoding::linearSRGB, true);
    if (!bm) {
        gHeldBytes -= bytes;
        return {};
    }
    const std::shared_ptr<Bitmap> pixels(new Bitmap(std::move(*bm)), [bytes](const Bitmap* b) {
        gHeldBytes -= bytes;
        delete b;
    });
    const Image out = Image::fromBitmap(std::shared_ptr<const Bitmap>(pixels)).translated(r->x, r->y).cropped(e);
    if (writable && out) *writable = pixels.get();
    return out;
}

}  // namespace qf::imaging
