/*
 * Builds the options column of the import dialog and keeps it in step with the session in both
 * directions. A user's change goes through updateSettings into the session, and the session's
 * settingsChanged signal calls refresh, which sets the widgets again from the stored values. Menu
 * items carry an id or a raw value as their data, and settings are matched to items by that data,
 * not by label or position. The menus have to be filled before refresh runs, since it can only
 * select items that exist.
 */
#include "ui/importer/ImportOptionsBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "engine/presets/PresetStore.h"
#include "model/importer/ImportSession.h"
#include "model/library/ExportPanels.h"
#include "model/meta/MetaStore.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/FileChooser.h"
#include "ui/common/HomePath.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {

// Appends a label and menu row to the column and returns the menu still empty; the caller fills
// it. The stretch of 1 gives the menu the width the label leaves over.
QComboBox* pickerRow(QVBoxLayout* col, const QString& label, const QString& tip, QWidget* parent) {
    auto* row = new QHBoxLayout;
    auto* text = new QLabel(label, parent);
    theme::setTextColor(text, theme::secondaryText());
    auto* menu = new QComboBox(parent);
    menu->setToolTip(tip);
    row->addWidget(text);
    row->addWidget(menu, 1);
    col->addLayout(row);
    return menu;
}

// The item whose data is the id, else none shown (a deleted template or preset keeps its id).
void selectId(QComboBox* menu, const std::optional<QUuid>& id) {
    // No id becomes the empty string, which is the data of the "Không dùng" item, so that item is
    // selected. For an id without an item findData gives -1, and the menu goes blank.
    const int index = menu->findData(id ? id->toString() : QString());
    menu->setCurrentIndex(index);
}

// Reverse of selectId: the empty data of "Không dùng" comes back as no id, so the setting is
// cleared rather than filled with a null id.
std::optional<QUuid> chosenId(const QComboBox* menu) {
    const QString text = menu->currentData().toString();
    if (text.isEmpty()) return std::nullopt;
    return QUuid::fromString(text);
}

}  // namespace

// The session, panels and templates are kept by reference and must outlive the box; the preset
// path is used only here. The closing refresh comes last because it needs both menus and
// checkboxes in place.
ImportOptionsBox::ImportOptionsBox(ImportSession& session, ExportPanels& panels, MetaStore& templates,
                                   const std::filesystem::path& presets, QWidget* parent)
    : QGroupBox(parent), session_(session), panels_(panels), templates_(templates) {
    setFont(theme::font(11));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(4, 4, 4, 4);
    col->setSpacing(7);

    auto* backupRow = new QHBoxLayout;
    backup_ = new QCheckBox(qfTr("Chép thêm một bản dự phòng vào"), this);
    backup_->setToolTip(qfTr("Chép mỗi ảnh hai nơi (ví dụ thêm một ổ cứng ngoài), để lỡ hỏng một ổ vẫn còn ảnh."));
    backupPath_ = new ElidedLabel(Qt::ElideMiddle, this);
    backupPath_->setFont(theme::font(10));
    backupPath_->setColor(theme::secondaryText());
    backupRow->addWidget(backup_);
    backupRow->addWidget(backupPath_, 1);
    col->addLayout(backupRow);

    verify_ = pickerRow(col, qfTr("Kiểm tra bản chép"),
                        qfTr("Sau khi chép, so mỗi bản chép với ảnh trên thẻ. SHA-256 đọc lại toàn bộ để chắc chắn "
                             "từng byte giống nhau."),
                        this);
    // The raw value is what the handler below parses and refresh searches for, so the order of
    // kAllImportVerify decides only the order shown.
    for (ImportVerify v : kAllImportVerify) verify_->addItem(label(v), rawValue(v));
    template_ = pickerRow(col, qfTr("Mẫu thông tin"),
                          qfTr("Điền sẵn tác giả, bản quyền, ghi công… cho mọi ảnh vừa nhập. Tạo mẫu trong thẻ "
                               "Thông tin của ảnh."),
                          this);
    preset_ = pickerRow(col, qfTr("Preset chỉnh màu"),
                        qfTr("Áp sẵn một preset của tôi cho ảnh vừa nhập (vẫn chỉnh lại từng ảnh được sau đó)."), this);
    preset_->addItem(qfTr("Không dùng"), QString());
    // Names are the user's own: shown as typed.
    for (const UserPreset& p : PresetStore::load(presets).presets) preset_->addItem(p.name, p.id.toString());

    eject_ = new QCheckBox(qfTr("Đẩy thẻ nhớ ra khi chép xong và không có lỗi"), this);
    eject_->setToolTip(qfTr("Tự đẩy thẻ nhớ ra để rút thẻ an toàn, chỉ khi mọi ảnh đã chép và kiểm tra xong."));
    col->addWidget(eject_);
    onlyNew_ = new QCheckBox(qfTr("Khi đọc thẻ, chỉ đánh dấu sẵn ảnh mới"), this);
    onlyNew_->setToolTip(qfTr("Bật để ảnh đã nhập lần trước không được đánh dấu sẵn."));
    col->addWidget(onlyNew_);

    fillTemplates();
    connect(backup_, &QCheckBox::toggled, this, &ImportOptionsBox::backupToggled);
    // A combo box emits activated for a user's choice only, not when refresh sets the index, so
    // these menu handlers cannot feed back. A raw value that does not parse falls back to the size
    // check.
    connect(verify_, &QComboBox::activated, this, [this] {
        const auto v = importVerifyFromRaw(verify_->currentData().toString());
        session_.updateSettings([&](ImportSettings& s) { s.verify = v.value_or(ImportVerify::size); });
    });
    connect(template_, &QComboBox::activated, this, [this] {
        session_.updateSettings([&](ImportSettings& s) { s.metaPresetID = chosenId(template_); });
    });
    connect(preset_, &QComboBox::activated, this, [this] {
        session_.updateSettings([&](ImportSettings& s) { s.developPresetID = chosenId(preset_); });
    });
    connect(eject_, &QCheckBox::toggled, this, [this](bool on) {
        session_.updateSettings([&](ImportSettings& s) { s.eject = on; });
    });
    connect(onlyNew_, &QCheckBox::toggled, this, [this](bool on) {
        session_.updateSettings([&](ImportSettings& s) { s.onlyNew = on; });
    });
    connect(&templates, &MetaStore::presetsChanged, this, &ImportOptionsBox::fillTemplates);
    connect(&session, &ImportSession::settingsChanged, this, &ImportOptionsBox::refresh);
    refresh();
}

// Runs at construction and again whenever the templates change while the box is open. Clearing the
// menu loses its selection, so it is made again from the settings.
void ImportOptionsBox::fillTemplates() {
    const QSignalBlocker block(template_);
    template_->clear();
    template_->addItem(qfTr("Không dùng"), QString());
    for (const MetaPreset& p : templates_.presets()) template_->addItem(p.name, p.id.toString());
    selectId(template_, session_.settings().metaPresetID);
}

// Ticking asks for a folder first, and the tick lasts only if one is chosen. Unticking skips the
// panel and stores no folder, which clears the backup.
void ImportOptionsBox::backupToggled(bool on) {
    std::optional<QString> folder;
    if (on) {
        ExportPanels::FolderChoice choice;
        choice.confirmLabel = qfTr("Chọn");
        choice.message = qfTr("Chọn nơi chép bản dự phòng (nên là ổ khác)");
        choice.startFolder = folderOrPictures(session_.settings().backup);
        folder = panels_.chooseFolder(choice);
    }
    session_.updateSettings([&](ImportSettings& s) { s.backup = folder; });
    // Sets the checkbox from what was stored: after a panel closed without a choice, the tick the
    // user just made is taken off again.
    refresh();
}

void ImportOptionsBox::refresh() {
    const ImportSettings& s = session_.settings();
    // setChecked emits toggled when the state changes. Without the blocker on backup_, loading a
    // stored backup folder would run backupToggled and open the folder panel; the other checkboxes
    // would write their settings again.
    const QSignalBlocker b1(backup_), b2(verify_), b3(template_), b4(preset_), b5(eject_), b6(onlyNew_);
    // An empty path counts as no backup, just like an unset one.
    const bool hasBackup = s.backup && !s.backup->isEmpty();
    backup_->setChecked(hasBackup);
    backupPath_->setVisible(hasBackup);
    backupPath_->setText(hasBackup ? withHomeAsTilde(*s.backup) : QString());
    verify_->setCurrentIndex(verify_->findData(rawValue(s.verify)));
    selectId(template_, s.metaPresetID);
    selectId(preset_, s.developPresetID);
    eject_->setChecked(s.eject);
    onlyNew_->setChecked(s.onlyNew);
}

}  // namespace qf::ui
