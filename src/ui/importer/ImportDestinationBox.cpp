/*
 * Shows and edits the settings that decide where imported photos go and how they are named. A
 * control writes its own field through the session's updateSettings, and the session's signals
 * bring refresh, which copies the settings back into the controls. Two things keep that circle
 * from feeding itself: text fields listen to textEdited, which setText does not emit, and the
 * checkboxes are blocked while refresh sets them. The folder comes from the panels object instead
 * of a control.
 */
#include "ui/importer/ImportDestinationBox.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "core/PrintableText.h"
#include "model/importer/ImportSession.h"
#include "model/importer/Importer.h"
#include "model/library/ExportPanels.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/FileChooser.h"
#include "ui/common/HomePath.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {

QLabel* rowLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(theme::font(11, QFont::Medium));
    // One width for the labels lines up the folder and the event field beneath it.
    label->setFixedWidth(60);
    return label;
}

}  // namespace

// The session and the panels are held by reference, so both must outlive the box. The closing
// refresh fills the controls and needs them all to exist.
ImportDestinationBox::ImportDestinationBox(ImportSession& session, ExportPanels& panels, QWidget* parent)
    : QGroupBox(parent), session_(session), panels_(panels) {
    setFont(theme::font(11));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(4, 4, 4, 4);
    col->setSpacing(6);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(rowLabel(qfTr("Lưu vào"), this));
    folder_ = new ElidedLabel(Qt::ElideMiddle, this);
    folderRow->addWidget(folder_, 1);
    choose_ = new QPushButton(qfTr("Chọn…"), this);
    choose_->setToolTip(qfTr("Chọn thư mục kho ảnh để chép vào."));
    choose_->setAutoDefault(false);
    folderRow->addWidget(choose_);
    col->addLayout(folderRow);

    auto* eventRow = new QHBoxLayout;
    eventRow->addWidget(rowLabel(qfTr("Sự kiện"), this));
    event_ = new QLineEdit(this);
    event_->setPlaceholderText(qfTr("Ví dụ: Lễ Bổn mạng giáo xứ"));
    event_->setToolTip(qfTr("Tên sự kiện: dùng cho tên thư mục, tên ảnh và thông tin ảnh."));
    eventRow->addWidget(event_, 1);
    col->addLayout(eventRow);

    byDay_ = new QCheckBox(qfTr("Mỗi ngày chụp một thư mục (ngày + tên sự kiện)"), this);
    byDay_->setToolTip(qfTr("Bật để chia ảnh theo ngày chụp; tắt để mọi ảnh vào một thư mục mang tên sự kiện."));
    col->addWidget(byDay_);
    rename_ = new QCheckBox(qfTr("Đặt lại tên ảnh theo mẫu"), this);
    rename_->setToolTip(qfTr("Bật để đặt tên mới cho ảnh theo mẫu bên dưới; tắt để giữ tên như trên thẻ."));
    col->addWidget(rename_);

    // The template and start number rows share one parent widget, so refresh hides or shows both
    // with a single call.
    renameRows_ = new QWidget(this);
    auto* renameCol = new QVBoxLayout(renameRows_);
    renameCol->setContentsMargins(0, 0, 0, 0);
    renameCol->setSpacing(4);
    auto* templateRow = new QHBoxLayout;
    templateRow->setSpacing(6);
    template_ = new QLineEdit(renameRows_);
    template_->setPlaceholderText(qfTr("Mẫu tên"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    template_->setFont(mono);
    template_->setToolTip(qfTr("Gõ mẫu tên; các từ trong ngoặc nhọn được thay bằng thông tin của từng ảnh."));
    tokens_ = new QToolButton(renameRows_);
    tokens_->setText(qfTr("Chèn"));
    tokens_->setToolTip(qfTr("Chèn một thông tin vào mẫu tên: sự kiện, số thứ tự, ngày, giờ, tên gốc, đời máy."));
    tokens_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(tokens_);
    for (const auto& [token, label] : Importer::tokens()) {
        QAction* a = menu->addAction(token + QStringLiteral("  ") + label);
        // The init capture gives the handler its own copy of the token. It runs long after the
        // loop, when the loop's binding is gone.
        connect(a, &QAction::triggered, this, [this, token = token] {
            // The token goes to the end of the stored template, wherever the cursor is:
            // "{su-kien}_" with the token "{so}" becomes "{su-kien}_{so}". The field itself is not
            // touched here; refresh brings the new text into it.
            session_.updateSettings([&](ImportSettings& s) { s.templateText += token; });
        });
    }
    menu->addSeparator();
    connect(menu->addAction(qfTr("Trở về mẫu mặc định")), &QAction::triggered, this, [this] {
        session_.updateSettings([](ImportSettings& s) { s.templateText = QStringLiteral("{su-kien}_{so}"); });
    });
    tokens_->setMenu(menu);
    templateRow->addWidget(template_, 1);
    templateRow->addWidget(tokens_);
    renameCol->addLayout(templateRow);
    auto* startRow = new QHBoxLayout;
    startRow->setSpacing(6);
    auto* startLabel = new QLabel(qfTr("Số bắt đầu"), renameRows_);
    theme::setTextColor(startLabel, theme::secondaryText());
    // A text field, not a spin box: the stored number is 64-bit and is shown
    // as the run will use it, however large (a spin box holds only 32 bits).
    start_ = new QLineEdit(renameRows_);
    start_->setFixedWidth(70);
    start_->setToolTip(qfTr("Số thứ tự của ảnh đầu tiên, ví dụ 101 để nối tiếp lần nhập trước."));
    startRow->addWidget(startLabel);
    startRow->addWidget(start_);
    startRow->addStretch(1);
    renameCol->addLayout(startRow);
    col->addWidget(renameRows_);

    // Cut on the left, because the end of the path holds the file name, which is what the template
    // changes.
    example_ = new ElidedLabel(Qt::ElideLeft, this);
    example_->setFont(theme::font(10));
    example_->setColor(theme::secondaryText());
    col->addWidget(example_);

    connect(choose_, &QPushButton::clicked, this, &ImportDestinationBox::chooseFolder);
    connect(event_, &QLineEdit::textEdited, this, [this](const QString& text) {
        session_.updateSettings([&](ImportSettings& s) { s.event = text; });
    });
    // Unlike textEdited, toggled also fires when code calls setChecked. That is why refresh needs
    // its signal blockers for this box and the next.
    connect(byDay_, &QCheckBox::toggled, this, [this](bool on) {
        session_.updateSettings([&](ImportSettings& s) { s.byDay = on; });
    });
    connect(rename_, &QCheckBox::toggled, this, [this](bool on) {
        session_.updateSettings([&](ImportSettings& s) { s.rename = on; });
    });
    connect(template_, &QLineEdit::textEdited, this, [this](const QString& text) {
        session_.updateSettings([&](ImportSettings& s) { s.templateText = text; });
    });
    connect(start_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Text that is not an integer in the user's format changes nothing.
        bool ok = false;
        // Parsing follows the user's locale, so grouped digits can be read where the locale groups
        // that way. An empty field or a number beyond 64 bits fails and leaves the stored one.
        // Typing 101 into an emptied field stores 1, then 10, then 101.
        const qlonglong value = uiLocale().toLongLong(text.trimmed(), &ok);
        if (ok) session_.updateSettings([&](ImportSettings& s) { s.startNumber = value; });
    });
    connect(&session, &ImportSession::settingsChanged, this, &ImportDestinationBox::refresh);
    // The example path is asked from the session along with the settings, so changes to the items
    // or to the choice must refresh the box too.
    connect(&session, &ImportSession::itemsChanged, this, &ImportDestinationBox::refresh);
    connect(&session, &ImportSession::chosenChanged, this, &ImportDestinationBox::refresh);
    refresh();
}

void ImportDestinationBox::chooseFolder() {
    ExportPanels::FolderChoice choice;
    choice.confirmLabel = qfTr("Chọn");
    choice.message = qfTr("Chọn thư mục kho ảnh");
    choice.startFolder = folderOrPictures(session_.settings().destination);
    const std::optional<QString> folder = panels_.chooseFolder(choice);
    // A cancelled dialog leaves the settings untouched and starts no new check.
    if (!folder) return;
    // Compared before the update below: afterwards the stored destination would already be the
    // chosen folder, and the answer would tell nothing.
    const bool same = *folder == session_.settings().destination;
    session_.updateSettings([&](ImportSettings& s) { s.destination = *folder; });
    // The same folder again still checks the store once more.
    if (same) session_.refreshFresh();
}

void ImportDestinationBox::refresh() {
    const ImportSettings& s = session_.settings();
    // Showing values writes nothing back.
    const QSignalBlocker b1(byDay_), b2(rename_);
    folder_->setText(withHomeAsTilde(s.destination));
    // setText moves the cursor to the end and clears the undo history. While someone types in the
    // middle of the name, the stored text already equals the field, so skipping the call keeps the
    // cursor in place. The template field below follows the same rule.
    if (event_->text() != s.event) event_->setText(s.event);
    byDay_->setChecked(s.byDay);
    rename_->setChecked(s.rename);
    // Hiding the rows does not clear them: the template and start number stay in the settings and
    // are there again when renaming is switched back on.
    renameRows_->setVisible(s.rename);
    if (template_->text() != s.templateText) template_->setText(s.templateText);
    // What is being typed stays while it reads as the stored number.
    bool typed = false;
    // The parse on the left runs first and sets the flag read on the right. With 7 stored, "007"
    // reads as 7 and is left alone, while an empty field is refilled with 7. A failed parse also
    // returns 0, so without the flag an empty field would pass for a stored 0.
    if (uiLocale().toLongLong(start_->text().trimmed(), &typed) != s.startNumber || !typed)
        start_->setText(uiLocale().toString(qlonglong(s.startNumber)));
    const std::optional<QString> example = session_.examplePath();
    // Without an example the whole line disappears, so no lead word is left standing alone.
    example_->setVisible(example.has_value());
    // The same lead word as the export recipe's example line. The store folder
    // and the card's names are outside text: printed without control or
    // bidirectional characters, so the line reads as it will be.
    example_->setText(example ? qfTr("Ví dụ: ") + printableText(withHomeAsTilde(*example)) : QString());
}

}  // namespace qf::ui
