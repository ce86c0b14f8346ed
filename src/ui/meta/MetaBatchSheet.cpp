/*
 * Edits one shared draft of text fields and keywords for several photos and writes it to the book
 * only in accept(). The draft starts from what the photos have in common, and touched_ records the
 * parts changed since by typing, a chip or a template; it is handed to MetaBatch::apply() with the
 * draft and decides whether the confirm button is enabled. Keyword changes from all three sources
 * meet in setKeywords(), which brings the editor and the chips to the same list.
 */
#include "ui/meta/MetaBatchSheet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Localization.h"
#include "model/EditBook.h"
#include "model/meta/MetaPreset.h"
#include "model/meta/MetaSummary.h"
#include "ui/common/CappedScroll.h"
#include "ui/common/SheetButtons.h"
#include "ui/common/SheetFit.h"
#include "ui/common/Theme.h"
#include "ui/meta/KeywordChips.h"
#include "ui/meta/KeywordEditor.h"
#include "ui/meta/MetaField.h"
#include "ui/meta/MetaPresetMenu.h"

namespace qf::ui {

MetaBatchSheet::MetaBatchSheet(const QStringList& photoPaths, EditBook& book, QWidget* parent)
    : QDialog(parent), paths_(photoPaths), book_(book) {
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    const int count = int(photoPaths.size());
    setWindowTitle(qfTr("Thông tin cho %n ảnh", nullptr, count));
    setFixedWidth(560);

    // What the photos share; a field that differs starts empty.
    const CommonMeta common = commonMeta(book, photoPaths);
    meta_ = common.meta;
    mixed_.texts = common.mixedTexts;
    mixed_.keywords = common.keywordsMixed;
    // Blanks whatever the common values hold for a differing field, so the draft does not present
    // one text as shared by all.
    for (PhotoMeta::TextField f : mixed_.texts) meta_.*f = QString();
    keywords_ = mixed_.keywords ? QStringList() : common.meta.keywords;

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 18, 18, 18);
    col->setSpacing(8);
    auto* head = new QHBoxLayout;
    title_ = new QLabel(qfTr("Thông tin cho %n ảnh", nullptr, count), this);
    title_->setFont(theme::font(13, QFont::DemiBold));
    head->addWidget(title_);
    head->addStretch(1);
    presets_ = new MetaPresetMenu(false, this);
    connect(presets_, &MetaPresetMenu::applyRequested, this, &MetaBatchSheet::applyTemplate);
    head->addWidget(presets_);
    col->addLayout(head);

    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 8, 0);
    rows->setSpacing(6);
    const QList<MetaFieldInfo> table = PhotoMeta::fields();
    for (MetaFieldInfo::Group group : allMetaFieldGroups) {
        auto* heading = new QLabel(title(group), body);
        heading->setFont(theme::font(11, QFont::DemiBold));
        if (group != MetaFieldInfo::Group::content) rows->addSpacing(6);
        rows->addWidget(heading);
        for (const MetaFieldInfo& info : table) {
            if (info.group != group) continue;
            auto* field = new MetaField(info, body);
            // Filled before `edited` is connected, so the starting text cannot mark the field as
            // touched.
            field->setText(meta_.*info.key);
            fields_.push_back(field);
            const PhotoMeta::TextField key = info.key;
            // The key is captured by value because the table is local to the constructor. Clearing
            // a field also counts as touching it, so an empty text can be a deliberate edit.
            connect(field, &MetaField::edited, this, [this, key](const QString& text) {
                meta_.*key = text;
                touched_.insert(key);
                refresh();
            });
            rows->addWidget(field);
        }
        // The keyword block is built once, at the end of the content group. Other methods use the
        // editor, the chips and the check box without a null check, so allMetaFieldGroups must
        // contain that group.
        if (group != MetaFieldInfo::Group::content) continue;
        auto* block = new QVBoxLayout;
        block->setSpacing(3);
        keywordEditor_ = new KeywordEditor(body);
        keywordEditor_->reset(keywords_);
        connect(keywordEditor_, &KeywordEditor::written, this, &MetaBatchSheet::setKeywords);
        block->addWidget(keywordEditor_);
        chips_ = new KeywordChips(book, body);
        chips_->setCurrent(keywords_);
        connect(chips_, &KeywordChips::toggled, this, &MetaBatchSheet::toggleChip);
        block->addWidget(chips_);
        // Switching this box is no edit in itself: accept() reads it, but touched_ does not change
        // and the confirm button stays as it was.
        add_ = new QCheckBox(qfTr("Thêm vào từ khóa sẵn có của từng ảnh (không xóa từ khóa cũ)"), body);
        add_->setFont(theme::font(11));
        add_->setChecked(true);
        add_->setToolTip(qfTr("Bỏ dấu để thay hẳn từ khóa của mọi ảnh bằng các từ khóa ở trên."));
        block->addWidget(add_);
        rows->addLayout(block);
    }
    rows->addStretch(1);
    // Only the fields scroll: on a small screen they give way, so the title,
    // the templates menu and the buttons stay in view.
    auto* scroll = new CappedScroll(body, 560, CappedScroll::Ask::content, this);
    col->addWidget(scroll, 1);

    const SheetButtons buttons =
        addSheetButtons(this, col, qfTr("Hủy"), qfTr("Đóng mà không đổi thông tin ảnh."), qfTr("Áp cho %n ảnh", nullptr, count),
                        qfTr("Ghi các ô đã sửa vào mọi ảnh đang chọn; ô không sửa giữ nguyên."));
    cancel_ = buttons.cancel;
    apply_ = buttons.confirm;
    note_ = new QLabel(qfTr("Ô để trống có ghi “nhiều giá trị” sẽ giữ nguyên thông tin riêng của từng ảnh."), this);
    note_->setFont(theme::font(10));
    note_->setWordWrap(true);
    // Its lines are as tall as the font's, but the marks stacked on its first
    // letters ("Ô", "để") reach above them: the label keeps room for them, so
    // they are neither cut by its edge nor drawn against the fields above.
    const theme::LineRoom room = theme::lineRoom(note_->font());
    const QFontMetrics fm(note_->font());
    // Adds just what the font's own ascent and descent lack: 16 needed above with an ascent of 12
    // gives a margin of 4, and a font with room enough gives 0.
    note_->setContentsMargins(0, std::max(0, room.above - fm.ascent()), 0, std::max(0, room.below - fm.descent()));
    theme::setTextColor(note_, theme::secondaryText());
    buttons.row->insertWidget(0, note_, 1);
    fitSheetToScreen(this, buttons.row);
    // Comes last because it uses the fields, the keyword editor and apply_.
    refresh();
}

MetaField* MetaBatchSheet::field(PhotoMeta::TextField key) const {
    for (MetaField* f : fields_)
        if (f->info().key == key) return f;
    return nullptr;
}

void MetaBatchSheet::setKeywords(const QStringList& list) {
    keywords_ = list;
    // Each call counts as an edit, even when the list is unchanged, as with a template whose
    // keywords are all there already.
    touched_.keywords = true;
    // A chip or template changes the list under the field: the field follows.
    keywordEditor_->reset(list);
    chips_->setCurrent(list);
    refresh();
}

void MetaBatchSheet::applyTemplate(const MetaPreset& preset) {
    // Half-typed keywords are committed first, since setKeywords() below resets the editor and
    // would discard them. The commit comes back through `written`, so keywords_ already holds them
    // when the template's are added.
    if (keywordEditor_->hasDraft()) keywordEditor_->commit();
    for (const MetaFieldInfo& info : PhotoMeta::fields()) {
        const QString value = preset.meta.*info.key;
        // An empty text in a template leaves the draft's value alone and does not mark the field
        // as touched.
        if (value.isEmpty()) continue;
        meta_.*info.key = value;
        touched_.insert(info.key);
        field(info.key)->setText(value);
    }
    // Template keywords are added to the list, not put in its place. Parsing the joined text drops
    // repeats: "sea" with a template's "Sea, sky" gives two keywords, not three.
    if (!preset.meta.keywords.isEmpty())
        setKeywords(PhotoMeta::keywordsFrom((keywords_ + preset.meta.keywords).join(QLatin1Char(','))));
    // Still needed for a template without keywords, where setKeywords() did not run.
    refresh();
}

void MetaBatchSheet::toggleChip(const QString& word) {
    // Chips take no focus, so a click does not commit the typed text by itself; without this the
    // toggle would start from the older list and the reset would wipe the typing.
    if (keywordEditor_->hasDraft()) keywordEditor_->commit();
    setKeywords(MetaBatch::toggledKeyword(keywords_, word));
}

void MetaBatchSheet::refresh() {
    // The mixed mark goes as soon as a field is touched, because from then on the draft's text
    // stands for all the photos, even when it is empty.
    for (MetaField* f : fields_) f->setMixed(mixed_.contains(f->info().key) && !touched_.contains(f->info().key));
    keywordEditor_->setMixed(mixed_.keywords && !touched_.keywords);
    apply_->setEnabled(!touched_.empty());
}

void MetaBatchSheet::accept() {
    // A keyword draft being typed counts as typed.
    if (keywordEditor_->hasDraft()) keywordEditor_->commit();
    // Tested after the commit, which may be what marks the keywords as touched. With nothing
    // touched the sheet stays open.
    if (touched_.empty()) return;
    MetaBatch::apply(meta_, keywords_, touched_, add_->isChecked(), paths_, book_);
    done(Finished);
}

// Gives the same result code as a completed accept(), so the code does not tell whether anything
// was written. The draft is dropped without reaching the book.
void MetaBatchSheet::reject() { done(Finished); }

}  // namespace qf::ui
