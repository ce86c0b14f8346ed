#include "ui/presets/PresetSaveButton.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "core/TextTrim.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Icons.h"
#include "ui/common/PopoverFrame.h"
#include "ui/common/Theme.h"
#include "ui/presets/ReportParts.h"

namespace qf::ui {

namespace {

constexpr int kPopoverWidth = 300;

QLabel* note(const QString& text, QWidget* parent) {
    QLabel* l = textLabel(text, theme::font(10), parent);
    theme::setTextColor(l, theme::secondaryText());
    return l;
}

}  // namespace

PresetSaveButton::PresetSaveButton(EditorModel& editor, bool prominent, QWidget* parent)
    : QToolButton(parent), editor_(editor) {
    setText(qfTr("Lưu preset…"));
    setIcon(symbolIcon(QStringLiteral("square.and.arrow.down")));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(qfTr("Lưu chỉnh sửa của ảnh này thành preset (không gồm cắt khung) để áp cho ảnh khác"));
    if (prominent) {
        setFont(theme::font(13));
        setIconSize(QSize(16, 16));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFont(theme::font(11));
        setIconSize(QSize(12, 12));
    }
    connect(this, &QToolButton::clicked, this, &PresetSaveButton::openPopover);
    connect(&editor_, &EditorModel::sourceChanged, this, &PresetSaveButton::refresh);
    // The AI request changes when a suggestion is applied, an agent run
    // finishes or another photo opens: an open popover follows it.
    connect(&editor_, &EditorModel::lastAIRecipeChanged, this, &PresetSaveButton::fillBlock);
    connect(&editor_, &EditorModel::aiStateChanged, this, &PresetSaveButton::fillBlock);
    connect(&editor_, &EditorModel::photoOpened, this, &PresetSaveButton::fillBlock);
    refresh();
}

void PresetSaveButton::refresh() { setEnabled(editor_.source() != nullptr); }

void PresetSaveButton::openPopover() {
    if (!editor_.source()) return;
    if (popover_) popover_->close();
    includeAI_ = true;
    auto* pop = new PopoverFrame(kPopoverWidth, this);
    popover_ = pop;
    auto* col = new QVBoxLayout(pop);
    col->setContentsMargins(14, 14, 14, 14);
    col->setSpacing(10);
    auto* title = new QLabel(qfTr("Lưu preset"), pop);
    title->setFont(theme::font(13, QFont::DemiBold));
    col->addWidget(title);
    field_ = new QLineEdit(pop);
    field_->setPlaceholderText(qfTr("Ví dụ: Thánh lễ nhà thờ trắng"));
    col->addWidget(field_);
    block_ = new QWidget(pop);
    col->addWidget(block_);
    confirm_ = saveNameRow(col, field_, pop);
    connect(field_, &QLineEdit::returnPressed, this, &PresetSaveButton::save);
    connect(confirm_, &QPushButton::clicked, this, &PresetSaveButton::save);
    fillBlock();
    pop->popUp(this);
    field_->setFocus();
}

void PresetSaveButton::fillBlock() {
    if (!popover_ || !block_) return;
    // The block is rebuilt whole: its two forms share nothing.
    delete block_->layout();
    for (QWidget* child : block_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    aiCheck_ = nullptr;
    auto* col = new QVBoxLayout(block_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    const std::optional<PresetRecipe>& recipe = editor_.lastAIRecipe();
    if (recipe) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        aiCheck_ = new QCheckBox(block_);
        aiCheck_->setChecked(includeAI_);
        aiCheck_->setToolTip(
            qfTr("Bật: lưu kèm yêu cầu AI, để ảnh khác thông số được AI chỉnh lại theo yêu cầu đó."));
        connect(aiCheck_, &QCheckBox::toggled, this, [this](bool on) { includeAI_ = on; });
        auto* labels = new QVBoxLayout;
        labels->setSpacing(2);
        auto* head = new QLabel(qfTr("Kèm cách chỉnh bằng AI"), block_);
        head->setFont(theme::font(11, QFont::Medium));
        labels->addWidget(head);
        labels->addWidget(note(recipe->label(), block_));
        line->addWidget(aiCheck_, 0, Qt::AlignTop);
        line->addLayout(labels, 1);
        col->addLayout(line);
        col->addWidget(note(qfTr("Khi áp cho nhiều ảnh: ảnh giống ảnh này nhận đúng các thông số; ảnh khác được AI "
                                 "chỉnh lại theo yêu cầu trên."),
                            block_));
    } else {
        col->addWidget(note(qfTr("Lưu cả ảnh mẫu để khi áp cho nhiều ảnh, máy biết ảnh nào giống, ảnh nào cần chỉnh "
                                 "riêng."),
                            block_));
    }
    popover_->adjustSize();
}

void PresetSaveButton::save() {
    if (!field_) return;
    const QString typed = field_->text();
    if (trimSpacesAndTabs(typed).isEmpty()) return;
    // The model trims the name itself; it gets the text as typed. The AI
    // request goes along only when its switch was shown and left on.
    editor_.savePreset(typed, aiCheck_ && includeAI_);
    if (popover_) popover_->close();
}

}  // namespace qf::ui
