/*
 * Looks entries up in a property tree by key and type, so a missing key and a value of the wrong
 * kind look the same to callers. The number readers share one list of numeric types, booleans
 * included.
 */
#include "imaging/metadata/ImageProperties.h"

#include <cmath>

namespace qf::imaging {

bool isPropertyNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool: return true;
        default: return false;
    }
}

QVariantMap propertyDictionary(const QVariantMap& properties, const char* key) {
    auto it = properties.constFind(QString::fromLatin1(key));
    if (it == properties.constEnd() || it->typeId() != QMetaType::QVariantMap) return {};
    return it->toMap();
}

std::optional<double> propertyNumber(const QVariantMap& d, const char* key) {
    auto it = d.constFind(QString::fromLatin1(key));
    if (it == d.constEnd() || !isPropertyNumber(*it)) return std::nullopt;
    return it->toDouble();
}

std::optional<long long> propertyInteger(const QVariantMap& d, const char* key) {
    auto n = propertyNumber(d, key);
    // NaN, infinity and magnitudes near the 64-bit limit are turned away because casting them
    // could be undefined. The cast drops the fraction, so 2.9 gives 2 and -2.9 gives -2.
    if (!n || !std::isfinite(*n) || std::abs(*n) > 9.2e18) return std::nullopt;
    return static_cast<long long>(*n);
}

std::optional<QString> propertyText(const QVariantMap& d, const char* key) {
    auto it = d.constFind(QString::fromLatin1(key));
    if (it == d.constEnd() || it->typeId() != QMetaType::QString) return std::nullopt;
    return it->toString();
}

}  // namespace qf::imaging
