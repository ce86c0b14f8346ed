#pragma once
// The photo report inside the AI panel: the score as a ring with the
// verdict, the findings (only those to fix until "Xem cả …" is pressed), the
// two overlay switches bound to the editor (clipped tones, faces) and the
// strip of dominant colours with its caption. It shows the report it was
// given and never changes it; its only own state is the show-all choice.
// Main thread only.
#include <QWidget>

#include "engine/analysis/PhotoReport.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qf {
class EditorModel;
}

namespace qf::ui {

// The score ring: a faint track and the score's share of the circle in the
// colour of its band, the number in the middle. Painted.
class ScoreRing : public QWidget {
public:
    ScoreRing(int score, QWidget* parent);
    QColor bandColor() const;
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int score_;
};

// One bar per colour, as wide as its share (at least 4 points), 1 apart,
// clipped to the strip's rounded rectangle. Painted.
class ColorStrip : public QWidget {
public:
    ColorStrip(std::vector<DominantColor> colors, QWidget* parent);
    // The bars' rectangles for a width (tests).
    std::vector<QRectF> bars(double width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<DominantColor> colors_;
};

class ReportView : public QWidget {
    Q_OBJECT
public:
    ReportView(EditorModel& editor, PhotoReport report, QWidget* parent = nullptr);

    const PhotoReport& report() const { return report_; }
    bool showAll() const { return showAll_; }
    QPushButton* showAllButton() const { return showAllButton_; }
    QPushButton* clippingSwitch() const { return clipping_; }
    QPushButton* facesSwitch() const { return faces_; }
    ScoreRing* ring() const { return ring_; }
    ColorStrip* strip() const { return strip_; }
    QLabel* caption() const { return caption_; }
    // The finding rows shown, in order (their ids).
    QStringList shownFindings() const;

    // "Vàng 13% · Xanh 40% …": the first four colours' names and percentages.
    static QString colorCaption(const std::vector<DominantColor>& colors);

private:
    void fillFindings();
    void syncSwitches();

    EditorModel& editor_;
    PhotoReport report_;
    bool showAll_ = false;
    ScoreRing* ring_ = nullptr;
    QWidget* findings_ = nullptr;
    QVBoxLayout* findingsColumn_ = nullptr;
    QPushButton* showAllButton_ = nullptr;
    QPushButton* clipping_ = nullptr;
    QPushButton* faces_ = nullptr;
    ColorStrip* strip_ = nullptr;
    QLabel* caption_ = nullptr;
};

}  // namespace qf::ui
