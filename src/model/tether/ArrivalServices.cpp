// The tether's automatic edit and arrival check over the photo analysis and
// culling engines.
#include "model/tether/ArrivalServices.h"

#include "engine/analysis/AutoAdjust.h"
#include "engine/analysis/Culling.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/source/ImageSource.h"
#include "model/library/LibraryModel.h"

namespace qf {

namespace {

constexpr double kAnalysisLongEdge = 1200;

std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

ArrivalFlag arrivalFlag(CullInfo::Flag flag) {
    switch (flag) {
    case CullInfo::Flag::eyesClosed: return ArrivalFlag::eyesClosed;
    case CullInfo::Flag::blurry: return ArrivalFlag::blurry;
    case CullInfo::Flag::tooDark: return ArrivalFlag::tooDark;
    case CullInfo::Flag::tooBright: return ArrivalFlag::tooBright;
    }
    // Reached only by a value outside the enumeration; the switch covers the named flags.
    return ArrivalFlag::blurry;
}

// Keeps no state between calls: the caller holds the measurements and hands them back. They travel
// as pointers to void, so judge() must be given only non-null ones made by this class's measure(),
// or its cast is invalid.
class CullingArrivalChecker : public ArrivalChecker {
public:
    Measure measure(const QString& file) override {
        std::optional<CullMeasure> m = Culling::measure(fsPath(file));
        if (!m) return nullptr;
        return std::make_shared<const CullMeasure>(std::move(*m));
    }

    QList<ArrivalFlag> judge(const QList<Measure>& recent, LibraryModel& library) override {
        // The newest arrival is taken with back() below, which needs at least one measurement.
        if (recent.isEmpty()) return {};
        std::vector<CullMeasure> measures;
        measures.reserve(std::size_t(recent.size()));
        for (const Measure& m : recent) measures.push_back(*std::static_pointer_cast<const CullMeasure>(m));
        // The verdicts come in a map sorted by path, not by arrival, so the newest photo's path is
        // kept to find its verdict again.
        const std::filesystem::path newest = measures.back().url;
        const std::map<std::filesystem::path, CullInfo> verdicts = Culling::judge(measures);
        // The verdicts of the whole group are stored, not just the newest, so earlier arrivals are
        // stored again at each judging.
        library.storeCull(verdicts);
        QList<ArrivalFlag> flags;
        // A newest photo without a verdict gives an empty list, the same as one without problems.
        if (const auto it = verdicts.find(newest); it != verdicts.end())
            for (CullInfo::Flag f : it->second.flags) flags << arrivalFlag(f);
        return flags;
    }
};

}  // namespace

ArrivalAutoEdit automaticArrivalEdit() {
    return [](const QString& file, PhotoStyle style, const imaging::Context& context,
              Pipeline& pipeline) -> std::optional<Adjustments> {
        // Declared outside the try block because the analysis and the automatic edit both still
        // need the opened source.
        std::unique_ptr<ImageSource> src;
        try {
            src = std::make_unique<ImageSource>(fsPath(file), context, kAnalysisLongEdge);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        // A fresh analyzer for every photo, so its cache is never the
        // editor's; it borrows the editor's pipeline, which outlives the
        // tether's queue.
        PhotoAnalyzer analyzer(context, std::shared_ptr<Pipeline>(&pipeline, [](Pipeline*) {}));
        const std::optional<PhotoAnalysis> analysis = analyzer.analysis(*src, false);
        if (!analysis) return std::nullopt;
        // Starts from the neutral recipe, so no earlier edit of the photo enters the result. The
        // look and its strength are set before autoResult(), which receives them as part of its
        // base.
        Adjustments base = Adjustments::neutral();
        base.style = style;
        base.styleStrength = 100;
        return AutoAdjust::autoResult(base, *analysis, AutoAdjust::Photo::of(*src));
    };
}

std::shared_ptr<ArrivalChecker> cullingArrivalChecker() { return std::make_shared<CullingArrivalChecker>(); }

}  // namespace qf
