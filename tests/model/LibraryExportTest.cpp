// The library's exports as the library model drives them: which photos a
// command acts on, the folder and save choices, the progress record, the
// recipe each photo is written with, the status line of a single export, and
// the proof sheet's stop and failure reports.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <atomic>
#include <fstream>

#include "core/AtomicFile.h"
#include "core/DispatchQueue.h"
#include "imaging/metadata/MetadataReader.h"
#include "model/EditBook.h"
#include "model/library/LibraryExport.h"
#include "recipe/RecipeLimits.h"
#include "support/TestData.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

// Goes through std::string, so the path's bytes are read as UTF-8. Paths given to the library and
// paths expected back both pass through here, which makes them comparable as plain strings.
QString text(const fs::path& p) { return QString::fromStdString(p.string()); }

// Saves a flat grey photo and returns its path, so a call can stand directly in a list of photos.
// With a null format, Qt picks the encoder from the file extension: the same helper makes JPEG and
// PNG files. One even tone means the mean grey of an export shows how its exposure was changed.
QString writePhoto(const fs::path& path, int grey = 60) {
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(QColor(grey, grey, grey));
    image.save(text(path), nullptr, 95);
    return text(path);
}

// Averages the grey of every pixel, or gives -1 for a file that is absent or cannot be decoded.
// The null check is evaluated before the division, so an empty image never divides by zero, and -1
// makes the brightness comparisons fail instead of crashing the test.
int meanGrey(const QString& path) {
    const QImage image(path);
    long sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += qGray(image.pixel(x, y));
    return image.isNull() ? -1 : static_cast<int>(sum / (image.width() * image.height()));
}

// Stands in for the dialogs: it records each question and replies at once with the answer the test
// has set. Since nothing blocks, a test can check both how often it was asked and with what
// wording.
class FakePanels : public ExportPanels {
public:
    // Both answers start empty, which means the person cancelled. A test must set one before it
    // expects an export to start.
    std::optional<QString> folderAnswer;
    std::optional<QString> saveAnswer;
    QList<FolderChoice> folderAsks;
    QList<SaveChoice> saveAsks;
    QStringList revealed;

    std::optional<QString> chooseFolder(const FolderChoice& c) override {
        folderAsks << c;
        return folderAnswer;
    }
    std::optional<QString> chooseSaveFile(const SaveChoice& c) override {
        saveAsks << c;
        return saveAnswer;
    }
    void reveal(const QString& path) override { revealed << path; }
};

// False for a null job as well as for a timeout, so one assertion covers "was refused" and "never
// ended". qWaitFor keeps the event loop running meanwhile; a plain sleep would hold back whatever
// is posted to this thread.
bool waitFinished(const BatchJobPtr& job) {
    return job && QTest::qWaitFor([&] { return job->finished(); }, 30000);
}

// The members are destroyed in reverse order: services, which holds a raw pointer to batchQueue,
// goes before the queue, and the temporary folder goes last. Keep that order when adding fields.
class LibraryExportTest : public ::testing::Test {
protected:
    qftest::TempDir dir;
    DispatchQueue batchQueue{"quillframe.batch"};
    std::shared_ptr<FakePanels> panels = std::make_shared<FakePanels>();
    std::shared_ptr<EditBook> book = std::make_shared<EditBook>();
    ExportServices services;
    QStringList statuses;
    EditorState editor;

    // Wires real editing and export services to the fake panels. The editor callback returns a
    // copy of the fixture's state at the moment of the call, so a test can change `editor` between
    // exports without building the services again.
    void SetUp() override {
        fs::create_directory(dir / "out");
        services.book = book;
        services.pipeline = std::make_shared<Pipeline>();
        services.context = std::make_shared<imaging::Context>();
        services.batchQueue = &batchQueue;
        services.panels = panels;
        services.editor = [this] { return editor; };
        services.setStatus = [this](const QString& s) { statuses << s; };
    }
    // Work still running could reach the fixture through the callbacks that capture `this`. Both
    // queues are therefore drained first, and then the events they may have posted to this thread
    // are handled, all before the members go away.
    void TearDown() override {
        batchQueue.waitIdle();
        DispatchQueue::global().waitIdle();
        QCoreApplication::processEvents();
    }

    QString out() const { return text(dir / "out"); }
    // A directory iterator promises no order, so the names are sorted before they are compared.
    // The sort is by byte: "IMG_1-2.jpg" comes before "IMG_1.jpg" because '-' is lower than '.'.
    std::vector<std::string> outFiles(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST(LibraryTargets, SelectionThenCurrentPhotoThenNothing) {
    LibraryShown shown;
    shown.visible = {"/f/a.jpg", "/f/b.jpg", "/f/c.jpg"};
    shown.selection = {"/f/c.jpg", "/f/hidden.jpg", "/f/a.jpg"};
    shown.current = "/f/b.jpg";
    EXPECT_EQ(exportTargets(shown), (QStringList{"/f/a.jpg", "/f/c.jpg"}));  // display order, hidden left out
    // A selection whose photos are all hidden by the filter counts as no selection, so the current
    // photo is exported instead. That fallback belongs to exportTargets; selectedVisible itself
    // stays empty.
    shown.selection = {"/f/hidden.jpg"};
    EXPECT_EQ(exportTargets(shown), QStringList{"/f/b.jpg"});
    EXPECT_TRUE(selectedVisible(shown).isEmpty());
    shown.current.reset();
    EXPECT_TRUE(exportTargets(shown).isEmpty());

    // Without a folder the name falls back to "anh". The trailing slash must be dropped first, or
    // the last path component would be empty.
    EXPECT_EQ(projectName(std::nullopt), "anh");
    EXPECT_EQ(projectName(QStringLiteral("/photos/Cuoi2026/")), "Cuoi2026");
}

// Follows one folder export from no selection, through a cancelled chooser, to a finished job. The
// three calls share `shown` and `panels`, so the counts below include what the earlier calls did.
TEST_F(LibraryExportTest, FolderExportAsksForAFolderAndNumbersTakenNames) {
    LibraryShown shown;
    shown.folder = text(dir.path());
    shown.visible = {writePhoto(dir / "IMG_1.jpg"), writePhoto(dir / "IMG_1.png"), writePhoto(dir / "IMG_2.jpg")};
    // Nothing selected: no chooser.
    EXPECT_EQ(batchExportPanel(shown, ExportOptions{}, services), nullptr);
    EXPECT_TRUE(panels->folderAsks.isEmpty());

    shown.selection = {shown.visible[0], shown.visible[1]};
    EXPECT_EQ(batchExportPanel(shown, ExportOptions{}, services), nullptr);  // cancelled
    // Exactly one question: the call without a selection asked nothing, and the cancelled one is
    // still recorded. The message counts the 2 selected photos, not the 3 visible ones.
    ASSERT_EQ(panels->folderAsks.size(), 1);
    EXPECT_EQ(panels->folderAsks[0].confirmLabel, "Xuất vào đây");
    EXPECT_EQ(panels->folderAsks[0].message, "Chọn thư mục để lưu 2 ảnh đã chỉnh");
    EXPECT_EQ(panels->folderAsks[0].startFolder, text(dir.path()));

    // The temporary stream closes at the end of this statement, so the name is taken on disk
    // before the export looks for a free one.
    std::ofstream(dir / "out" / "IMG_1.jpg") << "earlier";
    panels->folderAnswer = out();
    const BatchJobPtr job = batchExportPanel(shown, ExportOptions{}, services);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->title(), "Xuất 2 ảnh");
    EXPECT_EQ(job->total(), 2);
    ASSERT_TRUE(waitFinished(job));
    EXPECT_EQ(job->done(), 2);
    EXPECT_TRUE(job->failed().isEmpty());
    // JPEG and PNG of one name: the first in display order gets -2 (the plain name was taken), the second -3.
    EXPECT_EQ(outFiles(dir / "out"), (std::vector<std::string>{"IMG_1-2.jpg", "IMG_1-3.jpg", "IMG_1.jpg"}));
    // The whole list is compared: the folder is shown once for the job, not once per photo, and
    // not at all for the cancelled call.
    EXPECT_EQ(panels->revealed, QStringList{out()});
}

TEST_F(LibraryExportTest, FolderExportListsFailuresAndStillShowsTheFolder) {
    const QString broken = text(dir / "broken.jpg");
    std::ofstream(dir / "broken.jpg") << "not a photo";
    const QString good = writePhoto(dir / "good.jpg");
    const BatchJobPtr job = batchExport({broken, good, text(dir / "gone.jpg")}, out(), ExportOptions{}, services);
    ASSERT_TRUE(waitFinished(job));
    // `done` counts photos dealt with, failures included: 3 here, although only good.jpg is
    // written. One bad photo does not end the run.
    EXPECT_EQ(job->done(), 3);
    // Each line names the photo and says why it failed.
    EXPECT_EQ(job->failed(),
              (QStringList{"broken.jpg: định dạng ảnh chưa được hỗ trợ", "gone.jpg: không còn thấy tệp ảnh"}));
    EXPECT_EQ(outFiles(dir / "out"), std::vector<std::string>{"good.jpg"});
    EXPECT_EQ(panels->revealed, QStringList{out()});

    // A destination that is a file: the photo opens, the folder cannot be made.
    std::ofstream(dir / "taken") << "a file";
    const BatchJobPtr blocked = batchExport({good}, text(dir / "taken"), ExportOptions{}, services);
    ASSERT_TRUE(waitFinished(blocked));
    ASSERT_EQ(blocked->failed().size(), 1);
    const QString why = QStringLiteral("good.jpg: không tạo được thư mục “") + text(dir / "taken") + QStringLiteral("”: ");
    EXPECT_TRUE(blocked->failed()[0].startsWith(why)) << blocked->failed()[0].toStdString();
    // Only the start of the message is fixed. What follows the last colon is the cause, and it
    // just has to be there.
    EXPECT_GT(blocked->failed()[0].size(), why.size());

    // An empty list is not refused: its record finishes at once.
    const BatchJobPtr empty = batchExport({}, out(), ExportOptions{}, services);
    ASSERT_TRUE(waitFinished(empty));
    EXPECT_EQ(empty->done(), 0);
}

// The same photo has three recipes here: -1.5 in the book, +1.5 in the editor at the start, and
// -1.5 in the editor afterwards. Only the one in the editor at the start may reach the file, and
// the brightness of the result tells which was used.
TEST_F(LibraryExportTest, RecipeRunUsesTheEditorsRecipeForItsOpenPhoto) {
    LibraryShown shown;
    shown.folder = text(dir.path());
    const QString open = writePhoto(dir / "open.jpg"), stored = writePhoto(dir / "stored.jpg"),
                  plain = writePhoto(dir / "plain.jpg");
    shown.visible = {open, stored, plain};
    shown.selection = {open, stored, plain};

    Adjustments brighter;
    brighter.exposure = 1.5;
    Adjustments darker;
    darker.exposure = -1.5;
    book->save(darker, open);  // the book's copy is older than the editor's
    book->save(brighter, stored);
    editor.openPhoto = open;
    editor.recipe = brighter;

    // The subfolder is created under the chosen folder. The naming pattern turns into the project
    // name and a three-digit number, as in "name_001.jpg".
    ExportRecipe web = ExportRecipe::fresh();
    web.subfolder = QStringLiteral("web");
    web.naming = QStringLiteral("{du-an}_{so}");
    // Copied from `web` and differing only in being disabled. Alone it leaves nothing to export,
    // so no job is made; beside `web` it is left out of the title's count, which gives 3 photos ×
    // 1 recipe.
    ExportRecipe off = web;
    off.enabled = false;
    EXPECT_EQ(exportWithRecipes({open}, {off}, out(), "x", services), nullptr);

    panels->folderAnswer = out();
    const BatchJobPtr job = exportWithRecipesPanel(shown, {web, off}, services);
    editor.recipe = darker;  // edits after the start do not reach the run
    ASSERT_TRUE(job);
    EXPECT_EQ(job->title(), "Xuất 3 ảnh × 1 công thức");
    EXPECT_EQ(panels->folderAsks[0].message, "Chọn thư mục; mỗi công thức có thư mục con riêng");
    ASSERT_TRUE(waitFinished(job));
    EXPECT_EQ(job->done(), 3);

    // The project name is the last component of the shown folder. The panel call takes it from
    // there, whereas the direct exportWithRecipes calls are handed "x".
    const QString project = QString::fromStdString(dir.path().filename().string());
    // Numbers follow display order, so 001 is the open photo, 002 the stored one and 003 the one
    // without a recipe.
    const int openGrey = meanGrey(out() + "/web/" + project + "_001.jpg");
    const int storedGrey = meanGrey(out() + "/web/" + project + "_002.jpg");
    const int plainGrey = meanGrey(out() + "/web/" + project + "_003.jpg");
    EXPECT_NEAR(plainGrey, 60, 4);  // no stored recipe: the neutral one
    EXPECT_GT(openGrey, plainGrey + 30);
    // Both photos began at grey 60 and were raised by 1.5, one from the editor and one from the
    // book, so they must come out alike. Had the open photo used -1.5, it would be darker than the
    // plain one.
    EXPECT_NEAR(openGrey, storedGrey, 3);
    EXPECT_EQ(panels->revealed, QStringList{out()});
}

TEST_F(LibraryExportTest, CameraFilesGiveTheirCaptureDateAndKeepTheirGps) {
    // The generated photos carry no capture date or position, so this test needs a real camera
    // file and is skipped where that file is not available.
    QF_SHARED_FILE_OR_SKIP(camera, "jpeg/DSCN0010.jpg");
    ExportRecipe dated = ExportRecipe::fresh();
    dated.naming = QStringLiteral("{ngay}_{ten}");
    const BatchJobPtr job = exportWithRecipes({text(camera)}, {dated}, out(), "x", services);
    ASSERT_TRUE(waitFinished(job));
    EXPECT_TRUE(job->failed().isEmpty());
    const fs::path written = dir / "out" / "2008-10-22_DSCN0010.jpg";
    ASSERT_TRUE(fs::exists(written));
    // Read back from the exported file, not from the source, so this shows that the position
    // survived the export.
    const auto gps = imaging::readImageProperties(written).value(imaging::props::gpsDictionary).toMap();
    EXPECT_FALSE(gps.isEmpty());
}

// Each export that gets a file name adds two status lines, one at the start and one for the
// result. The waits below therefore expect 2, 4 and then 6 lines in the shared list.
TEST_F(LibraryExportTest, SingleExportReportsInTheStatusLine) {
    const QString photo = writePhoto(dir / "IMG_0001.jpg");
    bool editorExported = false;
    services.exportOpenPhoto = [&] { editorExported = true; };

    // The photo open in the editor goes to the editor's own export.
    editor.openPhoto = photo;
    exportOne(photo, ExportOptions{}, services);
    EXPECT_TRUE(editorExported);
    EXPECT_TRUE(panels->saveAsks.isEmpty());
    // With no photo open in the editor, the same path now takes the library's own route through
    // the save panel.
    editor.openPhoto.reset();

    // Cancelled: no message.
    exportOne(photo, ExportOptions{ExportFormat::png, 92, false, 2048}, services);
    ASSERT_EQ(panels->saveAsks.size(), 1);
    // The proposed name is the photo's base name plus "-chinh" and the extension of the chosen
    // format, so IMG_0001.jpg exported as PNG becomes IMG_0001-chinh.png.
    EXPECT_EQ(panels->saveAsks[0].proposedName, "IMG_0001-chinh.png");
    EXPECT_EQ(panels->saveAsks[0].startFolder, text(dir.path()));
    EXPECT_EQ(panels->saveAsks[0].message, "Lưu ảnh đã chỉnh");
    EXPECT_TRUE(statuses.isEmpty());

    panels->saveAnswer = out() + "/bản sao.jpg";
    exportOne(photo, ExportOptions{}, services);
    // Checked before any events are handled: the opening message is set within the call itself,
    // while the result arrives later.
    EXPECT_EQ(statuses, QStringList{"Đang xuất “IMG_0001.jpg”…"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return statuses.size() == 2; }, 30000));
    EXPECT_EQ(statuses[1], "Đã lưu “bản sao.jpg”.");
    EXPECT_EQ(QImage(out() + "/bản sao.jpg").size(), QSize(240, 160));

    // A failure says why, and is told also to the library for its grid.
    QStringList failures;
    services.exportFailed = [&](const QString& s) { failures << s; };
    // A single export does not create the folder it is pointed at, so the write fails and the
    // reason is added to the message.
    panels->saveAnswer = out() + "/missing/x.jpg";
    exportOne(photo, ExportOptions{}, services);
    ASSERT_TRUE(QTest::qWaitFor([&] { return statuses.size() == 4; }, 30000));
    EXPECT_EQ(statuses[3], "Không lưu được ảnh. Không ghi được tệp: thư mục không tồn tại.");

    Adjustments refused;
    // The loop includes its upper bound and so adds maxHeals + 1 strokes, the smallest number over
    // the limit.
    for (qsizetype i = 0; i <= RecipeLimits::maxHeals; ++i)
        refused.heals.push_back(BrushStroke{{NPoint{0.5, 0.5}}, 0.01, false, std::nullopt});
    book->save(refused, photo);
    panels->saveAnswer = out() + "/refused.jpg";
    exportOne(photo, ExportOptions{}, services);
    ASSERT_TRUE(QTest::qWaitFor([&] { return statuses.size() == 6; }, 30000));
    EXPECT_EQ(statuses[5], "Không lưu được ảnh. " + *RecipeLimits::countExcess(refused));
    // The recipe is refused without leaving a file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(dir / "out" / "refused.jpg"));
    EXPECT_EQ(failures, (QStringList{statuses[3], statuses[5]}));
}

TEST_F(LibraryExportTest, ProofSheetIsWrittenAndShown) {
    LibraryShown shown;
    shown.visible = {writePhoto(dir / "a.jpg"), writePhoto(dir / "b.jpg"), writePhoto(dir / "c.jpg")};
    QStringList askedEdited;
    // A null image is a valid answer: the sheet is still written, and each of the three photos
    // still counts as done.
    services.editedThumbnail = [&](const QString& p) {
        askedEdited << p;
        return QImage();
    };
    // No folder open: the project is "anh"; no selection: every visible photo.
    panels->saveAnswer = out() + "/sheet.pdf";
    const BatchJobPtr job = contactSheetPanel(shown, {{shown.visible[1], 3}}, std::nullopt, services);
    ASSERT_TRUE(job);
    EXPECT_EQ(panels->saveAsks[0].proposedName, "anh - xem thu.pdf");
    EXPECT_EQ(panels->saveAsks[0].fileExtension, "pdf");
    EXPECT_EQ(job->title(), "Bảng xem thử 3 ảnh");
    // Compared before the wait, so the edited thumbnails are asked for during the call, once per
    // photo and in display order.
    EXPECT_EQ(askedEdited, shown.visible);
    ASSERT_TRUE(waitFinished(job));
    EXPECT_EQ(job->done(), 3);
    EXPECT_TRUE(job->log().isEmpty());
    EXPECT_TRUE(job->failure().isEmpty());
    EXPECT_EQ(panels->revealed, QStringList{out() + "/sheet.pdf"});
    std::ifstream pdf(dir / "out" / "sheet.pdf");
    std::string head(5, '\0');
    // A PDF file begins with these five characters. If the file is shorter, the zero bytes left in
    // `head` make the comparison fail.
    pdf.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

TEST_F(LibraryExportTest, ProofSheetSaysWhenItWroteNothing) {
    LibraryShown shown;
    shown.visible = {writePhoto(dir / "a.jpg"), writePhoto(dir / "b.jpg")};
    // Kept to prove later that writing to a link pointing at this photo did not change the photo
    // itself.
    const std::string photoBytes = qf::readFile(dir / "a.jpg");
    fs::create_directory(dir / "out" / "taken.pdf");

    // A sheet that cannot be written ends its job in failure, not "done",
    // naming the file and the cause the system gave; nothing is shown.
    const fs::path linked = dir / "out" / "proof.pdf";
    const struct {
        fs::path file;
        bool linkWhileGathering;  // a link to a photo put at the name meanwhile
        bool full;                // files may not grow past 2 KB, as on a full disk
        QString cause;
    } cases[] = {
        {dir / "out" / "missing" / "sheet.pdf", false, false, "thư mục không tồn tại"},
        {dir / "out" / "taken.pdf", false, false, "đó là một thư mục, không phải là một tệp thường"},
        {linked, true, false, "đã bị thay bằng một liên kết tượng trưng"},
        {dir / "out" / "full.pdf", false, true, "tệp vượt quá kích thước tệp lớn nhất"},
    };
    for (const auto& c : cases) {
        // Lives for one round of the loop, so the size limit also covers the wait and is gone
        // before the next case starts.
        std::optional<qftest::FileSizeLimit> limit;
        if (c.full) limit.emplace(2048);
        services.fileThumbnail = [&](const QString&) {
            // Runs once the file name has been chosen but before the sheet is written, which is
            // the moment being tested. The callback can run for both photos, and creating a link
            // that already exists would throw, hence the check.
            if (c.linkWhileGathering && !fs::is_symlink(linked)) fs::create_symlink(dir / "a.jpg", linked);
            return QImage();
        };
        panels->saveAnswer = text(c.file);
        const BatchJobPtr job = contactSheetPanel(shown, {}, std::nullopt, services);
        ASSERT_TRUE(waitFinished(job));
        const std::string name = c.file.filename().string();
        // Both photos had been gathered when the write failed, so the count is full. Only
        // `failure` tells this job from a successful one.
        EXPECT_EQ(job->done(), 2) << name;
        EXPECT_TRUE(job->failure().contains(QString::fromStdString(name)) && job->failure().contains(c.cause))
            << name << ": " << job->failure().toStdString();
        EXPECT_EQ(job->log(), QStringList{job->failure()}) << name;
        EXPECT_TRUE(panels->revealed.isEmpty()) << name;
        // symlink_status looks at the link itself. Following it would find a.jpg, a regular file,
        // and the linked case would fail even though no sheet was written.
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(c.file))) << name;
    }
    // Not through the link: the photo stays whole and the link a link.
    EXPECT_TRUE(qf::readFile(dir / "a.jpg") == photoBytes) << "the photo was written over";
    EXPECT_TRUE(fs::is_symlink(linked));
    EXPECT_TRUE(fs::is_directory(dir / "out" / "taken.pdf"));

    // Stopped while thumbnails are gathered: no PDF.
    std::atomic<bool> gate{false};
    // Holds the gathering thread in its first thumbnail until the gate opens. The flag is atomic
    // because one thread sets it while another reads it.
    services.fileThumbnail = [&gate](const QString&) {
        while (!gate.load()) std::this_thread::yield();
        return QImage();
    };
    panels->saveAnswer = out() + "/stopped.pdf";
    const BatchJobPtr stopped = contactSheetPanel(shown, {}, std::nullopt, services);
    // The stop must come before the gate opens. The other way round, both photos could be gathered
    // before the request arrived, and the sheet would be written.
    stopped->requestStop();
    gate = true;
    ASSERT_TRUE(waitFinished(stopped));
    EXPECT_LT(stopped->done(), 2);
    EXPECT_EQ(stopped->log(), QStringList{"Đã dừng: bảng xem thử chưa được ghi."});
    EXPECT_FALSE(fs::exists(dir / "out" / "stopped.pdf"));
    EXPECT_TRUE(panels->revealed.isEmpty());

    // No photos: no panel.
    EXPECT_EQ(contactSheetPanel(LibraryShown{}, {}, std::nullopt, services), nullptr);
}
