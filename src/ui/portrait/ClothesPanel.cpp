#include "ui/portrait/ClothesPanel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/panels/PanelRows.h"
#include "ui/portrait/AreaToggle.h"
#include "ui/portrait/GarmentCard.h"

namespace qf::ui {

ClothesPanel::ClothesPanel(const PanelContext& context, QWidget* parent) : PortraitPanel(context, parent) {
    column()->setSpacing(6);
    auto* pickRow = new QHBoxLayout;
    pick_ = panelButton(QString(),
                        qfTr("Bấm nút rồi bấm lên chiếc áo (quần, khăn, áo lễ…) trên ảnh: máy chọn cả mảnh vải cùng "
                             "màu, kể cả nếp gấp."),
                        this);
    pick_->setIcon(symbolIcon(QStringLiteral("hand.point.up.left")));
    connect(pick_, &QPushButton::clicked, this, [this] {
        EditorModel& e = editor();
        e.setPickingClothes(!e.pickingClothes());
        // No area brush may take the click meant for the garment.
        if (e.pickingClothes()) e.setPortraitBrush(std::nullopt);
    });
    toggle_ = new AreaToggle(editor(), PortraitArea::clothes, this);
    pickRow->addWidget(pick_);
    pickRow->addStretch(1);
    pickRow->addWidget(toggle_);
    column()->addLayout(pickRow);
    cardColumn_ = new QVBoxLayout;
    cardColumn_->setSpacing(6);
    column()->addLayout(cardColumn_);
    refresh();
}

void ClothesPanel::refresh() {
    PortraitPanel::refresh();
    const QList<ClothesRecolor>& clothes = editor().adjustments().portrait.clothes;
    pick_->setText(editor().pickingClothes() ? qfTr("Bấm vào áo, quần trên ảnh…") : qfTr("Chọn quần áo để đổi màu"));
    toggle_->setVisible(!clothes.isEmpty());
    // Cards follow the list by id: a garment added, removed or moved (undo)
    // rebuilds the column; a value changed only refreshes it.
    bool same = cards_.size() == clothes.size();
    for (int i = 0; same && i < clothes.size(); ++i) same = cards_[i]->garment() == clothes[i].id;
    if (!same) {
        // A card's own remove button may be the caller: it goes after this event.
        for (GarmentCard* c : cards_) {
            c->hide();
            c->deleteLater();
        }
        cards_.clear();
        for (const ClothesRecolor& g : clothes) {
            auto* card = new GarmentCard(editor(), g.id, this);
            cardColumn_->addWidget(card);
            cards_ << card;
        }
    }
    for (int i = 0; i < cards_.size(); ++i) cards_[i]->refresh(i);
}

}  // namespace qf::ui
