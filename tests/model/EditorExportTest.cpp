// Export of the photo open in the editor.
#include <QFileInfo>

#include <fstream>

#include "EditorTestSupport.h"
#include "recipe/RecipeLimits.h"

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

    QStringList announced;
    QObject::connect(editor.get(), &EditorModel::exportFailed, [&](const QString& s) { announced << s; });
    editor->setExportPanel(
        [&](const ExportPanelRequest&) { return std::optional<QString>(qpath(temp / "missing" / "out.jpg")); });
    editor->exportPanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isExporting(); }, kWait));
    const QString missing = QStringLiteral("Không lưu được ảnh. Không ghi được tệp: thư mục không tồn tại.");
    EXPECT_EQ(editor->message(), missing);
    EXPECT_EQ(announced, QStringList{missing});  // for a view without the status line
    EXPECT_FALSE(std::filesystem::exists(temp / "missing"));
}

// Each failure says why, so the person knows what to mend: the recipe past
// the limits, a full disk, a disk that only reads.
TEST_F(EditorExportTest, AFailedExportSaysWhy) {
    const QString photo = greyAndWarmPhoto();
    Adjustments refused;
    for (qsizetype i = 0; i <= RecipeLimits::maxHeals; ++i)
        refused.heals.push_back(BrushStroke{{NPoint{0.5, 0.5}}, 0.01, false, std::nullopt});
    book.save(refused, photo);
    ASSERT_TRUE(openAndShow(photo));
    QString target = qpath(temp / "out.jpg");
    editor->setExportPanel([&](const ExportPanelRequest&) { return std::optional<QString>(target); });
    auto exported = [&] {
        editor->exportPanel();
        return QTest::qWaitFor([&] { return !editor->isExporting(); }, kWait);
    };
    ASSERT_TRUE(exported());
    EXPECT_EQ(editor->message(), "Không lưu được ảnh. " + *RecipeLimits::excess(refused));
    EXPECT_FALSE(std::filesystem::exists(temp / "out.jpg"));

    editor->setAdjustments(Adjustments());
    const struct {
        const char* folder;
        bool readOnly;
        const char* sentence;
    } disks[] = {
        {"full", false, "Không lưu được ảnh. Không ghi được tệp: ổ đĩa đã đầy."},
        {"readonly", true, "Không lưu được ảnh. Không ghi được tệp: ổ đĩa chỉ cho đọc."},
    };
    for (const auto& d : disks) {
        const qftest::SmallDisk disk(temp / d.folder, 4096, d.readOnly);
        if (!disk.mounted()) GTEST_SKIP() << "a small disk needs root";
        // The one page the disk has is taken: nothing more fits.
        if (!d.readOnly) std::ofstream(temp / d.folder / "filler") << std::string(4096, 'x');
        target = qpath(temp / d.folder / "out.jpg");
        ASSERT_TRUE(exported());
        EXPECT_EQ(editor->message(), QString::fromUtf8(d.sentence)) << d.folder;
        EXPECT_FALSE(std::filesystem::exists(temp / d.folder / "out.jpg"));
    }
}
