#pragma once
// The one theme of the window: greys by white level, text colours, the
// interface font and the dark application palette. Sizes are logical pixels
// (one point of the layout); fonts are sized in pixels, never in points.
#include <QColor>
#include <QFont>

class QApplication;
class QWidget;

namespace qf::ui::theme {

// An opaque grey of white level g (0..1).
QColor grey(double g);
// The primary text colour and its secondary (55 %) and tertiary (30 %) forms.
QColor text();
QColor secondaryText();
QColor tertiaryText();
// Black or white at an opacity.
QColor black(double opacity);
QColor white(double opacity);

// The interface font ("Noto Sans UI", then "DejaVu Sans") at `pixels`.
QFont font(double pixels, QFont::Weight weight = QFont::Normal);
// The same with digits of equal width.
QFont monospacedDigitsFont(double pixels, QFont::Weight weight = QFont::Normal);

// Whole pixels above and below the baseline that one line of text in `font`
// needs with nothing of its letters cut off: room for the marks stacked above
// Vietnamese capitals and for underscores, descenders and dots below, which
// reach past the font's own ascent and descent. Never less than the font's
// line spacing in all.
struct LineRoom {
    int above = 0;
    int below = 0;
    int height() const { return above + below; }
};
LineRoom lineRoom(const QFont& font);

// Sets the colour a label or control draws its text in.
void setTextColor(QWidget* widget, const QColor& color);

// The Fusion style with the dark palette, the interface font and the
// breeze-dark icon theme, for the whole application.
void applyDarkAppearance(QApplication& app);

}  // namespace qf::ui::theme
