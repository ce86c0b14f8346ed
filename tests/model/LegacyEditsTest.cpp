/*
 * Checks the move of recipes from one JSON file per photo into the EditBook. A file is named by
 * the hash of its photo's path; importing copies its recipe into the book and moves the file to a
 * retired folder, from which it can be returned until the book is told to keep the import. Both
 * folders lie in the application data folder and are shared by all the tests, so each test starts
 * by deleting them. The book reports changes through the event loop, so a test must run the loop
 * before it counts them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fstream>

#include "core/AppFolders.h"
#include "core/AtomicFile.h"
#include "core/Sha256.h"
#include "model/EditBook.h"
#include "model/LegacyEdits.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

class LegacyEditsTest : public ::testing::Test {
protected:
    // The error_code overloads keep remove_all from throwing when a folder cannot be removed.
    void SetUp() override {
        std::error_code ec;
        fs::remove_all(EditStore::folder(), ec);
        fs::remove_all(EditStore::retiredFolder(), ec);
        book.setOnChange([this] { ++calls; });
    }

    // Callbacks still queued would otherwise run in the next test, after this fixture is gone.
    void TearDown() override { QCoreApplication::processEvents(); }

    // Where an older build kept the photo's recipe, worked out independently.
    static fs::path legacyFile(const std::string& photoKey) {
        return folders::appData() / "Edits" / (sha256Hex(photoKey) + ".json");
    }
    // A retired file keeps its hashed name, and only the folder differs.
    static fs::path retiredFile(const std::string& photoKey) {
        return folders::appData() / "Edits (da chuyen vao du an)" / (sha256Hex(photoKey) + ".json");
    }
    static void writeLegacy(const std::string& photoKey, const std::string& text) {
        // The result is dropped on purpose: the call is there so that the folder deleted in SetUp
        // exists before the write.
        EditStore::folder();
        writeFileAtomically(legacyFile(photoKey), text);
    }
    // Runs the queued callbacks first; reading the counter directly would miss changes already
    // made but not yet reported.
    int settledCalls() {
        QCoreApplication::processEvents();
        return calls;
    }

    EditBook book;
    int calls = 0;
    // The same paths in two forms: the plain strings are hashed into file names, the QStrings are
    // handed to the book. The QStrings are built from the keys, so the keys must be declared
    // first.
    const std::string keyA = "/photos/event/IMG_0001.JPG";
    const std::string keyB = "/photos/event/IMG_0002.JPG";
    const QString photoA = QString::fromStdString(keyA);
    const QString photoB = QString::fromStdString(keyB);
};

Adjustments withExposure(double e) {
    Adjustments a;
    a.exposure = e;
    return a;
}

}  // namespace

TEST_F(LegacyEditsTest, FoldersSitInTheApplicationDataFolder) {
    EXPECT_EQ(EditStore::folder(), folders::appData() / "Edits");
    EXPECT_EQ(EditStore::folder().parent_path(), folders::appData());
    // The name is plain ASCII, so its 27 bytes are also 27 characters.
    EXPECT_EQ(EditStore::retiredFolder().filename().string().size(), 27u);
    EXPECT_TRUE(fs::is_directory(EditStore::retiredFolder()));
    EXPECT_EQ(EditStore::file(photoA), legacyFile(keyA));
    // The path is cleaned before it is hashed: "x/.." and "." drop out, which leaves the same text
    // as keyA.
    EXPECT_EQ(EditStore::file(QStringLiteral("/photos/x/../event/./IMG_0001.JPG")), legacyFile(keyA));
}

TEST_F(LegacyEditsTest, ImportTakesTheRecipeThenRetiresTheFile) {
    writeLegacy(keyA, R"({"exposure": 0.5})");
    writeLegacy(keyB, "{}");
    // The third photo has no file and gets no entry, so the book ends up with two recipes and not
    // three.
    book.importEarlierEdits({photoA, photoB, QStringLiteral("/photos/event/IMG_0003.JPG")});
    EXPECT_EQ(book.load(photoA), withExposure(0.5));
    EXPECT_EQ(book.load(photoB), Adjustments::neutral());  // an entry equal to the neutral recipe
    EXPECT_EQ(book.allEdits().size(), 2);
    EXPECT_FALSE(fs::exists(legacyFile(keyA)));
    EXPECT_TRUE(fs::exists(retiredFile(keyA)));
    EXPECT_TRUE(fs::exists(retiredFile(keyB)));
    EXPECT_EQ(settledCalls(), 0);  // an import is not a change the user made
}

TEST_F(LegacyEditsTest, FilesThatAreNotImportedStay) {
    writeLegacy(keyA, R"({"exposure": 0.5})");
    writeLegacy(keyB, "exposure = 0.5");  // not JSON
    book.save(withExposure(1), photoA);
    settledCalls();
    // Each file stays for its own reason: the book already has a recipe for A, and B's text does
    // not parse.
    book.importEarlierEdits({photoA, photoB});
    EXPECT_EQ(book.load(photoA), withExposure(1));  // the book's own recipe wins
    EXPECT_FALSE(book.load(photoB));
    EXPECT_TRUE(fs::exists(legacyFile(keyA)));
    EXPECT_TRUE(fs::exists(legacyFile(keyB)));

    // Once the photo's recipe is reset, the next opening imports the file.
    book.save(Adjustments(), photoA);
    book.importEarlierEdits({photoA});
    EXPECT_EQ(book.load(photoA), withExposure(0.5));
    EXPECT_FALSE(fs::exists(legacyFile(keyA)));
}

TEST_F(LegacyEditsTest, DotSegmentsReachTheSameFile) {
    writeLegacy(keyA, R"({"contrast": 12})");
    // Two spellings of one photo in a single call. The recipe must land under the cleaned path,
    // where load(photoA) finds it.
    book.importEarlierEdits({QStringLiteral("/photos/other/../event/./IMG_0001.JPG"), photoA});
    Adjustments expected;
    expected.contrast = 12;
    EXPECT_EQ(book.load(photoA), expected);
    EXPECT_TRUE(fs::exists(retiredFile(keyA)));
}

TEST_F(LegacyEditsTest, NothingToImportChangesNothing) {
    book.importEarlierEdits({photoA, photoB});
    EXPECT_TRUE(book.allEdits().isEmpty());
    // fs::is_empty throws for a missing folder, so this also relies on retiredFolder() creating
    // it.
    EXPECT_TRUE(fs::is_empty(EditStore::retiredFolder()));
}

// The older copy steps aside each time. Retiring 2 moves 1 to "(2)", then retiring 3 moves 2 to
// "(3)", because "(2)" is taken. The numbers therefore run from oldest to newest, while the plain
// name holds the latest.
TEST_F(LegacyEditsTest, RetiringKeepsEveryEarlierRetiredCopy) {
    writeLegacy(keyA, R"({"exposure": 1})");
    EditStore::retire(photoA);
    writeLegacy(keyA, R"({"exposure": 2})");
    EditStore::retire(photoA);
    writeLegacy(keyA, R"({"exposure": 3})");
    EditStore::retire(photoA);
    // The newest carries the plain name; the older ones are kept beside it.
    const fs::path retired = retiredFile(keyA);
    const std::string stem = retired.stem().string();
    EXPECT_EQ(readFile(retired), R"({"exposure": 3})");
    EXPECT_EQ(readFile(retired.parent_path() / (stem + " (2).json")), R"({"exposure": 1})");
    EXPECT_EQ(readFile(retired.parent_path() / (stem + " (3).json")), R"({"exposure": 2})");
    EXPECT_FALSE(fs::exists(legacyFile(keyA)));
}

TEST_F(LegacyEditsTest, AnUnsavedImportCanBeReturned) {
    writeLegacy(keyA, R"({"exposure": 0.5})");
    book.importEarlierEdits({photoA});
    ASSERT_FALSE(fs::exists(legacyFile(keyA)));

    // The project is closed without saving: the file goes back and a new book imports it again.
    book.returnEarlierEdits();
    EXPECT_TRUE(fs::exists(legacyFile(keyA)));
    EXPECT_FALSE(fs::exists(retiredFile(keyA)));
    // A separate book with no recipes, as after opening the project again. It can import only
    // because the file is back in its old place.
    EditBook reopened;
    reopened.importEarlierEdits({photoA});
    EXPECT_EQ(reopened.load(photoA), withExposure(0.5));

    // A saved project keeps them: nothing is returned.
    reopened.keepEarlierEdits();
    reopened.returnEarlierEdits();
    EXPECT_FALSE(fs::exists(legacyFile(keyA)));
    EXPECT_TRUE(fs::exists(retiredFile(keyA)));
}
