/*
 * Shows the faces delivered by the feed as chips and turns taps into the recipe's list of chosen
 * points, where an empty list means everyone. A tap goes to the editor through toggleFace; the
 * look of the chips, the status text and the everyone button are read back from the recipe. The
 * feed's signal and those of the base panel lead to the same refresh, which may therefore run
 * while there are no faces yet.
 */
#include "ui/portrait/PeoplePanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "engine/detect/FaceSelection.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Theme.h"
#include "ui/panels/PanelRows.h"
#include "ui/portrait/AreaToggle.h"
#include "ui/portrait/FaceChips.h"
#include "ui/portrait/FaceThumbFeed.h"

namespace qf::ui {

PeoplePanel::PeoplePanel(const PanelContext& context, QWidget* parent) : PortraitPanel(context, parent) {
    empty_ = new QLabel(qfTr("Chưa thấy khuôn mặt nào trong ảnh."), this);
    empty_->setFont(theme::font(11));
    empty_->setWordWrap(true);
    theme::setTextColor(empty_, theme::secondaryText());
    column()->addWidget(empty_);

    chips_ = new FaceChips([this](const vision::FaceShape& face) { editor().toggleFace(face); }, this);
    chips_->setToolTip(
        qfTr("Bấm vào một khuôn mặt để chỉ chỉnh người đó; bấm thêm mặt khác để chỉnh cả họ; bấm lại để "
             "bỏ."));
    // An empty list accepts each face; otherwise a face needs a chosen point that isUnderPoint
    // matches to its box.
    chips_->setLook([this](const vision::FaceShape& face) {
        const QList<NPoint>& only = editor().adjustments().portrait.only;
        return only.isEmpty() || FaceSelection::isUnderPoint(face.box, only);
    });
    column()->addWidget(chips_);

    statusRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(statusRow_);
    row->setContentsMargins(0, 0, 0, 0);
    status_ = new QLabel(statusRow_);
    status_->setTextFormat(Qt::PlainText);
    status_->setFont(theme::font(11));
    theme::setTextColor(status_, theme::secondaryText());
    // With "Mọi người" beside it the row would be wider than the inspector
    // and push every panel of the tab sideways: the status wraps instead.
    status_->setWordWrap(true);
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    everyone_ = panelButton(qfTr("Mọi người"), qfTr("Chỉnh lại cho mọi người trong ảnh."), statusRow_);
    connect(everyone_, &QPushButton::clicked, this, [this] {
        Adjustments a = editor().adjustments();
        // Clearing the list is what brings everyone back; listing all the faces instead would
        // leave out one that is found later.
        a.portrait.only.clear();
        editor().setAdjustments(a);
    });
    toggle_ = new AreaToggle(editor(), PortraitArea::people, statusRow_);
    row->addWidget(status_, 1);
    row->addWidget(everyone_);
    row->addWidget(toggle_);
    column()->addWidget(statusRow_);

    // Made after the labels, chips and buttons, since a change in the feed runs refresh, which
    // uses all of them.
    feed_ = new FaceThumbFeed(editor(), 1, this);
    connect(feed_, &FaceThumbFeed::changed, this, [this] { refresh(); });
    refresh();
}

void PeoplePanel::refresh() {
    PortraitPanel::refresh();
    const QList<FaceThumb>& thumbs = feed_->thumbs();
    // A recipe change alone leaves the generation as it is, so the chips are kept and only their
    // look is refreshed below.
    if (shownGeneration_ != feed_->generation()) {
        shownGeneration_ = feed_->generation();
        chips_->setThumbs(thumbs);
    }
    // Chips of the photo before take no taps until this photo's land.
    chips_->setInert(feed_->stale());
    chips_->refresh();
    const bool none = thumbs.isEmpty();
    empty_->setVisible(none);
    chips_->setVisible(!none);
    statusRow_->setVisible(!none);
    // The status row is hidden in this case, so its text and button can wait until faces arrive.
    if (none) return;
    const QList<NPoint>& only = editor().adjustments().portrait.only;
    if (only.isEmpty()) {
        status_->setText(fill(qfTr("Đang chỉnh mọi người (%lld)"), {QString::number(thumbs.size())}));
    } else {
        // Counts faces, not stored points: with 4 faces and 3 points, of which only two match a
        // face each, the text says 2/4.
        const auto chosen = std::count_if(thumbs.begin(), thumbs.end(), [&](const FaceThumb& t) {
            return FaceSelection::isUnderPoint(t.face.box, only);
        });
        status_->setText(
            fill(qfTr("Đang chỉnh %lld/%lld người"), {QString::number(chosen), QString::number(thumbs.size())}));
    }
    everyone_->setVisible(!only.isEmpty());
}

}  // namespace qf::ui
