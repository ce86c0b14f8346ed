/*
 * Shows the recipe's mask layers as a list of rows, with a LayerEditor below for the selected one.
 * Buttons and row clicks change only the EditorModel; refresh() then compares the model with what
 * is on screen and rebuilds no more than it must. Rows are remade when a text key of their visible
 * content changes, and the editor when the selected layer or its kind does. Layers are addressed
 * by id throughout, because their places in the list can change between building a row and
 * clicking it.
 */
#include "ui/layers/LayersPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "model/editor/StrokeTargets.h"
#include "ui/common/ClickRow.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/Icons.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"
#include "ui/layers/LayerEditor.h"
#include "ui/panels/PanelRows.h"

namespace qf::ui {

namespace {

// The order of the entries in the add menu. A new kind needs an entry here and a symbol in
// kindSymbol(), as well as its controls in LayerEditor.
constexpr MaskLayer::Kind kKinds[] = {MaskLayer::Kind::linear, MaskLayer::Kind::radial, MaskLayer::Kind::brush,
                                      MaskLayer::Kind::bright, MaskLayer::Kind::sky};

QString kindSymbol(MaskLayer::Kind kind) {
    switch (kind) {
        case MaskLayer::Kind::linear: return QStringLiteral("square.bottomhalf.filled");
        case MaskLayer::Kind::radial: return QStringLiteral("circle.dashed");
        case MaskLayer::Kind::brush: return QStringLiteral("paintbrush.pointed");
        case MaskLayer::Kind::bright: return QStringLiteral("sun.max");
        case MaskLayer::Kind::sky: return QStringLiteral("cloud.sun");
    }
    return {};
}

QToolButton* smallButton(const QString& symbol, const QString& help, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(symbolIcon(symbol));
    b->setIconSize(QSize(14, 14));
    b->setToolTip(help);
    return b;
}

// Null when no layer of the recipe has the selected id, so a selection left over from a removed
// layer counts as none.
const MaskLayer* selected(const EditorModel& e) { return StrokeTargets::layer(e.adjustments(), e.selectedLayer()); }

}  // namespace

LayersPanel::LayersPanel(const PanelContext& context, QWidget* parent) : EditorPanel(context, parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);

    auto* header = new QHBoxLayout;
    add_ = new QToolButton(this);
    add_->setText(qfTr("Thêm lớp"));
    add_->setIcon(symbolIcon(QStringLiteral("plus")));
    add_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add_->setPopupMode(QToolButton::InstantPopup);
    add_->setFocusPolicy(Qt::NoFocus);
    add_->setFont(theme::font(11));
    add_->setToolTip(withNativeShortcuts(
        qfTr("Bấm để thêm lớp chỉnh riêng một vùng: dải chuyển (M), vùng tròn (⇧M), cọ tô (K), vùng sáng hoặc trời. "
             "Phím O hiện vùng chọn.")));
    auto* menu = new QMenu(add_);
    for (MaskLayer::Kind kind : kKinds)
        menu->addAction(symbolIcon(kindSymbol(kind)), label(kind), this, [this, kind] { add(kind); });
    add_->setMenu(menu);
    header->addWidget(add_);
    header->addStretch(1);
    maskSwitch_ = new QToolButton(this);
    maskSwitch_->setCheckable(true);
    maskSwitch_->setFocusPolicy(Qt::NoFocus);
    maskSwitch_->setFont(theme::font(11));
    maskSwitch_->setText(qfTr("Hiện vùng chọn"));
    maskSwitch_->setIcon(symbolIcon(QStringLiteral("eye")));
    maskSwitch_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    maskSwitch_->setToolTip(qfTr("Tô đỏ vùng lớp đang chọn tác động, để kiểm tra"));
    connect(maskSwitch_, &QToolButton::clicked, this, [this](bool on) { editor().setShowLayerMask(on); });
    header->addWidget(maskSwitch_);
    col->addLayout(header);

    hint_ = panelNote(qfTr("Chỉnh riêng một vùng: làm tối trời bằng dải chuyển, sáng bàn thờ bằng vùng tròn, tô bằng "
                           "cọ, hay cứu chi tiết áo lễ trắng bằng \"Vùng sáng\"."),
                      this);
    col->addWidget(hint_);
    // Both boxes start empty and are filled by refresh(). Having separate places in the column
    // keeps the rows above the editor, whichever of the two is remade.
    rowBox_ = new QVBoxLayout;
    rowBox_->setSpacing(2);
    col->addLayout(rowBox_);
    editorBox_ = new QVBoxLayout;
    editorBox_->setContentsMargins(0, 0, 0, 0);
    col->addLayout(editorBox_);

    // The brush signals matter here because LayerEditor does not listen for them; its size slider
    // and its paint or erase choice follow through the refresh() of this panel.
    for (auto signal : {&EditorModel::selectedLayerChanged, &EditorModel::showLayerMaskChanged,
                        &EditorModel::brushSizeChanged, &EditorModel::brushEraseChanged, &EditorModel::strokeTickChanged})
        connect(&editor(), signal, this, [this] { refresh(); });
    refresh();
}

void LayersPanel::add(MaskLayer::Kind kind) { editor().addLayer(kind); }

// Takes the layer out of the recipe first and then drops the selection, but only if it was this
// layer, so deleting another row leaves the open editor in place.
void LayersPanel::remove(const QUuid& id) {
    EditorModel& e = editor();
    Adjustments recipe = e.adjustments();
    recipe.layers.removeIf([&id](const MaskLayer& l) { return l.id == id; });
    e.setAdjustments(recipe);
    if (e.selectedLayer() == id) e.setSelectedLayer(QUuid());
}

// value() gives null for an index out of range, so rows_[row] is reached only with a valid one.
// The name searched for has to match the object name set in rebuildRows().
QToolButton* LayersPanel::visibilityButton(int row) const {
    return rows_.value(row) ? rows_[row]->findChild<QToolButton*>(QStringLiteral("visibility")) : nullptr;
}

QToolButton* LayersPanel::deleteButton(int row) const {
    return rows_.value(row) ? rows_[row]->findChild<QToolButton*>(QStringLiteral("delete")) : nullptr;
}

bool LayersPanel::rowHighlighted(int row) const { return highlighted_.value(row); }

// Replaces all rows and fills highlighted_ in step with rows_, so one index fits both lists.
void LayersPanel::rebuildRows() {
    // The list is emptied before the old rows are walked, so rows_ never holds one that is waiting
    // for deletion.
    for (ClickRow* r : std::exchange(rows_, {})) {
        r->hide();
        // A click on a row or on one of its buttons can lead here while that widget is still
        // handling the click, so it must not be destroyed at once. Hiding it first keeps it off
        // the screen until the event loop deletes it.
        r->deleteLater();
    }
    highlighted_.clear();
    const QUuid chosen = editor().selectedLayer();
    for (const MaskLayer& layer : editor().adjustments().layers) {
        // Copied, because the handlers below run long after the loop, when the layer it came from
        // may have moved or gone.
        const QUuid id = layer.id;
        // Fixed for the life of the row. That works because the selected id is part of the key in
        // refresh(), so another selection makes new rows.
        const bool isSelected = id == chosen;
        EditorModel* e = &editor();
        // A click outside the two buttons selects the row, or deselects it.
        auto* row = new ClickRow(
            isSelected ? QColor(10, 132, 255, 51) : theme::white(0.04),
            [e, id] { e->setSelectedLayer(e->selectedLayer() == id ? QUuid() : id); }, nullptr, this, 5);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(6, 3, 6, 3);
        line->setSpacing(6);
        auto* eye = smallButton(layer.visible ? QStringLiteral("eye") : QStringLiteral("eye.slash"),
                                qfTr("Bấm để ẩn/hiện tác dụng của lớp này mà không xóa lớp."), row);
        eye->setObjectName(QStringLiteral("visibility"));
        connect(eye, &QToolButton::clicked, this,
                [e, id] {
                    Adjustments recipe = e->adjustments();
                    // Flips the value found in the recipe at the time of the click, not the one
                    // the icon was drawn from. If the layer is gone, the recipe is assigned back
                    // unchanged.
                    if (MaskLayer* l = StrokeTargets::layer(recipe, id)) l->visible = !l->visible;
                    e->setAdjustments(recipe);
                });
        line->addWidget(eye);
        auto* kind = new QLabel(row);
        kind->setFixedWidth(16);
        kind->setPixmap(tintedSymbol(kindSymbol(layer.kind), 14, theme::secondaryText(), devicePixelRatioF()));
        line->addWidget(kind);
        // A long name (a kind's English one, a typed one) is shortened, never
        // widening the column past its view.
        auto* name = new ElidedLabel(Qt::ElideRight, row);
        name->setText(layer.name);
        name->setFont(theme::font(11, isSelected ? QFont::DemiBold : QFont::Normal));
        line->addWidget(name, 1);
        auto* del = smallButton(QStringLiteral("trash"), qfTr("Xóa lớp"), row);
        del->setObjectName(QStringLiteral("delete"));
        connect(del, &QToolButton::clicked, this, [this, id] { remove(id); });
        line->addWidget(del);
        rowBox_->addWidget(row);
        row->show();  // at once, not when the layout gets round to it
        rows_ << row;
        highlighted_ << isSelected;
    }
}

// Brings rows, hint, mask switch and layer editor in line with the model. It can be called at any
// time and as often as needed, since unchanged parts are kept.
void LayersPanel::refresh() {
    EditorModel& e = editor();
    const auto& layers = e.adjustments().layers;
    // The rows show only ids, kinds, names, visibility and the selection.
    QString key = e.selectedLayer().toString();
    // A visible layer of kind number 1 named "Sky" adds its id, then "1+Sky" and a line break;
    // hiding it turns the plus into a minus and so forces a rebuild. Slider values are left out,
    // so dragging one does not remake the rows at each step.
    for (const MaskLayer& l : layers)
        key += l.id.toString() + QString::number(int(l.kind)) + (l.visible ? u'+' : u'-') + l.name + u'\n';
    if (key != rowsKey_) {
        rowsKey_ = key;
        rebuildRows();
    }
    hint_->setVisible(layers.isEmpty());
    maskSwitch_->setEnabled(!e.selectedLayer().isNull());
    maskSwitch_->setChecked(e.showLayerMask());

    const MaskLayer* chosen = selected(e);
    // A LayerEditor is built for one id and one kind, so it goes when either differs or when no
    // layer is selected. deleteLater() is used because the change may have come from one of its
    // own controls.
    if (editor_ && (!chosen || chosen->id != editor_->layer() || chosen->kind != editor_->kind())) {
        editor_->hide();
        editor_->deleteLater();
        editor_ = nullptr;
    }
    // A new editor has already refreshed itself in its constructor; only one that was kept needs
    // the call below. Keeping it lets a slider survive the refreshes that its own drag sets off.
    if (chosen && !editor_) {
        editor_ = new LayerEditor(e, chosen->id, chosen->kind, this);
        editorBox_->addWidget(editor_);
        editor_->show();
    } else if (editor_) {
        editor_->refresh();
    }
}

}  // namespace qf::ui
