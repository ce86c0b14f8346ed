// The preset panel's card of the preset applied to the open photo: whether
// it is in force, its name, the switch that turns it off and on again, and
// the button that removes it. The card keeps nothing: it is rebuilt from the
// record whenever the recipe changes.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/presets/PresetPanel.h"
#include "ui/presets/ReportParts.h"

namespace qf::ui {

namespace {

class Card : public QWidget {
public:
    Card(QColor border, QWidget* parent) : QWidget(parent), border_(border) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(theme::white(0.05));
        p.setPen(QPen(border_, 1));
        // The border lies inside the rectangle's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

private:
    QColor border_;
};

}  // namespace

QWidget* PresetPanel::current(const AppliedPreset& record) {
    const bool on = record.on;
    auto* card = new Card(on ? withAlpha(kReportGreen, 0.40) : theme::white(0.10), this);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* icon = new QLabel(card);
    icon->setPixmap(on ? tintedSymbol(QStringLiteral("checkmark.circle.fill"), 16, kReportGreen,
                                      devicePixelRatioF())
                       : tintedSymbol(QStringLiteral("circle.dashed"), 16, theme::secondaryText(),
                                      devicePixelRatioF()));
    top->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel* state = textLabel(on ? qfTr("Đang dùng") : qfTr("Đang tắt"), theme::font(10), card);
    theme::setTextColor(state, theme::secondaryText());
    texts->addWidget(state);
    // The name as stored, on one line however long.
    auto* name = new QLabel(card);
    name->setTextFormat(Qt::PlainText);
    name->setFont(theme::font(12, QFont::DemiBold));
    name->setText(record.name);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setObjectName(QStringLiteral("presetName"));
    texts->addWidget(name);
    top->addLayout(texts, 1);
    switch_ = new QCheckBox(card);
    switch_->setChecked(on);
    switch_->setToolTip(on ? qfTr("Tắt preset: xem ảnh như trước khi áp (chỉnh thêm vẫn được giữ để bật lại)")
                           : qfTr("Bật lại preset"));
    switch_->setFocusPolicy(Qt::NoFocus);
    // Only the box itself: the switch has no label to click.
    switch_->setFixedSize(switch_->sizeHint());
    EditorModel* e = &editor();
    connect(switch_, &QCheckBox::toggled, this, [e](bool value) { e->setPresetOn(value); });
    top->addWidget(switch_);
    col->addLayout(top);

    auto* bottom = new QHBoxLayout;
    QLabel* hint = textLabel(on ? qfTr("Vẫn chỉnh tay thêm được ở các mục bên dưới.")
                                : qfTr("Bật lại để quay về bản có preset."),
                             theme::font(10), card);
    theme::setTextColor(hint, theme::secondaryText());
    bottom->addWidget(hint, 1);
    remove_ = new QPushButton(qfTr("Gỡ preset"), card);
    remove_->setFont(theme::font(11));
    remove_->setFocusPolicy(Qt::NoFocus);
    remove_->setToolTip(qfTr("Bỏ preset khỏi ảnh này, trở về chỉnh sửa trước khi áp (Ctrl+Z để hoàn tác)"));
    connect(remove_, &QPushButton::clicked, this, [e] { e->removePreset(); });
    bottom->addWidget(remove_);
    col->addLayout(bottom);
    return card;
}

}  // namespace qf::ui
