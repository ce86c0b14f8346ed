#pragma once
// The note appended to a language-model prompt when the interface is in
// English, so the texts the model returns can be shown as they are.
#include <QString>

#include "core/AppLanguage.h"

namespace qf {

// Empty in a Vietnamese interface.
inline QString replyLanguageNote() {
    if (AppLanguage::current() != AppLanguage(AppLanguage::en)) return {};
    return QStringLiteral(
        "\n\nIMPORTANT: the user reads English. Write every text you return (thought, summary, scene, lighting, "
        "color_cast, issues, explanation, reasons) in ENGLISH, even though these instructions are in Vietnamese.");
}

}  // namespace qf
