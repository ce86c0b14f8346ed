#pragma once
// The expert batch form, shown as a popover under the toolbar's "Chỉnh hàng
// loạt": which photos (the selection or every shown photo), the look (chosen
// per photo or one for all), the planner's switches and the AI review, a
// time estimate, and "Bắt đầu chỉnh %lld ảnh", which hands the photos and
// options to the library's batch and closes the form. Every showing starts
// from the initial choices; the counts and the estimate follow the
// library's selection and filters while it is open. Main thread only.
#include <QStringList>
#include "ui/common/PopoverFrame.h"

#include <functional>

#include "engine/ai/AgentSettings.h"
#include "engine/analysis/Expert.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace qf {
class LibraryModel;
}

namespace qf::ui {

class SegmentedPicker;

class ExpertSheet : public PopoverFrame {
    Q_OBJECT
public:
    // `done` closes the popover (called after starting and on "Hủy").
    ExpertSheet(LibraryModel& library, std::function<void()> done, QWidget* parent = nullptr);
    // Opens under `anchor` as a popup.
    void popUp(QWidget* anchor);

    // The photos the pass will edit, in display order.
    QStringList targets() const;
    ExpertOptions options() const;
    // "Ước tính khoảng %lld phút…" for `photos` photos.
    static QString estimate(qsizetype photos, bool useAI, AgentProvider provider);

    SegmentedPicker* photosPicker() const { return photos_; }
    SegmentedPicker* stylePicker() const { return style_; }
    QComboBox* fixedPicker() const { return fixed_; }
    QCheckBox* harmonizeBox() const { return harmonize_; }
    QCheckBox* straightenBox() const { return straighten_; }
    QCheckBox* skipHandBox() const { return skipHand_; }
    QCheckBox* aiBox() const { return ai_; }
    QLabel* estimateLabel() const { return estimate_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* startButton() const { return start_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void start();

    LibraryModel& library_;
    std::function<void()> done_;
    bool allVisible_ = false;
    bool perPhotoStyle_ = true;
    PhotoStyle fixedStyle_ = PhotoStyle::natural;

    QLabel* photosLabel_;
    SegmentedPicker* photos_;
    SegmentedPicker* style_;
    QWidget* fixedRow_;
    QComboBox* fixed_;
    QCheckBox* harmonize_;
    QCheckBox* straighten_;
    QCheckBox* skipHand_;
    QCheckBox* ai_;
    QLabel* estimate_;
    QPushButton* cancel_;
    QPushButton* start_;
};

}  // namespace qf::ui
