// Export of the photo open in the editor.
#include <QFileInfo>

#include "EditorTestSupport.h"

using namespace editortest;

using EditorExportTest = EditorFixture;

TEST_F(EditorExportTest, ExportsTheCurrentRecipeWhereThePanelSays) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    const QString photo = qpath(jpeg);
    ASSERT_TRUE(openAndShow(photo));
    std::optional<ExportPanelRequest> asked;
    const QString target = qpath(temp / "out.png");
    editor->setExportPanel([&](const ExportPanelRequest& request) -> std::optional<QString> {
        asked = request;
        return target;
    });
    ExportOptions options;
    options.format = ExportFormat::png;
    options.limitSize = true;
    options.longEdge = 320;
    editor->setExportOptions(options);

    Adjustments edit = withExposure(Adjustments(), 0.6);
    editor->setAdjustments(edit);  // just before exporting: committed first, and exported
    editor->exportPanel();
    EXPECT_EQ(editor->undoStack().size(), 1);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->proposedName, QStringLiteral("DSCN0010-chinh.png"));
    EXPECT_EQ(asked->folder, QFileInfo(photo).path());
    EXPECT_EQ(asked->format, ExportFormat::png);
    EXPECT_EQ(asked->message, QStringLiteral("Lưu ảnh đã chỉnh"));
    EXPECT_TRUE(editor->isExporting());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isExporting(); }, kWait));
    EXPECT_EQ(editor->message(), QStringLiteral("Đã lưu “out.png”."));
    const QImage written(target);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(320, 240));
    ASSERT_TRUE(settle());
}

TEST_F(EditorExportTest, AFailedWriteOrACancelledPanelIsReportedOrLeavesNoTrace) {
    QF_SHARED_FILE_OR_SKIP(jpeg, "jpeg/DSCN0010.jpg");
    ASSERT_TRUE(openAndShow(qpath(jpeg)));
    editor->setExportPanel([](const ExportPanelRequest&) { return std::optional<QString>(); });
    editor->exportPanel();
    EXPECT_FALSE(editor->isExporting());
    EXPECT_TRUE(editor->message().isEmpty());

    editor->setExportPanel(
        [&](const ExportPanelRequest&) { return std::optional<QString>(qpath(temp / "missing" / "out.jpg")); });
    editor->exportPanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isExporting(); }, kWait));
    EXPECT_EQ(editor->message(), QStringLiteral("Không lưu được ảnh. Hãy kiểm tra lại thư mục lưu."));
    EXPECT_FALSE(std::filesystem::exists(temp / "missing"));
}
