// The expert batch form under the toolbar's "Chỉnh hàng loạt" on copies of
// real photos: the time estimate, the photo choice following the selection,
// the fixed look, cancelling, and starting the library's batch.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "UiTestSupport.h"
#include "core/Localization.h"
#include "model/library/BatchJob.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/library/ExpertButton.h"
#include "ui/library/ExpertSheet.h"

using namespace uitest;
using qf::AgentProvider;
using qf::ui::ExpertSheet;

// Checks the expert batch form in two parts: the wording of its time estimate as a table of cases,
// and the form itself in a real window over three copied photos. The form takes its photos from
// the library's visible paths and selection, and its photo picker decides which of the two become
// the targets. Cancelling leaves the library without a job, while Return hands it one and closes
// the form. The second part is one long sequence, so each step starts from the selection and
// choices left by the step before.
TEST(ExpertSheetEstimate, MinutesRoundUpByProvider) {
    // The parenthesis opened here is closed by the ending of each provider, so an expected AI text
    // is always put together from three pieces.
    const QString ai = qfTr(" (AI làm vài lượt cho mỗi ảnh, lần lượt từng ảnh");
    struct Case {
        qsizetype photos;
        bool useAI;
        AgentProvider provider;
        QString expected;
    };
    const auto minutes = [](const char* n) { return qf::fill(qfTr("Ước tính khoảng %lld phút"), {n}); };
    // Without AI, 60 photos take 1 minute and 61 take 2, so a started minute counts as a whole
    // one; 0 photos still give 1, the lowest answer. The provider leaves no trace in the text
    // while AI is off. With AI it changes both number and ending: 10 photos give 7 minutes on the
    // device but 5 with the local provider.
    const std::vector<Case> cases = {
        {0, false, AgentProvider::local, minutes("1") + "."},
        {60, false, AgentProvider::claude, minutes("1") + "."},
        {61, false, AgentProvider::claude, minutes("2") + "."},
        {3, true, AgentProvider::claude,
         minutes("3") + ai + qfTr("; ảnh thu nhỏ được gửi tới Anthropic và tính phí theo token).")},
        {10, true, AgentProvider::onDevice, minutes("7") + ai + qfTr("; chạy ngay trên máy này, không cần mạng).")},
        {10, true, AgentProvider::local, minutes("5") + ai + qfTr(" để không làm nặng máy chủ dùng chung).")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpertSheet::estimate(c.photos, c.useAI, c.provider), c.expected) << c.photos;
}

// Works on copies in a temporary folder, so the batch started by the test does not run on the
// shared test files.
class ExpertSheetTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        for (const char* name : {"DSCN0010.jpg", "Canon_40D.jpg", "IMG_5910.jpg"}) {
            const auto file = qftest::sharedFile(std::string("jpeg/") + name);
            // A skip during set-up also keeps the test body from running, so the body can count on
            // all three photos.
            if (!file) GTEST_SKIP() << "shared test data absent";
            ASSERT_TRUE(QFile::copy(qpath(*file), qpath(dir.path() / name)));
        }
        manager->openPhotos(qpath(dir.path()));
        // Both conditions are needed: the end of loading, and all three copies listed, since the
        // test reads `shown[0]` to `shown[2]`.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !library().isLoading() && library().visiblePaths().size() == 3; },
                                    kWait));
    }
    qf::ui::ExpertButton* button() { return content()->expertButton(); }
    // Returns the sheet the button holds right after the click, without waiting. It can be null,
    // so callers assert before using it.
    ExpertSheet* openSheet() {
        QTest::mouseClick(button(), Qt::LeftButton);
        return button()->sheet();
    }
    qftest::TempDir dir;
};

TEST_F(ExpertSheetTest, ChoosesPhotosAndLookCancelsAndStarts) {
    const QStringList shown = library().visiblePaths();
    library().setSelection({shown[1]});
    ExpertSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);

    // One selected: no choice, every shown photo.
    EXPECT_FALSE(sheet->photosPicker()->isEnabled());
    // The first segment stays current although the picker is disabled, so the segment alone does
    // not tell the targets: its label counts 1 selected photo while the start button counts all 3.
    EXPECT_EQ(sheet->photosPicker()->current(), 0);
    EXPECT_EQ(sheet->photosPicker()->segment(0)->text(), qf::fill(qfTr("Đang chọn (%lld)"), {"1"}));
    EXPECT_EQ(sheet->startButton()->text(), qf::fill(qfTr("Bắt đầu chỉnh %lld ảnh"), {"3"}));
    EXPECT_FALSE(sheet->fixedPicker()->isVisible());
    EXPECT_TRUE(sheet->harmonizeBox()->isChecked());
    EXPECT_TRUE(sheet->straightenBox()->isChecked());
    EXPECT_TRUE(sheet->skipHandBox()->isChecked());
    EXPECT_FALSE(sheet->aiBox()->isChecked());
    // Three photos without AI fall well short of a minute and are rounded up to 1.
    EXPECT_EQ(sheet->estimateLabel()->text(), qf::fill(qfTr("Ước tính khoảng %lld phút"), {"1"}) + ".");

    // Two selected (while open): the selection in display order; then all shown.
    library().setSelection({shown[2], shown[0]});
    EXPECT_TRUE(sheet->photosPicker()->isEnabled());
    EXPECT_EQ(sheet->startButton()->text(), qf::fill(qfTr("Bắt đầu chỉnh %lld ảnh"), {"2"}));
    // The selection was given as photo 2, then photo 0, and is held as a set without order; the
    // targets must still come in the order shown.
    EXPECT_EQ(sheet->targets(), (QStringList{shown[0], shown[2]}));
    QTest::mouseClick(sheet->photosPicker()->segment(1), Qt::LeftButton);
    EXPECT_EQ(sheet->photosPicker()->segment(1)->text(), qf::fill(qfTr("Tất cả đang hiện (%lld)"), {"3"}));
    EXPECT_EQ(sheet->startButton()->text(), qf::fill(qfTr("Bắt đầu chỉnh %lld ảnh"), {"3"}));

    // One look for all: the picker appears on "Tự nhiên"; back to per photo: none.
    QTest::mouseClick(sheet->stylePicker()->segment(1), Qt::LeftButton);
    EXPECT_TRUE(sheet->fixedPicker()->isVisible());
    EXPECT_EQ(sheet->fixedPicker()->currentText(), qfTr("Tự nhiên"));
    // The option must agree with the picker as soon as it appears, before anything has been chosen
    // in it.
    EXPECT_EQ(sheet->options().fixedStyle, qf::PhotoStyle::natural);
    saveScreen(sheet, QStringLiteral("expert-sheet"));
    QTest::mouseClick(sheet->stylePicker()->segment(0), Qt::LeftButton);
    EXPECT_FALSE(sheet->fixedPicker()->isVisible());
    // An empty optional stands for a look chosen per photo, so going back must clear the value and
    // not just hide the picker.
    EXPECT_FALSE(sheet->options().fixedStyle.has_value());

    // "Hủy" closes and starts nothing; the next showing starts afresh.
    QTest::mouseClick(sheet->skipHandBox(), Qt::LeftButton);
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(button()->sheet(), nullptr);
    EXPECT_FALSE(library().job());
    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->photosPicker()->current(), 0);
    EXPECT_TRUE(sheet->skipHandBox()->isChecked());
    // The choice of "all shown" is forgotten by the new form, but the library still has its two
    // selected photos, so the count is 2 and not 3.
    EXPECT_EQ(sheet->startButton()->text(), qf::fill(qfTr("Bắt đầu chỉnh %lld ảnh"), {"2"}));

    // Return starts the pass over the two selected photos and closes the form.
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_EQ(button()->sheet(), nullptr);
    ASSERT_TRUE(library().job());
    EXPECT_EQ(library().job()->title(), qf::fill(qfTr("Chỉnh chuyên gia %lld ảnh"), {"2"}));
    // A short batch may already be over here, and then the button may be enabled again; it is only
    // expected to be disabled while the job runs.
    if (!library().job()->finished()) EXPECT_FALSE(button()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return library().job()->finished(); }, kWait));
    // Waited for separately, as the button may follow the end of the job a little later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button()->isEnabled(); }, kWait));
}
