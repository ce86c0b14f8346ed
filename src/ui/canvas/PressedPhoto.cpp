/*
 * Notes the open photo and the target at each press, in an event filter that runs before the
 * brush's own handler and lets the event through.
 */
#include "ui/canvas/PressedPhoto.h"

#include <QEvent>

#include "model/editor/EditorModel.h"

namespace qf::ui {

PressedPhoto::PressedPhoto(EditorModel& editor, QObject* brush, std::function<QUuid()> target)
    : QObject(brush), editor_(editor), currentTarget_(std::move(target)) {
    brush->installEventFilter(this);
}

// False before the first press, while photo_ is null.
bool PressedPhoto::stillOpen() const { return photo_ && editor_.source().get() == photo_; }

bool PressedPhoto::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        photo_ = editor_.source().get();
        target_ = currentTarget_ ? currentTarget_() : QUuid();
    }
    return false;
}

}  // namespace qf::ui
