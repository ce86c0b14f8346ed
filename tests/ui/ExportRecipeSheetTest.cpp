// The export recipe sheet and its editor in the real window: the recipe file
// in the test's own application data folder, the questions and choosers
// answered by the test, a real export of real photos.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "UiTestSupport.h"
#include "core/AtomicFile.h"
#include "engine/export/RecipeStore.h"
#include "model/library/BatchJob.h"
#include "model/library/ExportPanels.h"
#include "ui/export/ExportMenu.h"
#include "ui/export/ExportRecipeSheet.h"
#include "ui/export/RecipeEditor.h"
#include "ui/export/RecipeSheetPanels.h"

using namespace uitest;
using qf::ExportRecipe;
using qf::RecipeStore;
using qf::ui::ExportRecipeSheet;
namespace fs = std::filesystem;

namespace {

// Takes the export recipe sheet from opening through editing to a real export, and compares its
// widgets with its recipe list and with the recipe file. Edits stay in the sheet's own list until
// its button closes it; only then does the file change, and a failed write keeps the sheet open.
// Scripted panels answer the questions and choosers, so no dialog waits for a person. Since the
// sheet reads the file when it opens, tests with their own recipes write them first, and the
// fixture clears the file around every test.
struct FixedAnswers : qf::ui::RecipeSheetPanels {
    // Used up from the front, one for each question. With none left the answer is no, so a
    // question the test did not plan for changes nothing by consent.
    std::deque<bool> answers;
    QStringList questions;
    // Left empty, the logo chooser answers with no path.
    std::optional<QString> logo;
    bool confirm(QWidget*, const Question& q) override {
        // Kept as one string, so that a single comparison covers the message and both button
        // texts, in the form "message | Thay | Hủy".
        questions << q.message + " | " + q.confirm + " | " + q.cancel;
        // The emptiness test comes first because `front()` on an empty deque is undefined.
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty()) answers.pop_front();
        return yes;
    }
    std::optional<QString> chooseLogo(QWidget*, const QString&) override { return logo; }
};

// Answers the folder question with a path set by the test. The save question gets no answer and
// revealing does nothing, so an export opens neither a dialog nor a file manager.
struct FolderPanels : qf::ExportPanels {
    std::optional<QString> folder;
    std::optional<QString> chooseFolder(const FolderChoice&) override { return folder; }
    std::optional<QString> chooseSaveFile(const SaveChoice&) override { return std::nullopt; }
    void reveal(const QString&) override {}
};

class ExportRecipeSheetTest : public WindowFixture {
protected:
    void SetUp() override {
        // Done before the window is set up, so no recipes left by an earlier run can be read.
        // `remove_all` accepts a missing file and also removes a folder, which one test puts at
        // this very path.
        fs::remove_all(RecipeStore::file());
        WindowFixture::SetUp();
    }
    void TearDown() override {
        WindowFixture::TearDown();
        // Comes after the base tear-down, so that a recipe file written during it is removed too.
        fs::remove_all(RecipeStore::file());
    }
    // Opens the sheet and gives it the scripted answers before the test can click anything.
    // Returns null if no sheet came up. Sheets opened through the menu do not pass here and keep
    // their own panels.
    ExportRecipeSheet* open() {
        content()->openRecipeSheet();
        ExportRecipeSheet* sheet = content()->recipeSheet();
        if (sheet) sheet->setPanels(answers);
        return sheet;
    }
    // Starts from a fresh recipe and names files by "{ten}" alone, which keeps the photo's own
    // name: the export test finds DSCN0010.jpg under it.
    static ExportRecipe recipe(const char* name, const char* subfolder) {
        ExportRecipe r = ExportRecipe::fresh();
        r.name = QString::fromUtf8(name);
        r.subfolder = QString::fromUtf8(subfolder);
        r.naming = QStringLiteral("{ten}");
        return r;
    }
    // Shared with the sheet, so a test can change the answers after the sheet has opened.
    std::shared_ptr<FixedAnswers> answers = std::make_shared<FixedAnswers>();
};

}  // namespace

TEST_F(ExportRecipeSheetTest, OpensOnTheDefaultsAndWritesOnlyFromItsButtons) {
    ExportRecipeSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    content()->openRecipeSheet();
    EXPECT_EQ(window->findChildren<ExportRecipeSheet*>().size(), 1) << "a second request raises the open sheet";
    ASSERT_EQ(sheet->recipes(), ExportRecipe::defaults());
    EXPECT_EQ(sheet->selected(), ExportRecipe::defaults()[0].id);
    EXPECT_FALSE(sheet->enableBox(2)->isChecked());
    EXPECT_EQ(sheet->editor()->nameField()->text(), QStringLiteral("Lưu trữ (cỡ gốc)"));
    EXPECT_EQ(qf::ui::recipeSummary(sheet->recipes()[1]), QStringLiteral("JPEG · 2048 px · đóng dấu"));
    EXPECT_EQ(sheet->exportButton()->text(), QStringLiteral("Xuất 0 ảnh…"));
    EXPECT_FALSE(sheet->exportButton()->isEnabled());

    // Add twice, remove one, switch one off: nothing reaches the file yet.
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    // Three defaults and two added recipes.
    ASSERT_EQ(sheet->recipes().size(), 5);
    EXPECT_EQ(sheet->recipes()[4].name, QStringLiteral("Công thức mới"));
    EXPECT_EQ(sheet->recipes()[4].subfolder, QStringLiteral("Moi"));
    EXPECT_EQ(sheet->selected(), sheet->recipes()[4].id);
    // The recipe just added is the selected one, so the button removes index 4; the selection then
    // goes to the first recipe, not to a neighbour.
    QTest::mouseClick(sheet->removeButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->recipes().size(), 4);
    EXPECT_EQ(sheet->selected(), sheet->recipes()[0].id);
    // The third default is off, so the recipes compared below are a mix of on and off, and a
    // switch that wrongly set them all alike would be noticed.
    const QList<ExportRecipe> beforeSwitch = sheet->recipes();
    sheet->enableBox(0)->click();
    EXPECT_FALSE(sheet->recipes()[0].enabled);
    // The others keep their states, on and off alike.
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(sheet->recipes()[i].enabled, beforeSwitch[i].enabled) << i;
        EXPECT_EQ(sheet->enableBox(i)->isChecked(), beforeSwitch[i].enabled) << i;
    }
    EXPECT_FALSE(fs::exists(RecipeStore::file()));

    // Escape changes nothing and keeps the sheet.
    QTest::keyClick(sheet, Qt::Key_Escape);
    // Lets a close that was only queued by Escape take effect before the sheet is checked.
    QApplication::processEvents();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(fs::exists(RecipeStore::file()));

    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    // The sheet may go away only after events have been processed, so its absence is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !content()->recipeSheet(); }, kWait));
    // Read back from the file, not from the sheet: the four recipes and the one switched off show
    // that closing wrote the edits.
    const QList<ExportRecipe> stored = RecipeStore::load();
    ASSERT_EQ(stored.size(), 4);
    EXPECT_FALSE(stored[0].enabled);
}

// With nothing selected and no photo open the menu still opens the sheet;
// only the sheet's export button waits for photos.
TEST_F(ExportRecipeSheetTest, OpensFromTheMenuWithNothingToExport) {
    auto* menu = content()->exportMenu();
    menu->refresh();
    ASSERT_TRUE(menu->isEnabled());
    ASSERT_TRUE(menu->recipesAction()->isEnabled());
    // The spaces around the digit matter: " 0 " is not found in a text with " 10 ".
    EXPECT_TRUE(menu->recipesAction()->text().contains(QStringLiteral(" 0 ")));
    menu->recipesAction()->trigger();
    ExportRecipeSheet* sheet = content()->recipeSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_EQ(sheet->exportButton()->text(), QStringLiteral("Xuất 0 ảnh…"));
    EXPECT_FALSE(sheet->exportButton()->isEnabled());
    // The proof button, unlike the export button, does not need a photo.
    EXPECT_TRUE(sheet->proofButton()->isEnabled());
    saveScreen(sheet, QStringLiteral("recipe-sheet-nothing-to-export"));
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !content()->recipeSheet(); }, kWait));
}

TEST_F(ExportRecipeSheetTest, ABadRecipeCostsOnlyItselfAndAQualityOf40StaysSo) {
    ExportRecipe good = recipe("Ngoài khung", "x");
    good.options.quality = 40;  // below the slider's 50
    good.options.longEdge = 2500;
    good.options.limitSize = true;
    qf::json::Json broken = recipe("Hỏng", "y").toJson();
    // The entry stays valid JSON but lacks one key, so the failure lies in reading that recipe and
    // not in parsing the file.
    broken.erase("naming");
    qf::writeFileAtomically(RecipeStore::file(),
                            qf::json::dumpCompact(qf::json::Json::array({good.toJson(), broken})));
    ExportRecipeSheet* sheet = open();
    ASSERT_EQ(sheet->recipes(), QList<ExportRecipe>{good});
    auto* editor = sheet->editor();
    EXPECT_EQ(editor->qualityText()->text(), QStringLiteral("40"));
    // A slider bounds its value to its range, so 40 is shown as 50 while the text beside it keeps
    // the true 40. Taking the quality back from the slider would turn the stored 40 into 50.
    EXPECT_EQ(editor->qualitySlider()->value(), 50);
    // 2500 is not one of the sizes offered, so no entry is current.
    EXPECT_EQ(editor->longEdgePicker()->currentIndex(), -1);
    // Typing the name writes the name only.
    editor->nameField()->setFocus();
    typeText(editor->nameField(), QStringLiteral(" 2"));
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    const QList<ExportRecipe> stored = RecipeStore::load();
    // The broken recipe was dropped on loading, so saving writes the good one alone.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].name, QStringLiteral("Ngoài khung 2"));
    // Neither 40 nor 2500 can be shown by its control, so both survive only if an edit of the name
    // leaves the other values of the recipe untouched.
    EXPECT_EQ(stored[0].options.quality, 40);
    EXPECT_EQ(stored[0].options.longEdge, 2500);
}

TEST_F(ExportRecipeSheetTest, ResetAsksFirstAndAFailedSaveKeepsTheSheetOpen) {
    ExportRecipeSheet* sheet = open();
    // A fourth recipe makes the list differ from the defaults, so that a reset can be told from no
    // reset.
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    // The first press of the reset button is declined, the second accepted.
    answers->answers = {false, true};
    QTest::mouseClick(sheet->resetButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->recipes().size(), 4) << "Hủy keeps the list";
    ASSERT_EQ(answers->questions.size(), 1);
    EXPECT_EQ(answers->questions[0], QStringLiteral("Thay mọi công thức bằng các công thức mặc định? Các công thức tự "
                                                    "tạo sẽ mất. | Thay | Hủy"));
    QTest::mouseClick(sheet->resetButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->recipes(), ExportRecipe::defaults());
    EXPECT_EQ(sheet->selected(), ExportRecipe::defaults()[0].id);

    // The file cannot be written (a folder stands in its place): the sheet stays.
    fs::create_directories(RecipeStore::file());
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->errorText()->isVisible());
    EXPECT_EQ(sheet->errorText()->text(), QStringLiteral("Không lưu được danh sách công thức xuất."));
    // With the path free again the same open sheet can save, so the failed attempt cost none of
    // its edits.
    fs::remove_all(RecipeStore::file());
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !content()->recipeSheet(); }, kWait));
    EXPECT_EQ(RecipeStore::load(), ExportRecipe::defaults());
}

TEST_F(ExportRecipeSheetTest, EditorRowsExampleAndLogo) {
    ExportRecipeSheet* sheet = open();
    sheet->select(ExportRecipe::defaults()[1].id);  // Facebook: limit and stamp on
    auto* e = sheet->editor();
    EXPECT_TRUE(e->rowShown(e->longEdgePicker()));
    EXPECT_TRUE(e->rowShown(e->cornerPicker()));
    EXPECT_EQ(e->longEdgePicker()->count(), 5);
    EXPECT_EQ(e->longEdgePicker()->itemText(1), QStringLiteral("1600 px"));
    EXPECT_EQ(e->exampleText()->text(), QStringLiteral("Ví dụ: anh_007.jpg   ({ten} {so} {ngay} {du-an})"));

    // PNG drops the quality row; the example follows; JPEG brings it back as it was.
    e->formatPicker()->setCurrentIndex(2);
    // `setCurrentIndex` does not emit `activated`, which a combo box sends only for a choice by
    // the user, so the test emits it itself.
    emit e->formatPicker()->activated(2);
    // The row is found by the widget that holds the slider, not by the slider.
    EXPECT_FALSE(e->rowShown(e->qualitySlider()->parentWidget()));
    EXPECT_TRUE(e->exampleText()->text().startsWith(QStringLiteral("Ví dụ: anh_007.png")));
    EXPECT_EQ(qf::ui::recipeSummary(sheet->recipes()[1]), QStringLiteral("PNG · 2048 px · đóng dấu"));
    e->namingField()->clear();
    typeText(e->namingField(), QStringLiteral("a/b:{so}"));
    // The recipe keeps the pattern as typed; only the file name made from it is cleaned. In the
    // example below "/" and ":" each become "-" and {so} becomes 007, giving a-b-007.png.
    EXPECT_EQ(sheet->recipes()[1].naming, QStringLiteral("a/b:{so}"));
    EXPECT_TRUE(e->exampleText()->text().startsWith(QStringLiteral("Ví dụ: a-b-007.png")));

    // The logo: chosen, shown by its name, taken away again; the text stays.
    EXPECT_EQ(e->logoText()->text(), QStringLiteral("chưa chọn"));
    // `isVisibleTo` asks about the button within the editor, so the answer does not depend on
    // whether the editor itself is on screen.
    EXPECT_FALSE(e->clearLogoButton()->isVisibleTo(e));
    answers->logo = QStringLiteral("/logos/Hội & Đoàn/giao-xu.png");
    QTest::mouseClick(e->chooseLogoButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->recipes()[1].watermark.imagePath, QStringLiteral("/logos/Hội & Đoàn/giao-xu.png"));
    EXPECT_EQ(e->logoText()->toolTip(), QStringLiteral("/logos/Hội & Đoàn/giao-xu.png"));  // no "&amp;"
    EXPECT_TRUE(e->clearLogoButton()->isVisibleTo(e));
    typeText(e->watermarkTextField(), QStringLiteral("© Giáo xứ"));
    saveScreen(sheet, QStringLiteral("export-recipe-sheet"));
    QTest::mouseClick(e->clearLogoButton(), Qt::LeftButton);
    // Clearing has to leave no path at all, not an empty one.
    EXPECT_FALSE(sheet->recipes()[1].watermark.imagePath.has_value());
    EXPECT_EQ(sheet->recipes()[1].watermark.text, QStringLiteral("© Giáo xứ"));

    // Stamping off removes its rows and keeps their values.
    e->watermarkSwitch()->click();
    EXPECT_FALSE(e->rowShown(e->cornerPicker()));
    EXPECT_EQ(sheet->recipes()[1].watermark.text, QStringLiteral("© Giáo xứ"));
}

TEST_F(ExportRecipeSheetTest, ExportWritesOneFilePerEnabledRecipeInsideTheChosenFolder) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg");
    ASSERT_TRUE(openPhoto(jpeg / "DSCN0010.jpg"));
    qftest::TempDir out;
    auto panels = std::make_shared<FolderPanels>();
    panels->folder = qpath(out.path());
    library().setExportPanels(panels);
    // The subfolder tries to climb out of the chosen folder. The checks at the end expect the file
    // in "x" inside that folder and none in an "x" beside it.
    ExportRecipe web = recipe("Web", "../x");
    web.options.limitSize = true;
    web.options.longEdge = 1080;
    ExportRecipe off = recipe("Tắt", "off");
    off.enabled = false;
    // An empty subfolder puts the file directly into the chosen folder.
    ExportRecipe archive = recipe("Gốc", "");
    ASSERT_TRUE(RecipeStore::save({web, off, archive}));

    content()->exportMenu()->refresh();
    ASSERT_TRUE(content()->exportMenu()->recipesAction()->isEnabled());
    content()->exportMenu()->recipesAction()->trigger();
    ExportRecipeSheet* sheet = content()->recipeSheet();
    ASSERT_NE(sheet, nullptr);
    // Counts photos, not files: one photo with two enabled recipes is still 1, though two files
    // come out.
    EXPECT_EQ(sheet->exportButton()->text(), QStringLiteral("Xuất 1 ảnh…"));
    QTest::mouseClick(sheet->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return library().job() && library().job()->finished(); }, kWait));
    EXPECT_TRUE(fs::exists(out / "x/DSCN0010.jpg"));
    EXPECT_TRUE(fs::exists(out / "DSCN0010.jpg"));
    // A disabled recipe must not even create its folder.
    EXPECT_FALSE(fs::exists(out / "off"));
    EXPECT_FALSE(fs::exists(out.path().parent_path() / "x/DSCN0010.jpg"));
    EXPECT_EQ(QImage(qpath(out / "x/DSCN0010.jpg")).width(), 640) << "640 wide: smaller than the limit";
}
