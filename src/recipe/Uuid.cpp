#include "recipe/Uuid.h"

#include <cctype>

namespace qf {

std::string uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper().toStdString(); }

std::optional<QUuid> uuidFromText(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    }
    // Validated above, so a null result is the all-zero UUID, itself valid.
    return QUuid::fromString(QLatin1String(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace qf
