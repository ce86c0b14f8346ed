/*
 * Shows the snapshots and the edit steps of the open photo as two lists of rows and sends clicks
 * and menu choices on them to the editor. Nothing is changed in place: an action alters the model,
 * its signals call refresh(), which queues one rebuild(), and that makes the rows again if
 * shownState() differs from the last build. The one widget that survives a rebuild is the rename
 * field, which together with renaming_ and renameText_ carries an unfinished rename from the old
 * row to the new one.
 */
#include "ui/panels/HistoryPanel.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "ui/common/ClickRow.h"
#include "ui/common/Icons.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"
#include "ui/common/PlainText.h"

namespace qf::ui {

namespace {

// Limits the rows, not the history: with 75 steps the list shows indices 74 down to 15, and the
// older ones are still in the model.
constexpr int kMaxSteps = 60;
const QColor kAccent(10, 132, 255);

QColor withAlpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

// Leaves the label in Qt's automatic text format, which renders text that looks like markup.
// Callers that show snapshot names or step labels therefore switch it to plain text.
QLabel* caption(const QString& text, QWidget* parent, double size, QColor colour, QFont::Weight weight = QFont::Normal) {
    auto* l = new QLabel(text, parent);
    l->setFont(theme::font(size, weight));
    l->setWordWrap(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

// Blocks until the dialog closes and returns true only for a click on the confirming button.
// Cancel is both the default and the escape button, so Enter pressed at once, Escape and closing
// the window all mean no.
bool askUser(QWidget* parent, const QString& text, const QString& yes) {
    QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::NoButton, parent);
    setPlainTexts(box, text);
    QPushButton* go = box.addButton(yes, QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(qfTr("Hủy"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == go;
}

}  // namespace

HistoryPanel::HistoryPanel(const PanelContext& context, QWidget* parent) : EditorPanel(context, parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    col->addWidget(caption(qfTr("Bản chụp nhanh"), this, 12, theme::text(), QFont::DemiBold));
    auto* nameRow = new QHBoxLayout;
    name_ = new QLineEdit(this);
    name_->setPlaceholderText(qfTr("Tên bản (ví dụ: Bản ấm)"));
    save_ = new QPushButton(qfTr("Lưu"), this);
    save_->setFocusPolicy(Qt::NoFocus);
    save_->setToolTip(withNativeShortcuts(
        qfTr("Giữ cách chỉnh hiện tại thành một bản có tên, để quay lại hoặc so sánh sau này. Được lưu cùng dự án. "
             "Phím ⇧⌘N lưu nhanh không cần tên.")));
    connect(name_, &QLineEdit::returnPressed, this, &HistoryPanel::saveNamed);
    connect(save_, &QPushButton::clicked, this, &HistoryPanel::saveNamed);
    nameRow->addWidget(name_, 1);
    nameRow->addWidget(save_);
    col->addLayout(nameRow);
    emptySnapshots_ = caption(
        qfTr("Chưa có bản nào. Lưu vài bản (ấm, lạnh, đen trắng…) rồi bấm từng bản để so."), this, 11,
        theme::secondaryText());
    col->addWidget(emptySnapshots_);

    banner_ = new QFrame(this);
    banner_->setStyleSheet(QStringLiteral("QFrame { background: rgba(10,132,255,31); border-radius: 4px; }"));
    auto* bannerRow = new QHBoxLayout(banner_);
    bannerRow->setContentsMargins(5, 5, 5, 5);
    auto* splitIcon = new QLabel(banner_);
    splitIcon->setPixmap(symbolIcon(QStringLiteral("rectangle.split.2x1")).pixmap(14, 14));
    bannerText_ = caption(QString(), banner_, 11, theme::text());
    // The text contains a snapshot name typed by the user, which must appear literally.
    bannerText_->setTextFormat(Qt::PlainText);
    // Room for two lines: a line spacing of 14 gives 14 * 2 + 2 = 30 pixels. Longer names are cut
    // off instead of stretching the banner.
    bannerText_->setMaximumHeight(QFontMetrics(bannerText_->font()).lineSpacing() * 2 + 2);
    auto* off = new QPushButton(qfTr("Tắt"), banner_);
    off->setFocusPolicy(Qt::NoFocus);
    off->setToolTip(qfTr("Tắt so sánh, trở lại xem một ảnh."));
    EditorModel* e = &editor();
    // Passing no snapshot is how a comparison is ended; the row button and the context menu do the
    // same.
    connect(off, &QPushButton::clicked, this, [e] { e->compareWithSnapshot(std::nullopt); });
    bannerRow->addWidget(splitIcon);
    bannerRow->addWidget(bannerText_, 1);
    bannerRow->addWidget(off);
    col->addWidget(banner_);

    snapshotBox_ = new QVBoxLayout;
    snapshotBox_->setSpacing(2);
    col->addLayout(snapshotBox_);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    col->addSpacing(4);
    col->addWidget(divider);
    col->addSpacing(4);
    col->addWidget(caption(qfTr("Lịch sử chỉnh sửa"), this, 12, theme::text(), QFont::DemiBold));
    emptyHistory_ = caption(qfTr("Chưa có bước nào từ lúc mở ảnh."), this, 11, theme::secondaryText());
    col->addWidget(emptyHistory_);
    stepBox_ = new QVBoxLayout;
    stepBox_->setSpacing(1);
    col->addLayout(stepBox_);
    // Called directly because refresh() would leave the panel empty until the event loop runs. The
    // first call cannot stop early: shownState() has at least the rename entry, so it differs from
    // an empty list.
    rebuild();
}

void HistoryPanel::refresh() {
    // Several changes of one action make one rebuild.
    if (rebuildQueued_) return;
    // An edit that signals both a recipe change and a history change sets this on the first
    // signal, and the second returns above. It is cleared before rebuild() runs, so a change
    // reported during the rebuild queues another one. With the panel as context, the timer does
    // nothing once the panel is destroyed.
    rebuildQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        rebuildQueued_ = false;
        rebuild();
    });
}

QStringList HistoryPanel::otherSelected() const {
    // Only photos the person can see: the filters may hide selected ones.
    const QString open = editor().photoPath();
    QStringList out;
    // Walks the visible paths, so the result has their order and not the order of selection. The
    // open photo is left out because the snapshot is meant for the others.
    for (const QString& path : library().visiblePaths())
        if (library().selection().contains(path) && path != open) out << path;
    return out;
}

void HistoryPanel::saveNamed() {
    // An empty field is passed on as an empty name; nothing is checked here.
    editor().addSnapshot(name_->text());
    name_->clear();
}

void HistoryPanel::startRename(const EditSnapshot& snapshot) {
    if (renameField_) {  // a rename of another snapshot ends unsaved
        renameField_->hide();
        renameField_->deleteLater();
        renameField_ = nullptr;
    }
    // Both are set before rebuild(), because snapshotRow() compares renaming_ with each row's id
    // and fills a new field from renameText_.
    renaming_ = snapshot.id;
    renameText_ = snapshot.name;
    rebuild();
    // The field is missing when no row was made for the snapshot, for example because it has left
    // the list meanwhile.
    if (renameField_) renameField_->setFocus();
}

void HistoryPanel::deleteSnapshot(const EditSnapshot& snapshot) {
    if (askUser(this, fill(qfTr("Xóa bản “%@”? Không hoàn tác được."), {snapshot.name}), qfTr("Xóa")))
        editor().deleteSnapshot(snapshot);
}

void HistoryPanel::updateSnapshot(const EditSnapshot& snapshot) {
    if (askUser(this, fill(qfTr("Thay bản “%@” bằng cách chỉnh hiện tại?"), {snapshot.name}), qfTr("Thay")))
        editor().updateSnapshot(snapshot);
}

QMenu* HistoryPanel::snapshotMenu(const EditSnapshot& snapshot) {
    EditorModel* e = &editor();
    // The snapshot is optional, so its presence is tested before its id is read. Ids are compared,
    // not recipes, as two snapshots may hold equal adjustments.
    const bool compared = e->compareMode() && e->compareSnapshot() && e->compareSnapshot()->id == snapshot.id;
    auto* menu = new QMenu(this);
    menu->addAction(compared ? qfTr("Tắt so sánh") : qfTr("So sánh với cách chỉnh hiện tại"), this,
                    [e, snapshot, compared] {
                        // The explicit optional gives both branches of the conditional a common
                        // type. The choice is fixed when the menu is made, so it matches the text
                        // of the entry.
                        e->compareWithSnapshot(compared ? std::nullopt : std::optional<EditSnapshot>(snapshot));
                    });
    menu->addAction(qfTr("Nhân bản"), this, [e, snapshot] { e->duplicateSnapshot(snapshot); });
    menu->addAction(qfTr("Đổi tên…"), this, [this, snapshot] { startRename(snapshot); });
    menu->addAction(qfTr("Cập nhật theo cách chỉnh hiện tại"), this, [this, snapshot] { updateSnapshot(snapshot); });
    menu->addSeparator();
    const QStringList others = otherSelected();
    if (others.isEmpty()) {
        // A disabled entry tells the user what to do first, where leaving it out would hide that
        // the function exists.
        menu->addAction(qfTr("Áp cho các ảnh đang chọn (chọn thêm ảnh trong Thư viện)"))->setEnabled(false);
    } else {
        LibraryModel* lib = &library();
        menu->addAction(qfTr("Áp cho %n ảnh khác đang chọn (giữ cắt khung từng ảnh)", nullptr, int(others.size())),
                        this, [this, lib, snapshot] {
                            // The selection is read again when the entry is chosen, so the photos
                            // changed are those selected at that moment; the count in the text is
                            // from when the menu was made.
                            lib->applySnapshot(snapshot, otherSelected(), usualSettingsGroups());
                        });
    }
    menu->addSeparator();
    menu->addAction(qfTr("Xóa bản này"), this, [this, snapshot] { deleteSnapshot(snapshot); });
    return menu;
}

QMenu* HistoryPanel::stepMenu(int index) {
    EditorModel* e = &editor();
    auto* menu = new QMenu(this);
    menu->addAction(qfTr("Quay về bước này"), this, [e, index] { e->jumpHistory(index); });
    // The menu holds only an index, so the history is fetched at the click and the index checked
    // against it: the list may have become shorter since. Step 0 is the state at opening and gets
    // a fixed name in place of its own label.
    menu->addAction(qfTr("Lưu bước này thành bản chụp nhanh"), this, [e, index] {
        const History h = e->history();
        if (index < 0 || index >= h.steps.size()) return;
        e->addSnapshot(index == 0 ? qfTr("Lúc mở ảnh") : h.steps[index].label, h.steps[index].adjustments);
    });
    return menu;
}

QWidget* HistoryPanel::snapshotRow(const EditSnapshot& s) {
    EditorModel* e = &editor();
    const bool compared = e->compareMode() && e->compareSnapshot() && e->compareSnapshot()->id == s.id;
    // Compares the recipes by value, so after duplicating a snapshot both rows can be marked as
    // current, and a single slider move can clear the mark from both.
    const bool current = s.adjustments == e->adjustments();
    // The handlers capture copies of the snapshot, which stay valid after the list it came from is
    // gone. A click applies the recipe only and leaves the snapshot as it is.
    auto* row = new ClickRow(theme::white(compared ? 0.10 : 0.04), [e, s] { e->setAdjustments(s.adjustments); },
                             [this, s] { return snapshotMenu(s); }, this);
    row->setObjectName(QStringLiteral("snapshot:") + s.id.toString());
    row->setProperty("current", current);
    row->setToolTip(withNativeShortcuts(qfTr("Bấm để xem bản này (⌘Z để quay lại). Bấm phải để so sánh, nhân bản, áp "
                                             "cho ảnh khác, đổi tên hoặc xóa.")));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(6, 3, 6, 3);
    h->setSpacing(6);
    auto* camera = new QLabel(row);
    QIcon icon = symbolIcon(current ? QStringLiteral("camera.fill") : QStringLiteral("camera"));
    // The Disabled mode dims the outlined camera of snapshots that do not match the current
    // recipe.
    camera->setPixmap(icon.pixmap(14, 14, current ? QIcon::Normal : QIcon::Disabled));
    h->addWidget(camera);
    if (renaming_ == s.id) {
        // The field of a rename under way moves into the new row with its text,
        // cursor and focus; only a fresh rename makes a new one.
        if (!renameField_) {
            renameField_ = new QLineEdit(row);
            renameField_->setText(renameText_);
            connect(renameField_, &QLineEdit::textEdited, this, [this](const QString& t) { renameText_ = t; });
        }
        renameField_->setParent(row);
        // The handler from the previous row must go first, or Enter would rename once for each
        // rebuild since the rename began, with old copies of the snapshot. The textEdited
        // connection stays, as it is made once with the field.
        disconnect(renameField_, &QLineEdit::returnPressed, nullptr, nullptr);
        connect(renameField_, &QLineEdit::returnPressed, this, [this, e, s] {
            const QString text = renameField_ ? renameField_->text() : QString();
            // Cleared before the rename, so that a rebuild it sets off already finds the rename
            // finished and drops the field. The explicit refresh() covers a name that did not
            // change: renaming_ is part of shownState(), so the rows are made again anyway.
            renaming_ = QUuid();
            e->renameSnapshot(s, text);
            refresh();
        });
        h->addWidget(renameField_, 1);
        // setParent() hides a widget even if it was visible before, so it has to be shown again in
        // its new row.
        renameField_->show();
    } else {
        auto* name = caption(s.name, row, 12, theme::text());
        name->setTextFormat(Qt::PlainText);
        name->setWordWrap(false);
        // Lets mouse events through to the row; otherwise the label would receive the clicks meant
        // for it.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        h->addWidget(name, 1);
    }
    auto* compare = new QToolButton(row);
    compare->setAutoRaise(true);
    compare->setFocusPolicy(Qt::NoFocus);
    compare->setObjectName(QStringLiteral("compare"));
    compare->setIcon(symbolIcon(compared ? QStringLiteral("rectangle.split.2x1.fill") : QStringLiteral("rectangle.split.2x1")));
    compare->setToolTip(compared ? qfTr("Tắt so sánh với bản này.")
                                 : qfTr("So bản này (trái) với cách chỉnh hiện tại (phải), cạnh nhau."));
    connect(compare, &QToolButton::clicked, this, [e, s, compared] {
        // The captured flag does not go stale, because the compared id is part of shownState() and
        // a change of it makes new rows.
        e->compareWithSnapshot(compared ? std::nullopt : std::optional<EditSnapshot>(s));
    });
    h->addWidget(compare);
    // Converts the stored date to local time and shows the time of day alone, in the short form of
    // the interface language.
    auto* time = caption(uiLocale().toString(EditSnapshot::toDateTime(s.date).toLocalTime().time(), QLocale::ShortFormat),
                         row, 9, theme::tertiaryText());
    time->setWordWrap(false);
    time->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(time);
    return row;
}

QWidget* HistoryPanel::stepRow(int index, const QString& label, int current) {
    EditorModel* e = &editor();
    // Steps fall into three groups around the current one. With current at 3, step 3 is tinted and
    // has an accent dot, step 2 has a dot of 0.30 white, and step 5, which can still be redone, a
    // fainter one of 0.10.
    const QColor background = index == current ? withAlpha(kAccent, 0.15) : QColor(Qt::transparent);
    auto* row = new ClickRow(background, [e, index] { e->jumpHistory(index); }, [this, index] { return stepMenu(index); },
                             this);
    row->setObjectName(QStringLiteral("step:") + QString::number(index));
    row->setToolTip(withNativeShortcuts(
        qfTr("Bấm một bước để quay về đúng lúc đó; các bước sau vẫn làm lại được (⇧⌘Z) cho tới khi chỉnh tiếp. Bấm "
             "phải để lưu bước thành bản chụp nhanh.")));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(6, 2, 6, 2);
    h->setSpacing(6);
    const QColor dot = index == current ? kAccent : theme::white(index < current ? 0.30 : 0.10);
    const QColor text = index == current ? theme::text()
                                         : (index < current ? theme::secondaryText() : theme::tertiaryText());
    h->addWidget(new Dot(dot, row));
    auto* l = caption(label, row, 11, text);
    l->setTextFormat(Qt::PlainText);
    l->setMaximumHeight(QFontMetrics(l->font()).lineSpacing() * 2 + 2);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(l, 1);
    return row;
}

// Reads the layout, not the child widgets: rows waiting for deleteLater() are still children for a
// while, but rebuild() has already taken them out of the layout.
QList<QWidget*> HistoryPanel::snapshotRows() const {
    QList<QWidget*> out;
    for (int i = 0; i < snapshotBox_->count(); ++i)
        if (QWidget* w = snapshotBox_->itemAt(i)->widget()) out << w;
    return out;
}

// Top to bottom, which is newest step first.
QList<QWidget*> HistoryPanel::stepRows() const {
    QList<QWidget*> out;
    for (int i = 0; i < stepBox_->count(); ++i)
        if (QWidget* w = stepBox_->itemAt(i)->widget()) out << w;
    return out;
}

// Lists as strings what the rows depend on. Anything new that a row shows or captures has to be
// added here, or rebuild() will stop early and leave the old row standing.
QStringList HistoryPanel::shownState() const {
    const EditorModel& e = editor();
    QStringList state;
    state << renaming_.toString();
    if (e.compareMode() && e.compareSnapshot()) state << QStringLiteral("compare:") + e.compareSnapshot()->id.toString();
    // The hash stands for the snapshot's recipe, so updating a snapshot gives its row a fresh
    // copy. Seventeen digits tell any two different double dates apart. The last part flips when
    // the current recipe starts or stops matching.
    for (const EditSnapshot& s : e.snapshots())
        state << s.id.toString() + u'|' + s.name + u'|' + QString::number(s.date, 'g', 17) + u'|' +
                     QString::number(hashOf(s.adjustments)) + u'|' + QString::number(s.adjustments == e.adjustments());
    if (e.source()) {
        const History h = e.history();
        state << QString::number(h.current);
        // Labels are enough here, since step rows keep only an index and look up the recipe when
        // used.
        for (const auto& step : h.steps) state << step.label;
    }
    return state;
}

void HistoryPanel::rebuild() {
    // The panel hears every change of the editor, renders included: rows are
    // made again only when something they show changed.
    QStringList state = shownState();
    if (state == shownState_) return;
    shownState_ = std::move(state);
    // Noted before the field is moved and hidden, which takes its focus away; the focus is given
    // back once the new row holds it.
    const bool typing = renameField_ && renameField_->hasFocus();
    if (renameField_) {
        // Kept out of the rows about to go; dropped when the rename is over.
        renameField_->setParent(this);
        renameField_->hide();
        if (renaming_.isNull()) {
            renameField_->deleteLater();
            renameField_ = nullptr;
        }
    }
    // takeAt() hands over the layout item but not the widget, so the two are freed separately. The
    // widget is hidden at once and deleted later, because a rebuild may start from a menu action
    // belonging to one of these rows.
    for (QVBoxLayout* box : {snapshotBox_, stepBox_})
        while (QLayoutItem* item = box->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
    const EditorModel& e = editor();
    const QList<EditSnapshot> list = e.snapshots();
    emptySnapshots_->setVisible(list.isEmpty());
    const bool comparing = e.compareMode() && e.compareSnapshot();
    banner_->setVisible(comparing);
    if (comparing)
        bannerText_->setText(fill(qfTr("Đang so “%@” (trái) với cách chỉnh hiện tại (phải)"), {e.compareSnapshot()->name}));
    for (const EditSnapshot& s : list) snapshotBox_->addWidget(snapshotRow(s));
    // The snapshot being renamed can vanish, for instance when it is deleted or another photo
    // opens. The rename then ends, and the field, which no row has taken over, is dropped below.
    if (renaming_.isNull() == false &&
        std::none_of(list.begin(), list.end(), [this](const EditSnapshot& s) { return s.id == renaming_; }))
        renaming_ = QUuid();
    if (renameField_ && renaming_.isNull()) {
        renameField_->deleteLater();
        renameField_ = nullptr;
    }
    if (typing && renameField_) renameField_->setFocus();

    const History h = e.source() ? e.history() : History{};
    // Entry 0 is the photo as opened, so a single entry means there has been no edit yet; its row
    // is listed all the same.
    emptyHistory_->setVisible(h.steps.size() < 2);
    int shown = 0;
    // Counts down so that the newest step is on top and the limit drops the oldest. The row gets
    // the real index i, not its position, because jumpHistory() and stepMenu() work with indices
    // into the history.
    for (int i = int(h.steps.size()) - 1; i >= 0 && shown < kMaxSteps; --i, ++shown)
        stepBox_->addWidget(stepRow(i, i == 0 ? qfTr("Lúc mở ảnh") : h.steps[i].label, h.current));
}

}  // namespace qf::ui
