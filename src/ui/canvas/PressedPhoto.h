#pragma once
// What a brush was pressed on: the photo open at the press and the stroke
// list it paints into. A stroke released after another photo opened (an undo
// that switches photo, a tethered arrival, a batch result) is dropped rather
// than landing on the new photo, whose heals share the fixed heal key and
// whose pasted layers keep their ids.
#include <QObject>
#include <QUuid>

#include <functional>

namespace qf {
class EditorModel;
}

namespace qf::ui {

class PressedPhoto : public QObject {
public:
    // Watches `brush`'s presses; `target` names the stroke list painted then.
    PressedPhoto(EditorModel& editor, QObject* brush, std::function<QUuid()> target);
    // The photo pressed on is still the open one.
    bool stillOpen() const;
    QUuid target() const { return target_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditorModel& editor_;
    std::function<QUuid()> currentTarget_;
    const void* photo_ = nullptr;
    QUuid target_;
};

}  // namespace qf::ui
