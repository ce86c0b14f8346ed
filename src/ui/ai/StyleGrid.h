#pragma once
// The nine built-in looks as small previews of the open photo, three to a
// row: a click applies the look (light and colour corrected from the
// analysis first) as one undoable change, and the strength slider under the
// chosen look's description re-applies it at another strength. The look and
// its strength live in the recipe, the previews in the editor; the tiles are
// painted, their pictures scaled once per new set of previews or size.
// Disabled while the tab's agent runs, so nothing replaces the recipe under
// it. Main thread only.
#include <QPixmap>
#include <QWidget>

#include <array>
#include <optional>

#include "recipe/PhotoStyle.h"

class QLabel;

namespace qf {
class EditorModel;
}

namespace qf::ui {

class AdjustSlider;

inline constexpr std::array<PhotoStyle, 9> kStyleOrder = {
    PhotoStyle::natural,   PhotoStyle::bright, PhotoStyle::vivid,  PhotoStyle::warm, PhotoStyle::solemn,
    PhotoStyle::cinematic, PhotoStyle::film,   PhotoStyle::pastel, PhotoStyle::mono};

// The nine tiles in one painted widget.
class StyleTiles : public QWidget {
    Q_OBJECT
public:
    explicit StyleTiles(EditorModel& editor, QWidget* parent = nullptr);
    // The tile's rectangle (preview and label) in widget coordinates.
    QRect tileRect(int index) const;
    // Drops the scaled pictures: the previews or the size changed.
    void invalidate();
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void chosen(PhotoStyle style);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    int tileAt(QPoint point) const;
    const QPixmap& scaled(int index, QSize box);

    EditorModel& editor_;
    std::array<QPixmap, 9> scaled_;
    qreal scaledRatio_ = 0;
};

class StyleGrid : public QWidget {
    Q_OBJECT
public:
    explicit StyleGrid(EditorModel& editor, QWidget* parent = nullptr);

    StyleTiles* tiles() const { return tiles_; }
    QLabel* note() const { return note_; }
    AdjustSlider* strength() const { return strength_; }
    void refresh();

private:
    EditorModel& editor_;
    StyleTiles* tiles_;
    QLabel* note_;
    AdjustSlider* strength_;
    std::optional<PhotoStyle> shown_;  // the recipe's look when last drawn: the slider's
};

}  // namespace qf::ui
