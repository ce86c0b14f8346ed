#include "ui/export/ExportRecipeSheet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "engine/export/RecipeStore.h"
#include "model/library/LibraryExport.h"
#include "model/library/LibraryModel.h"
#include "ui/common/ClickRow.h"
#include "ui/common/Icons.h"
#include "ui/common/SheetFit.h"
#include "ui/common/Theme.h"
#include "ui/export/RecipeEditor.h"
#include "ui/export/RecipeSheetPanels.h"

namespace qf::ui {

namespace {

QColor selectedBackground(const QWidget* w) {
    QColor c = w->palette().color(QPalette::Highlight);
    c.setAlphaF(0.18f);
    return c;
}

QPushButton* smallButton(const QString& symbol, const QString& tip, QWidget* parent) {
    auto* b = new QPushButton(symbolIcon(symbol), QString(), parent);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    b->setFixedSize(26, 22);
    return b;
}

}  // namespace

QString ExportRecipeSheet::saveFailedMessage() { return qfTr("Không lưu được danh sách công thức xuất."); }

ExportRecipeSheet::ExportRecipeSheet(LibraryModel& library, std::shared_ptr<RecipeSheetPanels> panels, QWidget* parent)
    : QDialog(parent), library_(library), panels_(std::move(panels)), recipes_(RecipeStore::load()) {
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qfTr("Xuất theo công thức"));
    setFixedWidth(720);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 18, 18, 18);
    col->setSpacing(10);

    auto* title = new QLabel(qfTr("Xuất theo công thức"), this);
    title->setFont(theme::font(13, QFont::DemiBold));
    col->addWidget(title);
    auto* hint = new QLabel(qfTr("Mỗi công thức đang bật cho ra một bản của mỗi ảnh, trong thư mục con riêng. Ảnh gốc "
                                 "không bị đổi."),
                            this);
    hint->setWordWrap(true);
    hint->setFont(theme::font(11));
    theme::setTextColor(hint, theme::secondaryText());
    col->addWidget(hint);

    // The two panes.
    auto* panes = new QHBoxLayout;
    panes->setSpacing(0);
    auto* listPane = new QWidget(this);
    listPane->setFixedSize(210, 360);
    auto* listCol = new QVBoxLayout(listPane);
    listCol->setContentsMargins(0, 0, 8, 0);
    listCol->setSpacing(6);
    auto* scroll = new QScrollArea(listPane);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar only once the recipes are more than the list shows.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* rowsHost = new QWidget(scroll);
    rows_ = new QVBoxLayout(rowsHost);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(2);
    rows_->addStretch(1);
    scroll->setWidget(rowsHost);
    listCol->addWidget(scroll, 1);
    auto* listButtons = new QHBoxLayout;
    listButtons->setSpacing(4);
    add_ = smallButton(QStringLiteral("plus"),
                       qfTr("Bấm để thêm một công thức mới, rồi đặt tên, cỡ ảnh, thư mục ở bên phải."), listPane);
    remove_ = smallButton(QStringLiteral("minus"),
                          qfTr("Bấm để xóa công thức đang chọn. Luôn phải còn ít nhất một công thức."), listPane);
    reset_ = new QPushButton(qfTr("Mặc định"), listPane);
    reset_->setFlat(true);
    reset_->setAutoDefault(false);
    reset_->setFont(theme::font(11));
    reset_->setCursor(Qt::PointingHandCursor);
    theme::setTextColor(reset_, palette().color(QPalette::Link));
    reset_->setToolTip(qfTr("Bấm để thay toàn bộ danh sách bằng các công thức mặc định. Các công thức tự tạo sẽ mất."));
    listButtons->addWidget(add_);
    listButtons->addWidget(remove_);
    listButtons->addStretch(1);
    listButtons->addWidget(reset_);
    listCol->addLayout(listButtons);
    panes->addWidget(listPane);
    auto* divider = new QWidget(this);
    divider->setFixedWidth(1);
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, theme::white(0.12));
    divider->setPalette(pal);
    panes->addWidget(divider);

    pane_ = new QStackedWidget(this);
    pane_->setFixedHeight(360);
    const QString project = projectName(library_.folder());
    editor_ = new RecipeEditor(
        [this] {
            const int i = selectedIndex();
            return i >= 0 ? recipes_[i] : ExportRecipe{};
        },
        [this](const ExportRecipe& r) {
            const int i = selectedIndex();
            if (i < 0) return;
            recipes_[i] = r;
            refreshList();
            refreshButtons();
        },
        project,
        [this]() -> std::optional<QString> {
            if (!panels_) return std::nullopt;
            return panels_->chooseLogo(this, qfTr("Chọn logo (PNG nền trong suốt đẹp nhất)"));
        },
        pane_);
    auto* editorScroll = new QScrollArea(pane_);
    editorScroll->setWidgetResizable(true);
    editorScroll->setFrameShape(QFrame::NoFrame);
    editorScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editorScroll->setWidget(editor_);
    placeholder_ = new QLabel(qfTr("Chọn một công thức để sửa"), pane_);
    placeholder_->setAlignment(Qt::AlignCenter);
    theme::setTextColor(placeholder_, theme::secondaryText());
    pane_->addWidget(editorScroll);
    pane_->addWidget(placeholder_);
    panes->addWidget(pane_, 1);
    col->addLayout(panes);

    error_ = new QLabel(saveFailedMessage(), this);
    error_->setFont(theme::font(11));
    theme::setTextColor(error_, QColor(255, 105, 97));
    error_->hide();
    col->addWidget(error_);

    // The buttons that end the sheet.
    auto* buttons = new QHBoxLayout;
    proof_ = new QPushButton(qfTr("Bảng xem thử PDF…"), this);
    proof_->setAutoDefault(false);
    proof_->setToolTip(qfTr("Một tệp PDF gồm trang bìa và các ảnh đang chọn (12 ảnh mỗi trang) kèm tên và số sao, để "
                            "gửi duyệt"));
    close_ = new QPushButton(qfTr("Đóng"), this);
    close_->setAutoDefault(false);
    close_->setToolTip(qfTr("Bấm để lưu các công thức rồi đóng cửa sổ, chưa xuất ảnh."));
    export_ = new QPushButton(this);
    export_->setDefault(true);
    export_->setToolTip(qfTr("Bấm để chọn thư mục đích rồi xuất các ảnh theo mọi công thức đang bật, mỗi công thức "
                             "một thư mục con."));
    buttons->addWidget(proof_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    buttons->addWidget(export_);
    col->addLayout(buttons);

    connect(add_, &QPushButton::clicked, this, &ExportRecipeSheet::add);
    connect(remove_, &QPushButton::clicked, this, &ExportRecipeSheet::removeSelected);
    connect(reset_, &QPushButton::clicked, this, &ExportRecipeSheet::resetToDefaults);
    connect(close_, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
    connect(proof_, &QPushButton::clicked, this, [this] {
        if (!save()) return;
        const std::optional<QString> logo = proofSheetLogo(recipes_);
        LibraryModel& library = library_;
        accept();
        library.contactSheetPanel(logo);
    });
    connect(export_, &QPushButton::clicked, this, [this] {
        if (!save()) return;
        const QList<ExportRecipe> recipes = recipes_;
        LibraryModel& library = library_;
        accept();
        library.exportWithRecipesPanel(recipes);
    });
    // The photo count follows the library while the sheet is open.
    for (auto signal : {&LibraryModel::selectionChanged, &LibraryModel::itemsChanged, &LibraryModel::currentChanged,
                        &LibraryModel::searchTextChanged})
        connect(&library_, signal, this, &ExportRecipeSheet::refreshButtons);

    // Opens with the first recipe in the editor.
    if (!recipes_.isEmpty()) selected_ = recipes_.first().id;
    rebuildList();
    fitSheetToScreen(this, buttons);
}

int ExportRecipeSheet::selectedIndex() const {
    if (!selected_) return -1;
    for (int i = 0; i < recipes_.size(); ++i)
        if (recipes_[i].id == *selected_) return i;
    return -1;
}

void ExportRecipeSheet::select(const QUuid& id) {
    selected_ = id;
    refreshList();
    editor_->sync();
    refreshButtons();
}

QCheckBox* ExportRecipeSheet::enableBox(int row) const { return row < rowParts_.size() ? rowParts_[row].box : nullptr; }
QWidget* ExportRecipeSheet::listRow(int row) const { return row < rowParts_.size() ? rowParts_[row].row : nullptr; }

void ExportRecipeSheet::rebuildList() {
    for (const RowParts& parts : rowParts_) {
        rows_->removeWidget(parts.row);
        parts.row->hide();
        parts.row->deleteLater();
    }
    rowParts_.clear();
    for (int i = 0; i < recipes_.size(); ++i) {
        const QUuid id = recipes_[i].id;
        auto* row = new ClickRow(Qt::transparent, [this, id] { select(id); }, {}, rows_->parentWidget(), 6);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(6, 4, 6, 4);
        line->setSpacing(6);
        auto* box = new QCheckBox(row);
        box->setToolTip(qfTr("Đánh dấu để dùng công thức này khi xuất. Bấm vào tên để sửa công thức."));
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
            for (ExportRecipe& r : recipes_)
                if (r.id == id) r.enabled = on;
            refreshButtons();
        });
        line->addWidget(box, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* name = new QLabel(row);
        name->setTextFormat(Qt::PlainText);
        auto* summary = new QLabel(row);
        summary->setTextFormat(Qt::PlainText);
        summary->setFont(theme::font(10));
        theme::setTextColor(summary, theme::secondaryText());
        texts->addWidget(name);
        texts->addWidget(summary);
        line->addLayout(texts, 1);
        rows_->insertWidget(i, row);
        rowParts_.append({row, box, name, summary});
    }
    refreshList();
    editor_->sync();
    refreshButtons();
}

void ExportRecipeSheet::refreshList() {
    for (int i = 0; i < rowParts_.size() && i < recipes_.size(); ++i) {
        const ExportRecipe& r = recipes_[i];
        const RowParts& parts = rowParts_[i];
        const bool selected = selected_ && r.id == *selected_;
        const QSignalBlocker block(parts.box);
        parts.box->setChecked(r.enabled);
        parts.name->setText(r.name);
        parts.name->setFont(theme::font(12, selected ? QFont::DemiBold : QFont::Normal));
        parts.summary->setText(recipeSummary(r));
        static_cast<ClickRow*>(parts.row)->setBackground(selected ? selectedBackground(this) : QColor(Qt::transparent));
    }
}

void ExportRecipeSheet::refreshButtons() {
    pane_->setCurrentIndex(selectedIndex() >= 0 ? 0 : 1);
    remove_->setEnabled(selected_.has_value() && recipes_.size() >= 2);
    const qsizetype targets = exportTargets(library_.shown()).size();
    export_->setText(qfTr("Xuất %n ảnh…", nullptr, int(targets)));
    export_->setEnabled(targets > 0 && !enabledRecipes(recipes_).isEmpty());
}

void ExportRecipeSheet::add() {
    ExportRecipe r = ExportRecipe::fresh();
    r.name = qfTr("Công thức mới");
    r.enabled = true;
    r.options = ExportOptions{ExportFormat::jpeg, 92, false, 2048};
    r.subfolder = QStringLiteral("Moi");
    r.naming = QStringLiteral("{ten}");
    r.useWatermark = false;
    r.watermark = Watermark{};
    recipes_.append(r);
    selected_ = r.id;
    rebuildList();
}

void ExportRecipeSheet::removeSelected() {
    if (!selected_ || recipes_.size() < 2) return;
    recipes_.removeIf([&](const ExportRecipe& r) { return r.id == *selected_; });
    selected_ = recipes_.isEmpty() ? std::nullopt : std::optional(recipes_.first().id);
    rebuildList();
}

void ExportRecipeSheet::resetToDefaults() {
    // The person's own recipes would be gone: ask first.
    if (!panels_ || !panels_->confirm(this, {qfTr("Thay mọi công thức bằng các công thức mặc định? Các công thức tự "
                                                  "tạo sẽ mất."),
                                             qfTr("Thay"), qfTr("Hủy")}))
        return;
    recipes_ = ExportRecipe::defaults();
    selected_ = recipes_.isEmpty() ? std::nullopt : std::optional(recipes_.first().id);
    rebuildList();
}

bool ExportRecipeSheet::save() {
    const bool saved = RecipeStore::save(recipes_);
    error_->setVisible(!saved);
    return saved;
}

void ExportRecipeSheet::keyPressEvent(QKeyEvent* event) {
    // Escape would end the sheet without saving; only the buttons end it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qf::ui
