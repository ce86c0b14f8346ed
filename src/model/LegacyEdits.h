#pragma once
// The older store of recipes: one JSON file per edited photo in the folder
// "Edits" of the application data folder, named by the SHA-256 of the photo
// key. Nothing writes such files any more; the edit book imports them into the
// project being opened and then moves each imported file into the sibling
// folder "Edits (da chuyen vao du an)". Files there are never deleted, so an
// import whose project was never saved can still be recovered.
#include <QString>

#include <filesystem>

namespace qf {

struct EditStore {
    // <application data>/Edits, created with its parents on every use (a
    // failure to create it is ignored). Its parent is the application data folder.
    static std::filesystem::path folder();
    // <application data>/Edits (da chuyen vao du an), created likewise.
    static std::filesystem::path retiredFolder();
    // The legacy file of a photo: lower-case hex SHA-256 of the photo key's
    // UTF-8 bytes + ".json". Whether it exists is not checked.
    static std::filesystem::path file(const QString& photoPath);
    // Moves the photo's legacy file, if any, into the retired folder under the
    // same name. An older retired copy of that name is kept, renamed
    // "<name> (2).json", "<name> (3).json" …, never overwritten. Failures are ignored.
    static void retire(const QString& photoPath);
    // Moves the photo's retired file back into the Edits folder, so that the
    // next opening imports it again; true when it was moved. An existing file
    // in the Edits folder is never replaced.
    static bool unretire(const QString& photoPath);
};

}  // namespace qf
