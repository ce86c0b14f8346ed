#pragma once
// The small pieces the preset batch sheet and its cards are made of: a card
// (its children on a rounded rectangle of radius 6 filled with a wash of one
// colour), a plain-text label, and a line of a symbol and a text in one
// colour.
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qf::ui {

inline const QColor kReportGreen(48, 209, 88);
inline const QColor kReportOrange(255, 149, 0);
inline const QColor kReportRed(255, 69, 58);

QColor withAlpha(QColor color, double opacity);

class RoundedPanel : public QWidget {
public:
    RoundedPanel(QColor wash, QWidget* parent) : QWidget(parent), wash_(wash) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor wash_;
};

// Plain text (names and descriptions come from outside), wrapping.
QLabel* textLabel(const QString& text, const QFont& font, QWidget* parent);
// The symbol and the text side by side, both in `color` (the text colour
// when `color` is invalid). The line takes ownership of `text`.
QWidget* symbolLine(const QString& symbol, const QColor& color, QLabel* text, QWidget* parent, int symbolSize = 11);

// The last row of a popover that names a new preset: "Lưu" at the right, the
// default button, enabled while the field holds more than blanks.
QPushButton* saveNameRow(QVBoxLayout* column, QLineEdit* field, QWidget* parent);

// A small button of a card's first row.
QPushButton* miniButton(const QString& text, const QString& tip, QWidget* parent);

// A card's column (padding 8, spacing 4) and its first row: the symbol in
// the card's colour, the title (12, semibold) and the subtitle (10,
// secondary), 6 apart; the caller ends the row.
struct CardHead {
    QVBoxLayout* column;
    QHBoxLayout* row;
    QLabel* title;
    QLabel* subtitle;
};
CardHead cardHead(QWidget* card, const QString& symbol, const QColor& color, const QString& title,
                  const QString& subtitle);

}  // namespace qf::ui
