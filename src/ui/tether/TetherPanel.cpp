/*
 * Builds the tether popover once, then keeps it in step with two models. A control's signal calls
 * a setter on TetherModel or EditorModel; when a model signals a change, refresh() rewrites the
 * controls from it. The menus are filled from fixed arrays, and a row number is the array index
 * both when a choice is sent and when the current value is looked up. Changing the folder leaves
 * this loop for a while, because a modal chooser may close or destroy the panel before the call
 * returns.
 */
#include "ui/tether/TetherPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "model/tether/TetherModel.h"
#include "ui/canvas/CompositionOverlay.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/HomePath.h"
#include "ui/common/Icons.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/tether/StatusDot.h"

namespace qf::ui {

namespace {

// The order here is the order of the menu rows. Picking row 3 sends kStyles[3], which is warm, and
// refresh() finds warm at position 3 again, so a style the model can hold has to be listed to be
// shown.
constexpr PhotoStyle kStyles[] = {PhotoStyle::natural, PhotoStyle::bright,    PhotoStyle::vivid,
                                  PhotoStyle::warm,    PhotoStyle::solemn,    PhotoStyle::cinematic,
                                  PhotoStyle::film,    PhotoStyle::pastel,    PhotoStyle::mono};
// Row order of the guide menu, used in both directions like kStyles: none is row 0, diagonals is
// row 4.
constexpr CompositionGuide kGuides[] = {CompositionGuide::none, CompositionGuide::thirds, CompositionGuide::center,
                                        CompositionGuide::golden, CompositionGuide::diagonals};

// Marks trouble: the dot after an error, and the sign and text of a warning.
const QColor kOrange(255, 159, 10);
const QColor kGreen(48, 209, 88);

// Adds a row with a label and a menu to col and returns the menu. The row is a widget and not a
// bare layout, so a caller that takes it through rowOut can hide label and menu together. The Qt
// parent owns all three.
QComboBox* labelledMenu(QVBoxLayout* col, const QString& label, const QString& tip, QWidget* parent,
                        QWidget** rowOut = nullptr) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(label, row));
    auto* menu = new QComboBox(row);
    menu->setToolTip(tip);
    h->addWidget(menu, 1);
    col->addWidget(row);
    if (rowOut) *rowOut = row;
    return menu;
}

// Word wrap is on so that fitHeight() can ask the label how tall its text is at a given width.
QLabel* smallText(double pixels, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    l->setFont(theme::font(pixels));
    theme::setTextColor(l, color);
    return l;
}

// Line breaks for a control that cannot wrap by itself (a checkbox).
QString wrapped(const QString& text, const QFontMetrics& fm, int width) {
    // Greedy filling: a word joins the line while the result fits. If 7 equal letters fit, "ab cde
    // fg" keeps "ab cde" (6), finds that adding "fg" makes 9, and gives "ab cde" and "fg" on two
    // lines.
    QString out, line;
    for (const QString& word : text.split(u' ')) {
        const QString next = line.isEmpty() ? word : line + u' ' + word;
        // The test for an empty line lets a word wider than the limit stand whole on its own line,
        // with no blank line before it.
        if (!line.isEmpty() && fm.horizontalAdvance(next) > width) {
            out += line + u'\n';
            line = word;
        } else {
            line = next;
        }
    }
    return out + line;
}

// A wrapping label in a popover of fixed width keeps the height its text needs.
void fitHeight(QLabel* label, int width) { label->setFixedHeight(label->heightForWidth(width)); }

// The popover's width less the 16 pixel margins at both sides: 348. It must follow the width given
// to PopoverFrame and the margins set in the constructor.
constexpr int kInner = 380 - 32;

}  // namespace

// Creates the widgets from top to bottom, connects them, and fills in the values last: refresh()
// uses nearly all the members, so it cannot run before they exist.
TetherPanel::TetherPanel(TetherModel& tether, EditorModel& editor, QWidget* parent)
    : PopoverFrame(380, parent), tether_(tether), editor_(editor) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);
    auto* title = new QLabel(qfTr("Chụp nối máy"), this);
    title->setFont(theme::font(13, QFont::Bold));
    col->addWidget(title);

    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(new QLabel(qfTr("Nguồn ảnh"), this));
    QStringList titles;
    // The titles follow kAllTetherSources, so the picker's index selects the source directly.
    // refresh() counts on usb being at index 0.
    for (TetherSource s : kAllTetherSources) titles << label(s);
    source_ = new SegmentedPicker(titles, [this](int index) { tether_.setSource(kAllTetherSources[index]); }, this);
    source_->setToolTip(qfTr("Chọn cách nhận ảnh: cắm máy ảnh qua USB, hoặc theo dõi thư mục mà phần mềm khác (EOS "
                             "Utility, Wi-Fi/FTP) lưu ảnh vào."));
    sourceRow->addWidget(source_, 1);
    col->addLayout(sourceRow);
    explanation_ = smallText(11, theme::secondaryText(), this);
    col->addWidget(explanation_);

    auto* folderRow = new QHBoxLayout;
    auto* folderIcon = new QLabel(this);
    folderIcon->setPixmap(tintedSymbol(QStringLiteral("folder"), 14, theme::secondaryText(), devicePixelRatioF()));
    // Cutting at the left keeps the end of a long path in view, where the folder's own name is.
    folder_ = new ElidedLabel(Qt::ElideLeft, this);
    folder_->setFont(theme::font(11));
    change_ = new QPushButton(qfTr("Đổi…"), this);
    // An auto-default button can take Return inside a dialog; here that key belongs to start_.
    change_->setAutoDefault(false);
    change_->setToolTip(qfTr("Bấm để chọn thư mục lưu hoặc theo dõi ảnh chụp. Chỉ đổi được khi chưa bắt đầu nối máy."));
    folderRow->addWidget(folderIcon);
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(change_);
    col->addLayout(folderRow);

    edit_ = labelledMenu(col, qfTr("Ảnh mới về"),
                         qfTr("Chọn cách chỉnh mỗi ảnh vừa về: để nguyên, dán chỉnh sửa đã chép, hoặc sửa tự động kèm "
                              "một phong cách."),
                         this);
    for (ArrivalEdit e : kAllArrivalEdits) edit_->addItem(label(e));
    style_ = labelledMenu(col, qfTr("Phong cách"),
                          qfTr("Chọn phong cách thêm vào sau khi máy tự sửa sáng tối, màu cho mỗi ảnh mới về."), this,
                          &styleRow_);
    for (PhotoStyle s : kStyles) style_->addItem(name(s));
    hint_ = smallText(10, theme::secondaryText(), this);
    hint_->setText(nativeKeyText(qfTr("Dùng chỉnh sửa đang chép (⇧⌘C trên một ảnh mẫu trước).")));
    col->addWidget(hint_);
    checks_ = new QCheckBox(this);
    // The font comes before the text, because wrapped() measures with the check box's own font
    // metrics.
    checks_->setFont(theme::font(11));
    // Lines break at 348 - 28 = 320 pixels, since the box drawn beside the text needs room too.
    checks_->setText(wrapped(qfTr("Tự kiểm mỗi ảnh mới (nhắm mắt, mờ nét, sai sáng) và báo tiếng khi có lỗi"),
                             checks_->fontMetrics(), kInner - 28));
    checks_->setToolTip(qfTr("Bật để máy tự kiểm từng ảnh mới về và báo tiếng khi ảnh có người nhắm mắt, mờ nét hoặc "
                             "sai sáng."));
    col->addWidget(checks_);
    guide_ = labelledMenu(col, qfTr("Lưới bố cục"),
                          qfTr("Chọn lưới phủ lên ảnh đang xem để canh bố cục. Lưới chỉ để nhìn, không in vào ảnh."),
                          this);
    for (CompositionGuide g : kGuides) guide_->addItem(guideLabel(g));

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(255,255,255,30);"));
    col->addWidget(divider);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    auto* dotCol = new QVBoxLayout;
    // The small top margin and the stretch below hold the dot beside the first line when the
    // status wraps over several.
    dotCol->setContentsMargins(0, 4, 0, 0);
    dot_ = new StatusDot(8, this);
    dotCol->addWidget(dot_);
    dotCol->addStretch(1);
    statusRow->addLayout(dotCol);
    status_ = smallText(11, theme::text(), this);
    // By default a QLabel treats text that looks like HTML as markup; plain text shows the model's
    // words letter by letter.
    status_->setTextFormat(Qt::PlainText);
    statusRow->addWidget(status_, 1);
    col->addLayout(statusRow);

    // A widget of its own, so that one call hides the sign and the text together.
    warningRow_ = new QWidget(this);
    auto* warnRow = new QHBoxLayout(warningRow_);
    warnRow->setContentsMargins(0, 0, 0, 0);
    auto* warnIcon = new QLabel(warningRow_);
    warnIcon->setPixmap(tintedSymbol(QStringLiteral("exclamationmark.triangle.fill"), 12, kOrange, devicePixelRatioF()));
    warnIcon->setAlignment(Qt::AlignTop);
    warning_ = smallText(11, kOrange, warningRow_);
    warning_->setTextFormat(Qt::PlainText);
    warnRow->addWidget(warnIcon);
    warnRow->addWidget(warning_, 1);
    col->addWidget(warningRow_);

    auto* actions = new QHBoxLayout;
    // Its tooltip depends on whether the camera can be fired from here, so refresh() sets it.
    shutter_ = new QPushButton(symbolIcon(QStringLiteral("camera.shutter.button")), qfTr("Chụp"), this);
    shutter_->setAutoDefault(false);
    start_ = new QPushButton(qfTr("Bắt đầu"), this);
    start_->setToolTip(qfTr("Bấm để bắt đầu nhận ảnh: mỗi ảnh mới chụp sẽ tự về thư mục trên và hiện ngay."));
    start_->setDefault(true);
    stop_ = new QPushButton(qfTr("Dừng nối máy"), this);
    stop_->setAutoDefault(false);
    stop_->setToolTip(qfTr("Bấm để ngừng nhận ảnh từ máy ảnh hoặc thư mục. Ảnh đã về vẫn giữ nguyên."));
    actions->addWidget(shutter_);
    actions->addStretch(1);
    actions->addWidget(start_);
    actions->addWidget(stop_);
    col->addLayout(actions);

    connect(change_, &QPushButton::clicked, this, &TetherPanel::changeFolder);
    // activated is sent for a user's choice and not for setCurrentIndex(), so filling the menu in
    // refresh() does not come back as a command.
    connect(edit_, &QComboBox::activated, this, [this](int i) { tether_.setArrivalEdit(kAllArrivalEdits[i]); });
    connect(style_, &QComboBox::activated, this, [this](int i) { tether_.setArrivalStyle(kStyles[i]); });
    // toggled is also sent by setChecked(), unlike activated above; the blocker in refresh() keeps
    // this from writing back.
    connect(checks_, &QCheckBox::toggled, this, [this](bool on) { tether_.setCheckArrivals(on); });
    connect(guide_, &QComboBox::activated, this, [this](int i) { editor_.setGuide(kGuides[i]); });
    // The model decides at the click whether the camera may shoot; the
    // request runs on the camera's thread.
    connect(shutter_, &QPushButton::clicked, this, [this] { tether_.takePicture(); });
    connect(start_, &QPushButton::clicked, this, [this] { tether_.start(); });
    connect(stop_, &QPushButton::clicked, this, [this] { tether_.stop(); });
    connect(&tether, &TetherModel::changed, this, &TetherPanel::refresh);
    connect(&editor, &EditorModel::guideChanged, this, &TetherPanel::refresh);
    refresh();
}

// dot_ is declared as a QWidget but the constructor always puts a StatusDot there, which makes the
// cast valid here and in refresh().
QColor TetherPanel::statusColor() const { return static_cast<StatusDot*>(dot_)->color(); }

void TetherPanel::refresh() {
    // The blockers last until the function returns, so none of the changes below reaches the model
    // as if the user had made it.
    const QSignalBlocker b1(edit_), b2(style_), b3(checks_), b4(guide_);
    const bool active = tether_.active();
    const bool usb = tether_.source() == TetherSource::usb;
    source_->setCurrent(usb ? 0 : 1);
    // The source and the folder are locked while tethering runs; both open again after a stop.
    source_->setEnabled(!active);
    explanation_->setText(usb ? qfTr("Cắm máy ảnh vào máy tính bằng cáp USB và bật máy. Ảnh chụp sẽ tự chép về thư mục "
                                     "dưới đây và hiện ngay.")
                              : qfTr("Dùng khi chụp nối bằng EOS Utility của Canon hoặc máy ảnh gửi ảnh qua Wi-Fi/FTP: "
                                     "chọn đúng thư mục các ảnh đó được lưu vào."));
    folder_->setText(withHomeAsTilde(tether_.folder()));
    change_->setEnabled(!active);
    const ArrivalEdit edit = tether_.arrivalEdit();
    // The distance from the start of the array to the match is the row number.
    edit_->setCurrentIndex(int(std::find(std::begin(kAllArrivalEdits), std::end(kAllArrivalEdits), edit) -
                               std::begin(kAllArrivalEdits)));
    // The style matters for automatic editing and the hint for copied edits. With any other choice
    // both are hidden.
    styleRow_->setVisible(edit == ArrivalEdit::automatic);
    style_->setCurrentIndex(int(std::find(std::begin(kStyles), std::end(kStyles), tether_.arrivalStyle()) -
                                std::begin(kStyles)));
    hint_->setVisible(edit == ArrivalEdit::copied);
    // Heights are set after the texts, because heightForWidth() measures the text the label holds
    // at that moment.
    fitHeight(explanation_, kInner);
    fitHeight(hint_, kInner);
    checks_->setChecked(tether_.checkArrivals());
    guide_->setCurrentIndex(
        int(std::find(std::begin(kGuides), std::end(kGuides), editor_.guide()) - std::begin(kGuides)));

    // Gray wins over an error: lastError() counts only while tethering is active.
    static_cast<StatusDot*>(dot_)->setColor(!active ? QColor(Qt::gray) : tether_.lastError() ? kOrange : kGreen);
    status_->setText(tether_.status());
    // 348 - 16 = 332 pixels: the dot takes 8 and the spacing after it 8.
    fitHeight(status_, kInner - 16);
    warningRow_->setVisible(tether_.lastWarning().has_value());
    // Without a warning the text is filled with an empty string, which nobody sees because the row
    // is hidden.
    warning_->setText(fill(qfTr("Kiểm tra lại: %@"), {tether_.lastWarning().value_or(QString())}));
    fitHeight(warning_, kInner - 20);

    // With a USB camera that cannot be fired remotely the button stays visible but disabled, and
    // its tooltip says why. For a watched folder it is gone.
    shutter_->setVisible(active && usb);
    shutter_->setEnabled(tether_.canShoot());
    shutter_->setToolTip(tether_.canShoot() ? qfTr("Bấm máy từ máy tính")
                                            : qfTr("Máy ảnh này không cho bấm máy từ xa qua USB; hãy bấm trên máy"));
    start_->setVisible(!active);
    stop_->setVisible(active);
    // Rows have come or gone and labels have new heights, so the popover is sized again.
    adjustSize();
}

void TetherPanel::changeFolder() {
    // The chooser is modal over the window, and a popup does not stay up
    // under a modal dialog: the panel is kept while the chooser runs and
    // opens again where it was when the chooser returns, so that "Bắt đầu"
    // is the next click. Without its control (the tab was closed or left
    // meanwhile) it goes.
    QPointer<TetherPanel> self(this);
    // With the attribute off, closing the panel hides it instead of destroying it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    tether_.chooseFolder();
    // The panel can still be destroyed along with its parent during the chooser. From here on no
    // member may be touched unless self is set.
    if (!self) return;
    setAttribute(Qt::WA_DeleteOnClose, true);
    if (isVisible()) return;
    // A panel left hidden would still be the tetherPanel_ of ContentView, whose openTetherPanel()
    // returns early while that is set. So it is either shown again or deleted.
    if (anchor() && anchor()->isVisible())
        popUp(anchor());
    else
        deleteLater();
}

// Return and the keypad's Enter press start_ through click(), the same path as the mouse. While
// tethering runs start_ is hidden, and the keys go to the base class.
void TetherPanel::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && start_->isVisible()) {
        start_->click();
        return;
    }
    PopoverFrame::keyPressEvent(event);
}

}  // namespace qf::ui
