/*
 * Shows a strip of thumbnails that can be kept or dropped by a click, with a context menu for
 * people. Clicks and menu choices only report the chip's index; marks change when the owner passes
 * a new backdrop to setBackdrop(), which works out every chip's state and tooltip again.
 * Thumbnails, people flags and filtered flags are parallel lists, fixed at construction, and one
 * index serves them all and the chips.
 */
#include "ui/panels/ObjectChips.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include "core/Localization.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {

constexpr double kHeight = 56;
constexpr double kRadius = 4;

// One thumbnail at two pixels a point with its keep mark, its trimmed-outline
// badge and, when kept, an accent outline.
class Chip : public QAbstractButton {
public:
    Chip(const QImage& thumb, QWidget* parent) : QAbstractButton(parent), thumb_(thumb) {
        // Makes the painter draw the image at half its pixel size, which matches the width set
        // below.
        thumb_.setDevicePixelRatio(2);
        setFocusPolicy(Qt::NoFocus);
        // Rounded up so that an odd width loses no column: 75 pixels take 38 points.
        setFixedSize(int(std::ceil(thumb.width() / 2.0)), int(kHeight));
        setContextMenuPolicy(Qt::CustomContextMenu);
    }
    void setState(bool kept, bool badge) {
        kept_ = kept;
        badge_ = badge;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 1.5 wide outline is centred on its path and reaches 0.75 to each side, so this inset
        // keeps it inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        QPainterPath clip;
        clip.addRoundedRect(rect(), kRadius, kRadius);
        p.setClipPath(clip);
        // A dropped chip fades together with its mark. Opacity returns to 1 before the badge,
        // which is drawn at full strength either way.
        p.setOpacity(kept_ ? 1 : 0.35);
        // Centres the image vertically: 100 pixels are 50 points high and start 3 points from the
        // top.
        p.drawImage(QPointF(0, (height() - thumb_.height() / 2.0) / 2), thumb_);
        const QColor accent = palette().color(QPalette::Highlight);
        const QPixmap mark = tintedSymbol(kept_ ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                                          11, kept_ ? accent : theme::secondaryText());
        p.drawPixmap(QPointF(width() - 11 - 2, 2), mark);
        p.setOpacity(1);
        if (badge_) {
            // The badge sits 2 points from the left and bottom edges. The 9 point symbol is offset
            // by 3, half of what the 15 point disc leaves over.
            const QRectF disc(2, height() - 2 - 15, 15, 15);
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            p.drawEllipse(disc);
            p.drawPixmap(disc.topLeft() + QPointF(3, 3), tintedSymbol(QStringLiteral("scissors"), 9, Qt::white));
        }
        if (kept_) {
            p.setPen(QPen(accent, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r, kRadius, kRadius);
        }
    }

private:
    QImage thumb_;
    bool kept_ = true;
    bool badge_ = false;
};

}  // namespace

ObjectChips::ObjectChips(QList<QImage> thumbs, QList<bool> people, QList<bool> filtered, Report toggle,
                         Report keepWhole, QWidget* parent)
    : QScrollArea(parent),
      thumbs_(std::move(thumbs)),
      people_(std::move(people)),
      filtered_(std::move(filtered)),
      toggle_(std::move(toggle)),
      keepWhole_(std::move(keepWhole)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(int(kHeight));
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (int i = 0; i < thumbs_.size(); ++i) {
        auto* chip = new Chip(thumbs_[i], strip);
        // The index is captured by value, so each chip reports its own position.
        connect(chip, &QAbstractButton::clicked, this, [this, i] { toggle_(i); });
        connect(chip, &QWidget::customContextMenuRequested, this, [this, i, chip](const QPoint& at) {
            // No menu comes back for a chip that has none to offer. exec() returns once the menu
            // is closed; the menu is then deleted, as it would otherwise live as long as this
            // strip, its parent.
            if (QMenu* menu = menuFor(i)) {
                menu->exec(chip->mapToGlobal(at));
                menu->deleteLater();
            }
        });
        row->addWidget(chip, 0, Qt::AlignVCenter);
        chips_ << chip;
    }
    row->addStretch(1);
    setWidget(strip);
    setWidgetResizable(true);
    // Gives the chips their first state from the initial backdrop, which needs chips_ to be
    // filled.
    setBackdrop(backdrop_);
}

// The backdrop decides from the index and whether it is a person; an index outside the list counts
// as not a person.
bool ObjectChips::kept(int index) const { return backdrop_.keeps(index, people_.value(index)); }

bool ObjectChips::marked(int index) const { return filtered_.value(index, false); }

void ObjectChips::setBackdrop(const Backdrop& backdrop) {
    backdrop_ = backdrop;
    const bool peopleMode = backdrop_.subject == Backdrop::Subject::people;
    for (int i = 0; i < chips_.size(); ++i) {
        // The cast holds because only Chip objects are ever put into chips_.
        static_cast<Chip*>(chips_[i])->setState(kept(i), marked(i));
        const bool person = people_.value(i);
        // The right click is mentioned under the same condition that menuFor() uses: a person,
        // while people are the subject.
        chips_[i]->setToolTip(
            !person ? qfTr("Vật. Bấm để giữ hoặc bỏ khỏi ảnh tách.")
            : peopleMode
                ? qfTr("Người. Bấm để giữ hoặc bỏ; chuột phải để giữ nguyên cả vật dính theo người.")
                : qfTr("Người. Bấm để giữ hoặc bỏ khỏi ảnh tách."));
    }
}

// The caller owns the returned menu's lifetime and must expect null for things, for an index out
// of range and for other subjects.
QMenu* ObjectChips::menuFor(int index) {
    if (!people_.value(index) || backdrop_.subject != Backdrop::Subject::people) return nullptr;
    auto* menu = new QMenu(this);
    // The title names what the choice will do, so a person already kept whole is offered the way
    // back. The action reports the index in both cases and leaves the change to the owner.
    const QString title = backdrop_.whole.contains(index) ? qfTr("Để AI bỏ vật dính theo người")
                                                          : qfTr("Giữ nguyên cả vật (không lọc)");
    menu->addAction(title, this, [this, index] { keepWhole_(index); });
    return menu;
}

}  // namespace qf::ui
