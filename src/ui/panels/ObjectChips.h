#pragma once
// The strip of thumbnails of a photo's separate salient things, one chip per
// thing, marked kept or dropped by the cut-out's settings. A click reports
// the chip's index; a person chip, while people are cut out, offers by
// right-click whether the things attached to the person stay. The strip only
// shows and reports: the panel that owns it changes the recipe.
#include <QImage>
#include <QList>
#include <QScrollArea>

#include <functional>

#include "recipe/Backdrop.h"

class QAbstractButton;
class QMenu;

namespace qf::ui {

class ObjectChips : public QScrollArea {
    Q_OBJECT
public:
    using Report = std::function<void(int index)>;
    // `people` holds an entry for every thumbnail; `filtered` may be shorter
    // (a missing entry is false).
    ObjectChips(QList<QImage> thumbs, QList<bool> people, QList<bool> filtered, Report toggle, Report keepWhole,
                QWidget* parent = nullptr);

    // The cut-out's settings changed: the chips' marks, tips and menus follow.
    void setBackdrop(const Backdrop& backdrop);
    int count() const { return int(chips_.size()); }
    QAbstractButton* chip(int index) const { return chips_[index]; }
    bool kept(int index) const;
    bool marked(int index) const;
    // The chip's context menu; nothing for a chip that has none.
    QMenu* menuFor(int index);

private:
    QList<QImage> thumbs_;
    QList<bool> people_;
    QList<bool> filtered_;
    Report toggle_;
    Report keepWhole_;
    Backdrop backdrop_;
    QList<QAbstractButton*> chips_;
};

}  // namespace qf::ui
