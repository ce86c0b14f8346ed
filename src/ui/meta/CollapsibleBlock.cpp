/*
 * Shows or hides a body under a checkable title button, with the settings entry as the one source
 * of the open state. A click only writes the setting; Settings::changed for the same key then
 * leads through isOpen() to apply(), which sets check state, arrow and body together. Blocks
 * sharing a key therefore follow each other.
 */
#include "ui/meta/CollapsibleBlock.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "core/Settings.h"
#include "ui/common/Theme.h"

namespace qf::ui {

CollapsibleBlock::CollapsibleBlock(const QString& title, const QString& settingsKey, bool openByDefault, QWidget* parent)
    : QWidget(parent), key_(settingsKey), default_(openByDefault) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(3);
    header_ = new QToolButton(this);
    header_->setText(title);
    header_->setFont(theme::font(11, QFont::DemiBold));
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setAutoRaise(true);
    header_->setCheckable(true);
    col->addWidget(header_);
    bodyWidget_ = new QWidget(this);
    bodyLayout_ = new QVBoxLayout(bodyWidget_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setSpacing(5);
    col->addWidget(bodyWidget_);
    connect(header_, &QToolButton::toggled, this, [this](bool on) { Settings::shared().setBool(key_, on); });
    connect(&Settings::shared(), &Settings::changed, this, [this](const QString& key) {
        if (key == key_) apply(isOpen());
    });
    apply(isOpen());
}

bool CollapsibleBlock::isOpen() const { return Settings::shared().boolValue(key_, default_); }

void CollapsibleBlock::apply(bool open) {
    // Otherwise setChecked() would emit toggled and write the setting from inside its own change
    // notice, or store the default during construction.
    const QSignalBlocker block(header_);
    header_->setChecked(open);
    header_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    bodyWidget_->setVisible(open);
}

}  // namespace qf::ui
