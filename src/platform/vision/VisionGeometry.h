#pragma once
// Where vision results sit. Every detection of this layer reports positions
// normalised to the analysed bitmap, x from 0 at its left edge to 1 at its right edge and y from 0 at its
// BOTTOM edge to 1 at its top (origin bottom left, y up). Bitmaps count rows
// from the top, and the program's stored positions (NPoint) are normalised with
// the origin at the top left; the conversions below are the one place where
// these conventions meet.
//
// Continuous pixel coordinates: (0, 0) is the top-left corner of the top-left
// pixel, (width, height) the bottom-right corner of the bottom-right pixel; the
// centre of the pixel in column c and row r is (c + 0.5, r + 0.5).

namespace qf::vision {

struct NormPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const NormPoint&, const NormPoint&) = default;
};

// A rectangle in normalised coordinates; (x, y) is its bottom-left corner.
struct NormRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static NormRect unit() { return {0, 0, 1, 1}; }

    double minX() const { return x; }
    double maxX() const { return x + width; }
    double minY() const { return y; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    double area() const { return empty() ? 0 : width * height; }
    bool empty() const { return !(width > 0) || !(height > 0); }
    bool contains(NormPoint p) const { return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY(); }
    // The common part; (0, 0, 0, 0) when the two do not overlap.
    NormRect intersected(const NormRect& other) const;
    // The smallest rectangle holding both; an empty side is ignored.
    NormRect united(const NormRect& other) const;
    // Grown by dx on the left and on the right and dy at the bottom and at the top.
    NormRect insetBy(double dx, double dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }

    friend bool operator==(const NormRect&, const NormRect&) = default;
};

// A rectangle of a bitmap in continuous pixel coordinates, rows from the top:
// (x, y) is its top-left corner.
struct PixelRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct PixelPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// Bitmap pixels (rows from the top) to the vision convention, for a bitmap of
// width × height pixels, and back.
NormRect normalisedRect(const PixelRect& r, int width, int height);
PixelRect pixelRect(const NormRect& r, int width, int height);
NormPoint normalisedPoint(const PixelPoint& p, int width, int height);
PixelPoint pixelPoint(const NormPoint& p, int width, int height);

// Between the vision convention (origin bottom left) and the stored one
// (origin top left). Each is its own inverse.
inline NormPoint flippedVertically(NormPoint p) { return {p.x, 1 - p.y}; }
inline NormRect flippedVertically(const NormRect& r) { return {r.x, 1 - r.y - r.height, r.width, r.height}; }

// The order in which results are listed: the smaller left edge first, on a
// tie the higher top edge first.
bool leftToRight(const NormRect& a, const NormRect& b);

// Share of b's area that lies inside a (0 when b is empty).
double coveredShare(const NormRect& a, const NormRect& b);
// Intersection over union (0 when both are empty).
double intersectionOverUnion(const NormRect& a, const NormRect& b);

}  // namespace qf::vision
