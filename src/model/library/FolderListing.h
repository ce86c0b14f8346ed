#pragma once
// Reading one folder into the library's list of photos. Everything here is
// pure and safe on any thread: the library lists on the main thread (the
// listing asks nothing per file beyond its name and kind), and reads capture
// dates on a background queue afterwards.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/CancelFlag.h"
#include "model/library/LibraryFacts.h"
#include "model/library/LibraryItem.h"
#include "model/meta/CaptureDate.h"

namespace qf {

class DispatchQueue;

struct FolderContents {
    QString folder;
    QList<LibraryItem> items;   // folder order: natural name order, stable
    NameRanks nameRanks;        // each item's place in that order
    QSet<QString> pairedJPEGs;  // non-RAW files sharing their base name with a RAW file

    friend bool operator==(const FolderContents&, const FolderContents&) = default;
};

// The folder's direct files whose lower-cased extension is a photo extension:
// no hidden files, no subfolders, no sidecars or movies. Item paths are the
// folder as given, a slash and the file name. An unreadable or missing folder
// lists nothing; nothing is reported.
FolderContents listFolder(const QString& folder);

// The non-RAW items whose base name equals a RAW item's base name (exact
// text: "img_0001.CR3" does not pair with "IMG_0001.jpg").
QSet<QString> pairedJPEGs(const QList<LibraryItem>& items);

// The capture date recorded in a photo, or nullopt.
using CaptureDateReader = std::function<std::optional<QDateTime>(const QString& path)>;

// Capture time of each photo: the recorded date, else the file's modification
// time; a photo with neither has no entry. Stops early, with what it has, when
// `cancel` is set.
CaptureTimes readCaptureTimes(const QStringList& paths, const CaptureDateReader& reader = recordedCaptureDate,
                              const CancelFlag* cancel = nullptr);

// Reads the capture times on `queue` and hands them to `onMain` on the main
// thread; the receiver drops them when its folder changed meanwhile. The
// returned flag stops a read that is no longer wanted.
CancelFlagPtr loadCaptureTimes(DispatchQueue& queue, const QStringList& paths,
                               std::function<void(CaptureTimes)> onMain,
                               CaptureDateReader reader = recordedCaptureDate);

}  // namespace qf
