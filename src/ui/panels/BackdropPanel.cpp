/*
 * Builds two views once, then shows, hides and fills them from the editor's recipe, which holds
 * the settings. Controls write through change() or a slider binding, while refresh() copies the
 * recipe back into the widgets. refresh() also leads through refreshObjects() to findObjects(),
 * which looks for the separate things of the photo on a background queue. Its result returns to
 * the main thread, is stored in objects_, drops the old chips and calls refresh() again to build
 * new ones. searched_ keeps that second refresh from starting the same search again.
 */
#include "ui/panels/BackdropPanel.h"

#include <QTextDocument>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "engine/detect/SubjectInstances.h"
#include "engine/ondevice/Segmenter.h"
#include "engine/source/ImageSource.h"
#include "model/editor/EditorModel.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/FileChooser.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/panels/ObjectChips.h"
#include "ui/panels/SegmenterModelRow.h"
#include "ui/panels/PanelRows.h"
#include "ui/panels/RecipeBinding.h"

namespace qf::ui {

namespace {

// The order is that of the segments in the kind picker. The constructor turns a segment index into
// a kind with this array and refresh() turns a kind back into an index, so each kind a recipe can
// hold must be listed.
constexpr Backdrop::Kind kKinds[] = {Backdrop::Kind::transparent, Backdrop::Kind::color, Backdrop::Kind::blur,
                                     Backdrop::Kind::image};
// The order is that of the entries in the subject combo box, used in both directions like kKinds.
constexpr Backdrop::Subject kSubjects[] = {Backdrop::Subject::objects, Backdrop::Subject::people};

// Colour components from 0 to 1, the same scale as the red, green and blue of the recipe's
// cut-out.
struct Swatch {
    double red, green, blue;
};
constexpr Swatch kSwatches[] = {
    {1, 1, 1}, {0.93, 0.93, 0.93}, {0.1, 0.1, 0.1}, {0.16, 0.33, 0.62}, {0.78, 0.13, 0.15}};

// A field of the cut-out for the recipe bindings; a write on a recipe without
// one starts from the defaults.
#define BACKDROP(name)                                        \
    [](Adjustments& a) -> double& {                           \
        if (!a.backdrop) a.backdrop = Backdrop();             \
        return a.backdrop->name;                              \
    }

// A 16-point rounded square of the colour, outlined in the secondary colour.
QIcon swatchIcon(const QColor& fill) {
    // Two pixels per point: the 16-point icon is painted on 32 by 32 pixels and stays sharp on a
    // high-density screen.
    const qreal ratio = 2;
    QPixmap pixmap(QSize(16, 16) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QColor outline = theme::secondaryText();
    outline.setAlphaF(0.5);
    p.setPen(QPen(outline, 1));
    p.setBrush(fill);
    // The pen is 1 wide and centred on the path, so an outline running from 0.5 to 15.5 covers 0
    // to 16. A path starting at 0 would lose the outer half of its line.
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    return QIcon(pixmap);
}

QToolButton* swatchButton(const QColor& fill, const QString& help, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(QSize(16, 16));
    b->setIcon(swatchIcon(fill));
    b->setToolTip(help);
    return b;
}

// The name filter comes from the formats Qt's image plugins can read, joined like "(*.jpg *.png)",
// so the dialog offers what QImageReader supports on this machine. A cancelled dialog gives a null
// string, which chooseBackground() takes as no choice.
QString defaultChooser(QWidget* parent) {
    QStringList patterns;
    for (const QByteArray& suffix : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(suffix);
    ChooserRequest request;
    request.title = qfTr("Chọn ảnh làm nền mới");
    request.nameFilter = qfTr("Ảnh") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    const QStringList chosen = choose(parent, request);
    return chosen.isEmpty() ? QString() : chosen.first();
}

}  // namespace

// Creates every widget except the chips, which need a search result first. The order of the
// addSlider() calls matters, because refresh() addresses the first four sliders by index.
BackdropPanel::BackdropPanel(const PanelContext& context, QWidget* parent)
    : EditorPanel(context, parent), chooser_(defaultChooser) {
    EditorModel& e = editor();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The start view.
    start_ = new QWidget(this);
    auto* startCol = new QVBoxLayout(start_);
    startCol->setContentsMargins(0, 0, 0, 0);
    startCol->setSpacing(6);
    auto* startRow = new QHBoxLayout;
    startPeople_ = panelButton(qfTr("Tách người khỏi nền"),
                               qfTr("Bấm để AI trên máy tách người khỏi nền, rồi chọn nền mới bên dưới."), start_);
    startPeople_->setIcon(symbolIcon(QStringLiteral("person.crop.rectangle.badge.plus")));
    startObjects_ = panelButton(qfTr("Lấy mọi vật nổi bật"),
                                qfTr("Bấm để tách mọi vật nổi bật (người và đồ vật) khỏi nền, không chỉ người."), start_);
    connect(startPeople_, &QPushButton::clicked, this, [this] { start(Backdrop::Subject::people); });
    connect(startObjects_, &QPushButton::clicked, this, [this] { start(Backdrop::Subject::objects); });
    // Side by side the two read as one row: the text button as tall as the
    // one with a symbol, not a smaller one beside it.
    startObjects_->setFixedHeight(startPeople_->sizeHint().height());
    startRow->addWidget(startPeople_);
    startRow->addWidget(startObjects_);
    startRow->addStretch(1);
    startCol->addLayout(startRow);
    startCol->addWidget(panelNote(qfTr("AI trên máy tách người (hoặc mọi vật nổi bật) ra khỏi nền; sau đó chọn nền trong "
                                       "suốt, một màu, nền cũ làm mờ hoặc một ảnh khác, rồi đặt lại vị trí, kích thước."),
                                  start_));
    // Both views share this column; refresh() shows the start view without a cut-out and the
    // editor view with one.
    col->addWidget(start_);

    // The editor.
    editorView_ = new QWidget(this);
    auto* ed = new QVBoxLayout(editorView_);
    ed->setContentsMargins(0, 0, 0, 0);
    ed->setSpacing(6);

    auto* header = new QHBoxLayout;
    on_ = panelCheckBox(qfTr("Bật"), qfTr("Bật/tắt tách nền để so với ảnh gốc; các thiết lập vẫn được giữ."),
                        [this](bool on) { change([on](Backdrop& b) { b.on = on; }); }, editorView_);
    subject_ = new QComboBox(editorView_);
    subject_->setFont(theme::font(11));
    subject_->setFocusPolicy(Qt::NoFocus);
    for (Backdrop::Subject s : kSubjects) subject_->addItem(label(s));
    subject_->setToolTip(qfTr("Chọn tách chỉ người, hay mọi vật nổi bật trong ảnh."));
    // activated fires only when the user picks an entry. The setCurrentIndex() in refresh()
    // therefore does not write the recipe again.
    connect(subject_, &QComboBox::activated, this,
            [this](int index) { change([index](Backdrop& b) { b.subject = kSubjects[index]; }); });
    header->addWidget(on_);
    header->addStretch(1);
    header->addWidget(subject_);
    ed->addLayout(header);

    QStringList kinds;
    for (Backdrop::Kind k : kKinds) kinds << label(k);
    // The index is that of kKinds, since the labels were collected in that order.
    kind_ = new SegmentedPicker(kinds, [this](int index) { change([index](Backdrop& b) { b.kind = kKinds[index]; }); },
                                editorView_);
    kind_->setAccessibleName(qfTr("Nền"));
    kind_->setToolTip(qfTr("Chọn nền mới: trong suốt, một màu, nền cũ làm mờ hoặc một ảnh khác."));
    ed->addWidget(kind_);

    transparentNote_ =
        panelNote(qfTr("Xuất PNG hoặc TIFF để giữ nền trong suốt (JPEG sẽ lót nền trắng)."), editorView_);
    ed->addWidget(transparentNote_);

    colorRow_ = new QWidget(editorView_);
    auto* colorLayout = new QHBoxLayout(colorRow_);
    colorLayout->setContentsMargins(0, 0, 0, 0);
    colorLayout->setSpacing(4);
    auto* wellLabel = new QLabel(qfTr("Màu nền"), colorRow_);
    wellLabel->setFont(theme::font(11));
    well_ = new QToolButton(colorRow_);
    well_->setFocusPolicy(Qt::NoFocus);
    well_->setIconSize(QSize(28, 16));
    well_->setToolTip(qfTr("Bấm ô màu để chọn màu nền tùy ý."));
    connect(well_, &QToolButton::clicked, this, &BackdropPanel::pickColor);
    colorLayout->addWidget(wellLabel);
    colorLayout->addWidget(well_);
    colorLayout->addStretch(1);
    for (const Swatch& s : kSwatches) {
        auto* b = swatchButton(QColor::fromRgbF(float(s.red), float(s.green), float(s.blue)),
                               qfTr("Bấm để dùng màu này làm nền."), colorRow_);
        // The swatch is captured by value, so the slot does not depend on the loop variable. Only
        // the three components are written; the background kind stays as it is.
        connect(b, &QToolButton::clicked, this, [this, s] {
            change([s](Backdrop& b) {
                b.red = s.red;
                b.green = s.green;
                b.blue = s.blue;
            });
        });
        colorLayout->addWidget(b);
        swatches_ << b;
    }
    ed->addWidget(colorRow_);

    pictureRow_ = new QWidget(editorView_);
    auto* pictureLayout = new QHBoxLayout(pictureRow_);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    pictureButton_ = panelButton(qfTr("Chọn ảnh nền…"),
                                 qfTr("Bấm để chọn một ảnh trên máy làm nền mới phía sau chủ thể."), pictureRow_);
    connect(pictureButton_, &QPushButton::clicked, this, &BackdropPanel::chooseBackground);
    // A long file name is shortened in the middle, never cut at the edge.
    pictureName_ = new ElidedLabel(Qt::ElideMiddle, pictureRow_);
    pictureName_->setFont(theme::font(10));
    theme::setTextColor(pictureName_, theme::secondaryText());
    pictureLayout->addWidget(pictureButton_);
    pictureLayout->addWidget(pictureName_, 1);
    ed->addWidget(pictureRow_);

    // Adds a slider to the end of the editor column and to sliders_. The position in that list is
    // what refresh() and the users of sliders() rely on, so a slider inserted between the first
    // four shifts the indices used there.
    auto addSlider = [&](const SliderSpec& spec, Binding<double> binding) {
        auto* s = new AdjustSlider(spec, std::move(binding), editorView_);
        ed->addWidget(s);
        sliders_ << s;
    };
    // The blur kind and the picture kind share one field; only the reset differs.
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Độ mờ nền"), 0, 100, 40, 1, 0, false, {}},
              fieldBinding(e, BACKDROP(blur)));
    // Writes the same blur field as the slider before it but resets to 0 instead of 40, so a
    // chosen picture is sharp after a reset. refresh() shows at most one of the two.
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Độ mờ nền"), 0, 100, 0, 1, 0, false, {}},
              fieldBinding(e, BACKDROP(blur)));
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Sáng nền"), -2, 2, 0, 0.05, 2, true, {}},
              fieldBinding(e, BACKDROP(backgroundExposure)));
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Bóng đổ"), 0, 100, 0, 1, 0, false, {}},
              fieldBinding(e, BACKDROP(shadow)));
    // The picture row sits above its blur slider.
    ed->removeWidget(pictureRow_);
    // The index is looked up after the row has left the layout. Taken before that, it would be one
    // too high, and the row would land below the slider.
    ed->insertWidget(ed->indexOf(sliders_[1]), pictureRow_);

    picker_ = new QWidget(editorView_);
    auto* pick = new QVBoxLayout(picker_);
    pick->setContentsMargins(0, 0, 0, 0);
    pick->setSpacing(4);
    pickerHeading_ = groupHeading(qfTr("Giữ lại (bấm để thêm / bớt)"), picker_);
    pickerHeading_->setContentsMargins(0, 0, 0, 0);
    // The heading has to stay first in this layout: refreshObjects() later inserts the chips at
    // index 1, directly below it.
    pick->addWidget(pickerHeading_);
    trimmedNote_ = panelNote(qfTr("Dấu kéo: AI đã bỏ vật dính theo người (bóng bay, băng rôn, tường…). Nếu mất người, "
                                  "chuột phải ảnh nhỏ → Giữ nguyên cả vật."),
                             picker_);
    pick->addWidget(trimmedNote_);
    // Installed, the search key changes and the things are searched again with the model.
    segmenterRow_ = new SegmenterModelRow(editor(), [this] {
        // Without this reset the old chips would stay on screen during the new search. With no
        // stored result, findObjects() sets finding_ and the spinner row appears instead.
        objects_.reset();
        refresh();
    }, picker_);
    pick->addWidget(segmenterRow_);
    suggestion_ = panelButton(qfTr("Theo gợi ý ban đầu"),
                              qfTr("Bỏ mọi lần bấm thêm/bớt, trở về các vật AI chọn giữ lúc đầu."), picker_);
    suggestion_->setFont(theme::font(10));
    // Only the added and dropped things are forgotten. The list of things kept whole remains, so
    // the search key does not change and no new search starts.
    connect(suggestion_, &QPushButton::clicked, this, [this] { change([](Backdrop& b) { b.toggled.clear(); }); });
    pick->addWidget(suggestion_, 0, Qt::AlignLeft);
    spinnerRow_ = new QWidget(picker_);
    auto* spin = new QHBoxLayout(spinnerRow_);
    spin->setContentsMargins(0, 0, 0, 0);
    auto* busy = new QProgressBar(spinnerRow_);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(40, 8);
    auto* busyText = new QLabel(qfTr("Đang tìm các vật trong ảnh…"), spinnerRow_);
    busyText->setFont(theme::font(10));
    spin->addWidget(busy);
    spin->addWidget(busyText, 1);
    pick->addWidget(spinnerRow_);
    nothingFound_ = new QLabel(qfTr("Không tìm thấy vật nổi bật nào để tách."), picker_);
    nothingFound_->setFont(theme::font(10));
    nothingFound_->setWordWrap(true);
    theme::setTextColor(nothingFound_, QColor(255, 159, 10));
    pick->addWidget(nothingFound_);
    ed->addWidget(picker_);

    ed->addWidget(groupHeading(qfTr("Viền"), editorView_));
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Co / nới viền"), -100, 100, -10, 1, 0, true, {}},
              fieldBinding(e, BACKDROP(edge)));
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Làm mềm viền"), 0, 100, 25, 1, 0, false, {}},
              fieldBinding(e, BACKDROP(feather)));

    auto* place = new QHBoxLayout;
    place->addWidget(groupHeading(qfTr("Vị trí chủ thể"), editorView_));
    place->addStretch(1);
    flip_ = panelCheckBox(qfTr("Lật ngang"), qfTr("Lật chủ thể theo chiều ngang (như soi gương) trên nền mới."),
                          [this](bool on) { change([on](Backdrop& b) { b.flip = on; }); }, editorView_);
    flip_->setFont(theme::font(10));
    reset_ = panelButton(qfTr("Đặt lại"), qfTr("Đưa chủ thể về vị trí, cỡ ban đầu và bỏ lật ngang."), editorView_);
    reset_->setFont(theme::font(10));
    // Puts back exactly the four values that refresh() tests to enable this button; a further
    // placement field would have to be added in both places.
    connect(reset_, &QPushButton::clicked, this, [this] {
        change([](Backdrop& b) {
            b.offsetX = 0;
            b.offsetY = 0;
            b.scale = 1;
            b.flip = false;
        });
    });
    place->addWidget(flip_, 0, Qt::AlignBottom);
    place->addWidget(reset_, 0, Qt::AlignBottom);
    ed->addLayout(place);

    // Stored as fractions, shown as percent.
    auto percent = [this, &e](double Backdrop::*field) {
        // Reading falls back to a default cut-out when the recipe has none, and writing goes
        // through change(). A slider at -60 is stored as -0.6, and a size of 100 as 1.
        return Binding<double>(
            [&e, field] { return e.adjustments().backdrop.value_or(Backdrop()).*field * 100; },
            [this, field](const double& v) { change([field, v](Backdrop& b) { b.*field = v / 100; }); },
            openPhotoOf(e));
    };
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Ngang"), -60, 60, 0, 1, 0, true, {}}, percent(&Backdrop::offsetX));
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Dọc"), -60, 60, 0, 1, 0, true, {}}, percent(&Backdrop::offsetY));
    addSlider({QT_TRANSLATE_NOOP("Quillframe", "Cỡ"), 30, 200, 100, 1, 0, false, {}}, percent(&Backdrop::scale));

    auto* removeRow = new QHBoxLayout;
    removeRow->addStretch(1);
    remove_ = panelButton(qfTr("Gỡ tách nền"), qfTr("Bỏ hẳn tách nền, trả ảnh về nền gốc."), editorView_);
    theme::setTextColor(remove_, QColor(255, 69, 58));
    // Emptying the optional discards all settings of the cut-out and brings back the start view.
    // The on/off box instead keeps them and only changes the flag.
    connect(remove_, &QPushButton::clicked, this, [this] {
        Adjustments a = editor().adjustments();
        a.backdrop.reset();
        editor().setAdjustments(a);
    });
    removeRow->addWidget(remove_);
    ed->addLayout(removeRow);
    col->addWidget(editorView_);

    // Sets the first visibility and values, because both views were built without looking at the
    // recipe.
    refresh();
}

#undef BACKDROP

// Gives a copy, with the defaults when the recipe has no cut-out; editing it changes nothing until
// it is written back.
Backdrop BackdropPanel::current() const { return editor().adjustments().backdrop.value_or(Backdrop()); }

// The edit works on a copy taken from the recipe at this moment, so the other adjustments and the
// fields it leaves alone survive. On a recipe without a cut-out it starts from the defaults and
// creates one.
void BackdropPanel::change(const std::function<void(Backdrop&)>& edit) {
    Adjustments a = editor().adjustments();
    Backdrop b = a.backdrop.value_or(Backdrop());
    edit(b);
    a.backdrop = b;
    editor().setAdjustments(a);
}

// Begins with a fresh default cut-out rather than going through change(), so only the subject
// differs from the defaults. The rest of the recipe is kept.
void BackdropPanel::start(Backdrop::Subject subject) {
    Adjustments a = editor().adjustments();
    Backdrop b;
    b.subject = subject;
    a.backdrop = b;
    editor().setAdjustments(a);
}

void BackdropPanel::pickColor() {
    // This copy only supplies the dialog's starting colour. change() reads the recipe again after
    // the dialog closes, so anything altered in the meantime is not overwritten with old values.
    const Backdrop b = current();
    const QColor shown = QColor::fromRgbF(float(b.red), float(b.green), float(b.blue));
    const QColor picked = QColorDialog::getColor(shown, this, qfTr("Màu nền"));
    // QColorDialog returns an invalid colour on cancel; the recipe is then left untouched.
    if (!picked.isValid()) return;
    // Whatever the dialog worked in, the recipe holds sRGB components.
    QColor rgb = picked.toRgb();
    if (!rgb.isValid()) rgb = Qt::white;
    change([&rgb](Backdrop& d) {
        d.red = rgb.redF();
        d.green = rgb.greenF();
        d.blue = rgb.blueF();
    });
}

void BackdropPanel::chooseBackground() {
    // Calling an empty std::function would throw, so a missing chooser is treated like a cancelled
    // one.
    const QString path = chooser_ ? chooser_(this) : QString();
    if (path.isEmpty()) return;
    // The stored path must not depend on the working directory, which may differ the next time the
    // recipe is used.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    change([&absolute](Backdrop& b) {
        // The kind is set along with the path, so a call from outside the picture row also
        // switches to the chosen picture.
        b.imagePath = absolute;
        b.kind = Backdrop::Kind::image;
    });
}

// Copies the recipe into the widgets. Without a cut-out it stops after the start view, and the
// hidden editor widgets keep their old values until a cut-out exists again.
void BackdropPanel::refresh() {
    const std::optional<Backdrop>& stored = editor().adjustments().backdrop;
    start_->setVisible(!stored);
    editorView_->setVisible(stored.has_value());
    const bool photo = editor().source() != nullptr;
    startPeople_->setEnabled(photo);
    startObjects_->setEnabled(photo);
    if (!stored) return;
    const Backdrop& b = *stored;

    on_->setChecked(b.on);
    // The distance from the start of the array is the entry's index: people is second in kSubjects
    // and gives 1.
    subject_->setCurrentIndex(int(std::find(std::begin(kSubjects), std::end(kSubjects), b.subject) -
                                  std::begin(kSubjects)));
    // Same lookup as for the subject; blur, for example, gives 2.
    kind_->setCurrent(int(std::find(std::begin(kKinds), std::end(kKinds), b.kind) - std::begin(kKinds)));
    transparentNote_->setVisible(b.kind == Backdrop::Kind::transparent);
    colorRow_->setVisible(b.kind == Backdrop::Kind::color);
    pictureRow_->setVisible(b.kind == Backdrop::Kind::image);
    // Indices 0 and 1 are the two blur sliders, for the blur kind and the picture kind. Indices 2
    // and 3, brightness and shadow, are shown for every kind but transparent.
    sliders_[0]->setVisible(b.kind == Backdrop::Kind::blur);
    sliders_[1]->setVisible(b.kind == Backdrop::Kind::image);
    sliders_[2]->setVisible(b.kind != Backdrop::Kind::transparent);
    sliders_[3]->setVisible(b.kind != Backdrop::Kind::transparent);

    // 56 by 32 pixels at a ratio of 2 fill the button's 28 by 16 point icon.
    QPixmap well(QSize(28, 16) * 2);
    well.setDevicePixelRatio(2);
    well.fill(QColor::fromRgbF(float(b.red), float(b.green), float(b.blue)));
    well_->setIcon(QIcon(well));

    const QString name = b.imagePath ? QFileInfo(*b.imagePath).fileName() : qfTr("chưa chọn");
    pictureName_->setText(name);
    // Qt may read a tooltip as rich text. The conversion escapes the path, so a folder name
    // containing angle brackets is shown as written.
    pictureName_->setToolTip(b.imagePath ? Qt::convertFromPlainText(*b.imagePath) : QString());

    flip_->setChecked(b.flip);
    // Exact comparison works here: a slider moved back to 0 or 100 is stored as exactly 0 or 1,
    // which disables the button again.
    reset_->setEnabled(b.offsetX != 0 || b.offsetY != 0 || b.scale != 1 || b.flip);
    for (AdjustSlider* s : sliders_) s->refresh();
    refreshObjects(b);
}

// The indices are sorted on a copy, so the order of the clicks does not matter: whole lists of 3,
// 1 and 1, 3 both give "people|[1, 3]|true" with the model installed. The toggled list is left out
// on purpose of the key, since it does not change what is searched.
QString BackdropPanel::key(const Backdrop& backdrop) {
    QList<std::int64_t> whole = backdrop.whole;
    std::sort(whole.begin(), whole.end());
    QStringList indices;
    for (std::int64_t i : whole) indices << QString::number(i);
    return (backdrop.subject == Backdrop::Subject::people ? QStringLiteral("people") : QStringLiteral("objects")) +
           QStringLiteral("|[") + indices.join(QStringLiteral(", ")) + QStringLiteral("]|") +
           (Segmenter::isInstalled() ? QStringLiteral("true") : QStringLiteral("false"));
}

// Starts a search if one is due, builds the chips once their pictures are there, then decides
// which parts of the picker are visible. It runs on each refresh with a cut-out, so the unchanged
// case must stay cheap.
void BackdropPanel::refreshObjects(const Backdrop& b) {
    const std::shared_ptr<ImageSource> source = editor().source();
    // A new search only when the photo or the key changed; keep/drop clicks start none.
    const QString identity =
        (source ? QString::fromStdString(source->url().string()) : QString()) + QLatin1Char('\n') + key(b);
    if (identity != searched_) {
        // Remembered before the search starts, so refreshes that arrive while it is still running
        // do not start it again.
        searched_ = identity;
        findObjects(b);
    }
    // Only the file is compared, not the key. After a change of subject the chips of the same
    // photo therefore stay until the new result replaces them.
    const bool current = objects_ && source && objects_->url == source->url();
    const bool chips = current && !objects_->thumbs.isEmpty();
    // Chips are built once per result; findObjects() deletes them and clears the pointer when a
    // new one is stored.
    if (chips && !chips_) {
        chips_ = new ObjectChips(
            objects_->thumbs, objects_->people, objects_->filtered,
            [this](int i) {
                // A click flips membership: removeOne() reports whether the index was there, and
                // if not it is appended. Two clicks on thing 2 take an empty list to [2] and back
                // to empty.
                change([i](Backdrop& d) {
                    if (!d.toggled.removeOne(i)) d.toggled.append(i);
                });
            },
            [this](int i) {
                // Flips membership in the same way, but this list is part of the key, so the next
                // refresh searches again.
                change([i](Backdrop& d) {
                    if (!d.whole.removeOne(i)) d.whole.append(i);
                });
            },
            picker_);
        static_cast<QVBoxLayout*>(picker_->layout())->insertWidget(1, chips_);
    }
    // Chips can outlive their photo: after a switch they belong to the previous one and are hidden
    // until its own result arrives.
    if (chips_) {
        chips_->setVisible(chips);
        chips_->setBackdrop(b);
    }
    pickerHeading_->setVisible(chips);
    const bool people = b.subject == Backdrop::Subject::people;
    // The note explains trimmed outlines, so it needs the people subject and at least one thing
    // marked as filtered.
    trimmedNote_->setVisible(chips && people && objects_->filtered.contains(true));
    segmenterRow_->setVisible(chips && people && !Segmenter::isInstalled());
    suggestion_->setVisible(chips && !b.toggled.isEmpty());
    // The spinner gives way to chips already on screen, even if another search is running.
    spinnerRow_->setVisible(!chips && finding_);
    // Needs a stored result for this photo that holds no pictures; before the first result arrives
    // nothing is claimed.
    nothingFound_->setVisible(current && !chips && !finding_);
}

// Searches in the background and hands the result back to the main thread. The panel's members are
// read and written only outside the background part.
void BackdropPanel::findObjects(const Backdrop& b) {
    const std::shared_ptr<ImageSource> source = editor().source();
    if (!source) return;
    const QString wanted = key(b);
    // The stored result already answers this search, for instance when the photo was closed and
    // opened again.
    if (objects_ && objects_->url == source->url() && objects_->key == wanted) return;
    // The busy state is set only when there is no result for this photo yet; a repeated search
    // leaves the old chips in view.
    if (!objects_ || objects_->url != source->url()) finding_ = true;
    QPointer<BackdropPanel> self(this);
    const std::filesystem::path url = source->url();
    // The background work gets its own hold on the photo and a copy of the settings, and the
    // context is read here, before the queue takes over. It can thus finish even if the panel is
    // deleted or another photo opens.
    DispatchQueue::global().async([self, source, b, url, wanted, context = editor().context()] {
        // Goes back to the main thread even when nothing was detected. Its empty lists then lead
        // to the message that no thing was found.
        auto found = std::make_shared<Found>();
        found->url = url;
        found->key = wanted;
        if (auto instances = source->subjectInstances()) {
            // Neutral adjustments make the small pictures show the photo without the current
            // edits, so changing a slider does not make them outdated.
            if (imaging::Image base = source->previewBase(Adjustments::neutral())) {
                for (const imaging::Bitmap& chip : instances->thumbnails(base, b, context, 112)) {
                    const QImage image = imaging::toQImage(chip);
                    if (!image.isNull()) found->thumbs << image;
                }
                for (std::size_t i = 0; i < instances->count(); ++i) {
                    found->people << bool(instances->people[i]);
                    found->filtered << instances->isFiltered(i, b);
                }
            }
        }
        postToMain([self, found] {
            // The panel may have been deleted during the search; the QPointer is null then and the
            // result is discarded.
            if (!self) return;
            self->finding_ = false;
            // A result for a photo no longer open is dropped.
            const std::shared_ptr<ImageSource> open = self->editor().source();
            if (open && open->url() == found->url) {
                self->objects_ = *found;
                // The old chips show the previous result. The pointer must be cleared with them,
                // because refreshObjects() builds new chips only when it is null and chips() hands
                // it out.
                delete self->chips_;
                self->chips_ = nullptr;
                // Emitted before the refresh below, so a directly connected slot finds the result
                // stored but chips() still null.
                emit self->objectsFound();
            }
            // Runs for a dropped result too, because finding_ has changed and the spinner row has
            // to follow.
            self->refresh();
        });
    });
}

}  // namespace qf::ui
