/*
 * Builds a dialog of two pages around one ImportSession: a form that edits the session and a
 * progress view for its run. The widgets write into the session, and its signals come back to
 * refreshSource, refreshFooter and runChanged, which redraw from the session's present state.
 * startImport only asks the session to start; the switch to the progress page is made in
 * runChanged and is never undone. While a run is unfinished, reject and closeEvent both refuse;
 * once it has finished, openResult closes the sheet and hands the result on.
 */
#include "ui/importer/ImportSheet.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Localization.h"
#include "core/Settings.h"
#include "engine/presets/PresetStore.h"
#include "engine/source/Thumbnails.h"
#include "model/importer/ImportFollowUp.h"
#include "model/importer/ImportLog.h"
#include "model/importer/ImportRun.h"
#include "model/importer/ImportSession.h"
#include "model/library/ExportPanels.h"
#include "model/meta/MetaStore.h"
#include "model/workspace/Workspace.h"
#include "model/workspace/WorkspaceManager.h"
#include "ui/common/CappedScroll.h"
#include "ui/common/FileChooser.h"
#include "ui/common/Icons.h"
#include "ui/common/SheetFit.h"
#include "ui/common/Theme.h"
#include "ui/importer/ImportDestinationBox.h"
#include "ui/importer/ImportOptionsBox.h"
#include "ui/importer/ImportPickerGrid.h"
#include "ui/importer/ImportProgressView.h"
#include "ui/library/ThumbnailFeed.h"

namespace qf::ui {

namespace {

// Outer widths of the sheet with each page. The pages themselves get 36 less, the 18 of margin on
// either side: 904 for the form, 524 for the progress.
constexpr int kFormWidth = 940;
constexpr int kRunWidth = 560;

// Fills in only what the caller left null or empty, so one service can be replaced while the
// others stay the shared ones. Later code uses these pointers without checking them again.
ImportServices withDefaults(ImportServices s) {
    if (!s.log) s.log = &ImportLog::shared();
    if (!s.store) s.store = &Settings::shared();
    if (!s.templates) s.templates = &MetaStore::shared();
    if (!s.thumbnails) s.thumbnails = &Thumbnails::shared();
    if (s.presets.empty()) s.presets = PresetStore::file();
    // The lambda keeps its own copy of the volume sources: `s` ends with this function, so a
    // reference into it would dangle.
    if (!s.cards) s.cards = [volumes = s.volumes] { return platform::cards(volumes); };
    return s;
}

}  // namespace

// The services are completed in the initialiser list because the session, the feed and the boxes
// built below take them from services_. The session comes before the widgets that are handed a
// reference to it.
ImportSheet::ImportSheet(WorkspaceManager& manager, ExportPanels& panels, ImportServices services, QWidget* parent)
    : QDialog(parent), manager_(manager), panels_(panels), services_(withDefaults(std::move(services))) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(qfTr("Nhập ảnh từ thẻ nhớ"));
    session_ = new ImportSession(*services_.log, *services_.store, this);
    feed_ = new ThumbnailFeed(manager.current().library(), services_.thumbnails, this);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 18, 18, 18);
    col->setSpacing(10);
    auto* title = new QLabel(qfTr("Nhập ảnh từ thẻ nhớ"), this);
    title->setFont(theme::font(13, QFont::Bold));
    col->addWidget(title);
    pages_ = new QStackedWidget(this);
    col->addWidget(pages_);

    // ---- The form -----------------------------------------------------------
    auto* form = new QWidget(pages_);
    form_ = form;
    form->setFixedWidth(kFormWidth - 36);
    auto* formCol = new QVBoxLayout(form);
    formCol->setContentsMargins(0, 0, 0, 0);
    formCol->setSpacing(10);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(14);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);

    auto* sourceBox = new QGroupBox(form);
    auto* sourceCol = new QVBoxLayout(sourceBox);
    sourceCol->setContentsMargins(4, 4, 4, 4);
    sourceCol->setSpacing(6);
    auto* sourceRow = new QHBoxLayout;
    auto* fromLabel = new QLabel(qfTr("Lấy từ"), sourceBox);
    fromLabel->setFont(theme::font(11, QFont::Medium));
    fromLabel->setFixedWidth(60);
    sourceButton_ = new QToolButton(sourceBox);
    sourceButton_->setPopupMode(QToolButton::InstantPopup);
    sourceButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // All the row's room, whatever its text wants: the text is shortened to
    // the room (a long path), never the other way round.
    sourceButton_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The button's resizes go through eventFilter, which fits the path to the new width.
    sourceButton_->installEventFilter(this);
    sourceButton_->setToolTip(qfTr("Thẻ nhớ, ổ cứng ngoài đang cắm, hoặc bất kỳ thư mục nào có ảnh."));
    sourceButton_->setMenu(new QMenu(sourceButton_));
    // The menu starts empty and is filled each time it is about to open, so the cards are asked
    // for afresh.
    connect(sourceButton_->menu(), &QMenu::aboutToShow, this, &ImportSheet::rebuildSourceMenu);
    refresh_ = new QToolButton(sourceBox);
    refresh_->setIcon(symbolIcon(QStringLiteral("arrow.clockwise")));
    refresh_->setAutoRaise(true);
    refresh_->setToolTip(qfTr("Đọc lại thẻ nhớ."));
    // A reread is the present source chosen once more; with no source there is nothing to do.
    connect(refresh_, &QToolButton::clicked, this, [this] {
        if (session_->source()) session_->choose(*session_->source());
    });
    sourceRow->addWidget(fromLabel);
    sourceRow->addWidget(sourceButton_, 1);
    sourceRow->addWidget(refresh_);
    sourceCol->addLayout(sourceRow);
    subfolders_ = new QCheckBox(qfTr("Tìm cả trong các thư mục con (DCIM/100CANON…)"), sourceBox);
    subfolders_->setFont(theme::font(11));
    subfolders_->setToolTip(qfTr("Bật để lấy ảnh ở mọi thư mục con của thẻ nhớ."));
    connect(subfolders_, &QCheckBox::toggled, this, [this](bool on) {
        session_->updateSettings([&](ImportSettings& s) { s.subfolders = on; });
    });
    sourceCol->addWidget(subfolders_);
    summary_ = new QLabel(sourceBox);
    // Plain text, so that a character such as < in the summary is shown and not read as markup.
    summary_->setTextFormat(Qt::PlainText);
    summary_->setFont(theme::font(11));
    theme::setTextColor(summary_, theme::secondaryText());
    sourceCol->addWidget(summary_);
    left->addWidget(sourceBox);
    picker_ = new ImportPickerGrid(*session_, *feed_, *services_.store, form);
    left->addWidget(picker_);
    auto* leftHost = new QWidget(form);
    leftHost->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftHost->setMinimumWidth(460);
    columns->addWidget(leftHost, 1, Qt::AlignTop);

    auto* rightInner = new QWidget;
    auto* rightCol = new QVBoxLayout(rightInner);
    rightCol->setContentsMargins(0, 0, 6, 0);
    rightCol->setSpacing(10);
    destination_ = new ImportDestinationBox(*session_, panels_, rightInner);
    options_ = new ImportOptionsBox(*session_, panels_, *services_.templates, services_.presets, rightInner);
    rightCol->addWidget(destination_);
    rightCol->addWidget(options_);
    rightCol->addStretch(1);
    // 560 points high where the screen has room; on a small one it gives way
    // with the grid, so the sheet's title stays in view above them.
    auto* right = new CappedScroll(rightInner, 560, CappedScroll::Ask::most, form);
    right->setFixedWidth(420);
    columns->addWidget(right, 0, Qt::AlignTop);
    formCol->addLayout(columns);
    pages_->addWidget(form);

    // The form's buttons, under the pages: they stay in view when the form scrolls.
    footer_ = new QWidget(this);
    auto* footer = new QHBoxLayout(footer_);
    footer->setContentsMargins(0, 0, 0, 0);
    auto* note = new QLabel(qfTr("Ảnh trên thẻ không bị xóa hay sửa. Ảnh đã có sẵn ở nơi lưu (cùng tên, cùng dung "
                                 "lượng) được bỏ qua."),
                            footer_);
    note->setWordWrap(true);
    note->setFont(theme::font(10));
    theme::setTextColor(note, theme::secondaryText());
    cancel_ = new QPushButton(qfTr("Hủy"), footer_);
    cancel_->setToolTip(qfTr("Đóng mà không chép ảnh nào."));
    // Push buttons in a dialog are auto-default, so a focused cancel button would take Return for
    // itself. With that off, Return stays with the import button.
    cancel_->setAutoDefault(false);
    import_ = new QPushButton(footer_);
    import_->setToolTip(qfTr("Chép các ảnh đã đánh dấu vào kho ảnh và kiểm tra từng bản chép."));
    import_->setDefault(true);
    footer->addWidget(note, 1);
    footer->addWidget(cancel_);
    footer->addWidget(import_);
    col->addWidget(footer_);
    connect(cancel_, &QPushButton::clicked, this, &ImportSheet::reject);
    connect(import_, &QPushButton::clicked, this, &ImportSheet::startImport);

    // ---- The progress -------------------------------------------------------
    progress_ = new ImportProgressView(*session_, pages_);
    progress_->setFixedWidth(kRunWidth - 36);
    // Only the page shown counts for the sheet's size.
    progress_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    pages_->addWidget(progress_);
    connect(progress_, &ImportProgressView::closeRequested, this, &ImportSheet::reject);
    connect(progress_, &ImportProgressView::openRequested, this, &ImportSheet::openResult);
    connect(progress_, &ImportProgressView::revealRequested, this, [this] {
        if (const ImportRun* run = session_->run().get())
            for (const QString& folder : run->folders()) panels_.reveal(folder);
    });

    // New items change the summary as well as the count on the import button, so itemsChanged goes
    // to both refreshers. Signals report only later changes, hence the two direct calls that
    // follow; they need all the widgets above to exist.
    connect(session_, &ImportSession::sourceChanged, this, &ImportSheet::refreshSource);
    connect(session_, &ImportSession::settingsChanged, this, &ImportSheet::refreshSource);
    connect(session_, &ImportSession::itemsChanged, this, &ImportSheet::refreshSource);
    connect(session_, &ImportSession::itemsChanged, this, &ImportSheet::refreshFooter);
    connect(session_, &ImportSession::chosenChanged, this, &ImportSheet::refreshFooter);
    connect(session_, &ImportSession::runChanged, this, &ImportSheet::runChanged);
    refreshSource();
    refreshFooter();
    fitSheetToScreen(this, footer_);
}

ImportSheet::~ImportSheet() = default;

// False before a run exists and again once it has finished; only the stretch in between blocks
// closing.
bool ImportSheet::running() const { return session_->run() && !session_->run()->finished(); }

// Takes the first card without asking, but only while no source is chosen, so showing the sheet
// again keeps the user's choice. With no card plugged in the source stays empty.
void ImportSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (session_->source()) return;
    const QStringList cards = services_.cards();
    if (!cards.isEmpty()) session_->choose(cards.first());
}

bool ImportSheet::eventFilter(QObject* watched, QEvent* event) {
    // The path is shortened to the room the menu has now.
    if (watched == sourceButton_ && event->type() == QEvent::Resize) refreshSource();
    return QDialog::eventFilter(watched, event);
}

void ImportSheet::rebuildSourceMenu() {
    QMenu* menu = sourceButton_->menu();
    // Clearing also deletes the actions the menu owns, and their connections with them, so entries
    // do not pile up from one opening to the next.
    menu->clear();
    for (const QString& card : services_.cards()) {
        // A root such as "/" has no file name; the whole path stands in for it.
        const QString name = QFileInfo(card).fileName();
        QAction* a = menu->addAction(symbolIcon(QStringLiteral("sdcard")), name.isEmpty() ? card : name);
        // The path is captured by value, since the list being looped over is gone by the time the
        // entry is picked.
        connect(a, &QAction::triggered, this, [this, card] { session_->choose(card); });
    }
    menu->addSeparator();
    connect(menu->addAction(qfTr("Chọn thư mục khác…")), &QAction::triggered, this, &ImportSheet::chooseOtherFolder);
}

// The chooser's start folder is derived from the present source. If no folder comes back, the
// session is left as it was.
void ImportSheet::chooseOtherFolder() {
    ExportPanels::FolderChoice choice;
    choice.confirmLabel = qfTr("Chọn");
    choice.message = qfTr("Chọn thẻ nhớ hoặc thư mục có ảnh");
    choice.startFolder = folderOrPictures(session_->source());
    if (const std::optional<QString> folder = panels_.chooseFolder(choice)) session_->choose(*folder);
}

// Runs on session signals and on each resize of the button, so it only reads the session and must
// not write to it.
void ImportSheet::refreshSource() {
    const auto& source = session_->source();
    const QString text = source ? *source : qfTr("Chưa chọn — cắm thẻ nhớ hoặc chọn thư mục");
    // Whole where it fits: the room is the button's width less what the
    // button itself takes beside its text (padding, the menu's arrow).
    const QFontMetrics fm = sourceButton_->fontMetrics();
    // The whole text is set first so that the size hint is measured around it. With a hint of 230
    // and a text of 200 the chrome is 30; a button 150 wide then leaves 120 for the path, which is
    // cut.
    sourceButton_->setText(text);
    const int chrome = sourceButton_->sizeHint().width() - fm.horizontalAdvance(text);
    const int room = sourceButton_->width() - chrome;
    // Cutting in the middle keeps both the start of the path and its last folder. The floor of 80
    // covers a button that is still very narrow, where the room could even be negative.
    if (fm.horizontalAdvance(text) > room)
        sourceButton_->setText(fm.elidedText(text, Qt::ElideMiddle, std::max(80, room)));
    refresh_->setEnabled(source.has_value());
    {
        // The box's toggled signal also fires for changes made in code. Unblocked, writing the
        // setting back here would call updateSettings again from within its own notification.
        const QSignalBlocker block(subfolders_);
        subfolders_->setChecked(session_->settings().subfolders);
    }
    summary_->setText(session_->summary());
}

void ImportSheet::refreshFooter() {
    import_->setText(qfTr("Nhập %n ảnh", nullptr, int(session_->chosen().size())));
    // The session's canStart decides whether the button can be pressed, not the count shown on it.
    import_->setEnabled(session_->canStart());
}

void ImportSheet::startImport() {
    // A second press (a double Return) finds the run already there.
    if (!session_->start()) return;
}

// May be called many times in one run. The first call with a run swaps the pages, and the first
// that finds it finished asks for the ejection; one call can do both.
void ImportSheet::runChanged() {
    const ImportRun* run = session_->run().get();
    if (!run) return;
    if (pages_->currentWidget() != progress_) {
        // The form is gone for good; only the progress sizes the sheet now.
        pages_->removeWidget(form_);
        form_->hide();
        footer_->hide();
        // The page was left out of the size while the form was shown. It has to count again before
        // adjustSize, or the sheet would not be measured around it.
        progress_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        pages_->setCurrentWidget(progress_);
        import_->setEnabled(false);
        adjustSize();
    }
    if (run->finished() && !ejectAsked_) {
        // Set before the call, so the ejection is asked for once even if the call leads back into
        // this method.
        ejectAsked_ = true;
        if (session_->source())
            session_->run()->ejectSource(*session_->source(), services_.ejector, services_.volumes);
    }
}

void ImportSheet::openResult() {
    const ImportRun* run = session_->run().get();
    // takeFollowUp stands last so that it is reached only with a finished run that has folders; a
    // press that comes too early does not call it.
    if (!run || !run->finished() || run->folders().isEmpty() || !session_->takeFollowUp()) return;
    // The result and a copy of the settings are put together while the sheet is still open;
    // nothing is read from the session after accept.
    const ImportResult result{run->folders(), run->destinations()};
    const ImportSettings settings = session_->settings();
    // Closed first: the tab the photos open in is not behind a modal sheet.
    accept();
    openImported(result, settings, manager_, *services_.templates, services_.presets);
}

// Escape, the cancel button and the progress page's close request all end here, so this one check
// covers them.
void ImportSheet::reject() {
    if (running()) return;
    QDialog::reject();
}

// The window's own close button arrives as this event. Ignoring it keeps the window open;
// otherwise QDialog goes on to close by way of reject.
void ImportSheet::closeEvent(QCloseEvent* event) {
    if (running()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace qf::ui
