// The import dialog over a card injected as a mount table: scan, marks,
// the run with its progress, failures, stop and eject, the follow-up in a
// tab, late answers, and the keys that must not close a running copy.
#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QPointer>
#include <QThread>
#include <QTranslator>

#include <fstream>

#include "UiTestSupport.h"
#include "core/AppLanguage.h"
#include "core/Localization.h"
#include "engine/presets/PresetStore.h"
#include "model/EditBook.h"
#include "model/importer/ImportLog.h"
#include "model/importer/ImportRun.h"
#include "model/importer/ImportSession.h"
#include "model/library/ExportPanels.h"
#include "model/meta/MetaStore.h"
#include "ui/common/ElidedLabel.h"
#include "ui/importer/ImportDestinationBox.h"
#include "ui/importer/ImportOptionsBox.h"
#include "ui/importer/ImportPickerGrid.h"
#include "ui/importer/ImportProgressView.h"
#include "ui/importer/ImportSheet.h"

using namespace uitest;
using namespace qf;
using namespace qf::ui;
namespace fs = std::filesystem;

namespace {

struct FixedPanels : ExportPanels {
    std::deque<std::optional<QString>> folders;
    QStringList revealed;
    std::vector<FolderChoice> asked;
    std::optional<QString> chooseFolder(const FolderChoice& choice) override {
        asked.push_back(choice);
        if (folders.empty()) return std::nullopt;
        auto answer = folders.front();
        folders.pop_front();
        return answer;
    }
    std::optional<QString> chooseSaveFile(const SaveChoice&) override { return std::nullopt; }
    void reveal(const QString& path) override { revealed << path; }
};

void write(const fs::path& to, const std::string& bytes) {
    fs::create_directories(to.parent_path());
    std::ofstream(to, std::ios::binary) << bytes;
}

class ImportFixture : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        Settings::shared().remove(QStringLiteral("import.settings"));
        Settings::shared().remove(QStringLiteral("import.thumbSize"));
        const auto canon = qftest::sharedFile("jpeg/Canon_40D.jpg");
        const auto nikon = qftest::sharedFile("jpeg/DSCN0010.jpg");
        const auto heic = qftest::sharedFile("heic/heic-single.heic");
        const auto dng = qftest::sharedFile("raw/colorchart.dng");
        if (!canon || !nikon || !heic || !dng) GTEST_SKIP() << "the shared camera files are absent";
        card = temp / "media/me/EOS_DIGITAL";
        fs::create_directories(card / "DCIM/100CANON");
        fs::create_directories(card / "DCIM/101CANON");
        fs::copy_file(*canon, card / "DCIM/100CANON/Canon_40D.jpg");
        fs::copy_file(*dng, card / "DCIM/100CANON/colorchart.dng");
        fs::copy_file(*nikon, card / "DCIM/101CANON/DSCN0010.jpg");
        fs::copy_file(*heic, card / "DCIM/101CANON/heic-single.heic");
        // The card is a USB volume in the injected mount table; "/" is the start-up disk.
        qftest::fakeBlockDevice(temp / "sys", "usb1", "sdc", true);
        write(temp / "mountinfo", "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n31 22 8:33 / " + card.string() +
                                      " rw - exfat /dev/sdc1 rw\n");
        store = temp / "store";
        log = std::make_unique<ImportLog>(temp / "ImportLog.json");
        ImportSettings s;
        s.destination = qpath(store);
        s.eject = true;
        ImportSettings::setSaved(s, Settings::shared());
    }

    ImportServices services() {
        ImportServices s;
        s.log = log.get();
        s.presets = temp / "Presets.json";
        s.volumes = {qpath(temp / "mountinfo"), qpath(temp / "sys/class/block"), "me"};
        s.ejector = [this](const platform::Volume& v) {
            ejected << v.device;
            return true;
        };
        return s;
    }
    // A shown sheet that has scanned the card.
    ImportSheet* openSheet() {
        auto* sheet = new ImportSheet(*manager, panels, services(), window.get());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->show();
        const bool scanned = QTest::qWaitFor(
            [&] { return !sheet->session().scanning() && sheet->session().items().size() == 4; }, kWait);
        EXPECT_TRUE(scanned);
        return sheet;
    }
    bool finished(ImportSheet* sheet) {
        return QTest::qWaitFor([&] { return sheet->session().run() && sheet->session().run()->finished(); }, kWait);
    }

    qftest::TempDir temp;
    fs::path card, store;
    std::unique_ptr<ImportLog> log;
    FixedPanels panels;
    QStringList ejected;
};

}  // namespace

TEST_F(ImportFixture, CardIsScannedImportedOnceEjectedAndThenMarkedAsTaken) {
    ImportSheet* sheet = openSheet();
    ImportSession& session = sheet->session();
    EXPECT_EQ(*session.source(), qpath(card / "DCIM"));
    EXPECT_EQ(session.chosen().size(), 4);
    EXPECT_EQ(session.fresh().size(), 4);
    EXPECT_TRUE(sheet->summaryLabel()->text().startsWith("4 ảnh, ")) << sheet->summaryLabel()->text().toStdString();
    EXPECT_TRUE(sheet->summaryLabel()->text().endsWith("· 4 ảnh mới"));
    EXPECT_EQ(sheet->importButton()->text(), "Nhập 4 ảnh");
    EXPECT_EQ(sheet->picker()->model()->rowCount(), 4);
    // A click on a cell toggles its mark; "Chỉ ảnh mới" marks the new ones again.
    ImportGridView* grid = sheet->picker()->view();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    EXPECT_EQ(session.chosen().size(), 3);
    EXPECT_EQ(sheet->picker()->countLabel()->text(), "Đã chọn 3/4");
    sheet->picker()->freshButton()->click();
    EXPECT_EQ(session.chosen().size(), 4);
    // The thumbnails land (the screenshot wants them; a missing one is no failure here).
    (void)QTest::qWaitFor([&] { return distinctColours(sheet->picker()->view()) > 60; }, 5000);
    saveScreen(sheet, "import-sheet");

    // A double Return starts one run; Escape and closing do nothing while it copies.
    QTest::keyClick(sheet, Qt::Key_Return);
    const auto run = session.run();
    ASSERT_TRUE(run);
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_EQ(session.run(), run);
    QTest::keyClick(sheet, Qt::Key_Escape);
    sheet->close();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->running());

    ASSERT_TRUE(finished(sheet));
    EXPECT_EQ(run->copied(), 4);
    EXPECT_TRUE(run->failed().isEmpty());
    EXPECT_EQ(sheet->progressView()->statusLabel()->text(), "Xong: chép 4 ảnh, bỏ qua 0 ảnh đã có.");
    // The card goes out once, asynchronously, and says so.
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->ejectMessage().has_value(); }, kWait));
    EXPECT_EQ(ejected, QStringList{"/dev/sdc1"});
    EXPECT_EQ(sheet->progressView()->ejectLabel()->text(), "Đã đẩy thẻ “EOS_DIGITAL” ra, có thể rút thẻ.");
    // The speed stays what it was at the end.
    const QString speed = session.speedText();
    QTest::qWait(1200);
    EXPECT_EQ(session.speedText(), speed);
    EXPECT_LE(sheet->width(), 600);
    saveScreen(sheet, "import-progress");
    sheet->progressView()->revealButton()->click();
    EXPECT_EQ(panels.revealed, run->folders());
    QPointer<ImportSheet> gone(sheet);
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gone; }, 2000));

    // Opened again: every photo is taken, none is marked, nothing to import.
    ImportSheet* again = openSheet();
    EXPECT_TRUE(again->session().fresh().isEmpty());
    EXPECT_TRUE(again->session().chosen().isEmpty());
    EXPECT_FALSE(again->importButton()->isEnabled());
    EXPECT_FALSE(again->picker()->model()->index(0, 0).data(ImportThumbModel::NewRole).toBool());
    EXPECT_TRUE(again->summaryLabel()->text().endsWith("· 0 ảnh mới"));
    again->close();
}

TEST_F(ImportFixture, FailureIsListedAndKeepsTheCardStopEndsAfterThePhotoInProgress) {
    // A file where the store should be: no folder can be made there.
    write(store, "not a folder");
    ImportSheet* sheet = openSheet();
    sheet->importButton()->click();
    ASSERT_TRUE(finished(sheet));
    const auto run = sheet->session().run();
    EXPECT_EQ(run->failed().size(), 4);
    EXPECT_TRUE(sheet->progressView()->failureHeader()->isVisible());
    EXPECT_TRUE(sheet->progressView()->failureHeader()->text().startsWith("4 ảnh chưa chép được an toàn"));
    QTest::qWait(200);
    EXPECT_FALSE(run->ejectMessage());
    EXPECT_TRUE(ejected.isEmpty());
    EXPECT_FALSE(sheet->progressView()->openButton()->isEnabled());
    saveScreen(sheet, "import-progress-failure");
    sheet->close();

    fs::remove(store);
    ImportSheet* stopped = openSheet();
    stopped->importButton()->click();
    stopped->progressView()->stopButton()->click();  // before the worker reports anything
    ASSERT_TRUE(finished(stopped));
    EXPECT_TRUE(stopped->session().run()->cancelled());
    EXPECT_LT(stopped->session().run()->done(), 4);
    EXPECT_TRUE(stopped->progressView()->statusLabel()->text().startsWith("Đã dừng: chép "));
    EXPECT_FALSE(stopped->session().run()->ejectMessage());
    stopped->close();
}

TEST_F(ImportFixture, LateAnswersAreDroppedAndAClosedSheetHearsNothing) {
    ImportSheet* sheet = openSheet();
    ImportSession& session = sheet->session();
    // Two sources in a row: only the second one's scan lands.
    const fs::path other = temp / "other";
    fs::create_directories(other);
    fs::copy_file(card / "DCIM/100CANON/Canon_40D.jpg", other / "A.jpg");
    session.choose(qpath(card / "DCIM"));
    session.choose(qpath(other));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.scanning(); }, kWait));
    QTest::qWait(300);
    ASSERT_EQ(session.items().size(), 1);
    EXPECT_EQ(session.items().first().url, qpath(other / "A.jpg"));

    // The photo already in one store, not in the other: re-checks asked in a
    // row end with the answer for the last destination only.
    session.choose(qpath(card / "DCIM"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.scanning() && session.items().size() == 4; }, kWait));
    session.updateSettings([&](ImportSettings& s) { s.byDay = false; });
    const fs::path full = temp / "full";
    for (const auto& item : session.items()) {
        fs::create_directories(full);
        fs::copy_file(item.url.toStdString(), full / fs::path(item.url.toStdString()).filename());
    }
    session.updateSettings([&](ImportSettings& s) { s.destination = qpath(full); });
    QTest::qWait(ImportSession::recheckDelayMs / 2);
    EXPECT_EQ(session.fresh().size(), 4);  // not yet: the check waits for the typing to pause
    session.updateSettings([&](ImportSettings& s) { s.destination = qpath(store); });
    session.updateSettings([&](ImportSettings& s) { s.destination = qpath(full); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.fresh().isEmpty(); }, kWait));
    QTest::qWait(ImportSession::recheckDelayMs * 3);
    EXPECT_TRUE(session.fresh().isEmpty());
    EXPECT_EQ(session.chosen().size(), 4);  // a re-check never changes the marks

    // Closed in the middle of a scan: its answer finds nobody.
    session.choose(qpath(card / "DCIM"));
    delete sheet;
    QTest::qWait(500);
}

TEST_F(ImportFixture, EventNamesNeverLeaveTheStoreAndTheExampleIsTheImportersPath) {
    ImportSheet* sheet = openSheet();
    ImportSession& session = sheet->session();
    for (const QString& event : {QStringLiteral(".."), QStringLiteral("/etc")}) {
        sheet->destinationBox()->eventField()->setFocus();
        sheet->destinationBox()->eventField()->clear();
        typeText(sheet->destinationBox()->eventField(), event);
        EXPECT_EQ(session.settings().event, event);
        const QString example = *session.examplePath();
        EXPECT_TRUE(example.startsWith(qpath(store) + "/")) << example.toStdString();
        EXPECT_FALSE(example.contains("/../")) << example.toStdString();
        EXPECT_TRUE(sheet->destinationBox()->exampleLabel()->text().startsWith("Ví dụ: "));
    }
    sheet->destinationBox()->renameBox()->click();
    EXPECT_TRUE(session.settings().rename);
    EXPECT_TRUE(sheet->destinationBox()->templateField()->isVisible());
    // The first photo of the card unticked: the example is the first chosen
    // photo under its new name.
    const Importer::Item firstOnCard = session.items().first();
    session.toggle(firstOnCard.url);
    ASSERT_FALSE(session.chosenItems().isEmpty());
    const Importer::Item firstChosen = session.chosenItems().first();
    ASSERT_NE(firstChosen.url, firstOnCard.url);
    const QString renamed = QStringLiteral("etc_0001.") + QFileInfo(firstChosen.url).suffix();
    EXPECT_EQ(QFileInfo(*session.examplePath()).fileName(), renamed);
    EXPECT_TRUE(sheet->destinationBox()->exampleLabel()->text().endsWith(QLatin1Char('/') + renamed))
        << sheet->destinationBox()->exampleLabel()->text().toStdString();
    // Read as shown: the underscore of the name and the marks of "Ví dụ" whole.
    saveScreen(sheet, "import-sheet-renamed");
    sheet->importButton()->click();
    ASSERT_TRUE(finished(sheet));
    for (const QString& file : session.run()->destinations())
        EXPECT_TRUE(file.startsWith(qpath(store) + "/")) << file.toStdString();
    EXPECT_FALSE(fs::exists("/etc-") || fs::exists(store.parent_path() / "etc"));
    sheet->close();
}

// Without an event the names begin with the word for a photo in the
// interface language, and the example under the template is the very name
// the import then writes.
TEST_F(ImportFixture, WithoutAnEventTheNameSpeaksTheInterfaceLanguageAsTheExampleShows) {
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(QF_ENGLISH_QM)));
    const auto vietnameseAgain = qScopeGuard([&] {
        QCoreApplication::removeTranslator(&english);
        qf::AppLanguage::setCurrentForTesting(qf::AppLanguage::vi);
    });
    const struct {
        qf::AppLanguage language;
        const char* word;
    } languages[] = {{qf::AppLanguage::vi, "Anh"}, {qf::AppLanguage::en, "Photo"}};
    for (const auto& l : languages) {
        if (l.language == qf::AppLanguage::en) QCoreApplication::installTranslator(&english);
        qf::AppLanguage::setCurrentForTesting(l.language);
        ImportSheet* sheet = openSheet();
        ImportSession& session = sheet->session();
        if (!session.settings().rename) sheet->destinationBox()->renameBox()->click();
        ASSERT_TRUE(session.settings().rename);
        ASSERT_TRUE(session.settings().event.isEmpty());
        const QString name = QString::fromLatin1(l.word) + QStringLiteral("_0001.") +
                             QFileInfo(session.chosenItems().first().url).suffix();
        const QString example = sheet->destinationBox()->exampleLabel()->text();
        EXPECT_TRUE(example.endsWith(QLatin1Char('/') + name)) << example.toStdString();
        if (l.language == qf::AppLanguage::vi) {
            sheet->close();
            continue;
        }
        saveScreen(sheet, QStringLiteral("import-sheet-en-no-event"));
        const QString planned = *session.examplePath();
        sheet->importButton()->click();
        ASSERT_TRUE(finished(sheet));
        EXPECT_TRUE(session.run()->destinations().contains(planned))
            << planned.toStdString() << " not in " << session.run()->destinations().join(' ').toStdString();
        EXPECT_TRUE(QFileInfo::exists(planned));
        sheet->close();
    }
}

// A stored start number beyond 32 bits is shown as the run will use it, and
// the field takes a 64-bit number typed in the user's format.
TEST_F(ImportFixture, TheStartNumberFieldShowsTheNumberTheRunUses) {
    ImportSettings s = ImportSettings::saved(Settings::shared());
    s.rename = true;
    s.startNumber = 9223372036854775800;
    ImportSettings::setSaved(s, Settings::shared());
    ImportSheet* sheet = openSheet();
    ImportSession& session = sheet->session();
    QWidget* field = sheet->destinationBox()->startField();
    const QLocale locale = qf::uiLocale();
    EXPECT_EQ(session.settings().startNumber, 9223372036854775800);
    EXPECT_EQ(sheet->destinationBox()->startField()->text(), locale.toString(9223372036854775800LL));
    EXPECT_TRUE(session.examplePath()->contains("9223372036854775800")) << session.examplePath()->toStdString();

    field->setFocus();
    sheet->destinationBox()->startField()->selectAll();
    typeText(field, locale.toString(4294967396LL));
    EXPECT_EQ(session.settings().startNumber, 4294967396);
    sheet->destinationBox()->startField()->selectAll();
    typeText(field, "1x");  // not a number: the setting stays
    EXPECT_EQ(session.settings().startNumber, 1);
    typeText(field, "0");
    EXPECT_EQ(session.settings().startNumber, 1);
    sheet->close();
}

TEST_F(ImportFixture, OpeningTheResultGivesTemplateEventAndPresetButKeepsAnEdit) {
    // One photo is in the store already, edited in the tab that shows the store.
    ImportSettings s = ImportSettings::saved(Settings::shared());
    s.byDay = false;
    s.event = QStringLiteral("  Lễ cưới  ");
    MetaStore::shared().savePreset(QStringLiteral("Tác giả"), [] {
        PhotoMeta m;
        m.creator = QStringLiteral("Lan");
        m.title = QStringLiteral("Từ mẫu");
        m.keywords = {QStringLiteral("cưới")};
        return m;
    }());
    const auto templ = MetaStore::shared().presets().last();
    // The store outlives the test: later windows of this process must not list it.
    const auto forget = qScopeGuard([templ] { MetaStore::shared().deletePreset(templ); });
    s.metaPresetID = templ.id;
    UserPreset preset;
    preset.id = QUuid::createUuid();
    preset.name = QStringLiteral("Ấm");
    preset.adjustments.exposure = 0.7;
    ASSERT_TRUE(PresetStore::save({preset}, temp / "Presets.json"));
    s.developPresetID = preset.id;
    ImportSettings::setSaved(s, Settings::shared());
    // Without day folders the event names the one folder.
    const fs::path folder = store / QStringLiteral("Lễ cưới").toStdString();
    const fs::path present = folder / "Canon_40D.jpg";
    fs::create_directories(folder);
    fs::copy_file(card / "DCIM/100CANON/Canon_40D.jpg", present);
    manager->openPhotos(qpath(folder));
    Adjustments edited;
    edited.contrast = 33;
    tab().book().save(edited, qpath(present));
    PhotoMeta own;
    own.title = QStringLiteral("Của tôi");
    tab().book().setMeta(own, qpath(present));

    ImportSheet* sheet = openSheet();
    sheet->session().chooseAll();
    EXPECT_EQ(sheet->optionsBox()->presetMenu()->currentText(), "Ấm");
    sheet->importButton()->click();
    ASSERT_TRUE(finished(sheet));
    const auto run = sheet->session().run();
    EXPECT_EQ(run->skipped(), 1);
    EXPECT_TRUE(sheet->progressView()->hintLabel()->isVisible());
    // Return opens the result once, then the sheet is gone.
    QPointer<ImportSheet> gone(sheet);
    QTest::keyClick(sheet, Qt::Key_Return);
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_TRUE(sheet->session().followedUp());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gone; }, 5000));

    EditBook& book = tab().book();
    EXPECT_EQ(*book.load(qpath(present)), edited);  // the edit stays
    EXPECT_EQ(book.meta(qpath(present)).title, "Của tôi");
    EXPECT_EQ(book.meta(qpath(present)).creator, "Lan");
    EXPECT_EQ(book.meta(qpath(present)).event, "Lễ cưới");
    int withPreset = 0;
    for (const QString& file : run->destinations()) {
        if (file == qpath(present)) continue;
        const auto recipe = book.load(file);
        ASSERT_TRUE(recipe) << file.toStdString();
        EXPECT_DOUBLE_EQ(recipe->exposure, 0.7);
        ASSERT_TRUE(recipe->preset);
        EXPECT_EQ(recipe->preset->id, preset.id);
        EXPECT_EQ(book.meta(file).title, "Từ mẫu");
        EXPECT_EQ(book.meta(file).keywords, QStringList{"cưới"});
        ++withPreset;
    }
    EXPECT_EQ(withPreset, 3);
}

TEST_F(ImportFixture, FolderChoosersOpenAtTheSourceTheStoreOrTheBackupElseInPictures) {
    // The person's Pictures folder, named the XDG way.
    const fs::path pictures = temp / "Pictures-here";
    fs::create_directories(pictures);
    const fs::path dirs = fs::path(qgetenv("XDG_CONFIG_HOME").toStdString()) / "user-dirs.dirs";
    write(dirs, "XDG_PICTURES_DIR=\"" + pictures.string() + "\"\n");
    const auto forget = qScopeGuard([&] { fs::remove(dirs); });
    fs::create_directories(store);
    ImportSheet* sheet = openSheet();
    // The choosers as a person opens them: the source menu's last entry, the
    // store's button and the backup switch.
    auto chooseSource = [&] {
        sheet->rebuildSourceMenu();
        sheet->sourceMenu()->menu()->actions().constLast()->trigger();
        return panels.asked.back().startFolder;
    };
    auto chooseStore = [&] {
        QTest::mouseClick(sheet->destinationBox()->chooseButton(), Qt::LeftButton);
        return panels.asked.back().startFolder;
    };
    auto chooseBackup = [&] {
        sheet->optionsBox()->backupBox()->setChecked(false);
        sheet->optionsBox()->backupBox()->setChecked(true);
        return panels.asked.back().startFolder;
    };
    EXPECT_EQ(chooseSource(), qpath(card / "DCIM"));
    EXPECT_EQ(chooseStore(), qpath(store));
    EXPECT_EQ(chooseBackup(), qpath(pictures)) << "no backup folder yet";
    // Folders gone since (a card pulled out, a store moved): Pictures, not
    // the folder the program was started from.
    fs::remove_all(card);
    fs::remove_all(store);
    EXPECT_EQ(chooseSource(), qpath(pictures));
    EXPECT_EQ(chooseStore(), qpath(pictures));
    EXPECT_EQ(panels.asked.size(), 5u);
}

TEST_F(WindowFixture, TheWindowShowsOneImportSheetAndItsFlagFollowsIt) {
    Settings::shared().remove(QStringLiteral("import.settings"));
    manager->setShowImport(true);
    QPointer<ImportSheet> sheet = window->importSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    content()->importAction()->trigger();
    EXPECT_EQ(window->importSheet(), sheet.data());
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet; }, 2000));
    EXPECT_FALSE(manager->showImport());
}
