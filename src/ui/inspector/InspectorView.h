#pragma once
// The inspector column at the right of the editor: the histogram and the
// shooting line, the tab strip with its edited dots, and the sections of the
// chosen tab (only those exist; switching tabs builds them afresh). The tab
// is the persisted setting "inspector.tab", one for every project tab. With
// no photo open the whole column ignores input and is drawn at half opacity.
//
// One per content view, bound to its tab's editor; main thread only.
#include <QList>
#include <QScrollArea>

#include "ui/inspector/InspectorTab.h"
#include "ui/panels/EditorPanel.h"

class QGraphicsOpacityEffect;
class QVBoxLayout;

namespace qf::ui {

class HistogramView;
class InfoLine;
class InspectorTabs;
class PanelSection;
struct InspectorSection;

class InspectorView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kWidth = 330;

    InspectorView(const PanelContext& context, QWidget* parent = nullptr);

    InspectorTab tab() const { return tab_; }
    void chooseTab(InspectorTab tab);
    InspectorTabSet editedTabs() const;
    HistogramView* histogram() const { return histogram_; }
    InfoLine* infoLine() const { return info_; }
    InspectorTabs* tabs() const { return tabs_; }
    const QList<PanelSection*>& sections() const { return sections_; }
    PanelSection* section(const QString& id) const;

private:
    void buildSections();
    void refresh();

    PanelContext context_;
    InspectorTab tab_;
    QWidget* column_;
    HistogramView* histogram_;
    InfoLine* info_;
    InspectorTabs* tabs_;
    QWidget* sectionHost_;
    QVBoxLayout* sectionLayout_;
    QList<PanelSection*> sections_;
    QList<const InspectorSection*> rows_;
    QGraphicsOpacityEffect* dimming_ = nullptr;
};

}  // namespace qf::ui
