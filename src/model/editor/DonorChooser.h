#pragma once
// The file question of the open-eyes tools: which photo of the burst lends
// its open eyes. The window answers it with a file dialog; tests answer it
// with a path of their own.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qf {

struct DonorRequest {
    QString folder;          // where the chooser starts: the open photo's folder (empty: its own choice)
    QString message;         // "Chọn tấm chụp cùng loạt có mắt mở"
    QStringList extensions;  // the photo extensions a folder lists, lower case, no dot
};

// The chosen file, or nothing when the person cancelled.
using DonorChooser = std::function<std::optional<QString>(const DonorRequest&)>;

// The request for a photo at `photoPath` (empty: no photo open).
DonorRequest donorRequest(const QString& photoPath);

}  // namespace qf
