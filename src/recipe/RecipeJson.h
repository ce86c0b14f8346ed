#pragma once
// Small helpers shared by the JSON forms of the recipe values. Readers come in
// two kinds: strict ones return nullopt on any defect; tolerant ones read key by
// key and fail only when the value is not an object.
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <string>

#include "core/Json.h"
#include "recipe/EnumText.h"

namespace qf::recipejson {

using json::Json;

inline Json text(const QString& s) { return s.toStdString(); }

// A string under key, or nullopt (missing, null or another type).
std::optional<QString> findText(const Json& object, const char* key);
// The same held to maxChars characters (core/TextTrim.h), cut before it is
// converted: a stored text of megabytes costs no more than what is kept.
std::optional<QString> findText(const Json& object, const char* key, qsizetype maxChars);

// An enumeration under key, read from its exact raw text.
template <TextEnum E>
std::optional<E> findEnum(const Json& object, const char* key) {
    if (auto s = json::find<std::string>(object, key)) return fromRaw<E>(*s);
    return std::nullopt;
}

// A UUID under key, written as its 36-character text.
std::optional<QUuid> findUuid(const Json& object, const char* key);

// A value under key read with T::fromJson, or nullopt.
template <typename T>
std::optional<T> findNested(const Json& object, const char* key) {
    const Json* v = json::child(object, key);
    return v ? T::fromJson(*v) : std::nullopt;
}

// A strictly read optional key: absent or null reads as absent; any other
// value must read, else false (the enclosing object fails).
template <typename T, typename Read>
bool readOptionalKey(const Json& object, const char* key, Read read, std::optional<T>& out) {
    out.reset();
    const Json* v = json::child(object, key);
    if (!v || v->is_null()) return true;
    out = read(*v);
    return out.has_value();
}

// Strict list: an array whose every element reads with T::fromJson.
template <typename T>
std::optional<QList<T>> readList(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    QList<T> out;
    out.reserve(static_cast<qsizetype>(value.size()));
    for (const Json& e : value) {
        auto item = T::fromJson(e);
        if (!item) return std::nullopt;
        out.push_back(std::move(*item));
    }
    return out;
}

template <typename T>
std::optional<QList<T>> findList(const Json& object, const char* key) {
    const Json* v = json::child(object, key);
    return v ? readList<T>(*v) : std::nullopt;
}

// Strict list of plain values (numbers, integers): every element must read.
template <typename T>
std::optional<QList<T>> readValues(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    QList<T> out;
    out.reserve(static_cast<qsizetype>(value.size()));
    for (const Json& e : value) {
        auto item = json::as<T>(e);
        if (!item) return std::nullopt;
        out.push_back(*item);
    }
    return out;
}

template <typename T>
Json writeList(const QList<T>& list) {
    Json out = Json::array();
    for (const T& e : list) out.push_back(e.toJson());
    return out;
}

template <typename T>
Json writeValues(const QList<T>& list) {
    Json out = Json::array();
    for (const T& e : list) out.push_back(e);
    return out;
}

// Tolerant field readers: leave the field alone unless the key holds a value
// of the right kind.
class FieldReader {
public:
    explicit FieldReader(const Json& object) : j_(object) {}

    void number(const char* key, double& field) const {
        if (auto v = json::find<double>(j_, key)) field = *v;
    }
    void flag(const char* key, bool& field) const {
        if (auto v = json::find<bool>(j_, key)) field = *v;
    }
    void optionalNumber(const char* key, std::optional<double>& field) const { field = json::find<double>(j_, key); }
    void optionalFlag(const char* key, std::optional<bool>& field) const { field = json::find<bool>(j_, key); }
    void optionalText(const char* key, std::optional<QString>& field) const { field = findText(j_, key); }
    void text(const char* key, QString& field) const {
        if (auto v = findText(j_, key)) field = *v;
    }
    template <TextEnum E>
    void enumeration(const char* key, E& field) const {
        if (auto v = findEnum<E>(j_, key)) field = *v;
    }
    // A nested value read by T::fromJson; a failure keeps the field.
    template <typename T>
    void nested(const char* key, T& field) const {
        if (const Json* c = json::child(j_, key))
            if (auto v = T::fromJson(*c)) field = std::move(*v);
    }
    // An optional nested value: any failure leaves it absent.
    template <typename T>
    void optionalNested(const char* key, std::optional<T>& field) const {
        field.reset();
        if (const Json* c = json::child(j_, key)) field = T::fromJson(*c);
    }
    // A strict list: one bad element keeps the field as it was.
    template <typename T>
    void list(const char* key, QList<T>& field) const {
        if (const Json* c = json::child(j_, key))
            if (auto v = readList<T>(*c)) field = std::move(*v);
    }
    template <typename T>
    void values(const char* key, QList<T>& field) const {
        if (const Json* c = json::child(j_, key))
            if (auto v = readValues<T>(*c)) field = std::move(*v);
    }

private:
    const Json& j_;
};

}  // namespace qf::recipejson
