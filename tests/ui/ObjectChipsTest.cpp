// The strip of detected things shown on screen: kept and dropped marks by the
// cut-out's settings, clicks and the person menu reported to the owner, the
// trimmed-outline badge only where the list says so.
#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QSignalSpy>

#include "UiTestSupport.h"
#include "ui/panels/ObjectChips.h"

using qf::Backdrop;
using qf::ui::ObjectChips;

namespace {

QImage thumb(QColor colour) {
    QImage image(84, 112, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

struct Reports {
    QList<int> toggled;
    QList<int> whole;
};

// Two people and a dog; only the first person's outline is trimmed.
std::unique_ptr<ObjectChips> strip(Reports& reports) {
    auto chips = std::make_unique<ObjectChips>(
        QList<QImage>{thumb(Qt::darkRed), thumb(Qt::darkGreen), thumb(Qt::darkBlue)}, QList<bool>{true, false, true},
        QList<bool>{true}, [&reports](int i) { reports.toggled << i; }, [&reports](int i) { reports.whole << i; });
    chips->resize(300, 56);
    chips->show();
    return chips;
}

}  // namespace

TEST(ObjectChipsTest, MarksFollowTheSubjectAndClicksAreReported) {
    Reports reports;
    auto chips = strip(reports);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chips.get()));
    ASSERT_EQ(chips->count(), 3);

    Backdrop b;  // every salient thing
    chips->setBackdrop(b);
    EXPECT_TRUE(chips->kept(0) && chips->kept(1) && chips->kept(2));
    EXPECT_EQ(chips->chip(0)->toolTip(), QString::fromUtf8("Người. Bấm để giữ hoặc bỏ khỏi ảnh tách."));
    EXPECT_EQ(chips->chip(1)->toolTip(), QString::fromUtf8("Vật. Bấm để giữ hoặc bỏ khỏi ảnh tách."));
    EXPECT_EQ(chips->menuFor(0), nullptr);

    b.subject = Backdrop::Subject::people;
    chips->setBackdrop(b);
    EXPECT_TRUE(chips->kept(0));
    EXPECT_FALSE(chips->kept(1));
    EXPECT_TRUE(chips->kept(2));
    // Only the entries the trimmed list has carry the badge.
    EXPECT_TRUE(chips->marked(0));
    EXPECT_FALSE(chips->marked(2));
    uitest::saveScreen(chips.get(), QStringLiteral("object-chips"));

    QTest::mouseClick(chips->chip(1), Qt::LeftButton);
    EXPECT_EQ(reports.toggled, QList<int>{1});
    b.toggled << 1;
    chips->setBackdrop(b);
    EXPECT_TRUE(chips->kept(1));

    // The person menu names what its one item will do, and reports the index.
    EXPECT_EQ(chips->menuFor(1), nullptr);
    QMenu* menu = chips->menuFor(2);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8("Giữ nguyên cả vật (không lọc)"));
    menu->actions()[0]->trigger();
    EXPECT_EQ(reports.whole, QList<int>{2});
    b.whole << 2;
    chips->setBackdrop(b);
    EXPECT_EQ(chips->menuFor(2)->actions()[0]->text(), QString::fromUtf8("Để AI bỏ vật dính theo người"));
    EXPECT_EQ(chips->chip(2)->toolTip(),
              QString::fromUtf8("Người. Bấm để giữ hoặc bỏ; chuột phải để giữ nguyên cả vật dính theo người."));
}

TEST(ObjectChipsTest, NoThingsGiveAnEmptyStrip) {
    ObjectChips chips({}, {}, {}, [](int) {}, [](int) {});
    EXPECT_EQ(chips.count(), 0);
}
