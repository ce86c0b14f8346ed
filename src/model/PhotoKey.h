#pragma once
// The key under which per-photo records (recipes, snapshots, metadata) are kept
// in the edit book and the project file: the photo's path made absolute, with
// every "." segment dropped and every ".." resolved against the segment before
// it. Symbolic links are NOT resolved, so a link and its target are two photos.
#include <QString>

namespace qf {

QString photoKey(const QString& photoPath);

}  // namespace qf
