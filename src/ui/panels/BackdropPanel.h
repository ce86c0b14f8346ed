#pragma once
// Cutting the subject out of its background and putting something else
// behind it: two start buttons while the recipe has no cut-out, then the
// editor of its settings (on/off, subject, background kind with its colour,
// blur or picture, brightness and shadow, edge, and the subject's place on
// the new background). Every change writes the whole cut-out into the recipe.
#include <QImage>
#include <QList>

#include <filesystem>
#include <optional>

#include <functional>

#include "recipe/Backdrop.h"
#include "ui/panels/EditorPanel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace qf::ui {

class AdjustSlider;
class ElidedLabel;
class ObjectChips;
class SegmentedPicker;
class SegmenterModelRow;

class BackdropPanel : public EditorPanel {
    Q_OBJECT
public:
    explicit BackdropPanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;

    // Asks for a background picture; an empty answer is a cancel. The panel
    // asks through a file dialog unless told otherwise.
    using PictureChooser = std::function<QString(QWidget* parent)>;
    void setPictureChooser(PictureChooser chooser) { chooser_ = std::move(chooser); }
    void chooseBackground();

    QWidget* startView() const { return start_; }
    QWidget* editorView() const { return editorView_; }
    QPushButton* peopleButton() const { return startPeople_; }
    QPushButton* objectsButton() const { return startObjects_; }
    QCheckBox* onSwitch() const { return on_; }
    QComboBox* subjectPicker() const { return subject_; }
    SegmentedPicker* kindPicker() const { return kind_; }
    QLabel* transparentNote() const { return transparentNote_; }
    QToolButton* colorWell() const { return well_; }
    const QList<QToolButton*>& swatches() const { return swatches_; }
    QPushButton* pictureButton() const { return pictureButton_; }
    ElidedLabel* pictureName() const { return pictureName_; }
    // In screen order: blur (blur kind), blur (picture kind), background
    // brightness, shadow, edge, softness, horizontal, vertical, size.
    const QList<AdjustSlider*>& sliders() const { return sliders_; }
    QCheckBox* flipBox() const { return flip_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* removeButton() const { return remove_; }

    // The separate things of the open photo: what a search is keyed by (the
    // subject, the people kept whole, whether trimmed outlines are possible).
    static QString key(const Backdrop& backdrop);
    bool finding() const { return finding_; }
    ObjectChips* chips() const { return chips_; }
    QLabel* trimmedNote() const { return trimmedNote_; }
    QLabel* nothingFound() const { return nothingFound_; }
    QPushButton* suggestionButton() const { return suggestion_; }
    SegmenterModelRow* segmenterRow() const { return segmenterRow_; }

signals:
    // A search's result was stored for the open photo.
    void objectsFound();

private:
    Backdrop current() const;
    // One read-modify-write of the recipe's cut-out.
    void change(const std::function<void(Backdrop&)>& edit);
    void start(Backdrop::Subject subject);
    void pickColor();
    void findObjects(const Backdrop& backdrop);
    void refreshObjects(const Backdrop& backdrop);

    struct Found {
        std::filesystem::path url;
        QString key;
        QList<QImage> thumbs;
        QList<bool> people;
        QList<bool> filtered;
    };
    std::optional<Found> objects_;
    bool finding_ = false;
    QString searched_;  // the photo and key the last search was started for
    QWidget* picker_;
    QLabel* pickerHeading_;
    ObjectChips* chips_ = nullptr;
    QLabel* trimmedNote_;
    SegmenterModelRow* segmenterRow_;
    QPushButton* suggestion_;
    QWidget* spinnerRow_;
    QLabel* nothingFound_;

    PictureChooser chooser_;
    QWidget* start_;
    QPushButton* startPeople_;
    QPushButton* startObjects_;
    QWidget* editorView_;
    QCheckBox* on_;
    QComboBox* subject_;
    SegmentedPicker* kind_;
    QLabel* transparentNote_;
    QWidget* colorRow_;
    QToolButton* well_;
    QList<QToolButton*> swatches_;
    QWidget* pictureRow_;
    QPushButton* pictureButton_;
    ElidedLabel* pictureName_;
    QList<AdjustSlider*> sliders_;
    QCheckBox* flip_;
    QPushButton* reset_;
    QPushButton* remove_;
};

}  // namespace qf::ui
