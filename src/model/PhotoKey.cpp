/*
 * Passes the path to absolutePathText, whose text serves unchanged as key.
 */
#include "model/PhotoKey.h"

#include "core/PathText.h"

namespace qf {

QString photoKey(const QString& photoPath) { return absolutePathText(photoPath); }

}  // namespace qf
