/*
 * Supplies colours, fonts and line metrics, and installs them on the application. The two weaker
 * text colours are text() with a lower alpha, so a change to text() reaches them and the palette
 * alike. Both font functions share one family list, while lineRoom measures whichever font it is
 * handed. applyDarkAppearance combines these for the whole application; setTextColor changes a
 * single widget.
 */
#include "ui/common/Theme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QIcon>
#include <QPalette>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qf::ui::theme {

namespace {
const QStringList& families() {
    static const QStringList list{QStringLiteral("Noto Sans UI"), QStringLiteral("DejaVu Sans")};
    return list;
}
}  // namespace

QColor grey(double g) { return QColor::fromRgbF(float(g), float(g), float(g)); }
QColor text() { return grey(0.9); }
QColor secondaryText() {
    QColor c = text();
    c.setAlphaF(0.55f);
    return c;
}
QColor tertiaryText() {
    QColor c = text();
    c.setAlphaF(0.30f);
    return c;
}
QColor black(double opacity) { return QColor::fromRgbF(0, 0, 0, float(opacity)); }
QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

QFont font(double pixels, QFont::Weight weight) {
    QFont f;
    f.setFamilies(families());
    // Rounds to the nearest pixel, 11.5 to 12, and keeps at least 1 because Qt rejects a pixel
    // size of zero.
    f.setPixelSize(std::max(1, int(pixels + 0.5)));
    f.setWeight(weight);
    return f;
}

QFont monospacedDigitsFont(double pixels, QFont::Weight weight) {
    // Both families draw every digit at one width by default (tabular
    // figures), so a counting number never jitters.
    return font(pixels, weight);
}

LineRoom lineRoom(const QFont& font) {
    // The letters that reach furthest past the font's own line.
    static const QString tallest = QStringLiteral("ẪẴỖỮẤỀẢ");
    static const QString deepest = QStringLiteral("_gjpqyỵặ");
    const QFontMetricsF fm(font);
    // A glyph's top is negative above the baseline, hence the sign change before comparing.
    const double above = std::max(fm.ascent(), -fm.tightBoundingRect(tallest).top());
    const double below = std::max(fm.descent(), fm.tightBoundingRect(deepest).bottom());
    LineRoom room{int(std::ceil(above)), int(std::ceil(below))};
    // Leftover line spacing goes below the baseline: 12 above and 4 below with a spacing of 18.2
    // adds 19 - 16 = 3, so below becomes 7.
    room.below += std::max(0, int(std::ceil(fm.lineSpacing())) - room.height());
    return room;
}

void setTextColor(QWidget* widget, const QColor& color) {
    // Starts from the widget's current palette so its other roles survive; labels, entry fields
    // and buttons draw their text from different roles, so three are set.
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    pal.setColor(QPalette::ButtonText, color);
    widget->setPalette(pal);
}

void applyDarkAppearance(QApplication& app) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Offscreen and minimal platforms set no icon theme and search no icon
    // folders of their own: the desktop's data folders are searched here.
    QStringList paths = QIcon::themeSearchPaths();
    // Found folders go after the existing search paths, which keep precedence, and one already
    // listed is not repeated.
    for (const QString& dir :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory))
        if (!paths.contains(dir)) paths << dir;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("breeze-dark"));
    app.setFont(font(13));
    QPalette p;
    const QColor window = grey(0.145), base = grey(0.11), mid = grey(0.24);
    const QColor accent(10, 132, 255);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text());
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text());
    p.setColor(QPalette::PlaceholderText, grey(0.55));
    p.setColor(QPalette::Text, text());
    p.setColor(QPalette::Button, mid);
    p.setColor(QPalette::ButtonText, text());
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    // The calls above set a role for every colour group, so the disabled shades must come after
    // them or be overwritten.
    for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        p.setColor(QPalette::Disabled, role, grey(0.47));
    app.setPalette(p);
}

}  // namespace qf::ui::theme
