#pragma once
// The strip of the five inspector tabs: symbol over label, the chosen one
// highlighted, an orange dot after the label of every edited tab. Pressing a
// tab reports it; the strip keeps nothing of its own.
#include <QWidget>

#include <functional>

#include "ui/inspector/InspectorTab.h"

class QAbstractButton;

namespace qf::ui {

class InspectorTabs : public QWidget {
    Q_OBJECT
public:
    InspectorTabs(std::function<void(InspectorTab)> choose, QWidget* parent = nullptr);

    void display(InspectorTab tab, const InspectorTabSet& edited);
    QAbstractButton* button(InspectorTab tab) const;
    bool marked(InspectorTab tab) const { return edited_.count(tab) > 0; }

private:
    QList<QAbstractButton*> buttons_;
    InspectorTab tab_ = InspectorTab::basic;
    InspectorTabSet edited_;
};

}  // namespace qf::ui
