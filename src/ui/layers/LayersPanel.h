#pragma once
// The photo's local adjustment layers: an add menu of the five kinds, the
// switch of the selected layer's red mask, a hint while there is none, one
// row per layer (visibility, kind, name, delete; a click selects or
// deselects) and the editor of the selected layer. Rows and editor are made
// again only when the layers' ids, names, kinds or visibility, or the
// selection, change; values are read again on every change.
#include <QList>
#include <QUuid>

#include "recipe/MaskLayer.h"
#include "ui/panels/EditorPanel.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace qf::ui {

class ClickRow;
class LayerEditor;

class LayersPanel : public EditorPanel {
    Q_OBJECT
public:
    explicit LayersPanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;

    QToolButton* addButton() const { return add_; }
    QToolButton* maskSwitch() const { return maskSwitch_; }
    QLabel* emptyHint() const { return hint_; }
    // One per layer, in recipe order.
    const QList<ClickRow*>& rows() const { return rows_; }
    QToolButton* visibilityButton(int row) const;
    QToolButton* deleteButton(int row) const;
    // Whether the row is drawn as the selected one.
    bool rowHighlighted(int row) const;
    // Null while no layer of the recipe is selected.
    LayerEditor* layerEditor() const { return editor_; }

private:
    void add(MaskLayer::Kind kind);
    void remove(const QUuid& id);
    void rebuildRows();

    QToolButton* add_;
    QToolButton* maskSwitch_;
    QLabel* hint_;
    QVBoxLayout* rowBox_;
    QVBoxLayout* editorBox_;
    QList<ClickRow*> rows_;
    QList<bool> highlighted_;
    QString rowsKey_;  // what the rows were made from
    LayerEditor* editor_ = nullptr;
};

}  // namespace qf::ui
