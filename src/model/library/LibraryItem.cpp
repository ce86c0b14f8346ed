#include "model/library/LibraryItem.h"

namespace qf {

QString LibraryItem::pairKey() const {
    const QStringView base = baseName();
    for (QChar c : base)
        if (c.unicode() >= 0x80) return base.toString().normalized(QString::NormalizationForm_C);
    return base.toString();
}

}  // namespace qf
