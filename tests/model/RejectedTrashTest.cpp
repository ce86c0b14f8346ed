/*
 * Follows rejected photos from selection to trash and out of the library's state. rejectedFiles
 * picks the paths from the folder items and marks, moveFilesToTrash hands them to a mover and
 * sorts them into moved and failed, and the later steps choose the next current photo and clean
 * the lists. Most moves go through a mover that renames into a temp folder, while one test uses
 * the desktop's own Trash. The question and report texts are checked on their own.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "model/library/FolderListing.h"
#include "model/library/RejectedTrash.h"
#include "support/TestData.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

void touch(const fs::path& p) { std::ofstream(p) << "x"; }

// A trash of the test's own: moving renames the file into a temp folder, so
// it can be checked (and could be restored) afterwards.
struct TempTrash {
    qftest::TempDir bin;
    int count = 0;
    // The returned function holds a pointer to this object, so the TempTrash must outlive every
    // use of it.
    TrashMover mover() {
        return [this](const QString& path) {
            const fs::path from(path.toStdString());
            // The running number keeps equal file names apart: A.CR2 moved first becomes
            // "0-A.CR2". It goes up even when the rename then fails.
            const fs::path to = bin / (std::to_string(count++) + "-" + from.filename().string());
            std::error_code ec;
            fs::rename(from, to, ec);
            // Throwing is how a mover reports failure; returning normally counts as moved.
            if (ec) throw TrashError(ec.message());
        };
    }
    // Looks for the name behind its number, so "A.JPG" matches "7-A.JPG" whatever the order of the
    // moves.
    bool holds(const std::string& name) const {
        for (const auto& e : fs::directory_iterator(bin.path()))
            if (e.path().filename().string().ends_with("-" + name)) return true;
        return false;
    }
};

// Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole text is kept.
QStringList fileNames(const QStringList& paths) {
    QStringList out;
    for (const QString& p : paths) out.append(p.mid(p.lastIndexOf('/') + 1));
    return out;
}

}  // namespace

TEST(RejectedTrash, RejectedPhotosThenTheirCompanionsInFolderOrder) {
    qftest::TempDir dir;
    for (const char* name : {"A.CR2", "A.JPG", "B.NEF", "B.jpg", "C.ARW", "D.CR3", "D.jpg", "E.jpg", "E.dng",
                             "F.CR2", "f.jpg", "G.ORF", "G.tif"})
        touch(dir / name);
    const FolderContents folder = listFolder(q(dir.path()));
    auto path = [&](const char* name) { return q(dir / name); };
    PhotoMarks marks;
    marks.flags = {
        {path("A.CR2"), PhotoFlag::rejected},  // companion A.JPG unflagged
        {path("B.NEF"), PhotoFlag::rejected},  {path("B.jpg"), PhotoFlag::picked},  // a picked JPEG goes with its RAW
        {path("C.ARW"), PhotoFlag::rejected},  // no companion
        {path("D.CR3"), PhotoFlag::rejected},  {path("D.jpg"), PhotoFlag::rejected},  // both rejected: counted once
        {path("E.jpg"), PhotoFlag::rejected},  // a rejected JPEG takes no RAW along
        {path("F.CR2"), PhotoFlag::rejected},  // f.jpg differs in case: stays
        {path("G.tif"), PhotoFlag::picked},
    };
    // The seven rejected files come first, then the companions A.JPG and B.jpg. D.jpg is rejected
    // itself, so it stands in the first group and is not added again.
    const QStringList files = rejectedFiles(folder.items, marks);
    EXPECT_EQ(fileNames(files), (QStringList{"A.CR2", "B.NEF", "C.ARW", "D.CR3", "D.jpg", "E.jpg", "F.CR2",
                                             "A.JPG", "B.jpg"}));
    EXPECT_TRUE(rejectedFiles(folder.items, PhotoMarks{}).isEmpty());

    // Move them, companions included, into a temp trash.
    TempTrash trash;
    const TrashOutcome outcome = moveFilesToTrash(files, trash.mover());
    EXPECT_EQ(outcome.moved.size(), 9);
    EXPECT_TRUE(outcome.failed.isEmpty());
    for (const char* name : {"A.CR2", "A.JPG", "B.jpg", "D.jpg", "F.CR2"}) {
        EXPECT_TRUE(trash.holds(name)) << name;
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    }
    for (const char* name : {"E.dng", "f.jpg", "G.ORF", "G.tif"}) EXPECT_TRUE(fs::exists(dir / name)) << name;
    // Thirteen files were made and nine moved, which leaves four.
    EXPECT_EQ(listFolder(q(dir.path())).items.size(), 4);
}

TEST(RejectedTrash, QuestionAndReportTexts) {
    // The first number counts rejected photos and the second their JPEG companions; the companions
    // are mentioned only in the informative text, and not at all when there are none.
    const TrashQuestion three = trashQuestion(3, 2);
    EXPECT_EQ(three.message, QStringLiteral("Đưa 3 ảnh bị loại vào Thùng rác?"));
    EXPECT_TRUE(three.informative.endsWith(QStringLiteral(" Gồm cả 2 tệp JPG chụp kèm ảnh RAW.")));
    EXPECT_EQ(three.confirm, QStringLiteral("Đưa vào Thùng rác"));
    EXPECT_EQ(three.cancel, QStringLiteral("Hủy"));
    EXPECT_FALSE(trashQuestion(1, 0).informative.contains(QStringLiteral("Gồm cả")));

    EXPECT_EQ(trashReport(5, {}), QStringLiteral("Đã đưa 5 tệp vào Thùng rác."));
    // Seven files failed and the count says so, but only the first five are named, which keeps the
    // message short.
    EXPECT_EQ(trashReport(2, {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg"}),
              QStringLiteral("Đã đưa 2 tệp vào Thùng rác; 7 tệp không chuyển được: "
                             "1.jpg, 2.jpg, 3.jpg, 4.jpg, 5.jpg"));
}

TEST(RejectedTrash, FailuresAreNamedAndTheSamePathMovesOnce) {
    qftest::TempDir dir;
    touch(dir / "a.jpg");
    touch(dir / "b.jpg");
    TempTrash trash;
    // a.jpg is listed twice. The first move takes it away, so the second rename finds nothing and
    // the name lands in failed beside missing.jpg, while b.jpg after it still moves.
    const TrashOutcome outcome =
        moveFilesToTrash({q(dir / "a.jpg"), q(dir / "missing.jpg"), q(dir / "a.jpg"), q(dir / "b.jpg")}, trash.mover());
    EXPECT_EQ(outcome.moved, (QList<QString>{q(dir / "a.jpg"), q(dir / "b.jpg")}));
    EXPECT_EQ(outcome.failed, (QStringList{"missing.jpg", "a.jpg"}));

    // A mover that moves a file twice without complaint still counts it once.
    const TrashOutcome lenient = moveFilesToTrash({"/x/a.jpg", "/x/a.jpg"}, [](const QString&) {});
    EXPECT_EQ(lenient.moved.size(), 1);
}

TEST(RejectedTrash, DesktopTrashKeepsTheFileRecoverable) {
    // The test run has its own XDG data folder, so this Trash is a private one.
    qftest::TempDir dir;
    touch(dir / "IMG_0007.CR2");
    // With no mover given, the files go to the desktop's Trash.
    const TrashOutcome outcome = moveFilesToTrash({q(dir / "IMG_0007.CR2"), q(dir / "gone.CR2")});
    ASSERT_EQ(outcome.moved.size(), 1) << "no desktop Trash could take the file";
    EXPECT_EQ(outcome.failed, QStringList{"gone.CR2"});
    EXPECT_FALSE(fs::exists(dir / "IMG_0007.CR2"));
    bool found = false;
    // A desktop Trash may be the one in the data folder or, for a file on another volume, a
    // .Trash-uid folder at that volume's top. Both places are searched, with the temp folder's
    // parent taken as the top.
    const QString home = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files";
    const QString top = q(dir.path().parent_path());
    // The wildcard also accepts a name the Trash has changed to avoid a clash, such as
    // "IMG_0007.2.CR2".
    for (const QString& trashFiles : {home, top + "/.Trash-" + QString::number(getuid()) + "/files"})
        found = found || !QDir(trashFiles).entryList({"IMG_0007*.CR2"}, QDir::Files).isEmpty();
    EXPECT_TRUE(found);
}

TEST(RejectedTrash, CurrentPhotoMovesOnToANeighbourThatStayed) {
    const QList<LibraryItem> visible{{"/1"}, {"/2"}, {"/3"}, {"/4"}, {"/5"}};
    struct Case {
        const char* current;
        QSet<QString> moved;
        // Empty when no visible photo stayed.
        std::optional<QString> next;
    };
    for (const Case& c : {
             Case{"/2", {"/2"}, "/3"},                       // the first after it that stayed
             Case{"/2", {"/2", "/3", "/4"}, "/5"},
             Case{"/5", {"/5"}, "/4"},                       // the last one: the nearest before
             Case{"/3", {"/3", "/4", "/5"}, "/2"},           // everything after moved
             Case{"/9", {"/9", "/5"}, "/4"},                 // not visible: the last that stayed
             Case{"/1", {"/1", "/2", "/3", "/4", "/5"}, std::nullopt},
         })
        EXPECT_EQ(nextCurrentAfterTrash(visible, c.current, c.moved), c.next) << c.current;
}

TEST(RejectedTrash, MovedPhotosLeaveEveryListAndMark) {
    QList<LibraryItem> items{{"/f/a.CR2", true}, {"/f/a.jpg"}, {"/f/b.jpg"}};
    QSet<QString> paired{"/f/a.jpg"}, selection{"/f/a.CR2", "/f/b.jpg"}, edited{"/f/a.CR2"};
    PhotoMarks marks{{{"/f/a.CR2", 3}}, {{"/f/a.CR2", PhotoFlag::rejected}}, {{"/f/a.jpg", ColorLabel::red}}};
    CaptureTimes times{{"/f/a.CR2", QDateTime::currentDateTime()}, {"/f/b.jpg", QDateTime::currentDateTime()}};
    // Edits all six collections in place. Only b.jpg is not in the moved list, so it alone keeps
    // its item, selection and capture time.
    removeTrashed({"/f/a.CR2", "/f/a.jpg"}, items, paired, selection, edited, marks, times);
    EXPECT_EQ(items, (QList<LibraryItem>{{"/f/b.jpg"}}));
    EXPECT_TRUE(paired.isEmpty());
    EXPECT_EQ(selection, QSet<QString>{"/f/b.jpg"});
    EXPECT_TRUE(edited.isEmpty());
    // The entries must be gone, not just reset to zero or unflagged, for the marks to equal a
    // fresh PhotoMarks.
    EXPECT_EQ(marks, PhotoMarks{});
    EXPECT_EQ(times.keys(), QList<QString>{"/f/b.jpg"});
}
