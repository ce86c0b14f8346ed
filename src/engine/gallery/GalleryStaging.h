#pragma once
// Where shared photos are staged. Every staging folder is made fresh and
// private (mode 0700, a random name created atomically), so nobody else on
// the machine can pre-create it, plant links in it or read what is shared.
#include <QSet>
#include <QString>

#include <filesystem>

namespace qf::gallery {

// Makes a new empty folder parent/<prefix><6 random characters>, mode 0700,
// failing rather than reusing anything that exists. Empty path on failure.
std::filesystem::path makePrivateFolder(const std::filesystem::path& parent, const std::string& prefix);

// The staging root of the library's shares: Share/ in the application's caches folder.
std::filesystem::path stagingRoot();

// Clears the staging root of earlier shares, keeping the folders of shares
// still running in this process, then makes a new private share folder named
// by a fresh upper-case UUID, with its thumbnail subfolder "t". The folder
// counts as running until endShareFolder(). Empty path on failure.
std::filesystem::path newShareFolder();

// The share of folder is over: it no longer counts as running, and with
// removeFiles its files are deleted (errors ignored).
void endShareFolder(const std::filesystem::path& folder, bool removeFiles);

// A file name without its last extension ("a.b.CR3" → "a.b"); a leading dot
// starts no extension (".hidden" stays).
QString withoutExtension(const QString& fileName);

// The names photos are served under within one share: the file name without
// its extension plus ".jpg", then "-2", "-3" … before ".jpg" for a name already
// given (names equal under Unicode canonical equivalence count as the same).
class ServedNames {
public:
    QString take(const QString& fileName);

private:
    QSet<QString> taken_;
};

}  // namespace qf::gallery
