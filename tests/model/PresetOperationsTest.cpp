// The editor's and the library's preset operations over the shared preset list.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <filesystem>

#include "LibraryTestSupport.h"
#include "core/AtomicFile.h"
#include "engine/presets/PresetStore.h"
#include "model/presets/PresetLibrary.h"

using namespace librarytest;

namespace {

// Each call creates a new id, so two presets with the same name and recipe still differ.
UserPreset presetWith(const QString& name, std::function<void(Adjustments&)> edit) {
    UserPreset p{QUuid::createUuid(), name, Adjustments()};
    edit(p.adjustments);
    return p;
}

// Parses a recipe kept as JSON bytes inside a preset record. The result is dereferenced unchecked,
// so the bytes must hold a valid recipe.
Adjustments recipeIn(const QByteArray& bytes) {
    return *Adjustments::fromJsonText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

class PresetOperations : public LibraryFixture {
protected:
    // The preset list is shared by the whole process, so the file is deleted and the list reloaded
    // before the base fixture sets up. remove_all is used because one test puts a directory at the
    // file's path.
    void SetUp() override {
        std::filesystem::remove_all(PresetStore::file());
        std::filesystem::remove(PresetStore::file().parent_path() / PresetStore::unreadableFileName);
        PresetLibrary::shared().reload();
        LibraryFixture::SetUp();
    }
    // The base fixture goes first, then the file and the shared list are emptied so that later
    // tests do not inherit presets.
    void TearDown() override {
        LibraryFixture::TearDown();
        std::filesystem::remove_all(PresetStore::file());
        PresetLibrary::shared().reload();
    }
    // Reads the file afresh instead of the shared list, so comparing it with the editor's presets
    // proves that a change was written.
    QList<UserPreset> stored() const { return PresetStore::load(PresetStore::file()).presets; }
};

}  // namespace

// Follows one recipe through apply, second apply, off, on and remove. The record in the recipe
// keeps the state from before any preset, and each later step is measured against that state.
TEST_F(PresetOperations, ApplyingNeverStacksAndSwitchesRestoreExactly) {
    Adjustments start;
    start.exposure = 0.5;
    start.rotation = 3;
    editor->setAdjustments(start);
    const UserPreset a = presetWith("A", [](Adjustments& r) {
        r.contrast = 20;
        r.rotation = 10;  // geometry is never applied
    });
    const UserPreset b = presetWith("B", [](Adjustments& r) { r.vibrance = 30; });
    // Only light named: the exact apply still takes every usual group.
    UserPreset lightOnly = b;
    lightOnly.groups = QStringList{"light"};

    editor->applyPreset(a);
    EXPECT_EQ(editor->adjustments().contrast, 20);
    // The preset leaves exposure at its default, and that default replaces the 0.5 of the start.
    // An exact apply copies whole groups, not just the values the preset changed.
    EXPECT_EQ(editor->adjustments().exposure, 0);
    EXPECT_EQ(editor->adjustments().rotation, 3);
    Adjustments between = editor->adjustments();
    // These edits are made on top of A. Applying B has to discard them together with A.
    between.clarity = 5;
    between.crop = CropRect{0.1, 0.1, 0.5, 0.5};
    editor->setAdjustments(between);

    editor->applyPreset(lightOnly);
    // The expected recipe is built from start, not from between, so the contrast of 20, the
    // clarity of 5 and the crop must all be gone.
    Adjustments wantB = start.taking(usualSettingsGroups(), b.adjustments);
    const Adjustments appliedB = editor->adjustments();
    ASSERT_TRUE(appliedB.preset);
    EXPECT_EQ(appliedB.preset->name, "B");
    EXPECT_EQ(appliedB.preset->id, b.id);
    EXPECT_TRUE(appliedB.preset->on);
    // The record holds the recipe from before A, not the one A had produced. This is what keeps
    // presets from stacking.
    EXPECT_EQ(recipeIn(appliedB.preset->before), start);
    // The record is taken off a copy so that only the settings are compared.
    Adjustments noRecord = appliedB;
    noRecord.preset.reset();
    EXPECT_EQ(noRecord, wantB);

    editor->setPresetOn(false);
    const Adjustments off = editor->adjustments();
    // While the preset is off, the record also carries the recipe to return to, in after.
    ASSERT_TRUE(off.preset && !off.preset->on && off.preset->after);
    noRecord = off;
    noRecord.preset.reset();
    EXPECT_EQ(noRecord, start);
    // Switching off twice must be harmless: a second pass that saved the current recipe again
    // would replace after with the bare start, and B could not be switched back on.
    editor->setPresetOn(false);  // already off
    EXPECT_EQ(editor->adjustments(), off);
    editor->setPresetOn(true);
    // The whole value matches, record included, so a round trip of off and on leaves no trace.
    EXPECT_EQ(editor->adjustments(), appliedB);

    editor->removePreset();
    EXPECT_EQ(editor->adjustments(), start);
    EXPECT_EQ(editor->message(), "Đã gỡ preset “B”. Ctrl+Z để hoàn tác.");

    // Removing one that is off keeps the recipe and drops only the record.
    editor->applyPreset(a);
    editor->setPresetOn(false);
    Adjustments kept = editor->adjustments();
    kept.preset.reset();
    editor->removePreset();
    EXPECT_EQ(editor->adjustments(), kept);
    editor->setPresetOn(true);  // nothing to switch
    EXPECT_EQ(editor->adjustments(), kept);
}

TEST_F(PresetOperations, SavingKeepsIdentityAndTellsTheOutcome) {
    Adjustments look;
    look.exposure = 0.7;
    look.rotation = 12;
    editor->setAdjustments(look);
    // The name consists of a tab, a space and a no-break space, which counts as blank, so nothing
    // is saved.
    editor->savePreset(QStringLiteral("\t \u00a0"), false);
    EXPECT_TRUE(editor->presets().isEmpty());

    // The flag asks for the AI request to be stored too. None exists yet, so the preset is saved
    // without one and the message does not mention it.
    editor->savePreset(QStringLiteral("  Ấm  "), true);  // no AI request yet
    ASSERT_EQ(editor->presets().size(), 1);
    const UserPreset first = editor->presets()[0];
    EXPECT_EQ(first.name, "Ấm");
    EXPECT_EQ(first.adjustments.exposure, 0.7);
    // The rotation of 12 belongs to the photo and is left out of the preset.
    EXPECT_EQ(first.adjustments.rotation, 0);
    EXPECT_FALSE(first.ai);
    EXPECT_EQ(editor->message(), "Đã lưu preset “Ấm”.");
    // Gives the preset a category, so that the next save can show it survives.
    editor->movePreset(first, "Cưới");

    editor->setLastAIRecipe(PresetRecipe{PresetRecipe::Mode::agent, "ấm hơn"});
    look.exposure = 1.1;
    editor->setAdjustments(look);
    // The trimmed name equals the stored one, so this save replaces that preset. The id and
    // category stay, while the exposure goes from 0.7 to 1.1 and the AI request is added.
    editor->savePreset(QStringLiteral("Ấm "), true);
    ASSERT_EQ(editor->presets().size(), 1);
    const UserPreset second = editor->presets()[0];
    EXPECT_EQ(second.id, first.id);
    EXPECT_EQ(second.category, QString("Cưới"));
    EXPECT_EQ(second.adjustments.exposure, 1.1);
    EXPECT_EQ(second.ai, (PresetRecipe{PresetRecipe::Mode::agent, "ấm hơn"}));
    EXPECT_EQ(editor->message(), "Đã lưu preset “Ấm” kèm cách chỉnh AI.");
    EXPECT_EQ(stored(), editor->presets());

    // A refit replaces a preset of that name whole, keeping only its id.
    PresetReference reference;
    reference.iso = 400;
    // The name again trims to the stored one. The AI request saved before disappears and the
    // reference takes its place, while the category, which second also carries, remains.
    editor->saveFittedPreset(" Ấm", look, reference, second);
    ASSERT_EQ(editor->presets().size(), 1);
    EXPECT_EQ(editor->presets()[0].id, first.id);
    EXPECT_FALSE(editor->presets()[0].ai);
    EXPECT_EQ(editor->presets()[0].reference, reference);
    EXPECT_EQ(editor->presets()[0].category, QString("Cưới"));
    EXPECT_EQ(editor->message(), "Đã lưu preset “Ấm”.");
}

// The named categories sort with 9 before 10, by number, and A before b, without regard to case.
// Presets without a category appear under a substitute name: one for imported presets, another for
// the user's own.
TEST_F(PresetOperations, CategoriesInFinderOrder) {
    QList<UserPreset> list;
    for (const char* c : {"b", "A", "10", "9"}) {
        UserPreset p = presetWith(c, [](Adjustments&) {});
        p.category = QString::fromUtf8(c);
        list << p;
    }
    list << presetWith("own", [](Adjustments&) {});
    UserPreset imported = presetWith("imported", [](Adjustments&) {});
    imported.importedFrom = "/x.xmp";
    list << imported;
    ASSERT_TRUE(PresetLibrary::shared().setPresets(list));
    EXPECT_EQ(editor->presetCategories(), (QStringList{"9", "10", "A", "b", "Khác", "Preset tự lưu"}));

    // A blank category clears the field, so this preset joins the user's own uncategorised ones.
    editor->movePreset(list[0], "   ");
    EXPECT_EQ(editor->presets()[0].category, std::nullopt);
    // The spy starts after the move, so it counts only what the renames cause.
    QSignalSpy changed(editor.get(), &EditorModel::presetsChanged);
    // Once trimmed, the new name is the old one, and the next call gives a blank name. Neither may
    // send a change signal.
    editor->renameCategory("A", " A ");
    editor->renameCategory("A", "\t");
    EXPECT_EQ(changed.count(), 0);
    // The substitute name is not stored in any preset, so renaming it writes a real category into
    // the two presets shown under it, at 0 and 4. The imported one at 5 keeps none.
    editor->renameCategory("Preset tự lưu", "Của tôi");
    EXPECT_EQ(editor->presets()[0].category, QString("Của tôi"));
    EXPECT_EQ(editor->presets()[4].category, QString("Của tôi"));
    EXPECT_EQ(editor->presets()[5].category, std::nullopt);
    editor->deletePreset(list[1]);
    EXPECT_EQ(editor->presets().size(), 5);
    EXPECT_EQ(stored(), editor->presets());
}

TEST_F(PresetOperations, TabsShareOneListAndAnUnreadableFileIsKept) {
    // This is valid JSON, but its entry is not a readable preset, so the reload treats the file as
    // unreadable.
    writeFileAtomically(PresetStore::file(), "[{\"id\": 1}]");
    PresetLibrary::shared().reload();
    EditBook otherBook;
    EditorModel other(otherBook);
    QSignalSpy otherChanged(&other, &EditorModel::presetsChanged);

    editor->savePreset("Một", false);
    other.savePreset("Hai", false);
    // The second editor hears of both saves, its own and the one made in the first editor.
    EXPECT_EQ(otherChanged.count(), 2);
    ASSERT_EQ(editor->presets().size(), 2);
    EXPECT_EQ(stored().size(), 2);
    // The original bytes were set aside under another name before the new list was written, so
    // saving did not destroy them.
    EXPECT_EQ(readFile(PresetStore::file().parent_path() / PresetStore::unreadableFileName), "[{\"id\": 1}]");
}

TEST_F(PresetOperations, AFailedWriteIsReported) {
    // A directory with something in it now stands at the file's path, so the list cannot be
    // written there.
    std::filesystem::create_directories(PresetStore::file() / "blocking");
    editor->savePreset("Ấm", false);
    EXPECT_EQ(editor->message(), "Không lưu được preset “Ấm”: không ghi được tệp danh sách preset.");
    // The message is emptied first, so the next check cannot pass on text left by the failed save.
    editor->setMessage({});
    // The preset is still in the list although its write failed, which is why there is an entry to
    // delete.
    editor->deletePreset(editor->presets()[0]);
    EXPECT_EQ(editor->message(), "Không ghi được tệp danh sách preset.");
}

TEST_F(PresetOperations, ImportThroughTheEditor) {
    QF_SHARED_FILE_OR_SKIP(file, "presets/9bichrome.xmp");
    QSignalSpy changed(editor.get(), &EditorModel::presetsChanged);
    const QString status = editor->importPresets({qpath(file)});
    EXPECT_TRUE(status.startsWith("Đã thêm preset “9bichrome”. Bỏ qua: ")) << status.toStdString();
    ASSERT_EQ(editor->presets().size(), 1);
    EXPECT_EQ(editor->presets()[0].category, QString("User Presets"));
    EXPECT_EQ(stored(), editor->presets());
    EXPECT_EQ(changed.count(), 1);
    // The folder holds no preset file, and the import says so instead of reporting an empty
    // success.
    EXPECT_EQ(editor->importPresets({qpath(temp.path())}), "Không thấy tệp preset (.xmp, .lrtemplate) nào.");

    // An infinite hue never reaches the recipe, so the list can still be written.
    const QString hostile = qpath(temp.path() / "inf.xmp");
    QFile f(hostile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The name element is empty, so the preset is named after the file, inf.
    f.write("<x:xmpmeta crs:ColorGradeShadowHue=\"inf\" crs:ColorGradeShadowSat=\"20\"><crs:Name><rdf:Alt>"
            "<rdf:li/></rdf:Alt></crs:Name></x:xmpmeta>");
    f.close();
    EXPECT_EQ(editor->importPresets({hostile}), "Đã thêm preset “inf”.");
    EXPECT_EQ(stored().size(), 2);
    // The infinite hue becomes 0 while the saturation of 20 is kept. Reading this from the file
    // shows the list was written with both presets.
    EXPECT_EQ(stored()[1].adjustments.gradeShadows, (GradeWheel{0, 20, 0}));
}

TEST_F(PresetOperations, LibraryAppliesToManyPhotosAndReviewFilters) {
    photo("a.jpg");
    photo("b.jpg");
    photo("c.jpg");
    ASSERT_TRUE(openAndWait(folder()));
    library->show(at("a.jpg"));
    ASSERT_TRUE(editorShows(at("a.jpg")));
    Adjustments earlier;
    earlier.exposure = -1;
    earlier.rotation = 4;
    // This recipe goes straight to the book, as b.jpg is not the open photo. The apply below has
    // to reach both places: the editor for a.jpg and the book for b.jpg.
    book.save(earlier, at("b.jpg"));

    const UserPreset warm = presetWith("Ấm", [](Adjustments& r) { r.temperature = 25; });
    library->applyPreset(warm, {at("a.jpg"), at("b.jpg")});
    EXPECT_EQ(editor->message(), "Đã áp “Ấm” cho 2 ảnh.");
    EXPECT_EQ(editor->adjustments().temperature, 25);
    const Adjustments b = *book.load(at("b.jpg"));
    EXPECT_EQ(b.temperature, 25);
    // The preset's default exposure replaces the -1, the photo's own rotation of 4 stays, and the
    // record keeps the earlier recipe for a later removal.
    EXPECT_EQ(b.exposure, 0);
    EXPECT_EQ(b.rotation, 4);
    ASSERT_TRUE(b.preset);
    EXPECT_EQ(recipeIn(b.preset->before), earlier);
    EXPECT_TRUE(library->edited().contains(at("b.jpg")));
    library->applyPreset(warm, {});
    EXPECT_EQ(editor->message(), "Đã áp “Ấm” cho 0 ảnh.");
    ASSERT_TRUE(editorSettled());

    QSignalSpy reviewChanged(library.get(), &LibraryModel::reviewChanged);
    // The last value switches the filter. With false the review is only attached and all photos
    // stay visible; with true just those with a reason remain.
    library->setReview(PresetReview{"Ấm", {{at("c.jpg"), "tối hơn"}}, false});
    EXPECT_EQ(visibleNames(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    library->setReview(PresetReview{"Ấm", {{at("c.jpg"), "tối hơn"}}, true});
    EXPECT_EQ(visibleNames(), (QStringList{"c.jpg"}));
    library->setReview(std::nullopt);
    EXPECT_EQ(visibleNames().size(), 3);
    // Attaching, filtering and removing the review each send one signal.
    EXPECT_EQ(reviewChanged.count(), 3);
}
