#pragma once
// The face chips of the open photo for one panel: loaded on the render
// queue when the panel is made and whenever another file is opened, each
// load tagged with the file it was made for. Until the new file's chips
// land the old ones stay, marked stale, so the panel can show them inert;
// a load that lands after the panel is gone is dropped with it.
#include <QList>
#include <QObject>
#include <QString>

#include "model/editor/PortraitTools.h"

namespace qf {
class EditorModel;
}

namespace qf::ui {

class FaceThumbFeed : public QObject {
    Q_OBJECT
public:
    // `aspect` is the photo's width over its height until the first load.
    FaceThumbFeed(EditorModel& editor, double aspect, QObject* parent);

    const QList<FaceThumb>& thumbs() const { return thumbs_; }
    double aspect() const { return aspect_; }
    // The chips were made for a file other than the one open now.
    bool stale() const;
    // Counts the loads that landed: a host redraws its chips when it moves.
    int generation() const { return generation_; }

signals:
    void changed();

private:
    void photoChanged();

    EditorModel& editor_;
    QList<FaceThumb> thumbs_;
    double aspect_;
    QString madeFor_;    // the file the chips show
    QString requested_;  // the file the last load was asked for
    bool asked_ = false;
    int generation_ = 0;
};

}  // namespace qf::ui
