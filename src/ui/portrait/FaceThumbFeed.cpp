#include "ui/portrait/FaceThumbFeed.h"

#include <QPointer>

#include "model/editor/EditorModel.h"

namespace qf::ui {

FaceThumbFeed::FaceThumbFeed(EditorModel& editor, double aspect, QObject* parent)
    : QObject(parent), editor_(editor), aspect_(aspect) {
    connect(&editor_, &EditorModel::sourceChanged, this, &FaceThumbFeed::photoChanged);
    photoChanged();
}

bool FaceThumbFeed::stale() const { return madeFor_ != (editor_.source() ? editor_.photoPath() : QString()); }

void FaceThumbFeed::photoChanged() {
    const QString path = editor_.source() ? editor_.photoPath() : QString();
    // The same file opened again keeps its chips.
    if (asked_ && path == requested_) return;
    asked_ = true;
    requested_ = path;
    emit changed();  // the chips shown are stale now
    // The feed is the context of the delivery: a load finishing after the
    // panel (and so the feed) is gone reaches nobody.
    QPointer<FaceThumbFeed> self(this);
    editor_.loadFaceThumbs([self, path](QList<FaceThumb> thumbs, double aspect) {
        if (!self) return;
        self->thumbs_ = std::move(thumbs);
        self->aspect_ = aspect;
        self->madeFor_ = path;
        ++self->generation_;
        emit self->changed();
    });
}

}  // namespace qf::ui
