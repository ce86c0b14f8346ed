/*
 * Offers the styles as painted tiles and passes the user's choice to the editor, which holds the
 * recipe. StyleTiles draws, finds the tile under the pointer and emits chosen; StyleGrid answers
 * with applyStyle, and its slider applies the style in shown_ again at another strength. Changes
 * come back through the editor's signals to refresh, the one place that sets shown_. Scaled
 * previews are cached per tile until a new report, a resize or another pixel ratio empties the
 * cache.
 */
#include "ui/ai/StyleGrid.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "imaging/Bitmap.h"
#include "model/agent/AgentAssistant.h"
#include "model/editor/EditorModel.h"
#include "ui/ai/AIColors.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/panels/PanelRows.h"
#include "ui/panels/RecipeBinding.h"

namespace qf::ui {

namespace {

constexpr int kColumns = 3;
constexpr int kColumnGap = 6;
constexpr int kRowGap = 8;
constexpr int kPreviewHeight = 62;
constexpr int kLabelGap = 3;
constexpr int kLabelHeight = 14;
// 79 points in all. The label belongs to the tile, so a click on it counts as well.
constexpr int kTileHeight = kPreviewHeight + kLabelGap + kLabelHeight;
constexpr double kCorner = 5;

// QT_TRANSLATE_NOOP only marks the title for the translation tools; the spec keeps the source
// text, since a constant built before main runs is too early for a lookup.
const SliderSpec kStrengthSpec{QT_TRANSLATE_NOOP("Quillframe", "Mức phong cách"), 0, 150, 100, 5, 0, false, {}};

}  // namespace

// ---- StyleTiles ------------------------------------------------------------

StyleTiles::StyleTiles(EditorModel& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Leaves each column at least 10 points: 3 * 10 + 2 * 6 = 42.
    setMinimumWidth(kColumns * 10 + (kColumns - 1) * kColumnGap);
    setFixedHeight(heightForWidth(0));
    setCursor(Qt::PointingHandCursor);
}

QSize StyleTiles::sizeHint() const { return {240, heightForWidth(240)}; }

// Three rows of 79 and two gaps of 8 make 253 at any width, as tiles grow only sideways; that is
// why the constructor can pass 0. The 3 is the number of rows and has to follow the length of
// kStyleOrder and kColumns.
int StyleTiles::heightForWidth(int) const { return 3 * kTileHeight + 2 * kRowGap; }

QRect StyleTiles::tileRect(int index) const {
    // Both edges are rounded, not the width, so rounding errors do not add up and the last tile
    // ends at the widget's edge. At a width of 241 a column is 76.33 wide, and the tiles become 0
    // to 76, 82 to 159 and 165 to 241.
    const double column = (width() - (kColumns - 1) * kColumnGap) / double(kColumns);
    const int c = index % kColumns, r = index / kColumns;
    const int x = int(std::lround(c * (column + kColumnGap)));
    const int right = int(std::lround(c * (column + kColumnGap) + column));
    return QRect(x, r * (kTileHeight + kRowGap), right - x, kTileHeight);
}

// The gaps between tiles belong to none of them and give -1, as does a point outside the widget.
int StyleTiles::tileAt(QPoint point) const {
    for (int i = 0; i < int(kStyleOrder.size()); ++i)
        if (tileRect(i).contains(point)) return i;
    return -1;
}

void StyleTiles::invalidate() {
    // A null pixmap marks a picture still to be made. The scaling itself waits for the next paint,
    // which update merely schedules.
    for (QPixmap& p : scaled_) p = QPixmap();
    update();
}

void StyleTiles::resizeEvent(QResizeEvent*) { invalidate(); }

// The preview filling the box with its aspect kept, the overflow cut and the
// corners rounded; made once per set of previews, size and pixel ratio, so a
// paint needs no clip path (nine of them cost a millisecond a paint).
const QPixmap& StyleTiles::scaled(int index, QSize box) {
    // The ratio can change when the window moves to another screen, without a resize, so it is
    // compared at each use.
    const qreal ratio = devicePixelRatioF();
    if (ratio != scaledRatio_) {
        for (QPixmap& p : scaled_) p = QPixmap();
        scaledRatio_ = ratio;
    }
    QPixmap& cached = scaled_[size_t(index)];
    if (!cached.isNull()) return cached;
    const auto& thumbs = editor_.styleThumbs();
    const auto it = thumbs.find(kStyleOrder[size_t(index)]);
    // The slot stays null, so paintEvent draws a grey box and the preview is looked up again at
    // the next paint.
    if (it == thumbs.end()) return cached;
    const QImage image = imaging::toQImage(it->second);
    if (image.isNull()) return cached;
    const QSize device = box * ratio;
    // The box is covered completely and the excess cut evenly. A 300 x 200 image for a box of 152
    // x 124 device pixels is scaled to 186 x 124, and the copy starts 17 pixels in from the left.
    QImage filled = image.scaled(device, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    filled = filled.copy((filled.width() - device.width()) / 2, (filled.height() - device.height()) / 2,
                         device.width(), device.height());
    QImage rounded(device, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised; once cleared, those outside the rounded corners
    // stay transparent.
    rounded.fill(Qt::transparent);
    {
        // The block ends the painter before the image is turned into a pixmap.
        QPainter p(&rounded);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The picture is painted as a brush, so the rounded shape gets antialiased edges. A
        // brush's texture starts at the painter's origin, which is also the rectangle's corner.
        p.setBrush(QBrush(filled));
        p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(device)), kCorner * ratio, kCorner * ratio);
        // The faint border of a tile not chosen, stroked here once.
        p.setPen(QPen(theme::white(0.08), ratio));
        p.setBrush(Qt::NoBrush);
        const double half = ratio / 2;
        p.drawRoundedRect(QRectF(half, half, device.width() - ratio, device.height() - ratio), kCorner * ratio,
                          kCorner * ratio);
    }
    cached = QPixmap::fromImage(rounded);
    // Makes the pixmap draw at the size of the box: at a ratio of 2, 152 pixels count as 76
    // points.
    cached.setDevicePixelRatio(ratio);
    return cached;
}

void StyleTiles::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const std::optional<PhotoStyle> selected = editor_.adjustments().style;
    if (!isEnabled()) p.setOpacity(0.5);
    for (int i = 0; i < int(kStyleOrder.size()); ++i) {
        const PhotoStyle style = kStyleOrder[size_t(i)];
        const QRect tile = tileRect(i);
        const QRectF box(tile.x(), tile.y(), tile.width(), kPreviewHeight);
        const QPixmap& picture = scaled(i, box.size().toSize());
        // An empty optional equals no style, so no tile is marked while the recipe has none.
        const bool on = selected == style;
        if (!picture.isNull()) {
            p.drawPixmap(box.topLeft(), picture);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::grey(0.2));
            p.drawRoundedRect(box, kCorner, kCorner);
        }
        // A finished picture already carries the faint border, so a stroke is needed just for the
        // chosen tile and for grey boxes. It is moved in by half its width to stay inside the box.
        if (on || picture.isNull()) {
            const double stroke = on ? 2 : 1;
            p.setPen(QPen(on ? aicolor::warning() : theme::white(0.08), stroke));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2), kCorner, kCorner);
        }
        p.setFont(theme::font(10, on ? QFont::DemiBold : QFont::Normal));
        p.setPen(on ? theme::text() : theme::secondaryText());
        const QRect label(tile.x(), tile.y() + kPreviewHeight + kLabelGap, tile.width(), kLabelHeight);
        p.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(name(style), Qt::ElideRight, label.width()));
    }
}

// The tile under the pointer at release counts. Letting go in a gap or outside the widget chooses
// nothing.
void StyleTiles::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    const int i = tileAt(event->position().toPoint());
    if (i >= 0) emit chosen(kStyleOrder[size_t(i)]);
}

bool StyleTiles::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Given the tile's rectangle, Qt hides the tip once the pointer leaves it, so a neighbour
        // can show its own text.
        const int i = tileAt(help->pos());
        if (i >= 0)
            QToolTip::showText(help->globalPos(), blurb(kStyleOrder[size_t(i)]), this, tileRect(i));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

// ---- StyleGrid -------------------------------------------------------------

StyleGrid::StyleGrid(EditorModel& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* header = new QLabel(qfTr("Phong cách"), this);
    header->setFont(theme::font(12, QFont::DemiBold));
    col->addWidget(header);
    tiles_ = new StyleTiles(editor_, this);
    col->addWidget(tiles_);
    note_ = panelNote({}, this);
    col->addWidget(note_);
    strength_ = new AdjustSlider(kStrengthSpec,
                                 Binding<double>([this] { return editor_.adjustments().styleStrength; },
                                                 [this](const double& value) {
                                                     // Without a style there is nothing to apply again,
                                                     // and shown_ must not be dereferenced.
                                                     if (shown_) editor_.applyStyle(*shown_, value);
                                                 },
                                                 openPhotoOf(editor_)),
                                 this);
    col->addWidget(strength_);
    // No strength is passed, so a click on a tile uses the default of applyStyle, even after the
    // slider was moved.
    connect(tiles_, &StyleTiles::chosen, this, [this](PhotoStyle style) { editor_.applyStyle(style); });
    connect(&editor_, &EditorModel::adjustmentsChanged, this, &StyleGrid::refresh);
    // The previews are stored together with the report.
    connect(&editor_, &EditorModel::reportChanged, tiles_, &StyleTiles::invalidate);
    connect(&editor_.assistant(), &AgentAssistant::runningChanged, this, &StyleGrid::refresh);
    // Comes last because refresh uses the tiles, the note and the slider.
    refresh();
}

void StyleGrid::refresh() {
    const Adjustments& recipe = editor_.adjustments();
    // The tiles show only which look is chosen: a strength drag, which
    // changes the recipe at every move, leaves them unpainted.
    if (recipe.style != shown_) tiles_->update();
    // Stored after the comparison above, which needs the previous style.
    shown_ = recipe.style;
    tiles_->setEnabled(!editor_.assistant().running());
    note_->setText(shown_ ? blurb(*shown_)
                          : withNativeKeys(qfTr("Bấm một ô để áp phong cách. Ảnh được sửa sáng tối, màu trước rồi "
                                                     "mới thêm phong cách; ⌘Z để quay lại.")));
    strength_->setVisible(shown_.has_value());
    strength_->setEnabled(!editor_.assistant().running());
    strength_->refresh();
}

}  // namespace qf::ui
