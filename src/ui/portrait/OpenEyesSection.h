#pragma once
// "Mở mắt": replaces closed eyes with open ones from another frame of the
// burst. Face chips badged "nhắm" where the eyes look closed, the donor of
// every closed face with its clear button, the automatic search and the
// manual chooser, blend and feather once a donor exists, and for a picked
// face its own donor, a keep-my-eyes switch and nudges of the pasted eyes.
// The picked face is this section's own view state.
#include <QWidget>

#include <functional>
#include <optional>

#include "model/editor/PortraitTools.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace qf {
class EditorModel;
}

namespace qf::ui {

class AdjustSlider;
class FaceChips;
class FaceThumbFeed;

class OpenEyesSection : public QWidget {
    Q_OBJECT
public:
    OpenEyesSection(EditorModel& editor, FaceThumbFeed& feed, QWidget* parent = nullptr);
    void refresh();

    // The face is closed at the feed's aspect: its less open eye below 0.19.
    bool closed(const vision::FaceShape& face) const;
    const std::optional<NPoint>& picked() const { return picked_; }
    // The face being edited: the first chip the picked point belongs to
    // (none while the chips are another photo's).
    std::optional<vision::FaceShape> pickedFace() const;
    // One write of the face's override, made first when it has none.
    void edit(const vision::FaceShape& face, const std::function<void(EyeSwap&)>& change);

    FaceChips* chips() const { return chips_; }
    QWidget* donorRow() const { return donorRow_; }
    QLabel* donorName() const { return donorName_; }
    QToolButton* clearDonorButton() const { return clearDonor_; }
    QPushButton* searchButton() const { return search_; }
    QPushButton* chooseButton() const { return choose_; }
    AdjustSlider* blendSlider() const { return blend_; }
    AdjustSlider* featherSlider() const { return feather_; }
    QWidget* faceEditor() const { return faceEditor_; }
    QLabel* faceTitle() const { return faceTitle_; }
    QPushButton* faceDonorButton() const { return faceDonor_; }
    QLabel* faceDonorName() const { return faceDonorName_; }
    QCheckBox* skipBox() const { return skip_; }
    // left, right, up, down
    QToolButton* nudgeButton(int index) const { return nudges_[index]; }
    QPushButton* resetButton() const { return reset_; }

private:
    // The position in `eyeSwaps` of the face's override, or -1.
    int entryOf(const vision::FaceShape& face) const;

    EditorModel& editor_;
    FaceThumbFeed& feed_;
    std::optional<NPoint> picked_;
    int generation_ = -1;
    FaceChips* chips_;
    QWidget* donorRow_;
    QLabel* donorName_;
    QToolButton* clearDonor_;
    QPushButton* search_;
    QPushButton* choose_;
    AdjustSlider* blend_;
    AdjustSlider* feather_;
    QWidget* faceEditor_;
    QLabel* faceTitle_;
    QPushButton* faceDonor_;
    QLabel* faceDonorName_;
    QCheckBox* skip_;
    QToolButton* nudges_[4];
    QPushButton* reset_;
};

}  // namespace qf::ui
