/*
 * Decides which photos pass the culling filter and the person filter, from a verdict or a face
 * distance worked out elsewhere. Nothing is cached, so a changed threshold counts at the next
 * call.
 */
#include "model/library/AnalysisFilters.h"

#include "core/Localization.h"

namespace qf {

namespace {
// Indexed by the enum's value, so the order must match CullFilter: flagged is 2 and raws[2] is
// "flagged".
constexpr std::array<const char*, 4> raws{"all", "good", "flagged", "best"};
}

const char* rawValue(CullFilter filter) { return raws[std::size_t(filter)]; }

std::optional<CullFilter> cullFilterFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < raws.size(); ++i)
        if (raw == raws[i]) return CullFilter(i);
    return std::nullopt;
}

QString label(CullFilter filter) {
    switch (filter) {
        case CullFilter::all: return qfTr("Tất cả");
        case CullFilter::good: return qfTr("Ảnh đạt");
        case CullFilter::flagged: return qfTr("Ảnh có lỗi");
        case CullFilter::best: return qfTr("Tốt nhất mỗi loạt");
    }
    return {};
}

bool isCleanBest(const CullInfo& info) { return info.best && info.flags.empty(); }

bool accepts(CullFilter filter, const std::optional<CullInfo>& info) {
    switch (filter) {
        case CullFilter::all: return true;
        case CullFilter::good: return info && info->flags.empty();
        case CullFilter::flagged: return info && !info->flags.empty();
        case CullFilter::best: return info && isCleanBest(*info);
    }
    return false;
}

// The limit is inclusive: a distance of 0.55 fails at 0.5 and passes once `loose` raises it to
// 0.62.
bool PersonFilter::matches(const QString& path) const {
    const auto it = distances.find(path);
    return it != distances.end() && *it <= threshold();
}

int PersonFilter::count() const {
    int n = 0;
    for (float d : distances)
        if (d <= threshold()) ++n;
    return n;
}

}  // namespace qf
