// The editor's portrait tools: the one-click portrait, the garment picker
// and eyedropper, the region-fix brush, the people selection, the face
// chips, the area overlay and the open-eyes search.
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "engine/detect/FaceSelection.h"
#include "engine/portrait/EyeDonor.h"
#include "engine/render/Geometry.h"
#include "engine/source/ImageSource.h"
#include "imaging/Filters.h"
#include "model/editor/EditorModelInternals.h"
#include "recipe/SettingsGroup.h"

namespace qf {

using imaging::Image;
using vision::FaceShape;

namespace {

// The source's faces, detected on its neutral preview the first time.
std::vector<FaceShape> detectedFaces(ImageSource& source) {
    // The cache is what matters here: the mask that faceMask returns is dropped and the faces are
    // read back below. Without a preview nothing is detected, so callers get an empty list, just
    // as for a photo with no faces.
    if (!source.faceCache())
        if (const Image preview = source.previewBase(Adjustments::neutral())) source.faceMask(preview, false, {});
    return source.faceCache().value_or(std::vector<FaceShape>{});
}

// The returned pointer leads into p itself, so it holds only while p lives and its garment list is
// left alone. Null means that no garment has the target's id.
QList<BrushStroke>* strokeList(Portrait& p, const PortraitBrushTarget& target) {
    switch (target.kind) {
        case PortraitBrushTarget::Kind::skin: return &p.skinBrush;
        case PortraitBrushTarget::Kind::hair: return &p.hairBrush;
        case PortraitBrushTarget::Kind::clothes:
            // Walks by reference because the address of the strokes is handed out; a copy would be
            // gone on return.
            for (ClothesRecolor& g : p.clothes)
                if (g.id == target.garment) return &g.strokes;
            return nullptr;
    }
    return nullptr;
}

// All garments share one area, so the garment id plays no part here.
PortraitArea areaOf(const PortraitBrushTarget& target) {
    switch (target.kind) {
        case PortraitBrushTarget::Kind::skin: return PortraitArea::skin;
        case PortraitBrushTarget::Kind::hair: return PortraitArea::hair;
        case PortraitBrushTarget::Kind::clothes: return PortraitArea::clothes;
    }
    return PortraitArea::skin;
}

// What the worker hands back in one piece; the aspect stays 1 when there is no preview to measure.
struct FaceChips {
    QList<FaceThumb> thumbs;
    double aspect = 1;
};

FaceChips faceChips(ImageSource& source) {
    FaceChips out;
    const Image base = source.previewBase(Adjustments::neutral());
    if (!base) return out;
    const imaging::Rect E = base.extent();
    std::vector<FaceShape> faces = detectedFaces(source);
    // Left to right by box centre, with ties kept in detection order. The index stored in each
    // thumb is the position after this sort, not the detector's.
    std::stable_sort(faces.begin(), faces.end(),
                     [](const FaceShape& a, const FaceShape& b) { return a.box.midX() < b.box.midX(); });
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const vision::NormRect& b = faces[i].box;
        const double w = b.width * E.width, h = b.height * E.height;
        // The box is in fractions of the photo, so it is scaled to the extent and widened by a
        // fifth on each side. A face from 300 to 400 px gives a crop from 280 to 420, cut off at
        // the photo's edge.
        const imaging::Rect r =
            imaging::Rect{E.minX() + b.minX() * E.width - 0.2 * w, E.minY() + b.minY() * E.height - 0.2 * h, 1.4 * w,
                          1.4 * h}
                .intersected(E);
        // A face whose crop is empty or fails to render still gets its chip, with a null picture,
        // so the indices stay without gaps.
        FaceThumb thumb{int(i), faces[i], {}};
        if (!r.isEmpty()) {
            // Brings the longer side to 72: a 140 x 180 crop is scaled by 0.4 to 56 x 72, and a
            // smaller one is enlarged. The floor of 1 keeps the divisor from nearing zero.
            const double scale = 72 / std::max(std::max(r.width, r.height), 1.0);
            const Image small = base.cropped(r).transformed(imaging::AffineTransform::scale(scale, scale));
            if (small) thumb.image = source.context().renderQImage(small, small.extent().integral());
        }
        out.thumbs.push_back(thumb);
    }
    out.aspect = E.width / std::max(E.height, 1.0);
    return out;
}

}  // namespace

// One click serves one tool. An armed garment eyedropper takes it first, then the garment picker,
// then the white picker.
void EditorModel::canvasClick(QPointF point) {
    if (portraitTap(point)) return;
    if (pickingClothes_) addClothes(point);
    else if (whitePickerActive_) pickWhite(point);
}

void EditorModel::autoPortrait() {
    if (!source_) return;
    const std::shared_ptr<ImageSource> measured = source_;
    background<double>(
        [measured] {
            // The share is the area of the largest box in fractions of the photo: a box 0.2 wide
            // and 0.3 high gives 0.06. It stays 0 when no face is found.
            double largest = 0;
            for (const FaceShape& f : detectedFaces(*measured)) largest = std::max(largest, f.box.width * f.box.height);
            return largest;
        },
        [measured](EditorModel& m, double&& share) {
            // The faces belong to the photo they were found on.
            if (m.source_ != measured) return;
            if (!(share > 0)) {
                m.setMessage(qfTr("Không thấy khuôn mặt nào trong ảnh."));
                return;
            }
            const PortraitPreset preset = Portrait::automatic(share);
            // Starts from the recipe as it is now, not as it was at the press, so edits made
            // during detection survive. Only the fields listed below are replaced; brush strokes
            // and garments stay.
            Adjustments a = m.adjustments_;
            a.portrait.smooth = preset.portrait.smooth;
            a.portrait.wrinkles = preset.portrait.wrinkles;
            a.portrait.freckles = preset.portrait.freckles;
            a.portrait.melasma = preset.portrait.melasma;
            a.portrait.shine = preset.portrait.shine;
            a.portrait.enlargeEyes = preset.portrait.enlargeEyes;
            a.portrait.whites = preset.portrait.whites;
            a.retouch = preset.retouch;
            a.skinEven = preset.skinEven;
            m.setAdjustments(a);
        });
}

// True means the click is used up, even if no colour comes of it; false only when the eyedropper
// is not armed. The colour itself arrives later from the render queue.
bool EditorModel::portraitTap(QPointF point) {
    if (pickingClothesColor_.isNull()) return false;
    const QUuid id = pickingClothesColor_;
    // The eyedropper works for one click, so it is disarmed before any check can return. The id
    // has to be copied first because this call clears the field.
    setPickingClothesColor(QUuid());
    if (!source_) return true;
    const auto& clothes = adjustments_.portrait.clothes;
    if (std::none_of(clothes.begin(), clothes.end(), [&](const ClothesRecolor& g) { return g.id == id; })) return true;
    // Only the geometry is taken from the open recipe, so the point is looked up in the current
    // framing while the colour comes from the neutral preview, not from the edited picture.
    const Adjustments sampling = Adjustments().taking({SettingsGroup::geometry}, adjustments_);
    const std::shared_ptr<ImageSource> sampled = source_;
    background<std::optional<std::array<float, 3>>>(
        [sampled, sampling, point]() -> std::optional<std::array<float, 3>> {
            const Image base = sampled->previewBase(Adjustments::neutral());
            if (!base) return std::nullopt;
            return PortraitTools::averageColour(Geometry::apply(sampling, base, true), point, sampled->context());
        },
        [sampled, id](EditorModel& m, std::optional<std::array<float, 3>>&& colour) {
            // A sample of another photo must not recolour this one's garment.
            if (!colour || m.source_ != sampled) return;
            // The garment is looked up again by id, since it may have been removed while the
            // sample was taken; then nothing is set.
            Adjustments a = m.adjustments_;
            for (ClothesRecolor& g : a.portrait.clothes)
                if (g.id == id) {
                    PortraitTools::take(*colour, g);
                    m.setAdjustments(a);
                    return;
                }
        });
    return true;
}

void EditorModel::addClothes(QPointF point) {
    setPickingClothes(false);
    Adjustments a = adjustments_;
    ClothesRecolor g;
    g.point = NPoint{point.x(), point.y()};
    a.portrait.clothes.push_back(g);
    setAdjustments(a);
}

void EditorModel::setPickingClothes(bool on) { change(pickingClothes_, on, &EditorModel::pickingClothesChanged); }

void EditorModel::setPickingClothesColor(const QUuid& garment) {
    change(pickingClothesColor_, garment, &EditorModel::pickingClothesColorChanged);
}

// Arming a brush switches off healing, the layer selection and both garment pickers, even if the
// same brush was already armed. A null target just puts the brush down and leaves the shown area
// as it is.
void EditorModel::setPortraitBrush(const std::optional<PortraitBrushTarget>& target) {
    change(portraitBrush_, target, &EditorModel::portraitBrushChanged);
    if (!target) return;
    setHealMode(false);
    setSelectedLayer(QUuid());
    setPickingClothes(false);
    setPickingClothesColor(QUuid());
    setPortraitShow(areaOf(*target));
}

QList<BrushStroke> EditorModel::portraitStrokes(const PortraitBrushTarget& target) const {
    // strokeList needs a portrait it may write to, so it gets a local copy; the list is copied out
    // before that copy goes away.
    Portrait p = adjustments_.portrait;
    const QList<BrushStroke>* list = strokeList(p, target);
    return list ? *list : QList<BrushStroke>{};
}

// Replaces the target's whole list. If the garment no longer exists the recipe stays untouched,
// but pending edits are still committed.
void EditorModel::setPortraitStrokes(const PortraitBrushTarget& target, const QList<BrushStroke>& strokes) {
    Adjustments a = adjustments_;
    if (QList<BrushStroke>* list = strokeList(a.portrait, target)) {
        *list = strokes;
        setAdjustments(a);
    }
    flushCommit();
}

void EditorModel::addPortraitStroke(const BrushStroke& stroke) {
    if (!portraitBrush_) return;
    BrushStroke s = stroke;
    // The model's eraser switch decides, whatever the stroke passed in says.
    s.erase = brushErase_;
    QList<BrushStroke> list = portraitStrokes(*portraitBrush_);
    list.push_back(s);
    setPortraitStrokes(*portraitBrush_, list);
}

// People are remembered as points, not as face indices: a face counts as chosen when a point lies
// under its box. Tapping A, B, A and B again leaves A, then A and B, then B, then an empty list.
void EditorModel::toggleFace(const FaceShape& face) {
    Adjustments a = adjustments_;
    QList<NPoint>& only = a.portrait.only;
    const NPoint centre{face.box.midX(), face.box.midY()};
    if (only.isEmpty()) {
        only = {centre};
    } else {
        // Each point is tested alone so that the matching one can be erased. Testing against the
        // box, not for an equal centre, still finds the point when the box has shifted a little.
        const auto hit = std::find_if(only.begin(), only.end(), [&](const NPoint& p) {
            return FaceSelection::isUnderPoint(face.box, QList<NPoint>{p});
        });
        if (hit != only.end()) only.erase(hit);
        else only.push_back(centre);
    }
    setAdjustments(a);
}

// With no photo, done is called at once; otherwise it runs after the round trip through the render
// queue, and not at all if the photo was replaced meanwhile.
void EditorModel::loadFaceThumbs(std::function<void(QList<FaceThumb>, double)> done) {
    if (!source_) {
        done({}, 1);
        return;
    }
    if (installing_) {
        // While a photo is being installed the request is parked whole and starts over when it is
        // run, so it then reads the source of that moment.
        chipLoads_.push_back([this, done = std::move(done)]() mutable { loadFaceThumbs(std::move(done)); });
        return;
    }
    const std::shared_ptr<ImageSource> shown = source_;
    background<FaceChips>([shown] { return faceChips(*shown); },
                          [shown, done = std::move(done)](EditorModel& m, FaceChips&& chips) {
                              // Chips of a photo no longer open are dropped.
                              if (m.source_ != shown) return;
                              done(std::move(chips.thumbs), chips.aspect);
                          });
}

// An unchanged area asks for no render. Switching the area off clears the overlay picture right
// away instead of leaving it up until the next render.
void EditorModel::setPortraitShow(const std::optional<PortraitArea>& area) {
    if (!change(portraitShow_, area, &EditorModel::portraitShowChanged)) return;
    if (!area) change(portraitOverlay_, QImage(), &EditorModel::portraitOverlayChanged);
    requestRender();
}

// Works in two stages: the faces are found on the render queue, then the donor photo is sought on
// the global queue, which leaves the render queue free. Each stage reports back on the main
// thread.
void EditorModel::findOpenEyes() {
    // One search at a time: it counts as running from the press on, face
    // detection included, so its button is off at once.
    if (!source_ || eyeSearches_ > 0) return;
    ++eyeSearches_;
    emit searchingEyesChanged();
    // This count spans both stages; the one kept by background ends with the first, before the
    // donor search has begun.
    ++jobsInFlight_;
    // Has to run once on each way out while the model lives, or the search would count as running
    // forever and block the next one.
    const auto ended = [](EditorModel& m) {
        --m.jobsInFlight_;
        if (--m.eyeSearches_ == 0) emit m.searchingEyesChanged();
    };
    struct Faces {
        std::vector<FaceShape> faces;
        double aspect = 1.5;
    };
    const std::shared_ptr<ImageSource> searched = source_;
    // Copied before the work is queued, so the worker never reads the model's recipe.
    const QList<NPoint> only = adjustments_.portrait.only;
    background<Faces>(
        [searched, only] {
            Faces f;
            f.faces = FaceSelection::selected(detectedFaces(*searched), only);
            // The preview's aspect, from the photo's size (the preview cache
            // keeps the open recipe's base).
            const ImageSize full = searched->fullSize();
            if (full.width > 0 && full.height > 0) f.aspect = full.width / std::max(full.height, 1.0);
            return f;
        },
        [searched, ended](EditorModel& m, Faces&& f) {
            // The file, not the loaded object: the same photo opened again
            // meanwhile still wants its result.
            if (!m.source_ || m.source_->url() != searched->url()) return ended(m);
            // With no closed eyes there is nothing to replace, so the search through other photos
            // is not started.
            if (EyeDonor::closed(f.faces, f.aspect).empty()) {
                ended(m);
                m.setMessage(qfTr("Không thấy ai nhắm mắt trong ảnh này."));
                return;
            }
            // The model may be destroyed during the search; the pointer then turns null and the
            // result is dropped.
            QPointer<EditorModel> self(&m);
            const std::filesystem::path url = searched->url();
            DispatchQueue::global().async([self, searched, url, ended, f = std::move(f)] {
                const std::optional<std::filesystem::path> donor = EyeDonor::findDonor(url, f.faces, f.aspect);
                postToMain([self, url, donor, ended] {
                    if (!self) return;
                    EditorModel& m = *self;
                    // Comes before the photo check, so the search is counted as over even when its
                    // result is no longer wanted.
                    ended(m);
                    // The user moved to another photo meanwhile.
                    if (!m.source_ || m.source_->url() != url) return;
                    if (!donor) {
                        m.setMessage(qfTr("Không tìm thấy ảnh chụp liền kề nào có mắt mở. Hãy chọn ảnh bằng tay."));
                        return;
                    }
                    Adjustments a = m.adjustments_;
                    a.portrait.openEyesFrom = pathText(*donor);
                    m.setAdjustments(a);
                    m.flushCommit();  // one undo step of its own, whatever is pending
                });
            });
        });
}

}  // namespace qf
