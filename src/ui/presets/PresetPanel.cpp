#include "ui/presets/PresetPanel.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "engine/presets/PresetImport.h"
#include "model/editor/EditorModel.h"
#include "model/library/BatchJob.h"
#include "model/library/LibraryModel.h"
#include "ui/common/SheetFit.h"
#include "ui/common/Theme.h"
#include "ui/presets/PresetImportButton.h"
#include "ui/presets/PresetMatchSheet.h"
#include "ui/presets/PresetSaveButton.h"
#include "ui/presets/ReportParts.h"

namespace qf::ui {

namespace {

// From seven presets on the list gets a search field.
constexpr int kSearchFrom = 7;

QLabel* smallText(const QString& text, const QColor& colour, QWidget* parent) {
    QLabel* l = textLabel(text, theme::font(10), parent);
    theme::setTextColor(l, colour);
    return l;
}

QStringList droppedPaths(const QMimeData* data) {
    QStringList paths;
    if (!data) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

}  // namespace

PresetPanel::PresetPanel(const PanelContext& context, QWidget* parent) : EditorPanel(context, parent) {
    setAcceptDrops(true);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(10);

    headerBox_ = new QVBoxLayout;
    headerBox_->setContentsMargins(0, 0, 0, 0);
    column_->addLayout(headerBox_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    import_ = new PresetImportButton(editor(), this);
    save_ = new PresetSaveButton(editor(), false, this);
    buttons->addWidget(import_);
    buttons->addWidget(save_);
    buttons->addStretch(1);
    column_->addLayout(buttons);

    empty_ = smallText(qfTr("Chưa có preset. Bấm Thêm (hoặc kéo thả tệp, thư mục .xmp / .lrtemplate vào đây) để nhập "
                            "preset Lightroom; hoặc chỉnh một ảnh ưng ý rồi bấm Lưu preset."),
                       theme::secondaryText(), this);
    column_->addWidget(empty_);

    searchField_ = new QLineEdit(this);
    searchField_->setPlaceholderText(qfTr("Tìm preset…"));
    searchField_->setToolTip(qfTr("Gõ tên preset hoặc tên nhóm để lọc danh sách."));
    searchField_->setFont(theme::font(11));
    searchField_->setClearButtonEnabled(true);
    connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        search_ = text;
        rebuild();
    });
    column_->addWidget(searchField_);

    count_ = smallText(QString(), theme::secondaryText(), this);
    column_->addWidget(count_);

    groupBox_ = new QVBoxLayout;
    groupBox_->setContentsMargins(0, 0, 0, 0);
    groupBox_->setSpacing(10);
    column_->addLayout(groupBox_);

    noMatch_ = smallText(QString(), theme::secondaryText(), this);
    column_->addWidget(noMatch_);

    help_ = smallText(qfTr("Bấm để áp cho ảnh này. Preset có biểu tượng đũa phép: giữ màu của preset, máy tự cân sáng "
                           "tối và cân bằng trắng theo ảnh. Chuột phải để đổi cách áp hoặc xóa."),
                      theme::tertiaryText(), this);
    column_->addWidget(help_);
    column_->addStretch(1);

    // Besides what every panel follows: the list, the selection and the batch.
    connect(&editor(), &EditorModel::presetsChanged, this, &PresetPanel::refresh);
    connect(&library(), &LibraryModel::selectionChanged, this, &PresetPanel::refresh);
    connect(&library(), &LibraryModel::jobChanged, this, [this] {
        watchJob();
        refresh();
    });
    watchJob();
    rebuild();
}

void PresetPanel::watchJob() {
    if (watchedJob_) disconnect(watchedJob_, nullptr, this, nullptr);
    watchedJob_ = library().job().get();
    if (const BatchJobPtr& job = library().job())
        connect(job.get(), &BatchJob::finishedChanged, this, &PresetPanel::refresh);
}

void PresetPanel::refresh() {
    // Several changes of one action make one rebuild.
    if (rebuildQueued_) return;
    rebuildQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        rebuildQueued_ = false;
        rebuild();
    });
}

bool PresetPanel::matches(const UserPreset& preset, const QString& search) {
    if (search.isEmpty()) return true;
    // Composed and decomposed accents compare equal; letter case does not count.
    const QString needle = search.normalized(QString::NormalizationForm_C);
    const auto contains = [&](const QString& text) {
        return text.normalized(QString::NormalizationForm_C).contains(needle, Qt::CaseInsensitive);
    };
    return contains(preset.name) || contains(preset.shownCategory());
}

void PresetPanel::rebuild() {
    rebuildQueued_ = false;
    const QList<UserPreset>& presets = editor().presets();

    // The applied preset's card.
    if (header_) delete header_;
    if (const std::optional<AppliedPreset>& record = editor().adjustments().preset) {
        header_ = current(*record);
        headerBox_->addWidget(header_);
    }

    const bool none = presets.isEmpty();
    empty_->setVisible(none);
    searchField_->setVisible(presets.size() >= kSearchFrom);
    count_->setVisible(!none);
    help_->setVisible(!none);

    // The groups, in the editor's order; a group with nothing to show is left out.
    headers_.clear();
    rows_.clear();
    while (QLayoutItem* item = groupBox_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList groups = editor().presetCategories();
    count_->setText(fill(qfTr("%lld preset · %lld nhóm"), {formatInteger(presets.size()), formatInteger(groups.size())}));
    bool anyMatch = false;
    for (const QString& group : groups) {
        QList<UserPreset> shown;
        for (const UserPreset& p : presets)
            if (p.shownCategory() == group && matches(p, search_)) shown << p;
        if (shown.isEmpty()) continue;
        anyMatch = true;
        groupBox_->addWidget(category(group, shown));
    }
    const bool noMatch = !none && !search_.isEmpty() && !anyMatch;
    noMatch_->setVisible(noMatch);
    if (noMatch) noMatch_->setText(fill(qfTr("Không có preset nào tên có “%@”."), {search_}));
}

QWidget* PresetPanel::rowOf(const QUuid& id) const {
    for (QWidget* r : rows_)
        if (r->property("presetId").toString() == id.toString(QUuid::WithoutBraces).toUpper()) return r;
    return nullptr;
}

QWidget* PresetPanel::headerOf(const QString& group) const {
    for (QWidget* h : headers_)
        if (h->property("group").toString() == group) return h;
    return nullptr;
}

QToolButton* PresetPanel::selectionButton(const QUuid& id) const {
    QWidget* r = rowOf(id);
    return r ? r->findChild<QToolButton*>(QStringLiteral("applyToSelection")) : nullptr;
}

// ---- Dropping preset files ---------------------------------------------------

void PresetPanel::setDropping(bool on) {
    if (dropping_ == on) return;
    dropping_ = on;
    // The highlight frames the panel 4 points out from its content.
    column_->setContentsMargins(on ? 4 : 0, on ? 4 : 0, on ? 4 : 0, on ? 4 : 0);
    update();
}

void PresetPanel::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedPaths(event->mimeData()).isEmpty()) return event->ignore();
    setDropping(true);
    event->acceptProposedAction();
}

void PresetPanel::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void PresetPanel::dragLeaveEvent(QDragLeaveEvent* event) {
    setDropping(false);
    event->accept();
}

void PresetPanel::dropEvent(QDropEvent* event) {
    setDropping(false);
    const QStringList paths = droppedPaths(event->mimeData());
    // Photos alone, or folders without preset files: refused without a word.
    if (PresetImport::files(paths).isEmpty()) return event->ignore();
    editor().setMessage(editor().importPresets(paths));
    event->acceptProposedAction();
}

void PresetPanel::paintEvent(QPaintEvent*) {
    if (!dropping_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(palette().color(QPalette::Highlight), 0.15));
    p.drawRoundedRect(QRectF(rect()), 6, 6);
}

// ---- The batch-apply sheet -----------------------------------------------------

void PresetPanel::setMatching(const UserPreset& preset) {
    if (sheet_) return;
    matching_ = preset;
    auto* sheet = new PresetMatchSheet(library(), preset, nullptr, this);
    sheet_ = sheet;
    // However the sheet closes, no preset is being matched any more.
    connect(sheet, &QDialog::finished, this, [this] {
        matching_.reset();
        sheet_ = nullptr;
    });
    sheet->open();
}

// ---- The naming dialog ---------------------------------------------------------

QString PresetPanel::namingTitle() const {
    if (!naming_) return {};
    if (const auto* rename = std::get_if<Rename>(&*naming_))
        return fill(qfTr("Đổi tên nhóm “%@”"), {qfTr(rename->group.toUtf8().constData())});
    return fill(qfTr("Nhóm mới cho “%@”"), {std::get<NewCategory>(*naming_).preset.name});
}

void PresetPanel::startRename(const QString& group) {
    nameText_ = group;
    naming_ = Rename{group};
    openNamingDialog();
}

void PresetPanel::startNewCategory(const UserPreset& preset) {
    nameText_.clear();
    naming_ = NewCategory{preset};
    openNamingDialog();
}

void PresetPanel::openNamingDialog() {
    if (namingDialog_) namingDialog_->close();
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    namingDialog_ = dialog;
    auto* col = new QVBoxLayout(dialog);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);
    QLabel* title = textLabel(namingTitle(), theme::font(13, QFont::DemiBold), dialog);
    col->addWidget(title);
    namingField_ = new QLineEdit(nameText_, dialog);
    namingField_->setPlaceholderText(qfTr("Tên nhóm"));
    namingField_->setMinimumWidth(240);
    connect(namingField_, &QLineEdit::textChanged, this, [this](const QString& text) { nameText_ = text; });
    col->addWidget(namingField_);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(qfTr("Hủy"), dialog);
    auto* confirm = new QPushButton(qfTr("Lưu"), dialog);
    confirm->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(confirm);
    col->addLayout(row);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &PresetPanel::saveNaming);
    fitSheetToScreen(dialog, row);
    // However the dialog closes, nothing is being named any more.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (namingDialog_ == dialog) naming_.reset();
    });
    dialog->open();
    namingField_->setFocus();
    namingField_->selectAll();
}

void PresetPanel::saveNaming() {
    if (!naming_) return;
    // The model trims the name; a blank one sends a preset back to its
    // default group and renames nothing.
    if (const auto* rename = std::get_if<Rename>(&*naming_))
        editor().renameCategory(rename->group, nameText_);
    else
        editor().movePreset(std::get<NewCategory>(*naming_).preset, nameText_);
    if (namingDialog_) namingDialog_->accept();
    naming_.reset();
}

}  // namespace qf::ui
