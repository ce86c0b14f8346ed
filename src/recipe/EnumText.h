#pragma once
// Enumerations stored by a text raw value. Each enumeration specialises
// EnumText<E> with its cases in declaration order (the enumerators are numbered
// 0, 1, 2 … in that order) and their raw texts; construction from text matches
// exactly, letter case included.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace qf {

template <typename E>
struct EnumText;  // static constexpr std::array<std::string_view, N> raw;

template <typename E>
concept TextEnum = requires { EnumText<E>::raw; };

template <TextEnum E>
constexpr auto allCases() {
    constexpr std::size_t n = EnumText<E>::raw.size();
    std::array<E, n> out{};
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<E>(i);
    return out;
}

template <TextEnum E>
constexpr std::string_view rawValue(E value) {
    return EnumText<E>::raw[static_cast<std::size_t>(value)];
}

template <TextEnum E>
constexpr std::optional<E> fromRaw(std::string_view text) {
    for (std::size_t i = 0; i < EnumText<E>::raw.size(); ++i)
        if (EnumText<E>::raw[i] == text) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace qf
