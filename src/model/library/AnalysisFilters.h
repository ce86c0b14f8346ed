#pragma once
// The library's culling and person filters, and the pending face pick. Plain
// values; LibraryModel holds them (none is saved in the project file).
#include <QHash>
#include <QImage>
#include <QString>

#include <optional>

#include "engine/analysis/Culling.h"
#include "engine/analysis/FaceSearch.h"

namespace qf {

enum class CullFilter { all, good, flagged, best };

// "all", "good", "flagged", "best" and back.
const char* rawValue(CullFilter filter);
std::optional<CullFilter> cullFilterFromRaw(std::string_view raw);
QString label(CullFilter filter);
// A verdict that is best of its burst and has no flag.
bool isCleanBest(const CullInfo& info);
// all: always; good: a verdict without flags; flagged: one with flags;
// best: a clean best verdict. Without a verdict only `all` passes.
bool accepts(CullFilter filter, const std::optional<CullInfo>& info);

struct PersonFilter {
    QImage face;              // the picked face, for the banner
    FaceDistances distances;  // path → distance; no entry: no face
    bool loose = false;       // 0.62 instead of 0.5

    float threshold() const { return loose ? 0.62f : 0.5f; }
    bool matches(const QString& path) const;
    // The entries within the current threshold.
    int count() const;
};

struct PersonPick {
    QString url;  // the photo whose faces are offered
    friend bool operator==(const PersonPick&, const PersonPick&) = default;
};

}  // namespace qf
