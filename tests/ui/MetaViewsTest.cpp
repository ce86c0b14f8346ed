// The metadata views over real photos: the panel writing through the edit
// book, the keyword editor and chips (drafts across a photo switch), the
// templates, the camera details, the batch metadata sheet, and the flow
// layout's lines.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QTranslator>
#include <QWheelEvent>

#include "UiTestSupport.h"
#include "core/AppLanguage.h"
#include "core/Localization.h"
#include "model/EditBook.h"
#include "model/meta/CameraDetails.h"
#include "model/meta/MetaStore.h"
#include "ui/library/GridView.h"
#include "ui/meta/CameraDetailsView.h"
#include "ui/meta/CollapsibleBlock.h"
#include "ui/meta/FlowLayout.h"
#include "ui/meta/KeywordChips.h"
#include "ui/meta/KeywordEditor.h"
#include "ui/meta/MetaBatchSheet.h"
#include "ui/meta/MetaField.h"
#include "ui/meta/MetaPanel.h"
#include "ui/meta/MetaPresetMenu.h"
#include "ui/meta/SaveMetaPresetSheet.h"

using namespace uitest;
using namespace qf::ui;
using qf::PhotoMeta;

namespace {

// Fixture for the tests that need a photo window. SetUp empties the state that outlives a single
// test, the metadata settings and the template store, and finds the folder of sample photos. The
// tests then act on widgets and read the outcome back through stored(), so a check covers the path
// from the widget to the edit book and not just what the widget displays.
class MetaViewsTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // These settings are shared through one instance, and tests below depend on a blank start:
        // one seeds the last author itself, and another expects it to be still empty at the end.
        for (const char* key : {"meta.lastCreator", "meta.recentKeywords", "meta.presets", "meta.showKeywordList"})
            qf::Settings::shared().remove(QString::fromLatin1(key));
        // The list is read afresh on each turn because it shrinks with each deletion. The template
        // test later counts exactly one entry, so leftovers from another test would break it.
        while (!qf::MetaStore::shared().presets().isEmpty())
            qf::MetaStore::shared().deletePreset(qf::MetaStore::shared().presets().first());
        auto found = qftest::sharedFile("jpeg");
        // GTEST_SKIP returns from SetUp, and GoogleTest then leaves out the test body, so no test
        // runs with an unset folder.
        if (!found) GTEST_SKIP() << "shared test data absent";
        folder = *found;
    }
    // Gives the path in the QString form that the edit book and the library selection take as a
    // key.
    QString at(const char* name) { return qpath(folder / name); }
    // Reads the edit book directly and not through the panel, so a value that is merely displayed
    // does not pass for one that was written.
    PhotoMeta stored(const QString& path) { return editor().book().meta(path); }
    // A panel in a window of its own, as the inspector will hold it.
    std::unique_ptr<MetaPanel> makePanel() {
        // The caller owns the panel. It is shown before use because the tests rely on focus,
        // clicks and visibility. EXPECT is used here since an ASSERT returns void and cannot stand
        // in a function with a result.
        auto panel = std::make_unique<MetaPanel>(editor());
        panel->resize(300, 1100);
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        return panel;
    }
    // Gives null when the field's editor is not a QLineEdit. The callers use the result unchecked,
    // so pass only keys of single-line fields.
    QLineEdit* line(MetaPanel& panel, PhotoMeta::TextField key) {
        return qobject_cast<QLineEdit*>(panel.field(key)->editor());
    }

    // Set in SetUp from the "jpeg" test data; the photo names in the tests are relative to it.
    std::filesystem::path folder;
};

TEST_F(MetaViewsTest, PanelWritesEveryKeystrokeAndKeepsTheCaret) {
    ASSERT_TRUE(openPhoto(folder / "iptc-agency-photographer-example.jpg"));
    const QString path = editor().photoPath();
    auto panel = makePanel();
    QLineEdit* title = line(*panel, &PhotoMeta::title);
    title->setFocus();
    title->selectAll();
    // The photo may bring its own title, so it is selected and deleted by key first; the
    // comparison below then sees nothing but the typed text.
    QTest::keyClick(title, Qt::Key_Delete);
    typeText(title, QStringLiteral("<b>Lễ"));
    EXPECT_EQ(stored(path).title, QStringLiteral("<b>Lễ"));
    // An echo of the write leaves the caret where the typing is.
    title->setCursorPosition(2);
    // Raising the tick by hand announces a metadata change although no value differs.
    // QLineEdit::setText moves the caret to the end, so a panel that refilled the field regardless
    // would lose position 2.
    editor().setMetaTick(editor().metaTick() + 1);
    EXPECT_EQ(title->cursorPosition(), 2);
    EXPECT_EQ(title->text(), QStringLiteral("<b>Lễ"));

    // The author button offers the last author while the field is empty.
    qf::Settings::shared().setString(QStringLiteral("meta.lastCreator"), QStringLiteral("Nguyễn A"));
    PhotoMeta m = stored(path);
    // The title stays as typed; clearing just the creator brings about the empty field on which
    // the button depends.
    m.creator.clear();
    editor().setMeta(m);
    ASSERT_TRUE(panel->authorButton()->isVisible() || !panel->rightsBlock()->isOpen());
    QTest::mouseClick(panel->authorButton(), Qt::LeftButton);
    EXPECT_EQ(stored(path).creator, QStringLiteral("Nguyễn A"));
    // Filling in the author removes the reason for the offer, so the button hides again.
    // isVisibleTo asks about the button relative to the panel, whatever the state of the window
    // itself.
    EXPECT_FALSE(panel->authorButton()->isVisibleTo(panel.get()));

    // The date field warns on a text the IPTC rule refuses, and stores it as typed.
    QLineEdit* date = line(*panel, &PhotoMeta::dateCreated);
    // Year first, day first with slashes and a year alone pass; month 13 and spaces as separators
    // bring the warning. The warning never blocks the write, as the stored text is compared in all
    // five cases.
    for (const auto& [text, warns] : std::vector<std::pair<QString, bool>>{
             {"2026-10-29", false}, {"29/10/2026", false}, {"1968", false}, {"2026-13-01", true}, {"2026 10 29", true}}) {
        // setText raises textChanged but not textEdited, so the warning and the write have to
        // follow without any key event.
        date->setText(text);
        EXPECT_EQ(panel->field(&PhotoMeta::dateCreated)->dateWarning()->isVisibleTo(panel.get()), warns)
            << text.toStdString();
        EXPECT_EQ(stored(path).dateCreated, text);
    }
    // The camera details arrive after the photo is opened, so the test waits for rows; the saved
    // picture then shows them filled in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->cameraDetails()->details().rows.isEmpty(); }, kWait));
    saveScreen(panel.get(), QStringLiteral("meta-panel"));
}

TEST_F(MetaViewsTest, KeywordCommitsChipsAndDraftsAcrossAPhotoSwitch) {
    ASSERT_TRUE(openPhoto(folder / "GPS.jpg"));
    const QString first = editor().photoPath();
    // Blank metadata removes whatever keywords the photo carries, so the lists below hold only
    // what is typed here.
    editor().setMeta({});
    auto panel = makePanel();
    QPlainTextEdit* field = panel->keywordEditor()->field();
    field->setFocus();
    // Commas and semicolons both separate. The text splits into "hoa", "Hoa", "lễ", an empty piece
    // and "Lễ"; spaces are trimmed, the empty piece is dropped, and a repeat that differs only in
    // case gives way to the first spelling, which leaves "hoa" and "lễ".
    typeText(field, QStringLiteral(" hoa, Hoa ,lễ;; Lễ"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(stored(first).keywords, (QStringList{"hoa", "lễ"}));
    // Committing also rewrites the field in its tidy form, joined by a comma and a space.
    EXPECT_EQ(field->toPlainText(), QStringLiteral("hoa, lễ"));
    // Only the front of the recent list is compared, in the order in which the words were
    // committed.
    EXPECT_EQ(qf::MetaStore::shared().recentKeywords().mid(0, 2), (QStringList{"hoa", "lễ"}));

    // A chip clicked while a draft is typed: the draft is committed first, and leaving the field keeps the chip's change.
    typeText(field, QStringLiteral(", đình"));
    QToolButton* chip = nullptr;
    for (QToolButton* c : panel->chips()->chips())
        if (c->text() == QLatin1String("hoa")) chip = c;
    ASSERT_NE(chip, nullptr);
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(stored(first).keywords, (QStringList{"lễ", "đình"}));
    // Losing focus is another moment at which the field may commit, so its text must already match
    // the list the chip left behind.
    field->clearFocus();
    EXPECT_EQ(stored(first).keywords, (QStringList{"lễ", "đình"}));

    // Text typed and not committed goes to the photo it was typed for when another opens.
    field->setFocus();
    typeText(field, QStringLiteral(", nháp"));
    // No Return is pressed and focus is not moved by hand, so opening the next photo is itself
    // what has to flush the draft, and under the path of the photo being left.
    ASSERT_TRUE(openPhoto(folder / "DSCN0010.jpg"));
    EXPECT_EQ(stored(first).keywords, (QStringList{"lễ", "đình", "nháp"}));
    // The expected text comes from the new photo's own keywords, whatever they are, so the check
    // also fails if the draft leaks into that photo.
    EXPECT_EQ(field->toPlainText(), stored(editor().photoPath()).keywords.join(", "));

    // DSCN0010 carries GPS: the map button shows once its details are read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->cameraDetails()->mapButton()->isVisibleTo(panel.get()); }, kWait));
    EXPECT_FALSE(panel->cameraDetails()->emptyLabel()->isVisibleTo(panel.get()));
}

TEST_F(MetaViewsTest, CameraDetailsOfAStrippedRawAreEmpty) {
    QF_SHARED_FILE_OR_SKIP(stub, "raw-stubs/Nikon.nef");
    CameraDetailsView view;
    // The details are read from a path one step below the stub's own; the view must answer with
    // its empty label and without a map button.
    view.setDetails(qf::CameraDetails::read(qpath(stub / "missing")));
    view.show();
    EXPECT_TRUE(view.emptyLabel()->isVisible());
    EXPECT_FALSE(view.mapButton()->isVisible());
    // A file name that looks like markup is shown as typed.
    qf::CameraDetails d;
    // One row of label and value. Handing it to the same view also checks that new details replace
    // the empty state.
    d.rows = {{QStringLiteral("Tệp"), QStringLiteral("<b>x.jpg")}};
    view.setDetails(d);
    ASSERT_EQ(view.valueLabels().size(), 1);
    // A QLabel left on its automatic text format would take the tag as markup and show a bold
    // "x.jpg" without it.
    EXPECT_EQ(view.valueLabels().at(0)->textFormat(), Qt::PlainText);
    EXPECT_FALSE(view.emptyLabel()->isVisible());
}

TEST_F(MetaViewsTest, TemplatesSaveApplyAndDeleteAfterAsking) {
    ASSERT_TRUE(openPhoto(folder / "IPTC.jpg"));
    PhotoMeta m;
    m.title = QStringLiteral("Tiêu đề");
    m.creator = QStringLiteral("Ban Truyền thông");
    m.copyright = QStringLiteral("© 2026");
    m.keywords = {QStringLiteral("Lễ"), QStringLiteral("Hoa")};
    editor().setMeta(m);
    auto panel = makePanel();
    // Since the sheet deletes itself, this raw pointer must not be used after the click on the
    // save button.
    auto* sheet = new SaveMetaPresetSheet(editor().meta(), panel.get());  // deletes itself on closing
    EXPECT_TRUE(sheet->box(&PhotoMeta::creator)->isChecked());
    EXPECT_TRUE(sheet->box(&PhotoMeta::copyright)->isChecked());
    EXPECT_FALSE(sheet->box(&PhotoMeta::title)->isChecked());
    EXPECT_FALSE(sheet->keywordBox()->isChecked());
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    sheet->keywordBox()->setChecked(true);
    // The name is what unlocks saving, and the blanks around it are trimmed before it is stored.
    typeText(sheet->nameField(), QStringLiteral("  Giáo xứ "));
    ASSERT_TRUE(sheet->saveButton()->isEnabled());
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_EQ(qf::MetaStore::shared().presets().size(), 1);
    // A copy, taken so that the checks do not depend on the store's list.
    const qf::MetaPreset preset = qf::MetaStore::shared().presets().first();
    EXPECT_EQ(preset.name, QStringLiteral("Giáo xứ"));
    // The title's box was left unticked, so the template holds it empty, and applying the template
    // later leaves a photo's title alone.
    EXPECT_TRUE(preset.meta.title.isEmpty());
    EXPECT_EQ(preset.meta.creator, m.creator);

    // Applied to a photo with its own author and keywords: filled values replace, keywords are appended.
    ASSERT_TRUE(openPhoto(folder / "XMP.jpg"));
    PhotoMeta other;
    other.creator = QStringLiteral("X");
    other.caption = QStringLiteral("giữ");
    other.keywords = {QStringLiteral("hoa")};
    editor().setMeta(other);
    QMenu* menu = panel->presetMenu()->menu();
    // The menu's entries are built from the stored templates, so it is rebuilt before one is
    // picked. trigger() runs the entry without opening the menu, which would wait for a user.
    panel->presetMenu()->rebuild();
    menu->actions().at(0)->trigger();
    const PhotoMeta after = stored(editor().photoPath());
    EXPECT_EQ(after.creator, m.creator);
    // The template has no caption, and an empty value in a template does not erase the photo's
    // own.
    EXPECT_EQ(after.caption, QStringLiteral("giữ"));
    // "Lễ" is appended, while "Hoa" is dropped because the photo already has "hoa"; the photo's
    // spelling and order come first.
    EXPECT_EQ(after.keywords, (QStringList{"hoa", "Lễ"}));

    // Deleting asks; "Hủy" keeps the template.
    int asked = 0;
    bool answer = false;
    // The replacement stands in for the question to the user. It captures both locals by
    // reference, so changing answer later changes the reply without setting it again.
    panel->presetMenu()->setConfirm([&](const qf::MetaPreset&) {
        ++asked;
        return answer;
    });
    panel->presetMenu()->rebuild();
    // The last entry carries the submenu for deleting. It is looked up again after the next
    // rebuild, since a rebuild may replace the entries.
    QMenu* remove = menu->actions().last()->menu();
    ASSERT_NE(remove, nullptr);
    remove->actions().at(0)->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(qf::MetaStore::shared().presets().size(), 1);
    answer = true;
    panel->presetMenu()->rebuild();
    menu->actions().last()->menu()->actions().at(0)->trigger();
    EXPECT_TRUE(qf::MetaStore::shared().presets().isEmpty());
}

TEST_F(MetaViewsTest, BatchSheetWritesOnlyEditedFields) {
    // The open photo is not among the three selected ones, so the batch has to work on the
    // selection and not on the photo in the editor.
    ASSERT_TRUE(openPhoto(folder / "DSCN0010.jpg"));
    const QStringList paths{at("GPS.jpg"), at("IPTC.jpg"), at("XMP.jpg")};
    // The author agrees on all three photos, the place differs and is empty on one, and the
    // keywords differ; between them these cover a shared value and mixed ones.
    const QStringList places{"X", "Y", ""};
    for (int i = 0; i < 3; ++i) {
        PhotoMeta m;
        m.creator = QStringLiteral("A");
        m.place = places[i];
        m.keywords = i == 0 ? QStringList{"hoa", "Lễ"} : QStringList{"hoa"};
        editor().book().setMeta(m, paths[i]);
    }
    library().setShowGrid(true);
    library().setSelection(QSet<QString>(paths.begin(), paths.end()));
    // Taken after the preparation and before the sheet opens, so that the difference checked below
    // comes from applying alone.
    const int tick = editor().metaTick();
    library().setShowMetaSheet(true);
    GridView* grid = content()->gridView();
    // Raising the flag only asks for the sheet; the grid creates it later, hence the wait before
    // the pointer is used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->metaSheet() != nullptr; }, kWait));
    auto* sheet = qobject_cast<MetaBatchSheet*>(grid->metaSheet());
    EXPECT_EQ(sheet->titleLabel()->text(), qf::fill(qfTr("Thông tin cho %lld ảnh"), {"3"}));
    auto* author = qobject_cast<QLineEdit*>(sheet->field(&PhotoMeta::creator)->editor());
    auto* place = qobject_cast<QLineEdit*>(sheet->field(&PhotoMeta::place)->editor());
    EXPECT_EQ(author->text(), QStringLiteral("A"));
    EXPECT_TRUE(author->placeholderText().isEmpty());
    EXPECT_TRUE(place->text().isEmpty());
    // A mixed field stays empty and says so in its placeholder, so differing values cannot be
    // mistaken for a common one.
    EXPECT_EQ(place->placeholderText(), mixedPlaceholder());
    EXPECT_TRUE(sheet->keywordEditor()->field()->toPlainText().isEmpty()) << "the lists differ";
    // Nothing has been edited yet, so there is nothing to apply.
    EXPECT_FALSE(sheet->applyButton()->isEnabled());
    saveScreen(sheet, QStringLiteral("meta-batch-sheet"));

    // The note beside the buttons sits whole below the fields: clear of
    // them, as tall as its wrapped lines, with every mark its first line
    // stacks above its letters ("Ô", "để") in view.
    QLabel* note = sheet->noteLabel();
    // The fields as far as they show: their scroll area, cut by the views around it.
    QWidget* fields = sheet->field(&PhotoMeta::place);
    while (fields && !qobject_cast<QScrollArea*>(fields)) fields = fields->parentWidget();
    ASSERT_NE(fields, nullptr);
    // Global coordinates make rectangles of widgets with different parents comparable.
    QRect fieldsShown(fields->mapToGlobal(QPoint()), fields->size());
    // Climbs as far as the window, cutting the rectangle by each ancestor, because a child can be
    // larger than the part its parents let through.
    for (QWidget* w = fields->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        fieldsShown &= QRect(w->mapToGlobal(QPoint()), w->size());
    const QRect noteAt(note->mapToGlobal(QPoint()), note->size());
    // QRect::bottom() is top + height - 1. Fields covering rows 0 to 99 have bottom 99; a note at
    // 100 would touch them and fail, and 101 is the first row that passes.
    EXPECT_GT(noteAt.top(), fieldsShown.bottom() + 1) << "no room between the fields and the note";
    const QRect lines = note->contentsRect();
    // The text is measured wrapped at the label's actual width with practically unlimited height,
    // which gives the height its lines need.
    EXPECT_GE(lines.height(),
              note->fontMetrics().boundingRect(QRect(0, 0, lines.width(), 100000), Qt::TextWordWrap, note->text()).height());
    const QImage shown = note->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // A reference canvas three note heights tall. Sizes are in device pixels, so the pixel ratio
    // is set as well, letting the painter below work in the same units as the label.
    QImage free(shown.width(), shown.height() * 3, QImage::Format_ARGB32);
    free.setDevicePixelRatio(shown.devicePixelRatio());
    free.fill(groundOf(shown));
    {
        QPainter p(&free);
        p.setFont(note->font());
        p.setPen(note->palette().color(QPalette::WindowText));
        // Drawn one note height down, with the label's font, colour, width and wrapping, the text
        // has free space above and below. Marks that the label might clip are whole here, so equal
        // ink rows mean that nothing was lost.
        p.drawText(QRect(lines.x(), note->height() + lines.y(), lines.width(), note->height()),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, note->text());
    }
    EXPECT_EQ(inkRows(shown), inkRows(free)) << "rows of the note's letters cut off";

    typeText(place, QStringLiteral("Z"));
    // Once edited, the field holds a value for all three photos, so the mixed hint has to go.
    EXPECT_TRUE(place->placeholderText().isEmpty());
    // A keyword draft still being typed counts when applying (add mode).
    sheet->keywordEditor()->field()->setFocus();
    typeText(sheet->keywordEditor()->field(), QStringLiteral("lễ, đình"));
    QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !library().showMetaSheet(); }, kWait));
    // Three photos are written but the tick rises by one: the batch is announced as a single
    // change.
    EXPECT_EQ(editor().metaTick(), tick + 1);
    for (const QString& p : paths) {
        EXPECT_EQ(stored(p).place, QStringLiteral("Z"));
        // The author was shown but not touched, so it keeps its value.
        EXPECT_EQ(stored(p).creator, QStringLiteral("A"));
    }
    // The draft "lễ, đình" is added to each photo's own list. The first has "Lễ" already and gains
    // just "đình"; the second had "hoa" alone and gains both, in the typed spelling.
    EXPECT_EQ(stored(paths[0]).keywords, (QStringList{"hoa", "Lễ", "đình"}));
    EXPECT_EQ(stored(paths[1]).keywords, (QStringList{"hoa", "lễ", "đình"}));
    EXPECT_TRUE(qf::Settings::shared().stringValue("meta.lastCreator").isEmpty()) << "the author was not edited";

    // Replace mode with a chip clicked on and off clears every photo's keywords.
    library().setShowMetaSheet(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->metaSheet() != nullptr; }, kWait));
    // Fetched anew, because the sheet from the first round was closed on applying.
    sheet = qobject_cast<MetaBatchSheet*>(grid->metaSheet());
    sheet->addKeywordsBox()->setChecked(false);
    // On and off again leaves the list empty but counts as an edit, which is why applying is
    // enabled. In replace mode that empty list overwrites the photos' keywords instead of being
    // passed over.
    sheet->toggleChip(QStringLiteral("hoa"));
    sheet->toggleChip(QStringLiteral("hoa"));
    EXPECT_TRUE(sheet->applyButton()->isEnabled());
    // Return on the sheet applies, just as the button does.
    QTest::keyClick(sheet, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !library().showMetaSheet(); }, kWait));
    for (const QString& p : paths) EXPECT_TRUE(stored(p).keywords.isEmpty());

    // Cancelled: nothing written.
    library().setShowMetaSheet(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->metaSheet() != nullptr; }, kWait));
    sheet = qobject_cast<MetaBatchSheet*>(grid->metaSheet());
    // A real edit is pending when Escape is pressed, so the check below shows that it was thrown
    // away.
    typeText(qobject_cast<QLineEdit*>(sheet->field(&PhotoMeta::creator)->editor()), QStringLiteral("B"));
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !library().showMetaSheet(); }, kWait));
    EXPECT_EQ(stored(paths[0]).creator, QStringLiteral("A"));
}

// On a screen smaller than the sheet would like (the offscreen screen, or
// 1920 × 1080 at scale factor 2: 960 × 540 points), in both languages, only
// the fields scroll: one scroll bar, the wheel takes them to their end, and
// the title, the templates menu and the buttons stay whole in view, with no
// scroll area around them that could take them away.
TEST_F(MetaViewsTest, BatchSheetScrollsOnlyItsFieldsOnASmallScreen) {
    const QRect available = window->screen()->availableGeometry();
    if (available.height() < 480) GTEST_SKIP() << "a screen smaller than the least the sheet is laid out for";
    // The window takes all the room the screen has, so the screen and not a small window is what
    // limits the sheet.
    window->setGeometry(available);
    ASSERT_TRUE(openPhoto(folder / "DSCN0010.jpg"));
    const QStringList paths{at("GPS.jpg"), at("IPTC.jpg"), at("XMP.jpg"), at("DSCN0010.jpg")};
    library().setShowGrid(true);
    library().setSelection(QSet<QString>(paths.begin(), paths.end()));
    GridView* grid = content()->gridView();
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(QF_ENGLISH_QM)));
    // Vietnamese again for the tests that follow, however this one ends.
    const std::shared_ptr<void> back(nullptr, [&](void*) {
        QCoreApplication::removeTranslator(&english);
        qf::AppLanguage::setCurrentForTesting(qf::AppLanguage::vi);
    });
    for (const bool inEnglish : {false, true}) {
        SCOPED_TRACE(inEnglish ? "in English" : "in Vietnamese");
        if (inEnglish) {
            // The translator and the application's own language setting are switched together, and
            // before the sheet opens, so its texts are built in English.
            QCoreApplication::installTranslator(&english);
            qf::AppLanguage::setCurrentForTesting(qf::AppLanguage::en);
        }
        library().setShowMetaSheet(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->metaSheet() && grid->metaSheet()->isVisible(); }, kWait));
        auto* sheet = qobject_cast<MetaBatchSheet*>(grid->metaSheet());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        // The layouts have to come to rest first, since scroll ranges and positions are measured
        // next.
        settleLayouts();
        QWidget* fields = sheet->field(&PhotoMeta::place);
        while (fields && !qobject_cast<QScrollArea*>(fields)) fields = fields->parentWidget();
        ASSERT_NE(fields, nullptr);
        QScrollBar* bar = static_cast<QScrollArea*>(fields)->verticalScrollBar();
        QStringList scrolling;
        // Collects the visible vertical bars that have a range to move in. A bar sits in a
        // container inside its scroll area, so the grandparent's class name tells which view
        // scrolls if the count is wrong.
        for (QScrollBar* b : sheet->findChildren<QScrollBar*>())
            if (b->orientation() == Qt::Vertical && b->isVisible() && b->maximum() > 0)
                scrolling << b->parentWidget()->parentWidget()->metaObject()->className();
        EXPECT_EQ(scrolling.size(), 1) << scrolling.join(u", ").toStdString();
        EXPECT_TRUE(bar->isVisible() && bar->maximum() > 0) << "the fields do not scroll";

        QWidget* viewport = static_cast<QScrollArea*>(fields)->viewport();
        // Each event is one notch downwards. The limit of 500 ends the loop if the wheel has no
        // effect, and the comparison after it then fails instead of the test hanging.
        for (int i = 0; i < 500 && bar->value() < bar->maximum(); ++i) {
            const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
            // Sent to the viewport, where a real wheel event over the fields would arrive.
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }
        EXPECT_EQ(bar->value(), bar->maximum());
        settleLayouts();
        // Checked with the fields scrolled to their end, the position in which these parts would
        // have moved away if they scrolled along.
        const QList<QWidget*> kept{sheet->titleLabel(), sheet->presetMenu(), sheet->cancelButton(),
                                   sheet->applyButton()};
        for (QWidget* w : kept) {
            const std::string name = w->metaObject()->className();
            const QRect shown = wholeOnScreen(w);
            EXPECT_FALSE(shown.isEmpty()) << name << " is cut by a scroll view";
            EXPECT_TRUE(available.contains(shown)) << name << " lies off the screen";
            // Looks at each scroll area between the part and the sheet; a maximum of 0 means that
            // area has no range to scroll.
            for (QWidget* up = w->parentWidget(); up && up != sheet; up = up->parentWidget())
                if (auto* area = qobject_cast<QAbstractScrollArea*>(up))
                    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << name << " can be scrolled out of view";
        }
        // frameGeometry includes the window frame, so a title bar pushed off the screen would
        // count too.
        EXPECT_TRUE(available.contains(sheet->frameGeometry()));
        saveScreen(sheet, inEnglish ? QStringLiteral("meta-batch-sheet-small-screen-en")
                                    : QStringLiteral("meta-batch-sheet-small-screen"));
        // Closing the sheet lets the next round open a new one in the other language.
        QTest::keyClick(sheet, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !library().showMetaSheet(); }, kWait));
    }
}

// Checks the line breaking as plain arithmetic on sizes, without widgets.
TEST(FlowLayoutLines, WrapMeasureAndOverhang) {
    const QList<QSizeF> three{{50, 20}, {30, 20}, {40, 20}};
    // With a width of 100 and a gap of 4, the first two items take 50 + 4 + 30 = 84. The third
    // would bring the row to 128, so it wraps, and its row starts at 20 + 4 = 24.
    const auto rows = FlowLayout::arrange(three, 100, 4);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].items, (QList<int>{0, 1}));
    EXPECT_EQ(rows[0].width, 84);
    EXPECT_EQ(rows[1].y, 24);
    // The height is 24 + 20 = 44. The width is the 100 offered and not the 84 used.
    EXPECT_EQ(FlowLayout::measure(three, 100.0, 4), QSizeF(100, 44));
    // Without a width nothing wraps: 50 + 4 + 30 + 4 + 40 = 128 on one row.
    EXPECT_EQ(FlowLayout::measure(three, std::nullopt, 4), QSizeF(128, 20));
    // An item wider than the line still gets a row, and the measured width stays at the 100
    // offered, so the item hangs over.
    EXPECT_EQ(FlowLayout::measure({{150, 20}}, 100.0, 4), QSizeF(100, 20));
    // A row is as tall as its tallest item.
    EXPECT_EQ(FlowLayout::arrange({{50, 20}, {30, 30}}, 100, 4).at(0).height, 30);
    // With no items there is no gap to count either, so the size is zero and not negative.
    EXPECT_EQ(FlowLayout::measure({}, std::nullopt, 4), QSizeF(0, 0));
    // 48 + 4 + 48 is exactly 100, so a row breaks only when the width is exceeded.
    EXPECT_EQ(FlowLayout::arrange({{48, 10}, {48, 10}}, 100, 4).size(), 1) << "exactly fitting stays";
}

}  // namespace
