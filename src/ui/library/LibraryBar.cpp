#include "ui/library/LibraryBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "recipe/PhotoStyle.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/Icons.h"
#include "ui/common/MenuButton.h"
#include "ui/common/PlainText.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"
#include "ui/library/CopySettingsView.h"
#include "ui/library/LibraryListModel.h"
#include "ui/presets/PresetMatchSheet.h"

namespace qf::ui {

namespace {
QToolButton* barButton(const QString& symbol, const QString& text, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setIcon(symbolIcon(symbol));
    b->setIconSize(QSize(14, 14));
    b->setText(text);
    b->setToolTip(tip);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}
}  // namespace

LibraryBar::LibraryBar(LibraryListModel& list, QWidget* parent)
    : QWidget(parent), list_(list), library_(list.library()) {
    setFixedHeight(48);
    setFont(theme::font(11));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);

    // The name and the counts take the room the controls leave, shortened
    // with "…" where they do not fit; the controls keep their size.
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    folder_ = new ElidedLabel(Qt::ElideRight, this);
    folder_->setFont(theme::font(13, QFont::DemiBold));
    counts_ = new ElidedLabel(Qt::ElideRight, this);
    counts_->setFont(theme::font(10));
    counts_->setColor(theme::secondaryText());
    names->addStretch(1);
    names->addWidget(folder_);
    names->addWidget(counts_);
    names->addStretch(1);
    row->addLayout(names, 1);

    pairs_ = new QCheckBox(qfTr("Ẩn JPG trùng RAW"), this);
    pairs_->setToolTip(qfTr("Máy chụp mỗi tấm ra cả RAW và JPG. Bật để chỉ hiện bản RAW."));
    row->addWidget(pairs_);
    connect(pairs_, &QCheckBox::toggled, this, [this](bool on) { library_.setHidePairedJPEG(on); });

    cullRow_ = new QWidget(this);
    cullRow_->setFixedWidth(190);
    cullRow_->setToolTip(qfTr("Kết quả lọc ảnh tự động"));
    auto* cullLayout = new QHBoxLayout(cullRow_);
    cullLayout->setContentsMargins(0, 0, 0, 0);
    cullLayout->setSpacing(6);
    cullLayout->addWidget(new QLabel(qfTr("Hiện"), cullRow_));
    cull_ = new QComboBox(cullRow_);
    for (CullFilter f : {CullFilter::all, CullFilter::good, CullFilter::flagged, CullFilter::best})
        cull_->addItem(label(f), int(f));
    cullLayout->addWidget(cull_, 1);
    row->addWidget(cullRow_);
    connect(cull_, &QComboBox::activated, this,
            [this](int index) { library_.setCullFilter(CullFilter(cull_->itemData(index).toInt())); });

    autoFix_ = barButton(QStringLiteral("wand.and.stars"), qfTr("Sửa tự động"),
                         qfTr("Phân tích từng ảnh đang chọn, sửa sáng tối và màu, rồi áp phong cách. Preset của tôi: ảnh "
                              "giống ảnh mẫu thì áp preset, ảnh khác thì được chỉnh riêng."),
                         this);
    autoFixMenu_ = new QMenu(autoFix_);
    autoFixMenu_->addSection(qfTr("Theo ảnh mẫu"));
    matchOpen_ = autoFixMenu_->addAction(QString(), this, [this] { library_.matchToOpenPhoto(); });
    autoFixMenu_->addSection(qfTr("Một kiểu cho tất cả (nhanh)"));
    for (PhotoStyle style : allCases<PhotoStyle>())
        autoFixMenu_->addAction(literalAmpersands(name(style)), this, [this, style] { library_.batchAuto(style, 100); });
    presetSection_ = autoFixMenu_->addSection(
        qfTr("Preset (máy đo từng ảnh: cùng thông số áp y nguyên, khác thông số cân chỉnh lại)"));
    setPopupMenu(autoFix_, autoFixMenu_);
    row->addWidget(autoFix_);

    copy_ = barButton(QStringLiteral("doc.on.doc"), qfTr("Chép"),
                      withNativeShortcuts(qfTr("Chép chỉnh sửa của ảnh đang mở (⇧⌘C)")), this);
    connect(copy_, &QToolButton::clicked, this, &LibraryBar::openCopyPopover);
    row->addWidget(copy_);
    paste_ = barButton(QStringLiteral("doc.on.clipboard"), qfTr("Dán"),
                       withNativeShortcuts(qfTr("Dán chỉnh sửa đã chép cho các ảnh đang chọn (⇧⌘V)")), this);
    connect(paste_, &QToolButton::clicked, this, [this] { library_.paste(); });
    row->addWidget(paste_);

    for (auto signal : {&LibraryModel::folderChanged, &LibraryModel::itemsChanged, &LibraryModel::selectionChanged,
                        &LibraryModel::editedChanged, &LibraryModel::pairedJPEGsChanged,
                        &LibraryModel::hidePairedJPEGChanged, &LibraryModel::cullChanged,
                        &LibraryModel::cullFilterChanged, &LibraryModel::clipboardChanged, &LibraryModel::jobChanged})
        connect(&library_, signal, this, &LibraryBar::refresh);
    connect(&list_, &QAbstractItemModel::modelReset, this, &LibraryBar::refresh);
    connect(&library_, &LibraryModel::jobChanged, this, [this] {
        // The menu comes back the moment the recorded batch finishes.
        if (const BatchJobPtr& job = library_.job())
            connect(job.get(), &BatchJob::finishedChanged, this, &LibraryBar::refresh, Qt::UniqueConnection);
    });
    connect(&library_.editor(), &EditorModel::sourceChanged, this, &LibraryBar::refresh);
    connect(&library_.editor(), &EditorModel::presetsChanged, this, &LibraryBar::refreshPresets);
    refresh();
    refreshPresets();
}

void LibraryBar::refreshPresets() {
    for (QMenu* menu : presetMenus_) {
        autoFixMenu_->removeAction(menu->menuAction());
        menu->deleteLater();
    }
    presetMenus_.clear();
    const EditorModel& editor = library_.editor();
    presetSection_->setVisible(!editor.presets().isEmpty());
    // One submenu per category, in the editor's order; a category's title is
    // looked up as a text of the program (the two default ones are), else
    // shown as typed.
    for (const QString& category : editor.presetCategories()) {
        auto* sub = new QMenu(qfTr(category.toUtf8().constData()), autoFixMenu_);
        for (const UserPreset& preset : editor.presets()) {
            if (preset.shownCategory() != category) continue;
            sub->addAction(literalAmpersands(preset.name) + QStringLiteral("…"), this, [this, preset] { openMatchSheet(preset); });
        }
        autoFixMenu_->addMenu(sub);
        presetMenus_ << sub;
    }
}

void LibraryBar::openMatchSheet(const UserPreset& preset) {
    if (matchSheet_) return;
    matching_ = preset;
    auto* sheet = new PresetMatchSheet(library_, preset, nullptr, this);
    matchSheet_ = sheet;
    // However the sheet closes, no preset is being matched any more.
    connect(sheet, &QDialog::finished, this, [this] {
        matching_.reset();
        matchSheet_ = nullptr;
    });
    sheet->open();
}

void LibraryBar::openCopyPopover() {
    if (popover_ || !library_.editor().source()) return;
    popover_ = new CopySettingsView(library_, {}, this);
    popover_->popUp(copy_);
}

void LibraryBar::refresh() {
    const std::optional<QString> folder = library_.folder();
    folder_->setText(folder ? QFileInfo(*folder).fileName() : QString());
    counts_->setText(fill(qfTr("%n ảnh · đã chỉnh %lld · đang chọn %lld", nullptr, list_.rowCount()),
                          {QString::number(library_.edited().size()), QString::number(library_.selection().size())}));
    pairs_->setVisible(!library_.pairedJPEGs().isEmpty());
    {
        const QSignalBlocker block(pairs_);
        pairs_->setChecked(library_.hidePairedJPEG());
    }
    cullRow_->setVisible(!library_.cull().isEmpty());
    cull_->setCurrentIndex(cull_->findData(int(library_.cullFilter())));
    const BatchJobPtr& job = library_.job();
    autoFix_->setEnabled(!library_.selection().isEmpty() && (!job || job->finished()));
    copy_->setEnabled(library_.editor().source() != nullptr);
    // The sample is the open photo, named after the sentence.
    const bool open = library_.editor().source() != nullptr;
    matchOpen_->setText(fill(qfTr("Khớp màu và độ sáng theo ảnh đang mở%@"),
                             {open ? QStringLiteral(" (%1)").arg(QFileInfo(library_.editor().photoPath()).fileName())
                                   : QString()}));
    matchOpen_->setEnabled(open && !library_.selection().isEmpty());
    paste_->setEnabled(library_.clipboard().has_value() && !library_.selection().isEmpty());
}

void LibraryBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme::grey(0.13));
}

}  // namespace qf::ui
