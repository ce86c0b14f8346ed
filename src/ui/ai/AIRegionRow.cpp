/*
 * Creates three sets of controls once and lets refresh pick the visible one. With no region there
 * is only the start button; while the region's layer is the selected one, the painting controls
 * show; otherwise the controls for a kept region do. Clicks call the editor or hand it an edited
 * copy of the recipe, and the editor's signals lead back to refresh. The row itself remembers only
 * whether the agent runs and whether a region exists.
 */
#include "ui/ai/AIRegionRow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/editor/AIRegion.h"
#include "model/editor/EditorModel.h"
#include "ui/ai/AIColors.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/controls/BrushSizeBinding.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/controls/StrokeSteps.h"
#include "ui/panels/PanelRows.h"
#include "ui/panels/RecipeBinding.h"

namespace qf::ui {

namespace {

// The macro only marks the name for translation. This constant is built before any translator is
// installed, so translating here would be too early.
const SliderSpec kBrushSpec{QT_TRANSLATE_NOOP("Quillframe", "Cỡ cọ"), 5, 200, 40, 1, 0, false, {}};

QPushButton* smallButton(const QString& title, const QString& help, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setFont(theme::font(11));
    // Without a focus policy, a click does not take the keyboard focus from the field in use.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(help);
    return b;
}

}  // namespace

AIRegionRow::AIRegionRow(EditorModel& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    auto* col = new QVBoxLayout(this);
    col->setSpacing(5);

    start_ = smallButton(qfTr("Khoanh vùng bằng cọ"),
                         qfTr("Tô lên ảnh vùng cần chỉnh (mặt người, bức tường, bầu trời…), rồi gõ yêu cầu: AI chỉ chỉnh "
                              "trong vùng đó."),
                         this);
    start_->setIcon(symbolIcon(QStringLiteral("paintbrush.pointed")));
    connect(start_, &QPushButton::clicked, this, [this] { editor_.paintAIRegion(); });
    col->addWidget(start_, 0, Qt::AlignLeft);

    statusRow_ = new QWidget(this);
    auto* statusLine = new QHBoxLayout(statusRow_);
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->setSpacing(6);
    auto* brush = new QLabel(statusRow_);
    brush->setPixmap(tintedSymbol(QStringLiteral("paintbrush.pointed.fill"), 12, aicolor::problem(), devicePixelRatioF()));
    statusLine->addWidget(brush);
    status_ = new QLabel(statusRow_);
    status_->setFont(theme::font(11, QFont::Medium));
    statusLine->addWidget(status_, 1);
    col->addWidget(statusRow_);

    // Painting.
    painting_ = new QWidget(this);
    auto* paintCol = new QVBoxLayout(painting_);
    paintCol->setContentsMargins(0, 0, 0, 0);
    paintCol->setSpacing(5);
    auto* paintRow = new QHBoxLayout;
    // Index 0 paints and 1 erases; refresh uses the same mapping when it sets the current segment.
    erase_ = new SegmentedPicker({qfTr("Tô"), qfTr("Tẩy")}, [this](int i) { editor_.setBrushErase(i == 1); }, painting_);
    erase_->setFixedWidth(100);
    erase_->setToolTip(qfTr("Tô: kéo trên ảnh để thêm vào vùng. Tẩy: kéo để bớt phần tô lố."));
    paintRow->addWidget(erase_);
    paintRow->addStretch(1);
    done_ = smallButton(qfTr("Tô xong"),
                        qfTr("Ngừng tô. Vùng vẫn được giữ; giờ gõ yêu cầu bên dưới để AI chỉnh trong vùng."), painting_);
    connect(done_, &QPushButton::clicked, this, [this] { editor_.stopPaintingAIRegion(); });
    paintRow->addWidget(done_);
    paintCol->addLayout(paintRow);
    // Starts with a null key because no region need exist yet; refresh supplies the region's id
    // once painting begins.
    steps_ = new StrokeSteps(editor_, QUuid(), false, painting_);
    paintCol->addWidget(steps_);
    size_ = new AdjustSlider(kBrushSpec, brushSizeBinding(editor_), painting_);
    paintCol->addWidget(size_);
    edges_ = panelCheckBox(qfTr("Bám theo mép vật"),
                           qfTr("Mỗi chấm cọ chỉ tô lên màu giống chỗ tâm cọ: tô trời sát mái nhà, cây, người thì không "
                                "lem sang. Tắt đi nếu vùng cần chỉnh có nhiều màu khác nhau."),
                           [this](bool on) { setFollowEdges(on); }, painting_);
    paintCol->addWidget(edges_);
    paintCol->addWidget(panelNote(qfTr("Kéo trên ảnh để tô vùng cần chỉnh (hiện màu đỏ). Tâm cọ đặt trên phần cần chỉnh; "
                                       "viền vùng tự chuyển mịn vào xung quanh."),
                                  painting_));
    col->addWidget(painting_);

    // Kept.
    kept_ = new QWidget(this);
    auto* keptRow = new QHBoxLayout(kept_);
    keptRow->setContentsMargins(0, 0, 0, 0);
    more_ = smallButton(qfTr("Tô thêm"), qfTr("Tô thêm hoặc tẩy bớt vùng AI sẽ chỉnh."), kept_);
    connect(more_, &QPushButton::clicked, this, [this] { editor_.paintAIRegion(); });
    keep_ = smallButton(qfTr("Xong vùng này"),
                        qfTr("Giữ phần AI đã chỉnh trong vùng (thành một lớp trong Lớp chỉnh cục bộ). Yêu cầu sau sẽ áp "
                             "cho cả ảnh."),
                        kept_);
    connect(keep_, &QPushButton::clicked, this, [this] { editor_.finishAIRegion(); });
    trash_ = new QToolButton(kept_);
    trash_->setAutoRaise(true);
    trash_->setFocusPolicy(Qt::NoFocus);
    trash_->setIcon(symbolIcon(QStringLiteral("trash")));
    trash_->setToolTip(qfTr("Bỏ vùng này cùng mọi chỉnh sửa AI đã làm trong vùng."));
    connect(trash_, &QToolButton::clicked, this, &AIRegionRow::discard);
    keptRow->addWidget(more_);
    keptRow->addWidget(keep_);
    keptRow->addStretch(1);
    keptRow->addWidget(trash_);
    col->addWidget(kept_);

    // The list holds a single member pointer type, so these signals must all have the same
    // signature. One with other parameters needs its own connect.
    for (auto signal : {&EditorModel::adjustmentsChanged, &EditorModel::selectedLayerChanged,
                        &EditorModel::sourceChanged, &EditorModel::brushEraseChanged, &EditorModel::brushSizeChanged})
        connect(&editor_, signal, this, &AIRegionRow::refresh);
    refresh();
}

void AIRegionRow::setRunning(bool running) {
    // Repeated reports of the same state stop here and cost no refresh.
    if (running == running_) return;
    running_ = running;
    refresh();
}

// Derives the whole row from the recipe, the selected layer and running_. The region pointer leads
// into the editor's recipe, so it is used only within this call and not stored.
void AIRegionRow::refresh() {
    const Adjustments& recipe = editor_.adjustments();
    const MaskLayer* region = AIRegion::layer(recipe);
    // Painting is not a flag of its own: it means that the region's layer is selected. Selecting
    // another layer is therefore enough to switch the row to the kept controls.
    const bool painting = region && editor_.selectedLayer() == region->id;
    // Separate from having a region: the layer can exist while regionID gives nothing. The status
    // then says that nothing is painted, and the done button stays disabled during painting.
    const bool painted = AIRegion::regionID(recipe).has_value();
    // Kept for paintEvent. The 8-point margin makes room for the tinted card; without a region the
    // start button sits flush with the edges.
    hasRegion_ = region != nullptr;
    layout()->setContentsMargins(hasRegion_ ? QMargins(8, 8, 8, 8) : QMargins());
    start_->setVisible(!region);
    start_->setEnabled(editor_.source() && !running_);
    statusRow_->setVisible(region);
    // Painting is tested first, so its text shows even before the first stroke.
    status_->setText(painting  ? qfTr("Đang tô vùng cho AI")
                     : painted ? qfTr("AI sẽ chỉ chỉnh trong vùng đã khoanh")
                               : qfTr("Chưa tô vùng nào"));
    painting_->setVisible(painting);
    kept_->setVisible(region && !painting);
    // Filled only while visible. Hidden painting controls may hold old values, but the refresh
    // that shows them also updates them.
    if (painting) {
        if (steps_->key() != region->id) steps_->setKey(region->id);
        erase_->setCurrent(editor_.brushErase() ? 1 : 0);
        done_->setEnabled(painted);
        size_->refresh();
        // Blocks the checkbox's signals, since setChecked could otherwise run setFollowEdges and
        // write to the recipe in the middle of a refresh.
        const QSignalBlocker quiet(edges_);
        // A layer with no stored value counts as following edges, so the box is ticked.
        edges_->setChecked(region->followEdges.value_or(true));
    }
    for (QWidget* b : {static_cast<QWidget*>(more_), static_cast<QWidget*>(keep_), static_cast<QWidget*>(trash_)})
        b->setEnabled(!running_);
    // A change in hasRegion_ alters the background, which the child widgets do not repaint.
    update();
}

void AIRegionRow::setFollowEdges(bool on) {
    const MaskLayer* region = AIRegion::layer(editor_.adjustments());
    if (!region) return;
    // The edit is made on a copy, where region does not point, so the layer is found again there
    // by its id.
    const QUuid id = region->id;
    Adjustments recipe = editor_.adjustments();
    for (MaskLayer& l : recipe.layers)
        if (l.id == id) l.followEdges = on;
    editor_.setAdjustments(recipe);
}

void AIRegionRow::discard() {
    const MaskLayer* region = AIRegion::layer(editor_.adjustments());
    if (!region) return;
    const QUuid id = region->id;
    Adjustments recipe = editor_.adjustments();
    // Removes the whole layer, and with it the adjustments it carries. Matching by id leaves the
    // other layers alone.
    recipe.layers.removeIf([&](const MaskLayer& l) { return l.id == id; });
    editor_.setAdjustments(recipe);
    editor_.stopPaintingAIRegion();
}

// Draws a faint red card, 7% opaque, behind the controls while a region exists. Child widgets
// paint after their parent, so the wash never covers them.
void AIRegionRow::paintEvent(QPaintEvent*) {
    if (!hasRegion_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    QColor wash = Qt::red;
    wash.setAlphaF(0.07f);
    p.fillPath(path, wash);
}

}  // namespace qf::ui
