#pragma once
// The sheet that fills the metadata of the selected photos at once. It
// starts from what they share (a field that differs starts empty with the
// "mixed values" placeholder) and writes only the fields edited here, to
// every photo; keywords are added to each photo's own or replace them.
// "Áp cho %lld ảnh" (Return) and "Hủy" (Escape) both end it with Finished;
// the presenter ends it with Dismissed when its flag goes down elsewhere.
// A keyword draft still being typed is committed before applying.
// Window-modal.
#include <QDialog>
#include <QStringList>

#include <vector>

#include "model/meta/MetaBatch.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace qf {
class EditBook;
struct MetaPreset;
}  // namespace qf

namespace qf::ui {

class KeywordChips;
class KeywordEditor;
class MetaField;
class MetaPresetMenu;

class MetaBatchSheet : public QDialog {
    Q_OBJECT
public:
    enum Result { Dismissed = 0, Finished = 2 };

    MetaBatchSheet(const QStringList& photoPaths, EditBook& book, QWidget* parent = nullptr);

    MetaField* field(PhotoMeta::TextField key) const;
    KeywordEditor* keywordEditor() const { return keywordEditor_; }
    KeywordChips* chips() const { return chips_; }
    MetaPresetMenu* presetMenu() const { return presets_; }
    QCheckBox* addKeywordsBox() const { return add_; }
    QPushButton* applyButton() const { return apply_; }
    // The note beside the buttons on what an empty "nhiều giá trị" field does.
    QLabel* noteLabel() const { return note_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* titleLabel() const { return title_; }
    const MetaFields& touched() const { return touched_; }
    const QStringList& keywords() const { return keywords_; }

    void applyTemplate(const MetaPreset& preset);
    void toggleChip(const QString& word);

    void accept() override;
    void reject() override;

private:
    void setKeywords(const QStringList& list);
    void refresh();

    QStringList paths_;
    EditBook& book_;
    PhotoMeta meta_;
    QStringList keywords_;
    MetaFields mixed_;
    MetaFields touched_;
    std::vector<MetaField*> fields_;
    QLabel* title_;
    QLabel* note_;
    MetaPresetMenu* presets_;
    KeywordEditor* keywordEditor_;
    KeywordChips* chips_;
    QCheckBox* add_;
    QPushButton* apply_;
    QPushButton* cancel_;
};

}  // namespace qf::ui
