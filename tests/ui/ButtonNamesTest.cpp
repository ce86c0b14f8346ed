// In English, the sentences that send the person to a button or a menu
// command name it as it reads there: the AI machine's failures name the AI
// panel's automatic button by its own label, and the tips that say "click …"
// use the label of what they point at.
#include <QPushButton>
#include <QTranslator>

#include "UiTestSupport.h"
#include "core/AppLanguage.h"
#include "core/Localization.h"
#include "engine/ai/AIError.h"
#include "ui/ai/AIPanel.h"

using namespace uitest;

namespace {

class ButtonNames : public PanelFixture {
protected:
    std::vector<const char*> storedSettings() const override { return {"inspector.tab", "panel.ai"}; }
    void TearDown() override {
        QCoreApplication::removeTranslator(&english_);
        qf::AppLanguage::setCurrentForTesting(qf::AppLanguage::vi);
        PanelFixture::TearDown();
    }
    // The window is made in Vietnamese, so the tip tables it fills stay
    // Vietnamese for the tests that follow in this process.
    bool speakEnglish() {
        if (!english_.load(QStringLiteral(QF_ENGLISH_QM))) return false;
        QCoreApplication::installTranslator(&english_);
        qf::AppLanguage::setCurrentForTesting(qf::AppLanguage::en);
        return true;
    }
    QTranslator english_;
};

}  // namespace

TEST_F(ButtonNames, SentencesNameTheControlAsItReads) {
    if (!open("jpeg/DSCN0010.jpg")) GTEST_SKIP() << "shared test data absent";
    ASSERT_TRUE(speakEnglish());
    qf::ui::AIPanel panel({editor(), library()});
    panel.resize(qf::ui::InspectorView::kWidth, panel.sizeHint().height());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const QString autoFix = panel.autoButton()->text();
    EXPECT_EQ(autoFix, QStringLiteral("Auto Fix"));
    saveScreen(&panel, QStringLiteral("ai-panel-en"));

    // Both failures of the AI machine point at that button.
    const qf::AIError failures[] = {qf::AIError::unreachable(),
                                    {qf::AIError::Kind::unreachable, QStringLiteral("HTTP 500")}};
    for (const qf::AIError& failure : failures)
        EXPECT_TRUE(failure.description().contains(QStringLiteral("The ") + autoFix + QStringLiteral(" button")))
            << failure.description().toStdString();

    // Tips and notes that say what to click, with the label of what they name.
    const struct {
        const char* sentence;
        const char* label;
    } pointers[] = {
        {"Bấm Sửa tự động (⇧⌘U) để máy tự sửa sáng tối, màu; xem điểm và nhận xét về ảnh; bấm một ô Phong cách để "
         "áp phong cách.",
         "Sửa tự động"},
        {"Bấm Nắn thẳng tự động", "Nắn thẳng tự động"},
        {"Xoay ảnh để đường chân trời, cột nhà thờ thẳng đứng. Nắn tự động: ⇧⌘L.", "Nắn thẳng tự động"},
        {"Mịn da, đều màu, xóa mụn, nếp nhăn, tàn nhang, đồi mồi, nám. Máy tự tìm da mặt (và da tay, cổ nếu bật), "
         "chừa mắt, môi, gọng kính, tóc. Bấm Chân dung tự động để có mức vừa phải.",
         "Chân dung tự động"},
        {"Sửa lỗi do ống kính: méo hình, tối bốn góc, viền màu lệch ở mép ảnh, viền tím/xanh dọc mép tương phản. Bấm "
         "Tự động sửa ống kính để máy đo và đặt sẵn.",
         "Tự động sửa ống kính"},
    };
    for (const auto& p : pointers) {
        const QString sentence = qfTr(p.sentence), label = qfTr(p.label);
        ASSERT_NE(sentence, QString::fromUtf8(p.sentence)) << "no English for " << p.sentence;
        EXPECT_TRUE(sentence.contains(label)) << sentence.toStdString() << " | " << label.toStdString();
    }
}
