#pragma once
// The metadata panel of the open photo, for the inspector's information
// tab: the template menu, the content fields with the keyword editor and
// chips, the place and rights blocks (with the last-used author button), the
// read-only camera block and a note. Every keystroke writes the whole record
// through EditorModel::meta at once; metaTick and a new photo refresh every
// field without disturbing the one being typed in. Keywords typed and not
// committed when another photo opens are committed to the photo they were
// typed for. The camera details are read off the main thread; a read that
// finishes after another photo opened is dropped.
//
// Made with one line: `new MetaPanel(editor, parent)`.
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "recipe/PhotoMeta.h"

class QToolButton;

namespace qf {
class EditorModel;
struct MetaPreset;
}  // namespace qf

namespace qf::ui {

class CameraDetailsView;
class CollapsibleBlock;
class KeywordChips;
class KeywordEditor;
class MetaField;
class MetaPresetMenu;

class MetaPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* showPlaceKey = "meta.showPlace";
    static constexpr const char* showRightsKey = "meta.showRights";
    static constexpr const char* showCameraKey = "meta.showCamera";

    explicit MetaPanel(EditorModel& editor, QWidget* parent = nullptr);

    MetaField* field(PhotoMeta::TextField key) const;
    KeywordEditor* keywordEditor() const { return keywords_; }
    KeywordChips* chips() const { return chips_; }
    MetaPresetMenu* presetMenu() const { return presets_; }
    QToolButton* authorButton() const { return author_; }
    CameraDetailsView* cameraDetails() const { return camera_; }
    CollapsibleBlock* placeBlock() const { return place_; }
    CollapsibleBlock* rightsBlock() const { return rights_; }
    CollapsibleBlock* cameraBlock() const { return cameraBlock_; }
    // The open save-template sheet, or null.
    QWidget* saveSheet() const { return saveSheet_; }

    // The template laid over the open photo's record, in one write.
    void applyTemplate(const MetaPreset& preset);
    // A chip: the keyword toggled in the open photo's list (a draft is committed first).
    void toggleChip(const QString& word);

private:
    void refresh();
    void photoChanged();
    void readCamera();

    EditorModel& editor_;
    std::vector<MetaField*> fields_;
    MetaPresetMenu* presets_;
    KeywordEditor* keywords_;
    KeywordChips* chips_;
    QToolButton* author_;
    CollapsibleBlock *place_, *rights_, *cameraBlock_;
    CameraDetailsView* camera_;
    QPointer<QWidget> saveSheet_;
    QString keywordsPath_;          // the photo the keyword editor's list belongs to
    std::uint64_t cameraRead_ = 0;  // the read whose result may still land
};

}  // namespace qf::ui
