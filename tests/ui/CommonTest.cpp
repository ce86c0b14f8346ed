// The shared pieces of the views: shortcut texts, icons, the theme's greys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "core/ShortcutGlyphs.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/Icons.h"
#include "ui/common/MenuButton.h"
#include "ui/common/PlainText.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"
#include "UiTestSupport.h"

namespace {

TEST(ShortcutText, GlyphsBecomeQtSequences) {
    using qf::ui::glyphSequence;
    const std::pair<const char*, const char*> cases[] = {
        {"⌘Z", "Ctrl+Z"},        {"⇧⌘Z", "Shift+Ctrl+Z"}, {"⌃⌘K", "Meta+Ctrl+K"}, {"⌥⌘1", "Alt+Ctrl+1"},
        {"⌘−", "Ctrl+-"},        {"⌘+", "Ctrl++"},        {"⌘/", "Ctrl+/"},       {"⌘[", "Ctrl+["},
        // The combinations Linux desktops keep, or that break a Linux habit, have their own.
        {"⌃⌘I", "Ctrl+I"},       {"⌃⌘S", "F9"},           {"⌥⌘A", "Ctrl+A"},
    };
    for (const auto& [glyphs, portable] : cases)
        EXPECT_EQ(glyphSequence(QString::fromUtf8(glyphs)), QKeySequence(QString::fromLatin1(portable)))
            << glyphs;
    EXPECT_TRUE(glyphSequence(QString()).isEmpty());
}

TEST(ShortcutText, ParenthesisedCombinationsUseTheNativeText) {
    using qf::ui::withNativeShortcuts;
    const QString native = QKeySequence(QStringLiteral("Shift+Ctrl+Z")).toString(QKeySequence::NativeText);
    EXPECT_EQ(withNativeShortcuts(QStringLiteral("Làm lại (⇧⌘Z)")), QStringLiteral("Làm lại (") + native + ")");
    // Single keys and texts without modifiers stay as they are.
    EXPECT_EQ(withNativeShortcuts(QStringLiteral("Cắt khung (phím R)")), QStringLiteral("Cắt khung (phím R)"));
    EXPECT_EQ(withNativeShortcuts(QStringLiteral("Sửa ảnh  (E)")), QStringLiteral("Sửa ảnh  (E)"));
}

TEST(ShortcutText, GlyphsAnywhereInATextBecomeQtsNativeNames) {
    using qf::nativeShortcutText;
    auto native = [](const char* portable) {
        return QKeySequence(QString::fromLatin1(portable)).toString(QKeySequence::NativeText);
    };
    // Every combination the texts use reads as Qt's own native text of it.
    const std::pair<const char*, const char*> combos[] = {
        {"⌘Z", "Ctrl+Z"},  {"⇧⌘Z", "Shift+Ctrl+Z"}, {"⌃⌘K", "Meta+Ctrl+K"}, {"⌥⌘1", "Alt+Ctrl+1"},
        {"⌘−", "Ctrl+-"},  {"⌘+", "Ctrl++"},        {"⌘[", "Ctrl+["},       {"⇧Tab", "Shift+Tab"},
        {"⌥⌘I", "Alt+Ctrl+I"}, {"⇧⌘U", "Shift+Ctrl+U"},
        {"⌃⌘I", "Ctrl+I"}, {"⌃⌘S", "F9"},           {"⌥⌘A", "Ctrl+A"},
    };
    for (const auto& [glyphs, portable] : combos)
        EXPECT_EQ(nativeShortcutText(QString::fromUtf8(glyphs)), native(portable)) << glyphs;
    // Glyphs outside parentheses, bare modifiers and a key at a sentence's end.
    const std::pair<const char*, const char*> texts[] = {
        {"Bấm đúp · ⌘/⇧ chọn nhiều · ⌘F tìm", "Bấm đúp · Ctrl/Shift chọn nhiều · Ctrl+F tìm"},
        {"⌘ + bấm hoặc ⇧ + bấm", "Ctrl + bấm hoặc Shift + bấm"},
        {"Có thay đổi chưa lưu (⌘S để lưu)", "Có thay đổi chưa lưu (Ctrl+S để lưu)"},
        {"Bấm ⇧⌘L.", "Bấm Ctrl+Shift+L."},
        {"phím ⌥⌘", "phím Ctrl+Alt"},
        {"Không phím nào (R)", "Không phím nào (R)"},
        {"Ẩn khung thư mục (⌃⌘S)", "Ẩn khung thư mục (F9)"},
        {"⌥⌘A  /  ⌘D", "Ctrl+A  /  Ctrl+D"},
        {"bản dự phòng (⌃⌘I).", "bản dự phòng (Ctrl+I)."},
    };
    for (const auto& [in, out] : texts)
        EXPECT_EQ(nativeShortcutText(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // Every text translated for the screen passes the same conversion.
    EXPECT_EQ(qfTr("Hoàn tác (⌘Z)"), QStringLiteral("Hoàn tác (Ctrl+Z)"));
}

// Outside text in a tooltip reads as it is: Qt takes a tip as rich text only
// when it looks like markup, so a plain "&" stays as it is (no "&amp;") and a
// name that looks like markup is escaped.
TEST(PlainText, TooltipsShowOutsideTextAsItIs) {
    const char* texts[] = {
        "/home/an/Ảnh/Tiệc & Lễ",        "Tom & Jerry <3",           "<b>đậm</b>.jpg",
        "a &lt;b&gt; c",                 "<p>đoạn</p>\nhai  dấu cách", "&amp; đã viết sẵn",
        "C:\\ảnh\\<i>x</i>  y.jpg",   "",
    };
    for (const char* raw : texts) {
        const QString text = QString::fromUtf8(raw);
        const QString tip = qf::ui::plainTip(text);
        EXPECT_EQ(uitest::tipAsShown(tip), text) << raw << " → " << tip.toStdString();
        if (!Qt::mightBeRichText(text)) {
            EXPECT_EQ(tip, text) << raw;
        }
    }
    // On buttons and in menus "&" marks a mnemonic: a real one is doubled.
    EXPECT_EQ(qf::ui::literalAmpersands(QStringLiteral("Black & white")), QStringLiteral("Black && white"));
    EXPECT_EQ(qf::ui::literalAmpersands(QStringLiteral("R&&D")), QStringLiteral("R&&&&D"));
}

TEST(Icons, EverySymbolDrawsSomething) {
    qf::ui::theme::applyDarkAppearance(*qApp);
    for (const char* symbol : {"sidebar.left", "folder", "square.grid.3x3", "slider.horizontal.3", "sdcard",
                               "square.and.arrow.up", "arrow.uturn.backward", "arrow.uturn.forward", "crop.rotate",
                               "square.split.2x1", "rectangle.split.2x1", "plus", "folder.badge.gearshape",
                               "doc.richtext", "doc", "xmark", "photo.on.rectangle.angled", "minus.magnifyingglass",
                               "plus.magnifyingglass", "qrcode", "arrow.left.and.right", "checkmark.circle.fill",
                               "sun.max", "dial.medium", "thermometer.sun", "chevron.right",
                               "exclamationmark.triangle.fill", "eye", "eye.slash", "trash", "square.bottomhalf.filled",
                               "paintbrush.pointed", "cloud.sun", "ellipsis.circle", "arrow.down.circle",
                               "no.such.symbol"}) {
        const QImage image = qf::ui::symbolIcon(QString::fromLatin1(symbol)).pixmap(22, 22).toImage();
        if (!qf::ui::themeIconName(QString::fromLatin1(symbol)).isEmpty())
            EXPECT_FALSE(QIcon::fromTheme(qf::ui::themeIconName(QString::fromLatin1(symbol))).isNull()) << symbol;
        ASSERT_FALSE(image.isNull()) << symbol;
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(painted, 10) << symbol;
    }
}

TEST(Theme, GreysAndTextLevels) {
    EXPECT_EQ(qf::ui::theme::grey(0.11), QColor::fromRgbF(0.11f, 0.11f, 0.11f));
    EXPECT_NEAR(qf::ui::theme::secondaryText().alphaF(), 0.55, 0.01);
    EXPECT_NEAR(qf::ui::theme::tertiaryText().alphaF(), 0.30, 0.01);
    EXPECT_EQ(qf::ui::theme::font(11).pixelSize(), 11);
}

// A one-line label is as tall as its font's line and shows every letter of
// its text whole: the marks stacked above Vietnamese capitals, underscores,
// descenders and dots below, at each size the views use.
TEST(ElidedLabel, ShowsEveryLetterWholeTopAndBottom) {
    for (const double pixels : {10.0, 11.0, 13.0})
        for (const QFont::Weight weight : {QFont::Normal, QFont::DemiBold}) {
            QWidget host;
            auto* column = new QVBoxLayout(&host);
            column->setContentsMargins(0, 0, 0, 0);
            auto* label = new qf::ui::ElidedLabel(Qt::ElideMiddle, &host);
            label->setFont(qf::ui::theme::font(pixels, weight));
            label->setText(QString::fromUtf8("Ví dụ: Ảnh_Ẫỹ gỵ/Canon_40D.jpg"));
            column->addWidget(label);
            column->addStretch(1);
            host.resize(400, 100);
            host.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
            EXPECT_GE(label->height(), QFontMetrics(label->font()).lineSpacing()) << pixels;
            EXPECT_EQ(uitest::cutLetters(&host), QStringList()) << pixels << " px, weight " << weight;
        }
}

}  // namespace

// A menu button whose menu closed away from it is no longer drawn hovered; one
// whose menu closed with the pointer back over it still is.
TEST(MenuButton, ForgetsTheHoverWhenItsMenuClosesElsewhere) {
    QWidget host;
    host.resize(300, 200);
    auto* button = new QToolButton(&host);
    button->setText(QStringLiteral("Xuất"));
    button->setGeometry(10, 10, 80, 24);
    auto* menu = new QMenu(button);
    menu->addAction(QStringLiteral("Một"));
    qf::ui::setPopupMenu(button, menu);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    for (const bool over : {false, true}) {
        QCursor::setPos(host.mapToGlobal(over ? QPoint(30, 20) : QPoint(250, 150)));
        button->setAttribute(Qt::WA_UnderMouse, true);  // as when the press opened the menu
        QTimer::singleShot(0, menu, &QMenu::close);
        button->showMenu();  // returns once the menu has closed
        if (QCursor::pos() != host.mapToGlobal(over ? QPoint(30, 20) : QPoint(250, 150)))
            GTEST_SKIP() << "this platform cannot place the pointer";
        EXPECT_EQ(button->testAttribute(Qt::WA_UnderMouse), over) << over;
    }
}
