// The desk's side of a tool call: the dispatcher and the tools that write
// the working recipe. The model's input is never rejected as a whole: each
// key is applied, limited, or named back as skipped.
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <map>

#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "engine/ai/AIAdvice.h"
#include "engine/ai/AgentDesk.h"
#include "engine/ai/AgentDeskKelvin.h"
#include "engine/ai/AgentDeskText.h"
#include "engine/analysis/AutoAdjust.h"
#include "engine/source/ImageSource.h"
#include "recipe/PhotoStyle.h"

namespace qf {

using AgentDeskText::fixed;
using AgentDeskText::number;
using AgentDeskText::shortest;

namespace {

// Both ends are inclusive. lo must not exceed hi, because std::clamp in limited() is undefined for
// a reversed pair.
struct Limit {
    double lo;
    double hi;
};

using FieldOf = double& (*)(Adjustments&);

// Ties a JSON key to a slider and its range. The field is a function and not a member pointer, so
// that one table can reach nested values such as retouch.eyes as well as top-level ones.
struct RecipeKey {
    const char* key;
    FieldOf field;
    Limit limit;
};

// The recipe keys of set_adjustments with their ranges.
const std::vector<RecipeKey>& recipeKeys() {
    // Built once, on the first call. The lambdas capture nothing, which is what lets them convert
    // to FieldOf. A row here is all set() needs to accept a plain slider; RAW white balance,
    // people_ and background_ keys, mixer and grading have their own branches there.
    static const std::vector<RecipeKey> keys = {
        {"temperature", [](Adjustments& a) -> double& { return a.temperature; }, {-100, 100}},
        {"tint", [](Adjustments& a) -> double& { return a.tint; }, {-100, 100}},
        {"exposure", [](Adjustments& a) -> double& { return a.exposure; }, {-5, 5}},
        {"contrast", [](Adjustments& a) -> double& { return a.contrast; }, {-100, 100}},
        {"highlights", [](Adjustments& a) -> double& { return a.highlights; }, {-100, 100}},
        {"shadows", [](Adjustments& a) -> double& { return a.shadows; }, {-100, 100}},
        {"whites", [](Adjustments& a) -> double& { return a.whites; }, {-100, 100}},
        {"blacks", [](Adjustments& a) -> double& { return a.blacks; }, {-100, 100}},
        {"texture", [](Adjustments& a) -> double& { return a.texture; }, {-50, 50}},
        {"clarity", [](Adjustments& a) -> double& { return a.clarity; }, {-50, 50}},
        {"dehaze", [](Adjustments& a) -> double& { return a.dehaze; }, {-50, 50}},
        {"vibrance", [](Adjustments& a) -> double& { return a.vibrance; }, {-100, 100}},
        {"saturation", [](Adjustments& a) -> double& { return a.saturation; }, {-100, 100}},
        {"sharpening", [](Adjustments& a) -> double& { return a.sharpening; }, {0, 150}},
        {"noise_reduction", [](Adjustments& a) -> double& { return a.noiseReduction; }, {0, 100}},
        {"vignette", [](Adjustments& a) -> double& { return a.vignette; }, {-100, 100}},
        {"grain", [](Adjustments& a) -> double& { return a.grain; }, {0, 20}},
        {"skin_even", [](Adjustments& a) -> double& { return a.skinEven; }, {0, 100}},
        {"retouch_blemishes", [](Adjustments& a) -> double& { return a.retouch.blemishes; }, {0, 100}},
        {"retouch_eyes", [](Adjustments& a) -> double& { return a.retouch.eyes; }, {0, 60}},
        {"retouch_under_eyes", [](Adjustments& a) -> double& { return a.retouch.underEyes; }, {0, 70}},
        {"retouch_teeth", [](Adjustments& a) -> double& { return a.retouch.teeth; }, {0, 60}},
        {"rotation", [](Adjustments& a) -> double& { return a.rotation; }, {-45, 45}},
    };
    return keys;
}

using LocalFieldOf = double& (*)(LocalEdit&);

struct LocalKey {
    const char* name;
    LocalFieldOf field;
    Limit limit;
};

// Returns null for an unknown name, but set() and setRegion() call the result without a check.
// Every name that localLimit() or regionLimit() accepts must therefore have an entry in this map.
LocalFieldOf localField(const QString& name) {
    static const std::map<QString, LocalFieldOf> fields = {
        {QStringLiteral("exposure"), [](LocalEdit& e) -> double& { return e.exposure; }},
        {QStringLiteral("contrast"), [](LocalEdit& e) -> double& { return e.contrast; }},
        {QStringLiteral("temperature"), [](LocalEdit& e) -> double& { return e.temperature; }},
        {QStringLiteral("saturation"), [](LocalEdit& e) -> double& { return e.saturation; }},
        {QStringLiteral("clarity"), [](LocalEdit& e) -> double& { return e.clarity; }},
        {QStringLiteral("highlights"), [](LocalEdit& e) -> double& { return e.highlights; }},
        {QStringLiteral("shadows"), [](LocalEdit& e) -> double& { return e.shadows; }},
        {QStringLiteral("tint"), [](LocalEdit& e) -> double& { return e.tint; }},
    };
    auto it = fields.find(name);
    return it == fields.end() ? nullptr : it->second;
}

// The people and background keys.
std::optional<Limit> localLimit(const QString& name) {
    // The range is lopsided: brightening stops much earlier than darkening. A people_exposure of
    // 1.2 is stored as 0.7, while -1.2 is kept as sent.
    if (name == QLatin1String("exposure")) return Limit{-1.5, 0.7};
    if (name == QLatin1String("contrast") || name == QLatin1String("temperature") ||
        name == QLatin1String("saturation") || name == QLatin1String("clarity"))
        return Limit{-100, 100};
    // highlights, shadows and tint do exist in localField() but have no range here, so set() lists
    // a key such as people_tint as skipped.
    return std::nullopt;
}

// The painted region's keys.
std::optional<Limit> regionLimit(const QString& name) {
    if (name == QLatin1String("exposure")) return Limit{-2, 2};
    // Highlights can only be pulled down and shadows only lifted. A request of 30 for highlights
    // is stored as 0 and reported as limited.
    if (name == QLatin1String("highlights")) return Limit{-100, 0};
    if (name == QLatin1String("shadows")) return Limit{0, 100};
    if (name == QLatin1String("contrast") || name == QLatin1String("temperature") || name == QLatin1String("tint") ||
        name == QLatin1String("saturation") || name == QLatin1String("clarity"))
        return Limit{-100, 100};
    return std::nullopt;
}

double limited(double v, Limit l) { return std::clamp(v, l.lo, l.hi); }

QString key(const std::string& k) { return QString::fromStdString(k); }

// Takes the list by value, so the caller's own list keeps its order and can still be searched
// afterwards.
QString sortedList(QStringList list) {
    std::sort(list.begin(), list.end());
    return list.join(QStringLiteral(", "));
}

// Writes the mixer objects into the recipe; band names are case-sensitive.
void applyMixer(Adjustments& r, const json::Json& list) {
    // The position of a band in this list is also its index in the three mix lists of the recipe,
    // so both must keep the same order. An entry without a known band is passed over and the rest
    // still apply.
    const QStringList& bands = AIAdvisor::bands();
    for (const json::Json& item : list) {
        if (!item.is_object()) continue;
        auto band = item.find("band");
        if (band == item.end() || !band->is_string()) continue;
        const qsizetype index = bands.indexOf(key(band->get<std::string>()));
        if (index < 0) continue;
        // Pointers into r, so writing through them edits the caller's recipe. A channel the entry
        // leaves out keeps its present value.
        const std::pair<const char*, QList<double>*> channels[] = {
            {"hue", &r.mixHue}, {"saturation", &r.mixSaturation}, {"luminance", &r.mixLuminance}};
        for (const auto& [name, values] : channels) {
            auto it = item.find(name);
            if (it == item.end()) continue;
            const std::optional<double> v = number(*it);
            // A hand-edited recipe may hold a shorter list: never write past it.
            if (v && index < values->size()) (*values)[index] = limited(*v, {-100, 100});
        }
    }
}

// A partial update: wheels and channels that were not sent stay as they are, so the model can move
// one wheel without restating the others.
void applyGrading(Adjustments& r, const json::Json& grading) {
    const std::pair<const char*, GradeWheel*> wheels[] = {{"shadows", &r.gradeShadows},
                                                          {"midtones", &r.gradeMidtones},
                                                          {"highlights", &r.gradeHighlights},
                                                          {"global", &r.gradeGlobal}};
    // A missing name and a value number() can't read both come back empty, so the callers below
    // need only one test.
    auto read = [](const json::Json& object, const char* name) -> std::optional<double> {
        auto it = object.find(name);
        if (it == object.end()) return std::nullopt;
        return number(*it);
    };
    for (const auto& [name, wheel] : wheels) {
        auto it = grading.find(name);
        if (it == grading.end() || !it->is_object()) continue;
        // Hue isn't clamped like the two values after it but goes through wrappedHue, since an
        // angle past the end of its circle still names a hue.
        if (auto h = read(*it, "hue")) wheel->hue = GradeWheel::wrappedHue(*h);
        if (auto s = read(*it, "saturation")) wheel->saturation = limited(*s, {0, 100});
        if (auto l = read(*it, "luminance")) wheel->luminance = limited(*l, {-100, 100});
    }
    // Blending and balance apply to the grading as a whole, so they are read from the outer object
    // and not from a wheel.
    if (auto b = read(grading, "blending")) r.gradeBlending = limited(*b, {0, 100});
    if (auto b = read(grading, "balance")) r.gradeBalance = limited(*b, {-100, 100});
}

}  // namespace

// Any non-finite argument gives back now, so a bad request leaves the white balance where it was.
// The limits themselves are in agentDeskKelvin, which thus sees only finite numbers.
double AgentDesk::kelvin(double value, double now, double shot) {
    if (!std::isfinite(value) || !std::isfinite(now) || !std::isfinite(shot)) return now;
    return agentDeskKelvin(value, now, shot);
}

// Edits a copy of the recipe key by key, stores it in one go, then tells the listeners and
// measures the result. The answer names what was applied and what was skipped, so the model can
// correct itself on its next turn.
QString AgentDesk::set(const json::Json& input, MadePicture* picture) {
    // With a marked region, the same tool edits only that region. picture stays empty on this
    // path, and performHere() then makes the picture itself.
    if (region_) return setRegion(input);
    QStringList applied, skipped;
    Adjustments r;
    {
        // Held from reading current_ to writing it back, so a change made by another thread in
        // between can't be lost. It is released before notify() and the measurement, so code they
        // reach can take lock_ itself.
        std::lock_guard lock(lock_);
        r = current_;
        if (input.is_object()) {
            for (auto it = input.begin(); it != input.end(); ++it) {
                const std::string& k = it.key();
                const QString name = key(k);
                // Empty when the value can't be read as a number. The array and object keys, mixer
                // and grading, are therefore tested further down without v.
                const std::optional<double> v = number(it.value());
                bool done = false;
                for (const RecipeKey& rk : recipeKeys()) {
                    if (k != rk.key) continue;
                    // A known key with an unreadable value leaves the loop with done still false,
                    // fits none of the later branches and ends up in skipped.
                    if (v) {
                        rk.field(r) = limited(*v, rk.limit);
                        applied << name;
                        done = true;
                    }
                    break;
                }
                if (done) continue;
                // Only RAW photos take the two raw_ keys. For other photos they fall through to
                // skipped, which tells the model that nothing happened.
                if (k == "raw_temperature" && v && src->isRAW()) {
                    const double shot = src->asShotTemperature();
                    // The second argument is the temperature in force now: the recipe's own, or
                    // the as-shot one when the recipe has none yet.
                    r.rawTemperature = kelvin(*v, r.rawTemperature.value_or(shot), shot);
                    applied << name;
                    continue;
                }
                if (k == "raw_tint" && v && src->isRAW()) {
                    const double s = src->asShotTint();
                    // Keeps the tint within 15 of the as-shot value and within -150 to 150. Shot
                    // at 10, a request of 40 becomes 25 and one of -30 becomes -5. Shot at 145, a
                    // request of 160 becomes 150, because the outer bound wins.
                    double t = std::max({*v, s - 15, -150.0});
                    t = std::min({t, s + 15, 150.0});
                    r.rawTint = std::round(t);
                    applied << name;
                    continue;
                }
                if (v && (name.startsWith(QLatin1String("people_")) || name.startsWith(QLatin1String("background_")))) {
                    const bool people = name.startsWith(QLatin1String("people_"));
                    // 7 and 11 are the lengths of "people_" and "background_"; people_exposure
                    // leaves exposure.
                    const QString rest = name.mid(people ? 7 : 11);
                    if (const std::optional<Limit> l = localLimit(rest)) {
                        const double value = limited(*v, *l);
                        // localField() can't return null here, because localLimit() has just
                        // accepted the name.
                        localField(rest)(people ? r.people : r.background) = value;
                        // The exact comparison is reliable because clamping returns an in-range
                        // value unchanged. A people_exposure of 1.2 is thus reported with its
                        // limit of 0.7, and one of 0.5 by name alone.
                        applied << (value != *v ? name + QStringLiteral(" (giới hạn ") + shortest(value) +
                                                      QStringLiteral(")")
                                                : name);
                        continue;
                    }
                }
                if (k == "mixer" && it.value().is_array()) {
                    applyMixer(r, it.value());
                    applied << name;
                    continue;
                }
                if (k == "grading" && it.value().is_object()) {
                    applyGrading(r, it.value());
                    applied << name;
                    continue;
                }
                // Collects unknown keys as well as known ones whose value has the wrong type; the
                // answer's wording covers both cases.
                skipped << name;
            }
        }
        current_ = r;
    }
    notify(r);
    QString answer = applied.isEmpty() ? QStringLiteral("Không có thay đổi nào được áp.")
                                       : QStringLiteral("Đã áp: ") + sortedList(applied) + QStringLiteral(".");
    if (!skipped.isEmpty())
        answer += QStringLiteral(" Bỏ qua (không có hoặc sai giá trị): ") + sortedList(skipped) + QStringLiteral(".");
    // The prefix test works because the RAW branches add the bare key name to applied.
    const bool rawApplied =
        std::any_of(applied.begin(), applied.end(), [](const QString& e) { return e.startsWith(QLatin1String("raw_")); });
    // The stored white balance can differ from the request after limiting, so the model is told
    // the real figures next to the camera's. If only one of the two was ever set, the other shows
    // its as-shot value.
    if (src->isRAW() && rawApplied)
        answer += QStringLiteral(" Cân bằng trắng giờ là %1 K, sắc thái %2 (máy chụp %3 K, %4).")
                      .arg(fixed(r.rawTemperature.value_or(src->asShotTemperature()), 0),
                           fixed(r.rawTint.value_or(src->asShotTint()), 0), fixed(src->asShotTemperature(), 0),
                           fixed(src->asShotTint(), 0));
    return answer + QStringLiteral("\nSố đo mới: ") + measureBeside(picture);
}

// The region form of set(): it writes straight into the edit of the marked layer and touches no
// slider of the whole photo.
QString AgentDesk::setRegion(const json::Json& input) {
    QStringList applied, skipped;
    Adjustments r;
    {
        std::lock_guard lock(lock_);
        qsizetype index = -1;
        // The layer is looked up by id on every call, since its position may have changed or the
        // layer may be gone. When it is gone, the method returns with the recipe unchanged and no
        // notification.
        if (region_)
            for (qsizetype i = 0; i < current_.layers.size(); ++i)
                if (current_.layers[i].id == *region_) index = i;
        if (index < 0) return QStringLiteral("Không còn vùng đã khoanh.");
        // A reference into current_, valid only while the lock is held and the layer list isn't
        // altered. The recipe is copied to r before the lock goes, for notify() to use.
        LocalEdit& edit = current_.layers[index].edit;
        if (input.is_object()) {
            for (auto it = input.begin(); it != input.end(); ++it) {
                const QString sent = key(it.key());
                // Accepts region_exposure and plain exposure alike. Skipped keys are reported as
                // sent, applied ones under the short name.
                QString name = sent.startsWith(QLatin1String("region_")) ? sent.mid(7) : sent;
                std::optional<double> v = number(it.value());
                if (!v) {
                    skipped << sent;
                    continue;
                }
                // A layer has no Kelvin value, so the request is turned into the relative slider.
                // Up to 100 either way it is taken as a slider value already; beyond that it is
                // Kelvin, at 40 K a step from the as-shot temperature, or from 5500 for other
                // photos. For a RAW shot at 5200 K, 5600 gives (5600 - 5200) / 40 = 10.
                if (name == QLatin1String("raw_temperature")) {
                    name = QStringLiteral("temperature");
                    if (std::abs(*v) > 100) {
                        const double base = src->isRAW() ? src->asShotTemperature() : 5500.0;
                        v = (*v - base) / 40.0;
                    }
                } else if (name == QLatin1String("raw_tint")) {
                    // Only the name changes: the tint number is used as sent, within the slider's
                    // range.
                    name = QStringLiteral("tint");
                }
                const std::optional<Limit> l = regionLimit(name);
                // Keys for the whole photo, such as people_exposure or vignette, end here, so a
                // region run can't alter anything outside its layer.
                if (!l) {
                    skipped << sent;
                    continue;
                }
                const double value = limited(*v, *l);
                localField(name)(edit) = value;
                // Reports the stored value and not the requested one, since the Kelvin conversion
                // or the limit may have changed it.
                applied << name + QStringLiteral(" = ") + AgentDeskText::upTo2(value) +
                               (value != *v ? QStringLiteral(" (giới hạn)") : QString());
            }
        }
        r = current_;
    }
    notify(r);
    QString answer = applied.isEmpty() ? QStringLiteral("Không đổi gì.")
                                       : QStringLiteral("Đã chỉnh trong vùng: ") + sortedList(applied) +
                                             QStringLiteral(".");
    if (!skipped.isEmpty())
        answer += QStringLiteral(" Bỏ qua (chỉ được chỉnh vùng đã khoanh bằng exposure, contrast, highlights, shadows, "
                                 "temperature, tint, saturation, clarity): ") +
                  sortedList(skipped) + QStringLiteral(".");
    // Stands where set() puts the whole-photo measurement: figures for the entire picture would
    // say little about a change inside the region.
    if (std::optional<QString> paragraph = regionReport()) answer += QStringLiteral(" ") + *paragraph;
    return answer;
}

QString AgentDesk::style(const QString& name, double strength, MadePicture* picture) {
    if (region_)
        return QStringLiteral(
            "Đang chỉnh trong vùng đã khoanh: không áp phong cách cho cả ảnh. Dùng set_adjustments.");
    const std::string code = name.toStdString();
    const std::optional<PhotoStyle> look = fromRaw<PhotoStyle>(code);
    // Listing the valid codes lets the model retry with a right one.
    if (!look) {
        QStringList codes;
        for (std::string_view c : EnumText<PhotoStyle>::raw)
            codes << QString::fromLatin1(c.data(), static_cast<qsizetype>(c.size()));
        return QStringLiteral("Không có phong cách “") + name + QStringLiteral("”. Có: ") +
               codes.join(QStringLiteral(", "));
    }
    // Must come before the clamp and the conversion to an integer further down, neither of which
    // can deal with NaN.
    if (!std::isfinite(strength)) strength = 1.0;
    // Read from the source before the lock is taken, so the lock covers only the composing and the
    // store.
    const AutoAdjust::Photo photo = AutoAdjust::Photo::of(*src);
    Adjustments r;
    {
        std::lock_guard lock(lock_);
        // The automatic edit of the unedited photo plus the look, on a fresh
        // recipe that keeps only the framing, the detail settings and the hand work.
        r = AutoAdjust::compose(current_, analysis, photo, analysis.autoTone, std::nullopt, 0, {}, *look,
                                std::clamp(strength, 0.0, 1.5) * 100);
        current_ = r;
    }
    notify(r);
    // The percentage repeats the request; a huge strength is held inside the
    // 64-bit range before it is converted.
    const double percent = std::clamp(std::trunc(strength * 100), -9.0e18, 9.0e18);
    return QStringLiteral("Đã áp sửa tự động + phong cách ") + qf::name(*look) + QStringLiteral(" ") +
           QString::number(static_cast<long long>(percent)) + QStringLiteral("%. Chỉnh sửa hiện tại: ") +
           describe(r) + QStringLiteral("\nSố đo mới: ") + measureBeside(picture);
}

// Moves the call onto the desk's queue. The block writes to a local by reference, so this relies
// on onQueue() returning only after the block has run.
AgentToolResult AgentDesk::perform(const QString& name, const json::Json& input) {
    AgentToolResult result;
    onQueue([&] { result = performHere(name, input); });
    return result;
}

// Runs one tool by name and expects to be on the desk's queue already, which perform() sees to.
// Text and pictures go back to the model; finished is set by the finish tool alone.
AgentToolResult AgentDesk::performHere(const QString& name, const json::Json& input) {
    static const QString seeBelow = QStringLiteral("Ảnh sau khi chỉnh ở dưới — hãy nhìn và so với ảnh gốc. ");
    constexpr double side = pictureSide;
    AgentToolResult out;
    // When no picture can be made, the answer simply goes out without one; the text still reaches
    // the model.
    auto addPicture = [&](bool original) {
        if (auto jpeg = picture(original, side)) out.images.push_back(std::move(*jpeg));
    };
    // The edited picture made beside the measurement, or (region path) now.
    auto addMade = [&](MadePicture& made) {
        // made has three states. Empty means nobody tried, as on the region path or after an
        // unknown style, so the picture is made now. Set but holding nothing means the attempt
        // gave no picture and isn't repeated. Otherwise the bytes are moved out.
        if (!made) return addPicture(false);
        if (*made) out.images.push_back(std::move(**made));
    };
    if (name == QLatin1String("get_photo_report")) {
        out.text = report();
    } else if (name == QLatin1String("view_photo")) {
        const std::string which = json::get(input, "which", "edited");
        QString label = QStringLiteral("Ảnh đang chỉnh.");
        if (which == "both") {
            // The order matters: the label below calls the first picture the original and the
            // second the edited one.
            addPicture(true);
            addPicture(false);
            label = QStringLiteral("Ảnh 1: gốc (màu máy). Ảnh 2: đang chỉnh.");
        } else if (which == "original") {
            addPicture(true);
            label = QStringLiteral("Ảnh gốc (màu máy).");
        } else if (which == "edited") {
            addPicture(false);
        }
        out.text = label + QStringLiteral(" Số đo hiện tại: ") + measureNow();
    } else if (name == QLatin1String("set_adjustments")) {
        MadePicture made;
        // set() must run before addMade(), because it is what may fill made. Reusing that picture
        // spares a second render.
        out.text = seeBelow + set(input, &made);
        addMade(made);
    } else if (name == QLatin1String("apply_style")) {
        const QString look = QString::fromStdString(json::get(input, "style", "natural"));
        double strength = 1.0;
        if (input.is_object()) {
            auto it = input.find("strength");
            // Only a real JSON number counts. A strength sent as a string is ignored and the full
            // strength of 1.0 stays.
            if (it != input.end() && it->is_number()) strength = it->get<double>();
        }
        MadePicture made;
        out.text = seeBelow + style(look, strength, &made);
        addMade(made);
    } else if (name == QLatin1String("finish")) {
        // This sentence is the fallback when the model sends no summary as a string. It is
        // translated because it goes into finished, while out.text is a fixed reply.
        QString summary = qfTr("Đã chỉnh xong.");
        if (input.is_object()) {
            auto it = input.find("summary");
            if (it != input.end() && it->is_string()) summary = QString::fromStdString(it->get<std::string>());
        }
        // The highlight rescue belongs to whole-photo runs and is left out when a region is
        // marked. If it returns a sentence, that is added to the summary, so it has to run before
        // finished is filled.
        if (!region_)
            if (std::optional<QString> rescue = rescueHighlights()) summary += QStringLiteral(" ") + *rescue;
        out.text = QStringLiteral("Đã kết thúc.");
        out.finished = summary;
    } else {
        // An unknown name is answered in words and not thrown, so the run can go on with another
        // tool.
        out.text = QStringLiteral("Không có công cụ “") + name + QStringLiteral("”.");
    }
    return out;
}

}  // namespace qf
