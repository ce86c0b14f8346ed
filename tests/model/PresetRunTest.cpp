// Presets fitted to photos in the window: the adaptive apply on the open
// photo, the fingerprint of a saved preset, matching photos to the open one,
// and the batch preset run (measuring, grouping, applying, stopping, closing
// the tab mid-run), on real photos in a temporary folder.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <filesystem>

#include "LibraryTestSupport.h"
#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/presets/PresetStore.h"
#include "engine/source/ImageSource.h"
#include "model/presets/PresetBatchRun.h"
#include "model/presets/PresetLibrary.h"

using namespace librarytest;

namespace {

UserPreset lookPreset(const QString& name, bool adaptive) {
    UserPreset p{QUuid::createUuid(), name, Adjustments()};
    p.adjustments.contrast = 25;
    p.adjustments.vibrance = 15;
    p.adjustments.vignette = -20;
    p.adjustments.exposure = 0.7;
    if (adaptive) p.adaptive = true;
    return p;
}

class PresetRun : public LibraryFixture {
protected:
    void SetUp() override {
        std::filesystem::remove_all(PresetStore::file());
        PresetLibrary::shared().reload();
        LibraryFixture::SetUp();
    }
    void TearDown() override {
        LibraryFixture::TearDown();
        std::filesystem::remove_all(PresetStore::file());
        PresetLibrary::shared().reload();
    }
    // Copies of real photos (skips when the shared data is absent) plus a file
    // that is no photo.
    bool realFolder() {
        for (const char* name :
             {"jpeg/DSCN0010.jpg", "jpeg/Canon_40D.jpg", "raw/colorchart.dng", "raw/RAW_KODAK_DC50_é.KDC"}) {
            const auto file = qftest::sharedFile(name);
            if (!file) return false;
            QFile::copy(QString::fromStdString(file->string()), at(QString::fromUtf8(name).section(u'/', 1)));
        }
        photo("z_broken.jpg");
        QFile broken(at("z_broken.jpg"));
        broken.open(QIODevice::WriteOnly);
        broken.write("not a photo");
        return true;
    }
    // The editor analyses every photo it opens; the cases that need a photo
    // without its analysis wait for that one and drop it.
    void dropAnalysis() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isAnalyzing(); }, kWait));
        editor->setReportAnalysis(std::nullopt);
    }
    // Opens the photo in the editor and gives it the analysis its report would have.
    void openAnalysed(const QString& path) {
        library->show(path);
        ASSERT_TRUE(editorShows(path));
        editor->setReportAnalysis(editor->analyzer().analysis(*editor->source(), false));
        ASSERT_TRUE(editor->reportAnalysis());
    }
    bool jobFinished() {
        return QTest::qWaitFor([&] { return library->job() && library->job()->finished(); }, kWait);
    }
    bool runIn(const std::shared_ptr<PresetBatchRun>& run, PresetBatchRun::Phase phase) {
        return QTest::qWaitFor([&] { return run->phase() == phase; }, kWait);
    }
};

}  // namespace

TEST_F(PresetRun, AdaptiveApplyFitsTheOpenPhotoAndOnlyTheLatestLands) {
    if (!realFolder()) GTEST_SKIP() << "shared test data absent";
    ASSERT_TRUE(openAndWait(folder()));
    const QString photoA = at("DSCN0010.jpg");
    library->show(photoA);
    ASSERT_TRUE(editorShows(photoA));
    dropAnalysis();

    // Without the analysis, and for a preset that is not adaptive: exact at once.
    const UserPreset adaptive = lookPreset("Fit", true);
    editor->applyPresetFitted(adaptive);
    EXPECT_EQ(editor->adjustments().exposure, 0.7);
    ASSERT_TRUE(editor->adjustments().preset);
    editor->removePreset();
    openAnalysed(photoA);
    editor->applyPresetFitted(lookPreset("Exact", false));
    EXPECT_EQ(editor->adjustments().preset->name, "Exact");

    // Two adaptive applies in a row: only the second lands.
    Adjustments start = editor->adjustments().withoutPreset();
    const UserPreset second = lookPreset("Second", true);
    editor->applyPresetFitted(adaptive);
    EXPECT_EQ(editor->message(), fill(qfTr("Đang áp “%@” và cân chỉnh theo ảnh này…"), {adaptive.name}));
    editor->applyPresetFitted(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->message().startsWith(qfTr("Đã áp ")); }, kWait));
    ASSERT_TRUE(editorSettled());
    const Adjustments fitted = editor->adjustments();
    ASSERT_TRUE(fitted.preset);
    EXPECT_EQ(fitted.preset->name, "Second");
    EXPECT_TRUE(fitted.preset->on);
    EXPECT_EQ(fitted.vignette, -20);
    EXPECT_NE(fitted.exposure, 0.7);  // the photo's own exposure, not the preset's
    ASSERT_TRUE(fitted.expertNote);
    EXPECT_EQ(editor->message(), qfTr("Đã áp ") + *fitted.expertNote);
    EXPECT_EQ(fitted.withoutPreset(), start);

    // A fit asked for while the next photo is decoding finishes after that
    // photo opened: it changes nothing.
    const QString photoB = at("Canon_40D.jpg");
    std::optional<bool> analysedWhenOpened;
    const QMetaObject::Connection opened = QObject::connect(
        editor.get(), &EditorModel::photoOpened, [&] { analysedWhenOpened = editor->reportAnalysis().has_value(); });
    library->show(photoB);
    ASSERT_EQ(editor->photoPath(), photoA);
    editor->applyPresetFitted(adaptive);
    ASSERT_TRUE(editorShows(photoB));
    ASSERT_TRUE(editorSettled());
    EXPECT_FALSE(editor->adjustments().preset);
    QObject::disconnect(opened);
    ASSERT_TRUE(analysedWhenOpened);
    EXPECT_FALSE(*analysedWhenOpened);  // cleared with the new photo
    library->show(photoA);
    ASSERT_TRUE(editorShows(photoA));
    EXPECT_EQ(editor->adjustments().preset->name, "Second");
}

TEST_F(PresetRun, SavedPresetsKeepTheFingerprintAndTheAdaptiveSwitch) {
    if (!realFolder()) GTEST_SKIP() << "shared test data absent";
    ASSERT_TRUE(openAndWait(folder()));
    const QString raw = at("colorchart.dng");
    library->show(raw);
    ASSERT_TRUE(editorShows(raw));
    dropAnalysis();
    editor->savePreset("Plain", false);
    ASSERT_EQ(editor->presets().size(), 1);
    EXPECT_FALSE(editor->presets()[0].reference);

    openAnalysed(raw);
    editor->savePreset("Sampled", false);
    const UserPreset sampled = editor->presets()[1];
    ASSERT_TRUE(sampled.reference);
    EXPECT_EQ(sampled.reference->kelvin, editor->source()->asShotTemperature());
    EXPECT_EQ(sampled.reference->p50, editor->reportAnalysis()->stats.p50);

    editor->setAdaptive(sampled, true);
    EXPECT_EQ(PresetStore::load(PresetStore::file()).presets[1].adaptive, true);
    editor->setAdaptive(sampled, false);
    EXPECT_EQ(editor->presets()[1].adaptive, false);
    // A preset no longer stored: nothing changes, nothing is written.
    std::filesystem::remove(PresetStore::file());
    editor->setAdaptive(lookPreset("Gone", false), true);
    EXPECT_FALSE(std::filesystem::exists(PresetStore::file()));
}

TEST_F(PresetRun, MatchingTunesTheSelectedPhotosAndCountsWhatWasWritten) {
    if (!realFolder()) GTEST_SKIP() << "shared test data absent";
    ASSERT_TRUE(openAndWait(folder()));
    const QString model = at("DSCN0010.jpg");
    library->show(model);
    ASSERT_TRUE(editorShows(model));
    dropAnalysis();

    // No analysis yet, then no other photo selected.
    library->matchToOpenPhoto();
    EXPECT_EQ(editor->message(), qfTr("Hãy mở và chỉnh một ảnh làm mẫu trước."));
    openAnalysed(model);
    library->setSelection({model});
    library->matchToOpenPhoto();
    EXPECT_EQ(editor->message(), qfTr("Chọn các ảnh cần khớp (trong lưới ảnh), rồi chạy lại."));

    Adjustments look;
    look.exposure = 0.3;
    look.contrast = 15;
    editor->setAdjustments(look);
    Adjustments cropped;
    cropped.crop = CropRect{0.1, 0.1, 0.7, 0.7};
    book.save(cropped, at("Canon_40D.jpg"));
    library->selectAll();

    // Stopped before the first target: nothing written, and said so.
    library->matchToOpenPhoto();
    EXPECT_EQ(library->job()->total(), 3);  // the KDC is not listed in a folder
    library->job()->requestStop();
    ASSERT_TRUE(jobFinished());
    EXPECT_EQ(editor->message(), fill(qfTr("Đã dừng: đã khớp %lld/%lld ảnh theo ảnh mẫu."), {"0", "3"}));
    EXPECT_EQ(book.load(at("Canon_40D.jpg")), cropped);

    library->matchToOpenPhoto();
    ASSERT_TRUE(jobFinished());
    const BatchJobPtr job = library->job();
    EXPECT_EQ(job->done(), 3);
    EXPECT_EQ(job->failed(), QStringList{"z_broken.jpg"});
    ASSERT_EQ(job->log().size(), 3);
    EXPECT_EQ(job->log()[2], "z_broken.jpg: " + qfTr("không đọc được"));
    EXPECT_EQ(editor->message(), fill(qfTr("Đã khớp %lld ảnh theo ảnh mẫu."), {"2"}));
    const std::optional<Adjustments> matched = book.load(at("Canon_40D.jpg"));
    ASSERT_TRUE(matched);
    EXPECT_EQ(matched->crop, cropped.crop);  // its own geometry stays
    ASSERT_TRUE(matched->expertNote);
    EXPECT_TRUE(matched->expertNote->startsWith("Khớp theo DSCN0010.jpg: "));
    EXPECT_TRUE(library->edited().contains(at("Canon_40D.jpg")));
    EXPECT_TRUE(library->edited().contains(at("colorchart.dng")));
    EXPECT_EQ(editor->adjustments(), look);  // the model itself is never changed
}

TEST_F(PresetRun, BatchRunMeasuresGroupsAppliesAndReviews) {
    if (!realFolder()) GTEST_SKIP() << "shared test data absent";
    ASSERT_TRUE(openAndWait(folder()));
    const QStringList paths{at("DSCN0010.jpg"), at("Canon_40D.jpg"), at("colorchart.dng"),
                            at(QString::fromUtf8("RAW_KODAK_DC50_é.KDC")), at("z_broken.jpg")};
    library->show(paths[0]);
    ASSERT_TRUE(editorShows(paths[0]));
    Adjustments earlier;
    earlier.exposure = -0.4;
    earlier.rotation = 3;
    book.save(earlier, paths[1]);
    const UserPreset preset = lookPreset("A", false);
    // An earlier preset on one photo is removed first.
    library->applyPreset(lookPreset("Old", false), {paths[1]});

    const auto run = PresetBatchRun::create(preset, paths);
    run->measure(library->lentTools());
    run->toggle(paths[0]);  // measuring: nothing happens
    ASSERT_TRUE(runIn(run, PresetBatchRun::Phase::ready));
    EXPECT_EQ(run->measured(), 5);
    EXPECT_FALSE(run->baseIsSample());
    ASSERT_TRUE(run->base());
    ASSERT_EQ(run->unreadable().size(), 1);
    EXPECT_EQ(run->unreadable()[0].url, paths[4]);
    EXPECT_EQ(run->same().size() + run->fitted().size(), 4);
    for (const PresetBatchRun::Row& row : run->rows()) EXPECT_EQ(row.fit, !row.differences.isEmpty());
    qsizetype members = 0;
    for (const PresetBatchRun::Group& g : run->groups()) members += g.members.size();
    EXPECT_EQ(members, run->fitted().size());

    // Toggling twice restores the row.
    const QList<PresetBatchRun::Row> before = run->rows();
    run->toggle(paths[2]);
    EXPECT_NE(run->rows()[2].fit, before[2].fit);
    run->toggle(paths[2]);
    EXPECT_EQ(run->rows(), before);

    run->apply(*library);
    EXPECT_EQ(library->presetRun(), run);
    ASSERT_TRUE(runIn(run, PresetBatchRun::Phase::done));
    EXPECT_EQ(run->applied(), 4);
    ASSERT_TRUE(run->sharedEdit());
    for (qsizetype i = 0; i < 4; ++i) {
        SCOPED_TRACE(paths[i].toStdString());
        const std::optional<Adjustments> stored = book.load(paths[i]);
        ASSERT_TRUE(stored);
        ASSERT_TRUE(stored->preset);
        EXPECT_EQ(stored->preset->id, preset.id);
        ASSERT_TRUE(stored->expertNote);
        EXPECT_TRUE(stored->expertNote->startsWith(QString::fromUtf8("Preset “A”")));
    }
    // Removing the preset gives back the recipe from before any preset.
    EXPECT_EQ(book.load(paths[1])->withoutPreset(), earlier);
    EXPECT_EQ(book.load(paths[1])->rotation, 3);
    // The open photo took its recipe through the editor.
    ASSERT_TRUE(editorSettled());
    EXPECT_EQ(editor->adjustments().preset->id, preset.id);
    EXPECT_TRUE(editor->message().startsWith(fill(qfTr("Đã áp “%@” cho %lld ảnh: %lld ảnh dùng chung preset, "),
                                                  {"A", "4", QString::number(run->same().size())})));
    EXPECT_TRUE(editor->message().endsWith(fill(qfTr(" %lld ảnh không đọc được."), {"1"})));
    // The review names exactly the rows with differences or problems.
    for (const PresetBatchRun::Row& row : run->rows())
        EXPECT_EQ(library->review() && library->review()->reasons.contains(row.url),
                  !row.differences.isEmpty() || !row.faults.empty());
    const QList<PresetBatchRun::Row> done = run->rows();
    run->toggle(paths[2]);  // done: nothing happens
    EXPECT_EQ(run->rows(), done);
}

TEST_F(PresetRun, SampleBaseStopsAndClosingTheTabMidRun) {
    if (!realFolder()) GTEST_SKIP() << "shared test data absent";
    ASSERT_TRUE(openAndWait(folder()));
    const QStringList paths{at("DSCN0010.jpg"), at("Canon_40D.jpg"), at("colorchart.dng")};
    UserPreset sampled = lookPreset("S", false);
    PresetReference sample;
    sample.p50 = 0.45, sample.p95 = 0.9, sample.shutter = 1.0 / 125;
    sampled.reference = sample;

    // Stopped before measuring: nothing measured, still measuring.
    const auto stopped = PresetBatchRun::create(sampled, paths);
    stopped->flag()->cancel();
    stopped->measure(library->lentTools());
    DispatchQueue::global().waitIdle();  // the measuring worker has ended
    QCoreApplication::processEvents();
    EXPECT_EQ(stopped->measured(), 0);
    EXPECT_EQ(stopped->phase(), PresetBatchRun::Phase::measuring);

    // The preset's own sample shot is the base; a pass stopped before its
    // first photo writes nothing and says so.
    const auto run = PresetBatchRun::create(sampled, paths);
    run->measure(library->lentTools());
    ASSERT_TRUE(runIn(run, PresetBatchRun::Phase::ready));
    EXPECT_TRUE(run->baseIsSample());
    EXPECT_EQ(run->base(), sample);
    run->flag()->cancel();
    run->apply(*library);
    ASSERT_TRUE(runIn(run, PresetBatchRun::Phase::done));
    EXPECT_EQ(editor->message(), fill(qfTr("Đã dừng áp “%@”: %lld ảnh đã áp, %lld ảnh chưa áp."), {"S", "0", "3"}));
    for (const QString& p : paths) EXPECT_FALSE(book.load(p));

    // Closing the tab while a run applies and a match runs: the library
    // waits for both workers.
    const auto late = PresetBatchRun::create(lookPreset("L", false), paths);
    late->measure(library->lentTools());
    ASSERT_TRUE(runIn(late, PresetBatchRun::Phase::ready));
    openAnalysed(paths[0]);
    library->selectAll();
    library->matchToOpenPhoto();
    late->apply(*library);
    library.reset();
    editor.reset();
    QCoreApplication::processEvents();
    EXPECT_NE(late->phase(), PresetBatchRun::Phase::ready);
}
