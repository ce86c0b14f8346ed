#pragma once
// The star ratings older versions kept for photos of every folder in one
// application file, "Ratings.json" (a JSON object from photo path to stars).
// Ratings live in the project file now: opening a folder takes over the
// entries of its photos and retires them from the old file. New ratings never
// go there. Before the first retirement the file is copied once to
// "Ratings (sao luu).json", so nothing of it is lost.
#include <QHash>
#include <QString>
#include <QStringList>

#include <filesystem>

namespace qf {

namespace RatingStore {

// Ratings.json in the given application data folder (the application's own by default).
std::filesystem::path filePath(const std::filesystem::path& appData);
std::filesystem::path filePath();

// The old ratings; a missing file, or one that is not an object of whole
// numbers, reads as empty.
QHash<QString, int> load(const std::filesystem::path& file = filePath());

// Writes the ratings as compact JSON, atomically; a failed write is ignored.
void save(const QHash<QString, int>& ratings, const std::filesystem::path& file = filePath());

// Removes the paths from the file, keeping the backup made before the first
// retirement. An empty list touches nothing; paths without an entry still
// rewrite the file. A file that no longer reads is left as it is.
void retire(const QStringList& paths, const std::filesystem::path& file = filePath());

// The folder-opening step: for each photo in folder order that has an old
// rating, store it unless `ratings` already has one (the project wins), and
// return every such path, to be retired.
QStringList takeOver(const QStringList& photoPaths, const QHash<QString, int>& legacy, QHash<QString, int>& ratings);

}  // namespace RatingStore

}  // namespace qf
