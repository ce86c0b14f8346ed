#pragma once
// Hashing and list equality for the recipe values.
//
// Recipes are compared with exact IEEE equality: -0 equals +0 and a NaN equals
// nothing, not even itself. Hashes must agree with that, so doubles are fed with
// -0 folded onto +0. QList's own operator== compares numbers with memcmp and
// short-cuts on shared storage, which breaks both rules; recipe code compares
// lists with sameList() instead.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

namespace qf {

class Hasher;

template <typename T>
concept HashableValue = requires(const T& value, Hasher& hasher) { value.hashInto(hasher); };

class Hasher {
public:
    void add(double v) {
        if (v == 0) v = 0.0;  // -0 and +0 are equal, so they hash alike
        mix(std::bit_cast<std::uint64_t>(v));
    }
    void add(bool v) { mix(v ? 0x9e37u : 0x51edu); }
    void add(std::int64_t v) { mix(static_cast<std::uint64_t>(v)); }
    void add(int v) { add(static_cast<std::int64_t>(v)); }
    void add(std::string_view bytes) {
        add(static_cast<std::int64_t>(bytes.size()));
        std::uint64_t word = 0;
        int filled = 0;
        for (unsigned char c : bytes) {
            word = (word << 8) | c;
            if (++filled == 8) {
                mix(word);
                word = 0;
                filled = 0;
            }
        }
        if (filled) mix(word);
    }
    void add(const QString& text) {
        add(static_cast<std::int64_t>(text.size()));
        for (QChar c : text) mix(c.unicode());
    }
    void add(const QByteArray& bytes) { add(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))); }
    void add(const QUuid& id) {
        mix((static_cast<std::uint64_t>(id.data1) << 32) | (static_cast<std::uint64_t>(id.data2) << 16) | id.data3);
        std::uint64_t tail = 0;
        for (unsigned char b : id.data4) tail = (tail << 8) | b;
        mix(tail);
    }
    template <typename E>
        requires std::is_enum_v<E>
    void add(E value) {
        add(static_cast<std::int64_t>(value));
    }
    template <HashableValue T>
    void add(const T& value) {
        value.hashInto(*this);
    }
    // Optionals feed a presence flag, then the value.
    template <typename T>
    void add(const std::optional<T>& value) {
        add(value.has_value());
        if (value) add(*value);
    }
    // Lists feed their count, then the elements.
    template <typename T>
    void add(const QList<T>& list) {
        add(static_cast<std::int64_t>(list.size()));
        for (const T& e : list) add(e);
    }
    template <typename... T>
    void addAll(const T&... values) {
        (add(values), ...);
    }

    std::size_t finish() const {
        std::uint64_t z = state_ + 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return static_cast<std::size_t>(z ^ (z >> 31));
    }

private:
    void mix(std::uint64_t word) {
        state_ ^= word + 0x9e3779b97f4a7c15ull + (state_ << 6) + (state_ >> 2);
        state_ *= 0x100000001b3ull;
    }
    std::uint64_t state_ = 0xcbf29ce484222325ull;
};

template <typename T>
std::size_t hashOf(const T& value) {
    Hasher h;
    h.add(value);
    return h.finish();
}

// Same length and equal elements at each index, by the elements' own ==.
template <typename T>
bool sameList(const QList<T>& a, const QList<T>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

}  // namespace qf
