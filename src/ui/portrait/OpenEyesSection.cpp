/*
 * Edits the portrait's eye replacement settings: one shared donor photo and a list of overrides
 * for single faces. Faces come from the feed; a tap on a chip stores the centre of its box, and
 * that point is matched against the current faces whenever the picked face is needed. Handlers
 * copy the adjustments, change the copy and hand it back whole to the editor. The section itself
 * listens only to the eye search signal, so refresh has to be called from outside after a change
 * of the recipe or the feed.
 */
#include "ui/portrait/OpenEyesSection.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Localization.h"
#include "engine/detect/FaceSelection.h"
#include "engine/portrait/EyeDonor.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/panels/PanelRows.h"
#include "ui/panels/RecipeBinding.h"
#include "ui/portrait/FaceChips.h"
#include "ui/portrait/FaceThumbFeed.h"
#include "ui/portrait/PortraitFields.h"
#include "ui/portrait/PortraitPanel.h"

namespace qf::ui {

namespace {

using vision::FaceShape;

// The point by which a face is remembered, both for the pick and for a new override, so neither
// has to keep a whole FaceShape.
NPoint centreOf(const FaceShape& face) { return NPoint{face.box.midX(), face.box.midY()}; }

// The shared test takes a list of points, so the single point is wrapped in one.
bool belongs(const NPoint& point, const FaceShape& face) { return FaceSelection::isUnderPoint(face.box, {point}); }

QLabel* fileName(double size, QWidget* parent) {
    auto* l = new QLabel(parent);
    // Plain text keeps a file name that contains angle brackets from being read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setFont(theme::font(size));
    // One line: a long name is cut by the row, never wrapped.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The ignored size hint lets the layout squeeze the label below the width of its text; this
    // minimum keeps it from vanishing.
    l->setMinimumWidth(20);
    return l;
}

}  // namespace

OpenEyesSection::OpenEyesSection(EditorModel& editor, FaceThumbFeed& feed, QWidget* parent)
    : QWidget(parent), editor_(editor), feed_(feed) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* title = new QLabel(qfTr("Mở mắt"), this);
    title->setFont(theme::font(11, QFont::DemiBold));
    col->addWidget(title);

    chips_ = new FaceChips(
        [this](const FaceShape& face) {
            picked_ = centreOf(face);
            refresh();
        },
        this);
    chips_->setToolTip(
        qfTr("Mặt có nhãn “nhắm” là mặt máy thấy đang nhắm mắt. Bấm một mặt để chọn ảnh lấy mắt riêng, "
             "dịch mắt hoặc giữ nguyên."));
    chips_->setLook(
        [this](const FaceShape& face) {
            // This test accepts a face whose eyes look closed, or one that EyeDonor names as a
            // target under the present recipe, such as an open-eyed face given its own donor. The
            // cheap test comes first, so the list of faces is built only when it fails.
            if (closed(face)) return true;
            std::vector<FaceShape> faces;
            for (const FaceThumb& t : feed_.thumbs()) faces.push_back(t.face);
            const auto targets = EyeDonor::targets(editor_.adjustments().portrait, faces, feed_.aspect());
            return std::any_of(targets.begin(), targets.end(), [&](const EyeDonor::Target& t) {
                // Both centre coordinates are compared exactly, so a box worked out again with a
                // tiny difference would not match its chip.
                return t.face.box.midX() == face.box.midX() && t.face.box.midY() == face.box.midY();
            });
        },
        [this](const FaceShape& face) { return picked_ && belongs(*picked_, face); },
        // The old photo's faces say nothing of this photo's eyes.
        [this](const FaceShape& face) { return !feed_.stale() && closed(face) ? qfTr("nhắm") : QString(); });
    col->addWidget(chips_);

    donorRow_ = new QWidget(this);
    auto* donor = new QHBoxLayout(donorRow_);
    donor->setContentsMargins(0, 0, 0, 0);
    donor->setSpacing(4);
    auto* eye = new QLabel(donorRow_);
    eye->setPixmap(tintedSymbol(QStringLiteral("eye"), 14, QColor(52, 199, 89), devicePixelRatioF()));
    donorName_ = fileName(11, donorRow_);
    clearDonor_ = symbolButton("xmark.circle", qfTr("Bỏ, giữ mắt như ảnh gốc"), donorRow_);
    connect(clearDonor_, &QToolButton::clicked, this, [this] {
        Adjustments a = editor_.adjustments();
        // Drops only the shared donor; the entries in eyeSwaps, with their own donors and nudges,
        // stay.
        a.portrait.openEyesFrom.reset();
        editor_.setAdjustments(a);
    });
    donor->addWidget(eye);
    donor->addWidget(donorName_, 1);
    donor->addWidget(clearDonor_);
    col->addWidget(donorRow_);

    auto* searchRow = new QHBoxLayout;
    search_ = panelButton(qfTr("Tìm ảnh có mắt mở"),
                          qfTr("Người nào nhắm mắt sẽ được lấy đôi mắt mở từ tấm chụp liền trước hoặc liền sau (cùng "
                               "loạt, cùng khung hình), tự khớp vị trí và màu da."),
                          this);
    connect(search_, &QPushButton::clicked, this, [this] { editor_.findOpenEyes(); });
    choose_ = panelButton(qfTr("Chọn ảnh…"),
                          qfTr("Chọn bằng tay tấm chụp cùng loạt có mắt mở, dùng cho mọi người nhắm mắt."), this);
    connect(choose_, &QPushButton::clicked, this, [this] {
        const std::optional<QString> path = editor_.chooseDonor();
        // Without a path nothing is written, and a donor chosen earlier stays in place.
        if (!path) return;
        Adjustments a = editor_.adjustments();
        a.portrait.openEyesFrom = *path;
        editor_.setAdjustments(a);
    });
    searchRow->addWidget(search_);
    searchRow->addWidget(choose_);
    searchRow->addStretch(1);
    col->addLayout(searchRow);

    // The last argument of the spec is the reset value: 100 for the blend and 50 for the feather,
    // where amountSpec would otherwise use 0.
    blend_ = new AdjustSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Độ hòa mắt"), 100),
                              fieldBinding(editor_, PORTRAIT(eyeBlend)), this);
    feather_ = new AdjustSlider(amountSpec(QT_TRANSLATE_NOOP("Quillframe", "Mềm viền"), 50),
                                fieldBinding(editor_, PORTRAIT(eyeFeather)), this);
    col->addWidget(blend_);
    col->addWidget(feather_);

    faceEditor_ = new CardBox(this);
    auto* fe = new QVBoxLayout(faceEditor_);
    fe->setContentsMargins(6, 6, 6, 6);
    fe->setSpacing(3);
    faceTitle_ = new QLabel(faceEditor_);
    faceTitle_->setFont(theme::font(11, QFont::Medium));
    fe->addWidget(faceTitle_);
    auto* faceDonorRow = new QHBoxLayout;
    faceDonor_ = panelButton(QString(),
                             qfTr("Chọn riêng cho mặt này tấm ảnh lấy mắt (kể cả khi máy thấy mắt mở, ví dụ mắt lim "
                                  "dim)."),
                             faceEditor_);
    connect(faceDonor_, &QPushButton::clicked, this, [this] {
        // The face is a copy taken before the chooser opens, so the path goes to the face picked
        // at the click even if the thumbs change in the meantime.
        const std::optional<FaceShape> face = pickedFace();
        if (!face) return;
        const std::optional<QString> path = editor_.chooseDonor();
        if (path) edit(*face, [&](EyeSwap& s) { s.from = *path; });
    });
    faceDonorName_ = fileName(10, faceEditor_);
    theme::setTextColor(faceDonorName_, theme::secondaryText());
    faceDonorRow->addWidget(faceDonor_);
    faceDonorRow->addWidget(faceDonorName_, 1);
    fe->addLayout(faceDonorRow);
    skip_ = panelCheckBox(
        qfTr("Giữ nguyên mắt mặt này"), qfTr("Không thay mắt cho người này, kể cả khi máy thấy đang nhắm."),
        [this](bool on) {
            // Unticking stores false but keeps the entry, so this face's donor and nudges are not
            // lost.
            if (const std::optional<FaceShape> face = pickedFace()) edit(*face, [on](EyeSwap& s) { s.skip = on; });
        },
        faceEditor_);
    fe->addWidget(skip_);
    auto* nudgeRow = new QHBoxLayout;
    nudgeRow->setSpacing(2);
    auto* nudgeLabel = new QLabel(qfTr("Dịch mắt"), faceEditor_);
    nudgeLabel->setFont(theme::font(11));
    theme::setTextColor(nudgeLabel, theme::secondaryText());
    nudgeRow->addWidget(nudgeLabel);
    struct Nudge {
        const char* symbol;
        double dx, dy;
    };
    // The position in this table is the index that nudgeButton takes. Vertical steps count upward
    // as positive: the up arrow adds 10, the down arrow takes 10 away.
    constexpr Nudge kNudges[] = {
        {"arrow.left", -10, 0}, {"arrow.right", 10, 0}, {"arrow.up", 0, 10}, {"arrow.down", 0, -10}};
    for (int i = 0; i < 4; ++i) {
        const Nudge n = kNudges[i];
        nudges_[i] = symbolButton(n.symbol, qfTr("Dịch đôi mắt lấy từ ảnh khác một chút cho khớp hẳn."), faceEditor_);
        // The step is captured by value because the handler outlives the loop variable.
        connect(nudges_[i], &QToolButton::clicked, this, [this, n] {
            if (const std::optional<FaceShape> face = pickedFace())
                edit(*face, [n](EyeSwap& s) {
                    // Both offsets stay within -100 to 100: from 95 a step right gives 105, stored
                    // as 100, and a step left from there gives 90.
                    s.nudgeX = std::clamp(s.nudgeX + n.dx, -100.0, 100.0);
                    s.nudgeY = std::clamp(s.nudgeY + n.dy, -100.0, 100.0);
                });
        });
        nudgeRow->addWidget(nudges_[i]);
    }
    nudgeRow->addStretch(1);
    reset_ = panelButton(qfTr("Đặt lại"), qfTr("Bỏ mọi thiết lập mở mắt riêng của mặt này."), faceEditor_);
    connect(reset_, &QPushButton::clicked, this, [this] {
        const std::optional<FaceShape> face = pickedFace();
        if (!face) return;
        const int entry = entryOf(*face);
        // A face without an override has index -1, which removeAt must not be given. Removing the
        // entry drops its donor, its skip switch and its nudges together.
        if (entry < 0) return;
        Adjustments a = editor_.adjustments();
        a.portrait.eyeSwaps.removeAt(entry);
        editor_.setAdjustments(a);
    });
    nudgeRow->addWidget(reset_);
    fe->addLayout(nudgeRow);
    col->addWidget(faceEditor_);

    connect(&editor_, &EditorModel::searchingEyesChanged, this, &OpenEyesSection::refresh);
    refresh();
}

bool OpenEyesSection::closed(const FaceShape& face) const {
    const double aspect = feed_.aspect();
    return std::min(EyeDonor::openness(face.leftEye, aspect), EyeDonor::openness(face.rightEye, aspect)) <
           EyeDonor::closedThreshold;
}

// Looked up anew at each call, so a pick that matches no face in the feed yields nothing, and
// refresh then hides the face editor.
std::optional<FaceShape> OpenEyesSection::pickedFace() const {
    if (!picked_ || feed_.stale()) return std::nullopt;
    for (const FaceThumb& t : feed_.thumbs())
        if (belongs(*picked_, t.face)) return t.face;
    return std::nullopt;
}

// Entries are matched by their stored point in list order; if two lie on the same face, the first
// is the one that is read, edited and reset.
int OpenEyesSection::entryOf(const FaceShape& face) const {
    const QList<EyeSwap>& swaps = editor_.adjustments().portrait.eyeSwaps;
    for (int i = 0; i < swaps.size(); ++i)
        if (belongs(swaps[i].face, face)) return i;
    return -1;
}

void OpenEyesSection::edit(const FaceShape& face, const std::function<void(EyeSwap&)>& change) {
    Adjustments a = editor_.adjustments();
    QList<EyeSwap>& swaps = a.portrait.eyeSwaps;
    // The index is found in the editor's list but used on the copy. That holds because the copy
    // was taken just before and has not been changed yet.
    const int entry = entryOf(face);
    if (entry >= 0) {
        change(swaps[entry]);
    } else {
        EyeSwap s;
        // The point has to be set here: entryOf finds an override only by it, and an entry it
        // could not find would be added again at the next edit.
        s.face = centreOf(face);
        change(s);
        swaps.push_back(s);
    }
    editor_.setAdjustments(a);
}

void OpenEyesSection::refresh() {
    const Portrait& p = editor_.adjustments().portrait;
    const QList<FaceThumb>& thumbs = feed_.thumbs();
    // New chips are set only when the feed has a new generation or the number of faces differs.
    // Other calls keep the chips and just refresh their look.
    if (chips_->thumbs().size() != thumbs.size() || generation_ != feed_.generation()) {
        generation_ = feed_.generation();
        chips_->setThumbs(thumbs);
    }
    chips_->setInert(feed_.stale());
    chips_->setVisible(!thumbs.isEmpty());
    chips_->refresh();

    donorRow_->setVisible(p.openEyesFrom.has_value());
    if (p.openEyesFrom) donorName_->setText(fill(qfTr("Lấy mắt từ %@"), {QFileInfo(*p.openEyesFrom).fileName()}));
    const bool searching = editor_.searchingEyes();
    search_->setText(searching ? qfTr("Đang tìm…") : qfTr("Tìm ảnh có mắt mở"));
    // Disabled while a search runs, so a second click cannot start another.
    search_->setEnabled(!searching);

    // One override with its own donor is enough to bring up blend and feather, even with no shared
    // donor.
    const bool anyDonor = p.openEyesFrom || std::any_of(p.eyeSwaps.begin(), p.eyeSwaps.end(),
                                                        [](const EyeSwap& s) { return s.from.has_value(); });
    blend_->setVisible(anyDonor);
    feather_->setVisible(anyDonor);
    blend_->refresh();
    feather_->refresh();

    const std::optional<FaceShape> face = pickedFace();
    faceEditor_->setVisible(face.has_value());
    // The rest describes the picked face; without one the card is hidden and its old texts do no
    // harm.
    if (!face) return;
    const int entry = entryOf(*face);
    // Null means the face has no override: no donor of its own, the skip box unticked and no reset
    // button.
    const EyeSwap* swap = entry >= 0 ? &p.eyeSwaps[entry] : nullptr;
    faceTitle_->setText(closed(*face) ? qfTr("Mặt đã chọn: đang nhắm mắt") : qfTr("Mặt đã chọn: mắt mở"));
    const bool ownDonor = swap && swap->from;
    faceDonor_->setText(ownDonor ? qfTr("Đổi ảnh lấy mắt…") : qfTr("Lấy mắt từ ảnh khác…"));
    faceDonorName_->setVisible(ownDonor);
    if (ownDonor) faceDonorName_->setText(QFileInfo(*swap->from).fileName());
    skip_->setChecked(swap && swap->skip);
    reset_->setVisible(swap != nullptr);
}

}  // namespace qf::ui
