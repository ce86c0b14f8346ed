// The inspector's preset panel over the real editor and preset list: groups
// in order, the search, opening and closing groups, dropped preset files, the
// naming dialog, and on a real photo the rows that apply and remove presets,
// the applied-preset card, the save popover and the batch sheet it opens.
#include <QAction>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

#include <filesystem>

#include "PresetTestSupport.h"
#include "UiTestSupport.h"
#include "engine/presets/PresetImport.h"
#include "core/Localization.h"
#include "engine/presets/PresetStore.h"
#include "model/presets/PresetLibrary.h"
#include "ui/inspector/InspectorTabs.h"
#include "ui/inspector/InspectorView.h"
#include "ui/inspector/PanelSection.h"
#include "ui/presets/PresetMatchSheet.h"
#include "ui/presets/PresetImportButton.h"
#include "ui/presets/PresetPanel.h"
#include "ui/presets/PresetSaveButton.h"

using namespace uitest;
using qf::UserPreset;
using qf::ui::PresetPanel;

namespace {

QAction* action(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

QStringList texts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return out;
}

void writeFile(const std::filesystem::path& path, const QByteArray& bytes) {
    std::filesystem::create_directories(path.parent_path());
    QFile f(qpath(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QByteArray kXmp = "<x:xmpmeta crs:Contrast2012=\"+20\" crs:Vibrance=\"+15\"></x:xmpmeta>";

class PresetPanelTest : public WindowFixture {
protected:
    void SetUp() override {
        std::filesystem::remove_all(qf::PresetStore::file());
        qf::PresetLibrary::shared().reload();
        qf::Settings::shared().remove(QStringLiteral("inspector.tab"));
        qf::Settings::shared().remove(QStringLiteral("panel.preset"));
        WindowFixture::SetUp();
    }
    void TearDown() override {
        panel_.reset();
        WindowFixture::TearDown();
        std::filesystem::remove_all(qf::PresetStore::file());
        qf::PresetLibrary::shared().reload();
    }
    // A panel of its own over the tab's models, at the inspector's width.
    PresetPanel* standalone() {
        panel_ = std::make_unique<PresetPanel>(qf::ui::PanelContext{editor(), library()});
        panel_->resize(300, 600);
        panel_->show();
        return panel_.get();
    }
    static void settle() {
        // A change makes one rebuild on the next turn of the event loop.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    static QStringList groups(PresetPanel* p) {
        QStringList out;
        for (QWidget* h : p->groupHeaders()) out << h->property("group").toString();
        return out;
    }
    static QStringList rowsOf(PresetPanel* p) {
        QStringList out;
        for (const UserPreset& x : qf::PresetLibrary::shared().presets())
            if (p->rowOf(x.id)) out << x.name;
        return out;
    }
    static QString count(QWidget* header) { return header->findChild<QLabel*>(QStringLiteral("count"))->text(); }
    static bool drop(PresetPanel* p, const QStringList& paths) {
        auto mime = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
        mime->setUrls(urls);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(p, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_TRUE(p->dropping());
        QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(p, &dropped);
        EXPECT_FALSE(p->dropping());
        return dropped.isAccepted();
    }
    // The preset panel in the inspector's AI tab, with a photo open.
    PresetPanel* inspectorPanel() {
        auto photo = qftest::sharedFile("jpeg/Canon_40D.jpg");
        if (!photo || !openPhoto(*photo)) return nullptr;
        library().setShowGrid(false);
        if (!QTest::qWaitFor([&] { return content()->inspector()->isVisible(); }, kWait)) return nullptr;
        QTest::mouseClick(content()->inspector()->tabs()->button(qf::ui::InspectorTab::ai), Qt::LeftButton);
        qf::ui::PanelSection* s = content()->inspector()->section(QStringLiteral("preset"));
        return s ? qobject_cast<PresetPanel*>(s->content()) : nullptr;
    }

    std::unique_ptr<PresetPanel> panel_;
};

}  // namespace

TEST_F(PresetPanelTest, GroupsInOrderSearchAndOpenClosedGroups) {
    PresetPanel* p = standalone();
    // No presets: the buttons and the explanation only.
    EXPECT_TRUE(p->emptyLabel()->isVisible());
    EXPECT_FALSE(p->searchField()->isVisible());
    EXPECT_FALSE(p->countLabel()->isVisible());
    EXPECT_FALSE(p->helpLabel()->isVisible());
    EXPECT_EQ(p->header(), nullptr);
    EXPECT_FALSE(p->saveButton()->isEnabled()) << "no photo open";
    saveScreen(p, QStringLiteral("preset-panel-empty"));

    // Six presets: no search field yet. A blank category is no group.
    const UserPreset b10 = preset("Ngoài trời", QStringLiteral("b10"));
    const UserPreset a1 = preset("Cô dâu", QStringLiteral("a"));
    const UserPreset own = preset("Của tôi");
    const UserPreset blankOwn = preset("Trống", QStringLiteral(" \t "));
    const UserPreset film = preset("Film", std::nullopt, true);
    const UserPreset b2 = preset("Nhà thờ", QStringLiteral("B2"));
    qf::PresetLibrary::shared().setPresets({b10, a1, own, blankOwn, film, b2});
    settle();
    EXPECT_FALSE(p->emptyLabel()->isVisible());
    EXPECT_FALSE(p->searchField()->isVisible());
    EXPECT_TRUE(p->countLabel()->isVisible());
    EXPECT_TRUE(p->helpLabel()->isVisible());
    EXPECT_EQ(groups(p), (QStringList{"a", "B2", "b10", "Khác", "Preset tự lưu"}));

    // Seven: the field appears. Presets keep their stored order in a group.
    const UserPreset a2 = preset("Áo dài", QStringLiteral("a"), true);
    qf::PresetLibrary::shared().setPresets({b10, a1, own, blankOwn, film, b2, a2});
    settle();
    ASSERT_TRUE(p->searchField()->isVisible());
    EXPECT_EQ(p->countLabel()->text(), qf::fill(qfTr("%lld preset · %lld nhóm"), {"7", "5"}));
    EXPECT_EQ(count(p->headerOf("a")), "2");
    EXPECT_EQ(count(p->headerOf("Preset tự lưu")), "2");
    EXPECT_EQ(rowsOf(p).size(), 7);
    EXPECT_TRUE(p->rowOf(a1.id)->y() < p->rowOf(a2.id)->y());
    saveScreen(p, QStringLiteral("preset-panel-groups"));

    // A group's name finds the whole group; a name finds only its presets.
    QTest::keyClicks(p->searchField(), "B1");
    settle();
    EXPECT_EQ(groups(p), QStringList{"b10"});
    EXPECT_EQ(rowsOf(p), QStringList{"Ngoài trời"});
    p->searchField()->clear();
    typeText(p->searchField(), QString::fromUtf8("ÁO"));
    settle();
    EXPECT_EQ(groups(p), QStringList{"a"});
    EXPECT_EQ(rowsOf(p), QStringList{QString::fromUtf8("Áo dài")});
    EXPECT_EQ(count(p->headerOf("a")), "1") << "the header counts the rows shown";
    // Accents count: "ao" is not "áo"; decomposed letters equal composed ones.
    EXPECT_FALSE(PresetPanel::matches(a2, "ao"));
    EXPECT_TRUE(PresetPanel::matches(a2, QString::fromUtf8("a\u0301o")));
    EXPECT_TRUE(PresetPanel::matches(film, qfTr("Khác")));

    // Nothing matches: full counts, no group, the text as typed.
    p->searchField()->clear();
    QTest::keyClicks(p->searchField(), " zz");
    settle();
    EXPECT_TRUE(groups(p).isEmpty());
    EXPECT_TRUE(p->noMatchLabel()->isVisible());
    EXPECT_EQ(p->noMatchLabel()->text(), qf::fill(qfTr("Không có preset nào tên có “%@”."), {" zz"}));
    EXPECT_EQ(p->countLabel()->text(), qf::fill(qfTr("%lld preset · %lld nhóm"), {"7", "5"}));

    // A search keeps groups open; a header click still records the choice.
    p->searchField()->clear();
    QTest::keyClicks(p->searchField(), "a");
    settle();
    ASSERT_NE(p->headerOf("a"), nullptr);
    QTest::mouseClick(p->headerOf("a"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(p->closed().contains("a"));
    EXPECT_NE(p->rowOf(a1.id), nullptr);
    p->searchField()->clear();
    settle();
    EXPECT_EQ(p->rowOf(a1.id), nullptr);
    EXPECT_FALSE(p->headerOf("a")->property("open").toBool());
    QTest::mouseClick(p->headerOf("a"), Qt::LeftButton);
    settle();
    EXPECT_NE(p->rowOf(a1.id), nullptr);

    // "Đóng các nhóm khác" closes every other group, hidden ones too; then all open.
    std::unique_ptr<QMenu> menu(p->headerMenu("B2"));
    EXPECT_EQ(texts(menu.get()), (QStringList{qfTr("Đổi tên nhóm…"), qfTr("Đóng các nhóm khác"), qfTr("Mở tất cả nhóm")}));
    action(menu.get(), qfTr("Đóng các nhóm khác"))->trigger();
    settle();
    EXPECT_EQ(p->closed(), (QSet<QString>{"a", "b10", "Khác", "Preset tự lưu"}));
    EXPECT_EQ(rowsOf(p), QStringList{"Nhà thờ"});
    menu.reset(p->headerMenu("a"));
    action(menu.get(), qfTr("Mở tất cả nhóm"))->trigger();
    settle();
    EXPECT_TRUE(p->closed().isEmpty());
    EXPECT_EQ(rowsOf(p).size(), 7);
}

TEST_F(PresetPanelTest, DroppedPresetFilesImportAndPhotosAreRefused) {
    PresetPanel* p = standalone();
    qftest::TempDir dir;
    writeFile(dir / "Warm.xmp", kXmp);
    writeFile(dir / "photo.jpg", "not really a photo");
    writeFile(dir / "pack" / "sub" / "Deep.XMP", kXmp);
    writeFile(dir / "pack" / "Old.lrtemplate", "s = { title = \"Old\", value = { settings = { Contrast2012 = 10 } } }");
    writeFile(dir / "pack" / ".hidden" / "Secret.xmp", kXmp);
    writeFile(dir / "pack" / ".Dot.xmp", kXmp);

    // Only a photo: refused, nothing imported, no message.
    editor().setMessage(QString());
    EXPECT_FALSE(drop(p, {qpath(dir / "photo.jpg")}));
    EXPECT_TRUE(editor().presets().isEmpty());
    EXPECT_TRUE(editor().message().isEmpty());

    // A preset file beside a photo: the preset comes in and is reported.
    EXPECT_TRUE(drop(p, {qpath(dir / "Warm.xmp"), qpath(dir / "photo.jpg")}));
    ASSERT_EQ(editor().presets().size(), 1);
    EXPECT_EQ(editor().presets()[0].name, "Warm");
    EXPECT_EQ(editor().message(), qf::fill(qfTr("Đã thêm preset “%@”."), {"Warm"}));
    settle();
    EXPECT_EQ(groups(p), QStringList{"Khác"});

    // A folder: every preset file at any depth, hidden ones left out.
    EXPECT_TRUE(drop(p, {qpath(dir / "pack")}));
    QStringList names;
    for (const UserPreset& x : editor().presets()) names << x.name;
    EXPECT_EQ(names, (QStringList{"Warm", "Old", "Deep"}));
    EXPECT_TRUE(editor().message().startsWith(qf::fill(qfTr("Đã thêm %lld preset."), {"2"})))
        << editor().message().toStdString();
}

// The real chooser behind "Thêm…": an upper-case preset file and a folder
// picked together reach the import in one go; other files cannot be picked.
TEST_F(PresetPanelTest, TheImportChooserTakesAPresetFileAndAFolderTogether) {
    PresetPanel* p = standalone();
    qftest::TempDir dir;
    writeFile(dir / "Look.XMP", kXmp);
    writeFile(dir / "Look.xml", "<x/>");
    writeFile(dir / "pack" / "Old.lrtemplate", "s = { title = \"Old\", value = { settings = { Contrast2012 = 10 } } }");
    const qf::ui::FileFolderDialog probe(nullptr, QString(), qf::PresetImport::extensions(), true);
    EXPECT_TRUE(probe.enables(qpath(dir / "Look.XMP")));
    EXPECT_TRUE(probe.enables(qpath(dir / "pack")));
    EXPECT_FALSE(probe.enables(qpath(dir / "Look.xml")));

    editor().setMessage(QString());
    pickInChooser(qpath(dir.path()), {QStringLiteral("pack"), QStringLiteral("Look.XMP")}, QStringLiteral("preset-import-chooser"));
    QTest::mouseClick(p->importButton(), Qt::LeftButton);
    QStringList names;
    for (const UserPreset& x : editor().presets()) names << x.name;
    names.sort();
    EXPECT_EQ(names, (QStringList{"Look", "Old"}));
    EXPECT_TRUE(editor().message().startsWith(qf::fill(qfTr("Đã thêm %lld preset."), {"2"})))
        << editor().message().toStdString();
}

TEST_F(PresetPanelTest, NamingDialogMovesAndRenamesGroups) {
    PresetPanel* p = standalone();
    const UserPreset mine = preset("Của tôi");
    const UserPreset other = preset("Khác nữa", QStringLiteral("  "), true);
    const UserPreset wedding = preset("Cưới", QStringLiteral("Tiệc"));
    qf::PresetLibrary::shared().setPresets({mine, other, wedding});
    settle();

    // The move submenu lists the other groups (its own blank group left out).
    std::unique_ptr<QMenu> menu(p->rowMenu(other));
    QMenu* move = action(menu.get(), qfTr("Chuyển sang nhóm"))->menu();
    EXPECT_EQ(texts(move), (QStringList{"Tiệc", qfTr("Preset tự lưu"), "|", qfTr("Nhóm mới…")}));
    ASSERT_NE(action(menu.get(), qfTr("Nhập từ ") + "look.xmp"), nullptr);
    EXPECT_FALSE(action(menu.get(), qfTr("Nhập từ ") + "look.xmp")->isEnabled());

    // A new group by name, typed in the dialog.
    action(move, qfTr("Nhóm mới…"))->trigger();
    ASSERT_NE(p->namingDialog(), nullptr);
    EXPECT_EQ(p->namingTitle(), qf::fill(qfTr("Nhóm mới cho “%@”"), {"Khác nữa"}));
    EXPECT_TRUE(p->namingField()->text().isEmpty());
    typeText(p->namingField(), QString::fromUtf8("  Lễ  "));
    saveScreen(p->namingDialog(), QStringLiteral("preset-naming-dialog"));
    QTest::mouseClick(p->namingDialog()->findChildren<QPushButton*>().last(), Qt::LeftButton);
    EXPECT_FALSE(p->naming().has_value());
    EXPECT_EQ(editor().presets()[1].category, QString::fromUtf8("Lễ"));
    settle();
    EXPECT_EQ(groups(p), (QStringList{QString::fromUtf8("Lễ"), "Tiệc", "Preset tự lưu"}));

    // Saving an empty name sends it back to its default group.
    menu.reset(p->rowMenu(editor().presets()[1]));
    action(action(menu.get(), qfTr("Chuyển sang nhóm"))->menu(), qfTr("Nhóm mới…"))->trigger();
    QTest::keyClick(p->namingField(), Qt::Key_Return);
    EXPECT_FALSE(editor().presets()[1].category.has_value());
    settle();
    EXPECT_EQ(groups(p), (QStringList{"Tiệc", "Khác", "Preset tự lưu"}));

    // Renaming with the field unchanged or emptied changes nothing; cancelling neither.
    p->startRename("Tiệc");
    EXPECT_EQ(p->namingField()->text(), "Tiệc");
    QTest::keyClick(p->namingField(), Qt::Key_Return);
    EXPECT_EQ(editor().presets()[2].category, QString("Tiệc"));
    p->startRename("Tiệc");
    p->namingField()->clear();
    QTest::keyClick(p->namingField(), Qt::Key_Return);
    EXPECT_EQ(editor().presets()[2].category, QString("Tiệc"));
    p->startRename("Tiệc");
    typeText(p->namingField(), "X");
    p->namingDialog()->reject();
    EXPECT_FALSE(p->naming().has_value());
    EXPECT_EQ(editor().presets()[2].category, QString("Tiệc"));

    // Renaming the default group gives its presets a real group; it then disappears.
    std::unique_ptr<QMenu> header(p->headerMenu("Preset tự lưu"));
    action(header.get(), qfTr("Đổi tên nhóm…"))->trigger();
    EXPECT_EQ(p->namingTitle(), qf::fill(qfTr("Đổi tên nhóm “%@”"), {qfTr("Preset tự lưu")}));
    p->namingField()->clear();
    typeText(p->namingField(), QString::fromUtf8("Studio"));
    QTest::keyClick(p->namingField(), Qt::Key_Return);
    EXPECT_EQ(editor().presets()[0].category, QString("Studio"));
    settle();
    EXPECT_EQ(groups(p), (QStringList{"Studio", "Tiệc", "Khác"}));

    // Deleting asks nothing.
    menu.reset(p->rowMenu(editor().presets()[2]));
    action(menu.get(), qfTr("Xóa preset"))->trigger();
    EXPECT_EQ(editor().presets().size(), 2);
}

TEST_F(PresetPanelTest, RowsApplyRemoveAndTheCardSwitchesThePreset) {
    const UserPreset exact = preset("Tương phản", QStringLiteral("Nhóm"));
    UserPreset withAI = preset("Theo AI");
    withAI.ai = qf::PresetRecipe{qf::PresetRecipe::Mode::agent, QStringLiteral("ấm hơn")};
    UserPreset adaptive = preset("Tự cân");
    adaptive.adaptive = true;
    qf::PresetLibrary::shared().setPresets({exact, withAI, adaptive});
    PresetPanel* p = inspectorPanel();
    if (!p) GTEST_SKIP() << "shared test data absent";
    settle();
    EXPECT_EQ(p->header(), nullptr);
    EXPECT_TRUE(p->saveButton()->isEnabled());
    EXPECT_EQ(p->rowOf(exact.id)->findChild<QLabel*>("kind")->property("symbol").toString(), "paintpalette");
    EXPECT_EQ(p->rowOf(withAI.id)->findChild<QLabel*>("kind")->property("symbol").toString(), "sparkles");
    EXPECT_EQ(p->rowOf(adaptive.id)->findChild<QLabel*>("kind")->property("symbol").toString(), "wand.and.stars");
    EXPECT_EQ(p->rowOf(exact.id)->toolTip(), qfTr("Áp đúng các thông số đã lưu"));

    // A click applies exactly; the row and the card show it; the section is marked.
    QTest::mouseClick(p->rowOf(exact.id), Qt::LeftButton);
    ASSERT_TRUE(editor().adjustments().preset.has_value());
    EXPECT_EQ(editor().adjustments().contrast, 20);
    settle();
    ASSERT_NE(p->header(), nullptr);
    EXPECT_TRUE(p->rowOf(exact.id)->property("applied").toBool());
    EXPECT_NE(p->rowOf(exact.id)->findChild<QLabel*>("check"), nullptr);
    EXPECT_EQ(p->rowOf(exact.id)->toolTip(), qfTr("Bấm lần nữa để gỡ preset"));
    EXPECT_EQ(p->header()->findChild<QLabel*>("presetName")->text(), exact.name);
    EXPECT_TRUE(p->presetSwitch()->isChecked());
    EXPECT_TRUE(content()->inspector()->section(QStringLiteral("preset"))->isEdited());
    saveScreen(content()->inspector(), QStringLiteral("preset-panel-applied"));

    // A slider change made while on survives switching off and on.
    qf::Adjustments edited = editor().adjustments();
    edited.exposure = 0.5;
    editor().setAdjustments(edited);
    settle();
    QTest::mouseClick(p->presetSwitch(), Qt::LeftButton);
    EXPECT_FALSE(editor().adjustments().preset->on);
    EXPECT_EQ(editor().adjustments().contrast, 0);
    EXPECT_EQ(editor().adjustments().exposure, 0);
    settle();
    EXPECT_FALSE(p->presetSwitch()->isChecked());
    EXPECT_EQ(p->presetSwitch()->toolTip(), qfTr("Bật lại preset"));
    EXPECT_FALSE(p->rowOf(exact.id)->property("applied").toBool()) << "switched off: no check mark";
    EXPECT_FALSE(content()->inspector()->section(QStringLiteral("preset"))->isEdited());
    QTest::mouseClick(p->presetSwitch(), Qt::LeftButton);
    EXPECT_TRUE(editor().adjustments().preset->on);
    EXPECT_EQ(editor().adjustments().exposure, 0.5);
    EXPECT_EQ(editor().adjustments().contrast, 20);
    settle();

    // A second click removes it; undo brings it back with its card.
    editor().flushCommit();
    QTest::mouseClick(p->rowOf(exact.id), Qt::LeftButton);
    EXPECT_FALSE(editor().adjustments().preset.has_value());
    EXPECT_EQ(editor().message(), qf::fill(qfTr("Đã gỡ preset “%@”. Ctrl+Z để hoàn tác."), {exact.name}));
    settle();
    EXPECT_EQ(p->header(), nullptr);
    editor().undo();
    ASSERT_TRUE(editor().adjustments().preset.has_value());
    settle();
    ASSERT_NE(p->header(), nullptr);
    EXPECT_TRUE(p->presetSwitch()->isChecked());

    // The card's remove button while the preset is off keeps the photo as it looks.
    QTest::mouseClick(p->presetSwitch(), Qt::LeftButton);
    settle();
    const qf::Adjustments off = editor().adjustments();
    QTest::mouseClick(p->removeButton(), Qt::LeftButton);
    EXPECT_FALSE(editor().adjustments().preset.has_value());
    EXPECT_EQ(editor().adjustments().exposure, off.exposure);
    EXPECT_EQ(editor().adjustments().contrast, off.contrast);
    settle();
    EXPECT_EQ(p->header(), nullptr);

    // An adaptive preset without the photo's analysis applies exactly, at once.
    editor().setReportAnalysis(std::nullopt);
    QTest::mouseClick(p->rowOf(adaptive.id), Qt::LeftButton);
    ASSERT_TRUE(editor().adjustments().preset.has_value());
    EXPECT_EQ(editor().adjustments().preset->id, adaptive.id);
}

TEST_F(PresetPanelTest, SavePopoverAndApplyingToTheSelection) {
    qf::PresetLibrary::shared().setPresets({preset("Cũ")});
    PresetPanel* p = inspectorPanel();
    if (!p) GTEST_SKIP() << "shared test data absent";
    qf::ui::PresetSaveButton* save = p->saveButton();
    editor().setLastAIRecipe(std::nullopt);

    // Blank names cannot be saved.
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_NE(save->popover(), nullptr);
    EXPECT_EQ(save->aiCheck(), nullptr);
    typeText(save->nameField(), "   ");
    EXPECT_FALSE(save->confirmButton()->isEnabled());
    QTest::keyClick(save->nameField(), Qt::Key_Return);
    EXPECT_NE(save->popover(), nullptr);
    EXPECT_EQ(editor().presets().size(), 1);

    // Reopening starts afresh; a trimmed name is saved and reported.
    save->popover()->close();
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_NE(save->popover(), nullptr);
    EXPECT_TRUE(save->nameField()->text().isEmpty());
    typeText(save->nameField(), QString::fromUtf8("  Tiệc cưới  "));
    saveScreen(save->popover(), QStringLiteral("preset-save-popover"));
    QTest::keyClick(save->nameField(), Qt::Key_Return);
    EXPECT_EQ(save->popover(), nullptr);
    ASSERT_EQ(editor().presets().size(), 2);
    EXPECT_EQ(editor().presets()[1].name, QString::fromUtf8("Tiệc cưới"));
    EXPECT_EQ(editor().message(), qf::fill(qfTr("Đã lưu preset “%@”"), {QString::fromUtf8("Tiệc cưới")}) + ".");
    const QUuid id = editor().presets()[1].id;

    // With an AI request known, the switch decides; off stores none. The same
    // name updates the preset in place.
    editor().setLastAIRecipe(qf::PresetRecipe{qf::PresetRecipe::Mode::advice, QStringLiteral("sáng hơn")});
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_NE(save->aiCheck(), nullptr);
    EXPECT_TRUE(save->aiCheck()->isChecked());
    save->aiCheck()->click();
    typeText(save->nameField(), QString::fromUtf8("Tiệc cưới"));
    QTest::mouseClick(save->confirmButton(), Qt::LeftButton);
    ASSERT_EQ(editor().presets().size(), 2);
    EXPECT_EQ(editor().presets()[1].id, id);
    EXPECT_FALSE(editor().presets()[1].ai.has_value());
    EXPECT_TRUE(editor().message().endsWith("."));

    // One photo selected: no batch entry; two: the row's button and menu entry.
    const QStringList shown = library().visiblePaths();
    ASSERT_GE(shown.size(), 2);
    library().setSelection({shown[0]});
    settle();
    const UserPreset first = editor().presets()[0];
    EXPECT_EQ(p->selectionButton(first.id), nullptr);
    std::unique_ptr<QMenu> menu(p->rowMenu(first));
    EXPECT_EQ(menu->actions().first()->text(), qfTr("Tự cân chỉnh theo từng ảnh"));
    library().setSelection({shown[0], shown[1]});
    settle();
    QToolButton* batch = p->selectionButton(first.id);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->text(), "2");
    menu.reset(p->rowMenu(first));
    EXPECT_EQ(menu->actions().first()->text(), qf::fill(qfTr("Áp cho %lld ảnh đang chọn"), {"2"}));

    // The adaptive switch of the menu writes the preset.
    action(menu.get(), qfTr("Tự cân chỉnh theo từng ảnh"))->trigger();
    EXPECT_EQ(editor().presets()[0].adaptive, true);

    // The button opens the batch sheet; closing it frees the row to open it again.
    QTest::mouseClick(p->selectionButton(first.id), Qt::LeftButton);
    ASSERT_TRUE(p->matching().has_value());
    EXPECT_EQ(p->matching()->id, first.id);
    ASSERT_NE(p->matchSheet(), nullptr);
    QTest::mouseClick(p->matchSheet()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p->matching().has_value(); }, kWait));
    settle();
    QTest::mouseClick(p->selectionButton(first.id), Qt::LeftButton);
    EXPECT_TRUE(p->matching().has_value());
    ASSERT_NE(p->matchSheet(), nullptr);
    QTest::mouseClick(p->matchSheet()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p->matching().has_value(); }, kWait));
}
