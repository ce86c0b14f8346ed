#pragma once
// A named, dated copy of a photo's recipe that the user keeps to come back to.
// Its JSON form requires all four keys; the recipe inside reads tolerantly.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "core/Json.h"
#include "recipe/Adjustments.h"
#include "recipe/Hasher.h"

namespace qf {

struct EditSnapshot {
    // Dates are stored as seconds since 2001-01-01 00:00:00 UTC, fraction kept.
    static double now();
    static QDateTime toDateTime(double secondsSince2001);
    static double fromDateTime(const QDateTime& time);

    // A new snapshot: a fresh id and the current time.
    static EditSnapshot make(QString name, Adjustments adjustments);

    QUuid id = QUuid::createUuid();
    QString name;
    double date = now();  // seconds since 2001-01-01 00:00:00 UTC
    Adjustments adjustments;

    friend bool operator==(const EditSnapshot&, const EditSnapshot&) = default;
    void hashInto(Hasher& h) const { h.addAll(id, name, date, adjustments); }
    // Throws json::NonFiniteNumber when the recipe or the date is not finite.
    json::Json toJson() const;
    static std::optional<EditSnapshot> fromJson(const json::Json& j);
};

}  // namespace qf

template <>
struct std::hash<qf::EditSnapshot> {
    std::size_t operator()(const qf::EditSnapshot& s) const { return qf::hashOf(s); }
};
