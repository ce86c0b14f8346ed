/*
 * Keeps the metadata editors in step with the photo open in the EditorModel. An edit reads the
 * whole record, changes one part and writes it back through setMeta(); metaTickChanged then leads
 * to refresh(), which pushes the record into the widgets again. Keywords need more care, because a
 * typed draft can outlive its photo: keywordsPath_ remembers whose list the editor holds, and
 * drafts are committed before that path or the record changes. Camera details come from a
 * background read matched to its request by a counter.
 */
#include "ui/meta/MetaPanel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "core/Settings.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "model/meta/CameraDetails.h"
#include "model/meta/MetaBatch.h"
#include "model/meta/MetaPreset.h"
#include "model/meta/MetaStore.h"
#include "ui/common/Theme.h"
#include "ui/meta/CameraDetailsView.h"
#include "ui/meta/CollapsibleBlock.h"
#include "ui/meta/KeywordChips.h"
#include "ui/meta/KeywordEditor.h"
#include "ui/meta/MetaField.h"
#include "ui/meta/MetaPresetMenu.h"
#include "ui/meta/SaveMetaPresetSheet.h"

namespace qf::ui {

namespace {
QString lastCreator() { return Settings::shared().stringValue(QString::fromLatin1(MetaBatch::lastCreatorKey)); }
}  // namespace

MetaPanel::MetaPanel(EditorModel& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(5);
    presets_ = new MetaPresetMenu(true, this);
    col->addWidget(presets_, 0, Qt::AlignLeft);
    connect(presets_, &MetaPresetMenu::applyRequested, this, &MetaPanel::applyTemplate);
    connect(presets_, &MetaPresetMenu::saveRequested, this, [this] {
        // One save sheet at a time. saveSheet_ is a QPointer and the sheet deletes itself on
        // closing, so it becomes null again and the next request can open a new one.
        if (saveSheet_) return;
        auto* sheet = new SaveMetaPresetSheet(editor_.meta(), this);
        saveSheet_ = sheet;
        sheet->open();
    });

    place_ = new CollapsibleBlock(title(MetaFieldInfo::Group::place), QString::fromLatin1(showPlaceKey), true, this);
    rights_ = new CollapsibleBlock(title(MetaFieldInfo::Group::rights), QString::fromLatin1(showRightsKey), false, this);
    auto* content = new QVBoxLayout;
    content->setSpacing(5);
    col->addLayout(content);
    for (const MetaFieldInfo& info : PhotoMeta::fields()) {
        QWidget* host = info.group == MetaFieldInfo::Group::content ? this
                        : info.group == MetaFieldInfo::Group::place ? static_cast<QWidget*>(place_)
                                                                     : rights_;
        auto* field = new MetaField(info, host);
        fields_.push_back(field);
        const PhotoMeta::TextField key = info.key;
        // The key is captured by value and the record is read afresh on each edit, so changing one
        // member keeps whatever the other fields hold by then.
        connect(field, &MetaField::edited, this, [this, key](const QString& text) {
            PhotoMeta m = editor_.meta();
            m.*key = text;
            editor_.setMeta(m);
        });
        if (info.group == MetaFieldInfo::Group::content) {
            content->addWidget(field);
        } else if (info.key == &PhotoMeta::creator) {
            // The creator field shares its row with the button that fills in the last-used name.
            // refresh() uses author_ without a null test, so the field table must contain creator
            // in a group other than content.
            auto* row = new QHBoxLayout;
            row->addWidget(field, 1);
            author_ = new QToolButton(rights_);
            author_->setFont(theme::font(10));
            author_->setToolTip(qfTr("Điền tên tác giả đã dùng lần trước"));
            connect(author_, &QToolButton::clicked, this, [this] {
                PhotoMeta m = editor_.meta();
                m.creator = lastCreator();
                editor_.setMeta(m);
            });
            row->addWidget(author_, 0, Qt::AlignBottom);
            rights_->body()->addLayout(row);
        } else {
            (info.group == MetaFieldInfo::Group::place ? place_ : rights_)->body()->addWidget(field);
        }
    }
    keywords_ = new KeywordEditor(this);
    content->addWidget(keywords_);
    chips_ = new KeywordChips(editor_.book(), this);
    content->addWidget(chips_);
    connect(chips_, &KeywordChips::toggled, this, &MetaPanel::toggleChip);
    connect(keywords_, &KeywordEditor::written, this, [this](const QStringList& list) {
        // The list belongs to the photo it was typed for, even when another has opened since.
        if (keywordsPath_.isEmpty()) return;
        if (keywordsPath_ == editor_.photoPath()) {
            PhotoMeta m = editor_.meta();
            m.keywords = list;
            editor_.setMeta(m);
        } else {
            // The list was typed for a photo that is no longer open, so it goes to that photo's
            // record in the book, and the editor's current record is left alone. The tick is
            // raised by hand because this write does not pass through editor_.setMeta().
            PhotoMeta m = editor_.book().meta(keywordsPath_);
            m.keywords = list;
            editor_.book().setMeta(m, keywordsPath_);
            editor_.setMetaTick(editor_.metaTick() + 1);
        }
    });
    col->addWidget(place_);
    col->addWidget(rights_);

    cameraBlock_ = new CollapsibleBlock(qfTr("Thông tin máy ảnh (chỉ xem)"), QString::fromLatin1(showCameraKey), true, this);
    camera_ = new CameraDetailsView(cameraBlock_);
    cameraBlock_->body()->addWidget(camera_);
    col->addWidget(cameraBlock_);

    auto* note = new QLabel(qfTr("Được ghi vào ảnh khi xuất (IPTC), đi theo ảnh lên Facebook, trang web, kho lưu trữ. Điền "
                                 "cho nhiều ảnh một lúc: chọn ảnh trong Thư viện rồi vào Thư viện → Thông tin ảnh cho các "
                                 "ảnh đang chọn (⌥⌘I)."),
                            this);
    note->setWordWrap(true);
    note->setFont(theme::font(10));
    theme::setTextColor(note, theme::secondaryText());
    col->addWidget(note);
    col->addStretch(1);

    connect(&editor_, &EditorModel::metaTickChanged, this, &MetaPanel::refresh);
    connect(&editor_, &EditorModel::sourceChanged, this, &MetaPanel::photoChanged);
    // The stored name can change while the panel is open, and the author button's text and
    // visibility depend on it.
    connect(&Settings::shared(), &Settings::changed, this, [this](const QString& key) {
        if (key == QLatin1String(MetaBatch::lastCreatorKey)) refresh();
    });
    // A photo may already be open when the panel is made, with no sourceChanged to announce it, so
    // the steps of photoChanged() are run here without the draft commit.
    keywordsPath_ = editor_.photoPath();
    keywords_->reset(editor_.meta().keywords);
    refresh();
    readCamera();
}

MetaField* MetaPanel::field(PhotoMeta::TextField key) const {
    for (MetaField* f : fields_)
        if (f->info().key == key) return f;
    return nullptr;
}

void MetaPanel::refresh() {
    const PhotoMeta m = editor_.meta();
    // Every field is set, including the one being typed in; this is harmless because setText()
    // returns early when the text already agrees.
    for (MetaField* f : fields_) f->setText(m.*f->info().key);
    keywords_->setList(m.keywords);
    chips_->setCurrent(m.keywords);
    chips_->refresh();
    const QString name = lastCreator();
    // The button is offered only while it has a name to give and no creator would be overwritten.
    author_->setVisible(m.creator.isEmpty() && !name.isEmpty());
    // Qt takes a single ampersand in button text as a shortcut marker, so "A & B" is passed as "A
    // && B" to show one.
    author_->setText(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void MetaPanel::photoChanged() {
    // This must come before keywordsPath_ moves on. Going from photo A to B, the path still names
    // A while the editor already has B open, so the written handler stores the draft in A's
    // record. With the two steps swapped, A's draft would land on B.
    if (keywords_->hasDraft()) keywords_->commit();
    keywordsPath_ = editor_.photoPath();
    keywords_->reset(editor_.meta().keywords);
    refresh();
    readCamera();
}

void MetaPanel::applyTemplate(const MetaPreset& preset) {
    // Committed before the record is read, so the template is laid over a list that already
    // includes the draft. The reset afterwards makes the keyword editor hold the merged list.
    if (keywords_->hasDraft()) keywords_->commit();
    const PhotoMeta m = MetaBatch::withTemplate(editor_.meta(), preset.meta);
    editor_.setMeta(m);
    keywords_->reset(m.keywords);
}

void MetaPanel::toggleChip(const QString& word) {
    // The draft first, so the later focus-out commit cannot undo the chip.
    if (keywords_->hasDraft()) keywords_->commit();
    bool added = false;
    PhotoMeta m = editor_.meta();
    m.keywords = MetaBatch::toggledKeyword(m.keywords, word, &added);
    // Only a word being switched on is noted in the store; switching one off leaves the store as
    // it was.
    if (added) MetaStore::shared().noteKeywords({word});
    editor_.setMeta(m);
    // The field shows the new list, so leaving it later commits that list.
    keywords_->reset(m.keywords);
}

void MetaPanel::readCamera() {
    // The counter rises before the empty-path test, so closing the photo also makes a running read
    // stale. The path alone would not be enough: after A, B and A again, the first read of A
    // matches the path but carries 1 against a counter of 3, and is dropped.
    const quint64 read = ++cameraRead_;
    const QString path = editor_.photoPath();
    if (path.isEmpty()) {
        camera_->setDetails({});
        return;
    }
    // The panel may be destroyed while the file is being read. The worker only carries this
    // pointer along; it is tested and used in the queued call.
    QPointer<MetaPanel> self(this);
    DispatchQueue::global().async([self, read, path] {
        CameraDetails details = CameraDetails::read(path);
        // The application object is the context because it outlives the panel, and the queued
        // connection runs the lambda on its thread, where widgets may be touched.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, read, path, details = std::move(details)] {
                // A read for a photo no longer open never lands.
                if (self && self->cameraRead_ == read && self->editor_.photoPath() == path)
                    self->camera_->setDetails(details);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace qf::ui
