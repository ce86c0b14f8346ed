// The portrait tab in the real window on real photos: face chips that pick
// people (and stay inert while they belong to the photo before), the skin,
// eyes, hair, face and body sliders with their conditional rows and resets,
// the one-click portrait, the open-eyes tools on made-up closed faces and a
// real donor search, and garments added, sampled and taken back by Escape.
#include <QCheckBox>
#include <QSignalSpy>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

#include "UiTestSupport.h"
#include "core/PathText.h"
#include "engine/portrait/EyeDonor.h"
#include "engine/source/ImageSource.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/PhotoLayer.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/controls/SliderTrack.h"
#include "ui/portrait/AreaToggle.h"
#include "ui/portrait/BodyPanel.h"
#include "ui/portrait/ClothesPanel.h"
#include "ui/portrait/EyesPanel.h"
#include "ui/portrait/FaceChips.h"
#include "ui/portrait/FaceShapePanel.h"
#include "ui/portrait/FaceThumbFeed.h"
#include "ui/portrait/GarmentCard.h"
#include "ui/portrait/HairPanel.h"
#include "ui/portrait/MaskBrushRow.h"
#include "ui/portrait/OpenEyesSection.h"
#include "ui/portrait/PeoplePanel.h"
#include "ui/portrait/SkinPanel.h"
#include "ui/window/KeyRouter.h"

using namespace uitest;
using qf::Adjustments;
using qf::NPoint;
using qf::ui::InspectorTab;
using qf::vision::FaceShape;

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// Three copies of the portrait side by side (or the portrait alone), saved
// into the folder; its path.
QString strip(const std::filesystem::path& portrait, const QString& folder, const QString& name, int copies) {
    const QImage face(qpath(portrait));
    QImage wide(face.width() * copies, face.height(), QImage::Format_RGB888);
    for (int c = 0; c < copies; ++c)
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) wide.setPixelColor(c * face.width() + x, y, face.pixelColor(x, y));
    const QString path = folder + QLatin1Char('/') + name;
    wide.save(path);
    return path;
}

// One eye whose opening (height over width at aspect 1) is at least `ratio`,
// as near as doubles allow.
std::vector<qf::vision::NormPoint> eyeOpen(double x, double ratio) {
    const double w = 0.125;
    double h = ratio * w;
    auto eye = [&] { return std::vector<qf::vision::NormPoint>{{x, 0.6}, {x + w / 2, 0.6 + h}, {x + w, 0.6}}; };
    while (qf::EyeDonor::openness(eye(), 1) < ratio) h = std::nextafter(h, 1.0);
    return eye();
}

FaceShape madeUpFace(double x, double openness) {
    FaceShape f;
    f.box = {x, 0.45, 0.3, 0.3};
    f.leftEye = eyeOpen(x + 0.02, openness);
    f.rightEye = eyeOpen(x + 0.16, openness);
    return f;
}

class PortraitPanelsTest : public PanelFixture {
protected:
    std::vector<const char*> storedSettings() const override {
        return {"inspector.tab", "panel.people",  "panel.skin",      "panel.eyes",
                "panel.hair",    "panel.clothes", "panel.faceShape", "panel.shape"};
    }
    // The window's single keys, as the application installs them.
    void SetUp() override {
        PanelFixture::SetUp();
        router = std::make_unique<qf::ui::KeyRouter>([this]() -> qf::Workspace& { return manager->current(); },
                                                     window.get());
        qApp->installEventFilter(router.get());
    }
    void TearDown() override {
        router.reset();
        PanelFixture::TearDown();
    }
    template <typename Panel>
    Panel* shown(const char* id) {
        showOnly(InspectorTab::portrait, id);
        return panel<Panel>(id);
    }
    // Opens a file of the temp folder with the inspector in view.
    bool openTemp(const QString& path) { return openShown(std::filesystem::path(path.toStdString())); }

    // Finds the open photo's faces and puts them back in its face cache with
    // their lids almost closed; anyFace tells whether there was one.
    void shutTheEyes(bool& anyFace) {
        bool found = false;
        editor().loadFaceThumbs([&](QList<qf::FaceThumb>, double) { found = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return found; }, kWait));
        std::vector<FaceShape> faces = editor().source()->faceCache().value_or(std::vector<FaceShape>{});
        anyFace = !faces.empty();
        for (FaceShape& f : faces)
            for (auto* eye : {&f.leftEye, &f.rightEye}) {
                double mid = 0;
                for (const auto& pt : *eye) mid += pt.y / eye->size();
                for (auto& pt : *eye) pt.y = mid + (pt.y - mid) * 0.1;
            }
        if (anyFace) editor().source()->setFaceCache(faces);
    }
    bool chipsLanded(qf::ui::FaceThumbFeed* feed) {
        return QTest::qWaitFor([&] { return !feed->stale() && settled(); }, kWait);
    }
    void tapChip(qf::ui::FaceChips* chips, int index) {
        QTest::mouseClick(chips->strip(), Qt::LeftButton, {}, chips->chipRect(index).center());
    }
    void doubleClickLabel(qf::ui::AdjustSlider* s) { QTest::mouseDClick(s->labelWidget(), Qt::LeftButton); }
    const qf::Portrait& portrait() { return editor().adjustments().portrait; }
    // A single key as the window gets it, with no text field holding the focus.
    void key(int code) {
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        QTest::keyClick(content()->canvas(), Qt::Key(code));
    }

    QTemporaryDir temp;
    std::unique_ptr<qf::ui::KeyRouter> router;
};

}  // namespace

TEST_F(PortraitPanelsTest, PeopleChipsPickFacesLeftToRight) {
    QF_SHARED_FILE_OR_SKIP(astronaut, "faces/astronaut.png");
    ASSERT_TRUE(openShown(astronaut));
    auto* p = shown<qf::ui::PeoplePanel>("people");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(chipsLanded(p->feed()));
    ASSERT_EQ(p->chips()->count(), 1);
    EXPECT_EQ(p->status()->text(), u("Đang chỉnh mọi người (1)"));
    EXPECT_FALSE(p->everyoneButton()->isVisible());
    screen("people", QStringLiteral("portrait-people"));
    // A row that fits leaves the wheel to the inspector, which keeps scrolling
    // under the pointer.
    QWheelEvent wheel(QPointF(10, 10), p->chips()->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(p->chips()->viewport(), &wheel);
    EXPECT_FALSE(wheel.isAccepted());
    const int inspectorWidth = p->width();
    tapChip(p->chips(), 0);
    EXPECT_EQ(p->status()->text(), u("Đang chỉnh 1/1 người"));
    ASSERT_EQ(portrait().only.size(), 1);
    // "Mọi người" joins the row without widening the tab.
    QApplication::processEvents();
    EXPECT_TRUE(p->everyoneButton()->isVisible());
    EXPECT_EQ(p->width(), inspectorWidth);
    screen("people", QStringLiteral("portrait-people-picked"));

    // Three faces: chips from left to right, whatever order they were found in.
    const QString three = strip(astronaut, temp.path(), QStringLiteral("three.png"), 3);
    ASSERT_TRUE(openTemp(three));
    p = shown<qf::ui::PeoplePanel>("people");  // another folder: another tab
    ASSERT_TRUE(chipsLanded(p->feed()));
    // Three copies: at least three faces (a detector may add one), chips
    // from left to right whatever order they were found in.
    const int n = p->chips()->count();
    ASSERT_GE(n, 3);
    for (int i = 1; i < n; ++i)
        EXPECT_LE(p->chips()->thumbs()[i - 1].face.box.midX(), p->chips()->thumbs()[i].face.box.midX());
    const auto box = [&](int i) { return p->chips()->thumbs()[i].face.box; };
    const auto centre = [&](int i) { return NPoint{box(i).midX(), box(i).midY()}; };
    auto ons = [&] {
        QString s;
        for (int i = 0; i < n; ++i) s += p->chips()->isOn(i) ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };
    // The chips on: all, or those listed.
    auto only = [&](std::initializer_list<int> on) {
        QString s(n, QLatin1Char(on.size() == 0 ? '1' : '0'));
        for (int i : on) s[i] = QLatin1Char('1');
        return s;
    };
    const QString all = QString::number(n);
    struct Step {
        const char* what;
        std::function<void()> act;
        QString on;
        QString status;
        bool everyone;
    };
    const NPoint stray{0.5, 0.98};
    const Step steps[] = {
        {"nobody chosen", [] {}, only({}), u("Đang chỉnh mọi người (") + all + u(")"), false},
        {"tap the second", [&] { tapChip(p->chips(), 1); }, only({1}), u("Đang chỉnh 1/") + all + u(" người"), true},
        {"tap it again", [&] { tapChip(p->chips(), 1); }, only({}), u("Đang chỉnh mọi người (") + all + u(")"), false},
        {"two faces", [&] { tapChip(p->chips(), 0), tapChip(p->chips(), n - 1); }, only({0, n - 1}),
         u("Đang chỉnh 2/") + all + u(" người"), true},
        {"everyone", [&] { QTest::mouseClick(p->everyoneButton(), Qt::LeftButton); }, only({}),
         u("Đang chỉnh mọi người (") + all + u(")"), false},
        {"a stray point",
         [&] {
             Adjustments a = editor().adjustments();
             a.portrait.only = {stray};
             editor().setAdjustments(a);
         },
         QString(n, QLatin1Char('0')), u("Đang chỉnh 0/") + all + u(" người"), true},
        {"a tap appends to a stray point", [&] { tapChip(p->chips(), 0); }, only({0}),
         u("Đang chỉnh 1/") + all + u(" người"), true},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(ons(), s.on) << s.what;
        EXPECT_EQ(p->status()->text(), s.status) << s.what;
        EXPECT_EQ(p->everyoneButton()->isVisible(), s.everyone) << s.what;
    }
    EXPECT_EQ(portrait().only, (QList<NPoint>{stray, centre(0)}));
    // Back to everyone is undoable like any edit.
    editor().flushCommit();
    QTest::mouseClick(p->everyoneButton(), Qt::LeftButton);
    editor().flushCommit();
    editor().undo();
    EXPECT_EQ(portrait().only, (QList<NPoint>{stray, centre(0)}));
    EXPECT_EQ(p->status()->text(), u("Đang chỉnh 1/") + all + u(" người"));
}

TEST_F(PortraitPanelsTest, ChipsOfThePhotoBeforeAreInertUntilTheNewOnesLand) {
    QF_SHARED_FILE_OR_SKIP(astronaut, "faces/astronaut.png");
    // The portrait and a grey frame in one folder, so both open in one tab.
    const QString face = strip(astronaut, temp.path(), QStringLiteral("a.png"), 1);
    QImage grey(640, 480, QImage::Format_RGB888);
    grey.fill(QColor(120, 120, 120));
    const QString empty = temp.path() + QStringLiteral("/b.png");
    ASSERT_TRUE(grey.save(empty));
    ASSERT_TRUE(openTemp(face));
    auto* p = shown<qf::ui::PeoplePanel>("people");
    ASSERT_TRUE(chipsLanded(p->feed()));
    ASSERT_EQ(p->chips()->count(), 1);
    // The moment the new photo is open its chips are not made yet: the old
    // chip is inert and a tap on it writes nothing into the new photo, also
    // once the new photo's recipe is in place.
    bool inertAtSwitch = false;
    bool inertOnNewRecipe = false;
    QMetaObject::Connection once, opened;
    once = QObject::connect(&editor(), &qf::EditorModel::sourceChanged, p, [&] {
        QObject::disconnect(once);
        inertAtSwitch = p->chips()->count() == 1 && p->chips()->inert();
        tapChip(p->chips(), 0);
    });
    opened = QObject::connect(&editor(), &qf::EditorModel::photoOpened, p, [&] {
        QObject::disconnect(opened);
        inertOnNewRecipe = editor().photoPath() == empty && p->chips()->count() == 1 && p->chips()->inert();
        tapChip(p->chips(), 0);
    });
    // The new chips are made behind the new photo's first render: the
    // picture is never held back by their face detection.
    int landedBeforePicture = 0;
    QObject::connect(p->feed(), &qf::ui::FaceThumbFeed::changed, p, [&] {
        if (editor().photoPath() == empty && !p->feed()->stale() && editor().displayImage().isNull())
            ++landedBeforePicture;
    });
    manager->openPhotos(empty);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor().photoPath() == empty; }, kWait));
    EXPECT_TRUE(inertAtSwitch);
    EXPECT_TRUE(inertOnNewRecipe);
    EXPECT_TRUE(portrait().only.isEmpty()) << "the old face was written into the new photo";
    ASSERT_TRUE(chipsLanded(p->feed()));
    EXPECT_EQ(landedBeforePicture, 0);
    EXPECT_FALSE(p->chips()->isVisible());
    EXPECT_TRUE(p->emptyText()->isVisible());
    EXPECT_TRUE(portrait().only.isEmpty());

    // Panels made and thrown away at once (another tab chosen) while their
    // loads run: the loads land on nothing.
    ASSERT_TRUE(openTemp(face));
    QTest::mouseClick(inspector()->tabs()->button(InspectorTab::basic), Qt::LeftButton);
    QTest::mouseClick(inspector()->tabs()->button(InspectorTab::portrait), Qt::LeftButton);
    QTest::mouseClick(inspector()->tabs()->button(InspectorTab::basic), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(); }, kWait));
    QApplication::processEvents();
}

TEST_F(PortraitPanelsTest, SkinRowsResetsAndTheOneClickPortrait) {
    QF_SHARED_FILE_OR_SKIP(astronaut, "faces/astronaut.png");
    ASSERT_TRUE(openShown(astronaut));
    auto* p = shown<qf::ui::SkinPanel>("skin");
    ASSERT_NE(p, nullptr);
    auto* smooth = p->slider("Mịn da");
    auto* pores = p->slider("Giữ vân da");
    EXPECT_FALSE(pores->isVisible());
    EXPECT_FALSE(p->keepNaturalBox()->isVisible());
    EXPECT_TRUE(p->bodySkinBox()->isChecked());
    type(smooth, QStringLiteral("1"));
    ASSERT_TRUE(pores->isVisible());
    EXPECT_EQ(pores->field()->shownText(), QStringLiteral("60"));
    type(pores, QStringLiteral("45"));
    QTest::mouseClick(p->keepNaturalBox(), Qt::LeftButton);
    type(smooth, QStringLiteral("0"));
    EXPECT_FALSE(pores->isVisible());
    EXPECT_EQ(portrait().pores, 45);
    EXPECT_TRUE(portrait().keepNatural);
    type(smooth, QStringLiteral("30"));
    EXPECT_EQ(pores->field()->shownText(), QStringLiteral("45"));
    doubleClickLabel(pores);
    EXPECT_EQ(portrait().pores, 60);

    // Two sliders edit fields outside the portrait settings; signs only where negative values exist.
    const qf::Portrait before = portrait();
    type(p->slider("Đều màu da"), QStringLiteral("25"));
    type(p->slider("Xóa mụn"), QStringLiteral("15"));
    EXPECT_EQ(editor().adjustments().skinEven, 25);
    EXPECT_EQ(editor().adjustments().retouch.blemishes, 15);
    EXPECT_EQ(portrait(), before);
    type(p->slider("Ấm/lạnh da"), QStringLiteral("-20"));
    type(p->slider("Tạo khối"), QStringLiteral("-20"));
    EXPECT_EQ(portrait().skinWarmth, -20);
    EXPECT_EQ(p->slider("Ấm/lạnh da")->field()->shownText(), QStringLiteral("-20"));
    EXPECT_EQ(portrait().contour, 0);
    type(p->slider("Độ tươi da"), QStringLiteral("12"));
    EXPECT_EQ(p->slider("Độ tươi da")->field()->shownText(), QStringLiteral("+12"));
    screen("skin", QStringLiteral("portrait-skin"));

    // The section's reset: skin values back, the body switch kept.
    QTest::mouseClick(p->bodySkinBox(), Qt::LeftButton);
    QTest::mouseClick(section("skin")->resetButton(), Qt::LeftButton);
    EXPECT_EQ(editor().adjustments().skinEven, 0);
    EXPECT_EQ(portrait().smooth, 0);
    EXPECT_FALSE(portrait().bodySkin);
    EXPECT_FALSE(section("skin")->isEdited());

    // One click: values from the face, one undo step; twice gives the same.
    QTest::mouseClick(p->autoButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return portrait().smooth > 0 && settled(); }, kWait));
    const Adjustments once = editor().adjustments();
    EXPECT_GT(once.retouch.teeth, 0);
    EXPECT_EQ(p->slider("Mịn da")->field()->shownText(), QString::number(once.portrait.smooth));
    QTest::mouseClick(p->autoButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(); }, kWait));
    EXPECT_EQ(editor().adjustments(), once);
    EXPECT_FALSE(p->autoButton()->toolTip().contains(QChar(0x2325))) << "no Mac glyph reaches a Linux user";

    QF_SHARED_FILE_OR_SKIP(street, "jpeg/DSCN0010.jpg");
    ASSERT_TRUE(openShown(street));
    p = shown<qf::ui::SkinPanel>("skin");  // another folder: another tab
    const Adjustments untouched = editor().adjustments();
    QTest::mouseClick(p->autoButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor().message().isEmpty() && settled(); }, kWait));
    EXPECT_EQ(editor().message(), u("Không thấy khuôn mặt nào trong ảnh."));
    EXPECT_EQ(editor().adjustments(), untouched);
}

TEST_F(PortraitPanelsTest, EyesHairFaceAndBodyRowsFollowTheirSettings) {
    QF_SHARED_FILE_OR_SKIP(astronaut, "faces/astronaut.png");
    ASSERT_TRUE(openShown(astronaut));

    // Every slider of the portrait panels writes its own field of the recipe
    // and nothing else. The rows shown only beside another value are shown
    // first, and that value is never the one typed.
    const Adjustments start = editor().adjustments();
    Adjustments base = start;
    base.portrait.smooth = base.portrait.enlargeEyes = 20;
    base.portrait.eyeColor.amount = base.portrait.lipColor.amount = base.portrait.hairColor.amount = 20;
    editor().setAdjustments(base);
#define FIELD(name) [](Adjustments& a) -> double& { return a.name; }
    struct Row {
        const char* panel;
        const char* label;
        int nth;
        double& (*field)(Adjustments&);
    };
    const Row rows[] = {
        {"faceShape", "Mặt thon", 0, FIELD(portrait.faceSlim)},
        {"faceShape", "Cằm", 0, FIELD(portrait.chin)},
        {"faceShape", "Trán", 0, FIELD(portrait.forehead)},
        {"faceShape", "Thon mũi", 0, FIELD(portrait.nose)},
        {"faceShape", "Dài mũi", 0, FIELD(portrait.noseLength)},
        {"faceShape", "Rộng miệng", 0, FIELD(portrait.mouthWidth)},
        {"faceShape", "Khoảng mắt", 0, FIELD(portrait.eyeDistance)},
        {"shape", "Gọn bụng", 0, FIELD(portrait.belly)},
        {"shape", "Eo", 0, FIELD(portrait.waist)},
        {"shape", "Vai", 0, FIELD(portrait.shoulders)},
        {"shape", "Thon tay", 0, FIELD(portrait.arms)},
        {"shape", "Dài chân", 0, FIELD(portrait.legs)},
        {"shape", "Thu gọn người", 0, FIELD(portrait.slim)},
        {"hair", "Phủ tóc bạc", 0, FIELD(portrait.greyCover)},
        {"hair", "Làm tóc đen", 0, FIELD(portrait.blackHair)},
        {"hair", "Bóng tóc", 0, FIELD(portrait.hairShine)},
        {"hair", "Đổi màu tóc", 0, FIELD(portrait.hairColor.amount)},
        {"hair", "Màu", 0, FIELD(portrait.hairColor.hue)},
        {"hair", "Sáng/tối", 0, FIELD(portrait.hairColor.lightness)},
        {"eyes", "Sáng mắt", 0, FIELD(retouch.eyes)},
        {"eyes", "Lòng trắng mắt", 0, FIELD(portrait.whites)},
        {"eyes", "Mống mắt rõ", 0, FIELD(portrait.irisClarity)},
        {"eyes", "Quầng thâm", 0, FIELD(retouch.underEyes)},
        {"eyes", "Lông mày", 0, FIELD(portrait.brows)},
        {"eyes", "Lông mi", 0, FIELD(portrait.lashes)},
        {"eyes", "Mắt to", 0, FIELD(portrait.enlargeEyes)},
        {"eyes", "Cân hai mắt", 0, FIELD(portrait.eyeBalance)},
        {"eyes", "Nhìn camera", 0, FIELD(portrait.gaze)},
        {"eyes", "Giảm lóa kính", 0, FIELD(portrait.glare)},
        {"eyes", "Ám màu kính", 0, FIELD(portrait.lensCast)},
        {"eyes", "Trắng răng", 0, FIELD(retouch.teeth)},
        {"eyes", "Đổi màu mắt", 0, FIELD(portrait.eyeColor.amount)},
        {"eyes", "Màu", 0, FIELD(portrait.eyeColor.hue)},
        {"eyes", "Sáng/tối", 0, FIELD(portrait.eyeColor.lightness)},
        {"eyes", "Độ tươi môi", 0, FIELD(portrait.lipSaturation)},
        {"eyes", "Đổi màu môi", 0, FIELD(portrait.lipColor.amount)},
        {"eyes", "Màu", 1, FIELD(portrait.lipColor.hue)},
        {"eyes", "Sáng/tối", 1, FIELD(portrait.lipColor.lightness)},
        {"skin", "Mịn da", 0, FIELD(portrait.smooth)},
        {"skin", "Giữ vân da", 0, FIELD(portrait.pores)},
        {"skin", "Đều màu da", 0, FIELD(skinEven)},
        {"skin", "Xóa mụn", 0, FIELD(retouch.blemishes)},
        {"skin", "Xóa nếp nhăn", 0, FIELD(portrait.wrinkles)},
        {"skin", "Tàn nhang", 0, FIELD(portrait.freckles)},
        {"skin", "Nám, rám nắng", 0, FIELD(portrait.melasma)},
        {"skin", "Bớt bóng dầu", 0, FIELD(portrait.shine)},
        {"skin", "Ấm/lạnh da", 0, FIELD(portrait.skinWarmth)},
        {"skin", "Độ tươi da", 0, FIELD(portrait.skinSaturation)},
        {"skin", "Tạo khối", 0, FIELD(portrait.contour)},
    };
#undef FIELD
    QString inView;
    for (const Row& r : rows) {
        if (inView != QLatin1String(r.panel)) {
            showOnly(InspectorTab::portrait, r.panel);
            inView = QLatin1String(r.panel);
        }
        auto* p = panel<qf::ui::PortraitPanel>(r.panel);
        ASSERT_NE(p, nullptr) << r.panel;
        qf::ui::AdjustSlider* s = p->slider(r.label, r.nth);
        ASSERT_NE(s, nullptr) << r.label;
        ASSERT_TRUE(s->isVisible()) << r.label;
        type(s, QStringLiteral("7"));
        Adjustments expected = base;
        r.field(expected) = 7;
        EXPECT_EQ(editor().adjustments(), expected) << r.panel << ": " << r.label << " " << r.nth;
        editor().setAdjustments(base);
    }
    editor().setAdjustments(start);

    auto* eyes = shown<qf::ui::EyesPanel>("eyes");
    ASSERT_NE(eyes, nullptr);
    int visible = 0;
    for (auto* s : eyes->sliders()) visible += s->isVisible();
    EXPECT_EQ(visible, 14);
    EXPECT_FALSE(eyes->slider("Cân hai mắt")->isVisible());
    type(eyes->slider("Mắt to"), QStringLiteral("20"));
    EXPECT_TRUE(eyes->slider("Cân hai mắt")->isVisible());
    type(eyes->slider("Cân hai mắt"), QStringLiteral("-40"));
    type(eyes->slider("Mắt to"), QStringLiteral("0"));
    EXPECT_FALSE(eyes->slider("Cân hai mắt")->isVisible());
    EXPECT_EQ(portrait().eyeBalance, -40);
    // Colour rows appear with the amount; the hue resets to 30 whatever its neutral value.
    type(eyes->slider("Đổi màu môi"), QStringLiteral("50"));
    auto* lipHue = eyes->slider("Màu", 1);
    ASSERT_TRUE(lipHue->isVisible());
    EXPECT_EQ(lipHue->field()->shownText(), QStringLiteral("355"));
    doubleClickLabel(lipHue);
    EXPECT_EQ(portrait().lipColor.hue, 30);
    // Three quick fixes live in the retouch settings.
    type(eyes->slider("Sáng mắt"), QStringLiteral("10"));
    type(eyes->slider("Quầng thâm"), QStringLiteral("11"));
    type(eyes->slider("Trắng răng"), QStringLiteral("12"));
    EXPECT_EQ(editor().adjustments().retouch.eyes, 10);
    EXPECT_EQ(editor().adjustments().retouch.underEyes, 11);
    EXPECT_EQ(editor().adjustments().retouch.teeth, 12);
    screen("eyes", QStringLiteral("portrait-eyes"));

    // A hue typed into the recipe outside the track is shown, drawn at the
    // end, and never written back; one that is not a number draws at 0.
    Adjustments odd = editor().adjustments();
    odd.portrait.lipColor.hue = 690;
    editor().setAdjustments(odd);
    lipHue->refresh();
    EXPECT_EQ(lipHue->field()->shownText(), QStringLiteral("690"));
    EXPECT_EQ(lipHue->track()->shownValue(), 360);
    QTest::mouseClick(lipHue->field(), Qt::LeftButton);
    QTest::keyClick(lipHue->field()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(portrait().lipColor.hue, 690);
    odd.portrait.lipColor.amount = 0;
    odd.portrait.lipColor.hue = std::nan("");
    editor().setAdjustments(odd);
    EXPECT_EQ(lipHue->track()->shownValue(), 0);

    auto* hair = shown<qf::ui::HairPanel>("hair");
    EXPECT_FALSE(hair->slider("Màu")->isVisible());
    type(hair->slider("Đổi màu tóc"), QStringLiteral("40"));
    EXPECT_EQ(hair->slider("Màu")->field()->shownText(), QStringLiteral("25"));
    type(hair->slider("Sáng/tối"), QStringLiteral("-30"));
    type(hair->slider("Đổi màu tóc"), QStringLiteral("0"));
    EXPECT_FALSE(hair->slider("Sáng/tối")->isVisible());
    EXPECT_EQ(portrait().hairColor.lightness, -30);
    EXPECT_GT(hair->note()->height(), hair->note()->fontMetrics().height()) << "the note wraps";
    screen("hair", QStringLiteral("portrait-hair"));

    // One protect switch for face and body.
    auto* face = shown<qf::ui::FaceShapePanel>("faceShape");
    ASSERT_EQ(face->sliders().size(), 7);
    EXPECT_TRUE(face->checks()[0]->isChecked());
    type(face->slider("Mặt thon"), QStringLiteral("-10"));
    EXPECT_EQ(portrait().faceSlim, 0);
    type(face->slider("Cằm"), QStringLiteral("-10"));
    EXPECT_EQ(portrait().chin, -10);
    face->checks()[0]->click();
    EXPECT_FALSE(portrait().protectBackground);
    screen("faceShape", QStringLiteral("portrait-face"));
    auto* body = panel<qf::ui::BodyPanel>("shape");
    EXPECT_FALSE(body->checks()[0]->isChecked());
    body->checks()[0]->click();
    EXPECT_TRUE(portrait().protectBackground);
    EXPECT_TRUE(face->checks()[0]->isChecked());
    EXPECT_EQ(body->sliders().last()->label(), u("Thu gọn người"));
    type(body->slider("Vai"), QStringLiteral("-15"));
    EXPECT_EQ(portrait().shoulders, -15);
    EXPECT_TRUE(section("shape")->isEdited());
    QTest::mouseClick(section("shape")->resetButton(), Qt::LeftButton);
    EXPECT_EQ(portrait().shoulders, 0);
    EXPECT_TRUE(portrait().protectBackground);
    shown<qf::ui::BodyPanel>("shape");
    screen("shape", QStringLiteral("portrait-body"));
}

TEST_F(PortraitPanelsTest, OpenEyesOnMadeUpClosedFaces) {
    QF_SHARED_FILE_OR_SKIP(astronaut, "faces/astronaut.png");
    const QString photo = strip(astronaut, temp.path(), QStringLiteral("a.png"), 1);
    ASSERT_TRUE(openTemp(photo));
    // Two faces: one just below the closed line, one on it.
    editor().source()->setFaceCache({madeUpFace(0.55, 0.19), madeUpFace(0.1, 0.189)});
    auto* eyes = shown<qf::ui::EyesPanel>("eyes");
    ASSERT_TRUE(chipsLanded(eyes->feed()));
    auto* o = eyes->openEyes();
    ASSERT_EQ(o->chips()->count(), 2);
    EXPECT_EQ(o->chips()->badge(0), u("nhắm"));
    EXPECT_EQ(o->chips()->badge(1), QString());
    EXPECT_TRUE(o->chips()->isOn(0));
    EXPECT_FALSE(o->chips()->isOn(1));
    EXPECT_FALSE(o->donorRow()->isVisible());
    EXPECT_FALSE(o->blendSlider()->isVisible());
    EXPECT_FALSE(o->faceEditor()->isVisible());

    // A cancelled chooser changes nothing and makes no entry.
    int asked = 0;
    QString startedIn;
    std::optional<QString> answer;
    editor().setDonorChooser([&](const qf::DonorRequest& r) {
        ++asked;
        startedIn = r.folder;
        return answer;
    });
    QTest::mouseClick(o->chips()->strip(), Qt::LeftButton, {}, o->chips()->chipRect(0).center());
    ASSERT_TRUE(o->faceEditor()->isVisible());
    EXPECT_EQ(o->faceTitle()->text(), u("Mặt đã chọn: đang nhắm mắt"));
    EXPECT_TRUE(o->chips()->isSelected(0));
    const Adjustments before = editor().adjustments();
    QTest::mouseClick(o->chooseButton(), Qt::LeftButton);
    QTest::mouseClick(o->faceDonorButton(), Qt::LeftButton);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(startedIn, temp.path());
    EXPECT_EQ(editor().adjustments(), before);

    // The first action on a face makes its entry; nudges stop at 100.
    for (int i = 0; i < 11; ++i) QTest::mouseClick(o->nudgeButton(2), Qt::LeftButton);
    ASSERT_EQ(portrait().eyeSwaps.size(), 1);
    EXPECT_EQ(portrait().eyeSwaps[0].nudgeY, 100);
    QTest::mouseClick(o->nudgeButton(3), Qt::LeftButton);
    EXPECT_EQ(portrait().eyeSwaps[0].nudgeY, 90);
    EXPECT_FALSE(portrait().eyeSwaps[0].from.has_value());
    EXPECT_FALSE(o->blendSlider()->isVisible());

    // A donor of its own shows the sliders although no photo-wide donor is set.
    answer = temp.path() + QStringLiteral("/b.png");
    QTest::mouseClick(o->faceDonorButton(), Qt::LeftButton);
    EXPECT_EQ(portrait().eyeSwaps[0].from, answer);
    EXPECT_EQ(o->faceDonorName()->text(), QStringLiteral("b.png"));
    EXPECT_EQ(o->faceDonorButton()->text(), u("Đổi ảnh lấy mắt…"));
    ASSERT_TRUE(o->blendSlider()->isVisible());
    type(o->blendSlider(), QStringLiteral("30"));
    doubleClickLabel(o->blendSlider());
    doubleClickLabel(o->featherSlider());
    EXPECT_EQ(portrait().eyeBlend, 100);
    EXPECT_EQ(portrait().eyeFeather, 50);
    QTest::mouseClick(o->resetButton(), Qt::LeftButton);
    EXPECT_TRUE(portrait().eyeSwaps.isEmpty());
    EXPECT_FALSE(o->resetButton()->isVisible());

    // Keeping a face's eyes creates an entry with no donor.
    QTest::mouseClick(o->chips()->strip(), Qt::LeftButton, {}, o->chips()->chipRect(1).center());
    EXPECT_EQ(o->faceTitle()->text(), u("Mặt đã chọn: mắt mở"));
    QTest::mouseClick(o->skipBox(), Qt::LeftButton);
    ASSERT_EQ(portrait().eyeSwaps.size(), 1);
    EXPECT_TRUE(portrait().eyeSwaps[0].skip);
    EXPECT_TRUE(o->resetButton()->isVisible());

    // The photo-wide donor row and its clear button.
    answer = temp.path() + QStringLiteral("/c.png");
    QTest::mouseClick(o->chooseButton(), Qt::LeftButton);
    ASSERT_TRUE(o->donorRow()->isVisible());
    EXPECT_EQ(o->donorName()->text(), u("Lấy mắt từ c.png"));
    screen("eyes", QStringLiteral("portrait-open-eyes"));
    QTest::mouseClick(o->clearDonorButton(), Qt::LeftButton);
    EXPECT_FALSE(portrait().openEyesFrom.has_value());

    // Another photo of the folder: until its own chips land, the old chips
    // show no badge.
    const QString next = strip(astronaut, temp.path(), QStringLiteral("d.png"), 1);
    QStringList staleBadges;
    bool staleSeen = false;
    QMetaObject::Connection opened;
    opened = QObject::connect(&editor(), &qf::EditorModel::photoOpened, o, [&] {
        QObject::disconnect(opened);
        staleSeen = eyes->feed()->stale() && o->chips()->count() == 2;
        for (int i = 0; i < o->chips()->count(); ++i) staleBadges << o->chips()->badge(i);
    });
    manager->openPhotos(next);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor().photoPath() == next; }, kWait));
    EXPECT_TRUE(staleSeen);
    EXPECT_EQ(staleBadges, QStringList({QString(), QString()}));
    ASSERT_TRUE(chipsLanded(eyes->feed()));
}

TEST_F(PortraitPanelsTest, OpenEyesSearchFindsTheNeighbourWithOpenEyes) {
    QF_SHARED_FILE_OR_SKIP(astronaut, "faces/astronaut.png");
    const QString a = strip(astronaut, temp.path(), QStringLiteral("a.png"), 1);
    strip(astronaut, temp.path(), QStringLiteral("b.png"), 1);
    strip(astronaut, temp.path(), QStringLiteral("c.png"), 1);
    ASSERT_TRUE(openTemp(a));
    // The real face, its eyes shut.
    bool anyFace = false;
    ASSERT_NO_FATAL_FAILURE(shutTheEyes(anyFace));
    if (!anyFace) GTEST_SKIP() << "no face found on the portrait";
    auto* eyes = shown<qf::ui::EyesPanel>("eyes");
    ASSERT_TRUE(chipsLanded(eyes->feed()));
    auto* o = eyes->openEyes();
    ASSERT_EQ(o->chips()->badge(0), u("nhắm"));
    QTest::mouseClick(o->searchButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor().searchingEyes(); }, kWait));
    EXPECT_EQ(o->searchButton()->text(), u("Đang tìm…"));
    EXPECT_FALSE(o->searchButton()->isEnabled());
    EXPECT_TRUE(o->chooseButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor().searchingEyes() && settled(); }, kWait));
    EXPECT_TRUE(o->searchButton()->isEnabled());
    EXPECT_EQ(o->searchButton()->text(), u("Tìm ảnh có mắt mở"));
    ASSERT_TRUE(portrait().openEyesFrom.has_value()) << editor().message().toStdString();
    EXPECT_TRUE(o->donorRow()->isVisible());
    EXPECT_TRUE(o->blendSlider()->isVisible());
}

TEST_F(PortraitPanelsTest, GarmentsAddedSampledAndTakenBackByEscape) {
    QF_SHARED_FILE_OR_SKIP(astronaut, "faces/astronaut.png");
    // The portrait with a grey and a pure red block in its lower corners.
    QImage image(qpath(astronaut));
    image = image.convertToFormat(QImage::Format_RGB888);
    for (int y = image.height() - 60; y < image.height(); ++y)
        for (int x = 0; x < 60; ++x) {
            image.setPixelColor(x, y, QColor(128, 128, 128));
            image.setPixelColor(image.width() - 1 - x, y, QColor(255, 0, 0));
        }
    const QString path = temp.path() + QStringLiteral("/blocks.png");
    image.save(path);
    ASSERT_TRUE(openTemp(path));
    auto* p = shown<qf::ui::ClothesPanel>("clothes");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->cards().isEmpty());
    EXPECT_FALSE(p->areaToggle()->isVisible());
    auto* photo = content()->canvas()->photo();
    auto click = [&](double x, double y) {
        const QRectF f = photo->frame();
        QTest::mouseClick(photo, Qt::LeftButton, {}, (f.topLeft() + QPointF(f.width() * x, f.height() * y)).toPoint());
    };

    // The picking button, then the suit (lower middle of the portrait).
    QTest::mouseClick(p->pickButton(), Qt::LeftButton);
    EXPECT_EQ(p->pickButton()->text(), u("Bấm vào áo, quần trên ảnh…"));
    click(0.5, 0.85);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->cards().size() == 1; }, kWait));
    auto* card = p->cards()[0];
    EXPECT_EQ(card->title()->text(), u("Mảnh 1"));
    EXPECT_EQ(p->pickButton()->text(), u("Chọn quần áo để đổi màu"));
    EXPECT_TRUE(p->areaToggle()->isVisible());
    const qf::ClothesRecolor g = portrait().clothes[0];
    EXPECT_EQ(g.color, (qf::Recolor{210, 80, 0}));
    EXPECT_EQ(g.tolerance, 40);
    EXPECT_EQ(g.feather, 30);
    EXPECT_TRUE(card->keepPatternBox()->isChecked());
    EXPECT_NEAR(g.point.x, 0.5, 0.01);
    doubleClickLabel(card->sliders()[1]);
    EXPECT_EQ(portrait().clothes[0].color.amount, 0);

    // A liturgical white on an unchanged garment: amount 100, a faint swatch.
    QTest::mouseClick(card->presets()[2], Qt::LeftButton);
    EXPECT_EQ(portrait().clothes[0].color, (qf::Recolor{45, 100, 0}));
    EXPECT_EQ(portrait().clothes[0].saturation, -100);
    EXPECT_EQ(card->swatchColour().alphaF(), 0.2f);
    EXPECT_EQ(qf::ui::GarmentCard::swatchColour(-30, 0), qf::ui::GarmentCard::swatchColour(690, 0));
    EXPECT_EQ(qf::ui::GarmentCard::swatchColour(-30, 0), qf::ui::GarmentCard::swatchColour(330, 0));

    // The eyedropper: grey, then pure red.
    struct Sample {
        double x;
        double hue;
        double saturation;
    };
    for (const Sample& s : {Sample{0.04, 0, -100}, Sample{0.96, 0, 25}}) {
        QTest::mouseClick(card->eyedropper(), Qt::LeftButton);
        EXPECT_TRUE(card->eyedropperArmed());
        click(s.x, 0.97);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor().pickingClothesColor().isNull() && settled(); }, kWait));
        EXPECT_EQ(portrait().clothes[0].color.hue, s.hue) << s.x;
        EXPECT_EQ(portrait().clothes[0].saturation, s.saturation) << s.x;
    }
    EXPECT_FALSE(card->eyedropperArmed());

    // Escape: garment picking first, then the eyedropper, then the brush, then its area.
    QTest::mouseClick(card->brushRow()->armButton(), Qt::LeftButton);
    EXPECT_EQ(editor().portraitShow(), qf::PortraitArea::clothes);
    QTest::mouseClick(card->eyedropper(), Qt::LeftButton);
    QTest::mouseClick(p->pickButton(), Qt::LeftButton);
    EXPECT_FALSE(editor().portraitBrush().has_value()) << "picking a garment disarms the brush";
    editor().setPortraitBrush(qf::PortraitBrushTarget::clothes(g.id));
    editor().setPickingClothes(true);
    editor().setPickingClothesColor(g.id);
    screen("clothes", QStringLiteral("portrait-clothes"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(editor().pickingClothes());
    EXPECT_FALSE(editor().pickingClothesColor().isNull());
    key(Qt::Key_Escape);
    EXPECT_TRUE(editor().pickingClothesColor().isNull());
    EXPECT_TRUE(card->brushRow()->armed());
    key(Qt::Key_Escape);
    EXPECT_FALSE(card->brushRow()->armed());
    EXPECT_TRUE(p->areaToggle()->isChecked());
    key(Qt::Key_Escape);
    EXPECT_FALSE(p->areaToggle()->isChecked());

    // Removing a garment asks nothing and undoes like any edit.
    QTest::mouseClick(card->removeButton(), Qt::LeftButton);
    EXPECT_TRUE(portrait().clothes.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->cards().isEmpty(); }, kWait));
    editor().flushCommit();
    editor().undo();
    EXPECT_EQ(p->cards().size(), 1);
}

TEST_F(PortraitPanelsTest, AreaTogglesShareOneOverlayAndTheOKeyFollowsTheTab) {
    QF_SHARED_FILE_OR_SKIP(astronaut, "faces/astronaut.png");
    ASSERT_TRUE(openShown(astronaut));
    auto* skin = shown<qf::ui::SkinPanel>("skin");
    auto* hair = panel<qf::ui::HairPanel>("hair");
    auto* skinToggle = skin->findChild<qf::ui::AreaToggle*>();
    auto* hairToggle = hair->findChild<qf::ui::AreaToggle*>();
    ASSERT_TRUE(skinToggle && hairToggle);
    QTest::mouseClick(skinToggle, Qt::LeftButton);
    EXPECT_EQ(editor().portraitShow(), qf::PortraitArea::skin);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor().portraitOverlay().isNull() && settled(); }, kWait));
    saveScreen(content(), QStringLiteral("portrait-skin-overlay"));
    hairToggle->click();
    EXPECT_FALSE(skinToggle->isChecked());
    EXPECT_EQ(editor().portraitShow(), qf::PortraitArea::hair);
    // O hides what is shown, then shows the skin from the portrait tab.
    key(Qt::Key_O);
    EXPECT_FALSE(editor().portraitShow().has_value());
    EXPECT_FALSE(hairToggle->isChecked());
    key(Qt::Key_O);
    EXPECT_EQ(editor().portraitShow(), qf::PortraitArea::skin);
    key(Qt::Key_O);
    QTest::mouseClick(inspector()->tabs()->button(InspectorTab::basic), Qt::LeftButton);
    const bool mask = editor().showLayerMask();
    key(Qt::Key_O);
    EXPECT_FALSE(editor().portraitShow().has_value());
    EXPECT_NE(editor().showLayerMask(), mask);
}

TEST_F(PortraitPanelsTest, BrushRowArmsCountsAndTakesStrokesBack) {
    QF_SHARED_FILE_OR_SKIP(astronaut, "faces/astronaut.png");
    ASSERT_TRUE(openShown(astronaut));
    auto* skin = shown<qf::ui::SkinPanel>("skin");
    auto* row = skin->brushRow();
    EXPECT_EQ(row->armButton()->text(), u("Cọ sửa vùng"));
    EXPECT_FALSE(row->undoButton()->isVisible());
    EXPECT_FALSE(row->secondLine()->isVisible());
    QTest::mouseClick(row->armButton(), Qt::LeftButton);
    EXPECT_EQ(row->armButton()->text(), u("Đang tô sửa vùng"));
    ASSERT_TRUE(row->secondLine()->isVisible());
    EXPECT_EQ(row->modePicker()->current(), 0);
    EXPECT_EQ(editor().portraitShow(), qf::PortraitArea::skin);
    QTest::mouseClick(row->modePicker()->segment(1), Qt::LeftButton);
    EXPECT_TRUE(editor().brushErase());

    qf::BrushStroke dab;
    dab.points = {NPoint{0.5, 0.5}};
    dab.radius = 0.05;
    for (int i = 0; i < 3; ++i) editor().addPortraitStroke(dab);
    ASSERT_TRUE(row->clearButton()->isVisible());
    EXPECT_EQ(row->clearButton()->toolTip(), u("Bỏ mọi nét tô sửa vùng này (3 nét)."));
    EXPECT_TRUE(portrait().skinBrush[0].erase);
    for (int i = 0; i < 3; ++i) QTest::mouseClick(row->undoButton(), Qt::LeftButton);
    EXPECT_TRUE(portrait().skinBrush.isEmpty());
    EXPECT_FALSE(row->undoButton()->isVisible());

    // "]" past the slider's end: the knob waits at the end, the size is never written back.
    for (int i = 0; i < 20; ++i) editor().stepBrush(true);
    EXPECT_EQ(editor().brushSize(), 0.25);
    EXPECT_EQ(row->sizeSlider()->shownValue(), 0.12);
    EXPECT_EQ(editor().brushSize(), 0.25);

    // Another row armed switches this one off; switching off leaves the overlay.
    auto* hair = shown<qf::ui::HairPanel>("hair");
    QTest::mouseClick(hair->brushRow()->armButton(), Qt::LeftButton);
    EXPECT_FALSE(row->armed());
    EXPECT_EQ(editor().portraitShow(), qf::PortraitArea::hair);
    QTest::mouseClick(hair->brushRow()->armButton(), Qt::LeftButton);
    EXPECT_FALSE(editor().portraitBrush().has_value());
    EXPECT_EQ(editor().portraitShow(), qf::PortraitArea::hair);
}

// The one protect switch, clicked as a person clicks it, with both panels in
// view: each box follows the other.
TEST_F(PortraitPanelsTest, ProtectSwitchClickedInEitherPanelShowsInBoth) {
    QF_SHARED_FILE_OR_SKIP(astronaut, "faces/astronaut.png");
    ASSERT_TRUE(openShown(astronaut));
    auto* face = shown<qf::ui::FaceShapePanel>("faceShape");
    section("shape")->toggle();
    auto* body = panel<qf::ui::BodyPanel>("shape");
    QCheckBox* boxes[] = {face->checks()[0], body->checks()[0]};
    // Until the unfolding has ended: while it runs the body's last rows are
    // squeezed to nothing and take no clicks.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return boxes[1]->isVisible() && boxes[1]->height() >= boxes[1]->sizeHint().height(); }, kWait));
    for (QCheckBox* clicked : {boxes[0], boxes[1], boxes[1], boxes[0]}) {
        const bool was = portrait().protectBackground;
        QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(8, clicked->height() / 2));
        EXPECT_NE(portrait().protectBackground, was);
        EXPECT_EQ(boxes[0]->isChecked(), portrait().protectBackground);
        EXPECT_EQ(boxes[1]->isChecked(), portrait().protectBackground);
    }
}

// The search counts as running from the press on, so a second press starts
// nothing; the neighbour found keeps a name that is not UTF-8 byte for byte.
TEST_F(PortraitPanelsTest, OpenEyesSearchStartsOnceAndKeepsANameThatIsNotUTF8) {
    QF_SHARED_FILE_OR_SKIP(astronaut, "faces/astronaut.png");
    const QString a = strip(astronaut, temp.path(), QStringLiteral("a.png"), 1);
    // The neighbour's name holds a Latin-1 "é" (byte E9), not UTF-8.
    const std::filesystem::path donor =
        std::filesystem::path(temp.path().toStdString()) / std::string("b\xE9.png");
    std::filesystem::copy_file(a.toStdString(), donor);
    ASSERT_TRUE(openTemp(a));
    bool anyFace = false;
    ASSERT_NO_FATAL_FAILURE(shutTheEyes(anyFace));
    if (!anyFace) GTEST_SKIP() << "no face found on the portrait";
    auto* eyes = shown<qf::ui::EyesPanel>("eyes");
    ASSERT_TRUE(chipsLanded(eyes->feed()));
    auto* o = eyes->openEyes();

    QSignalSpy searching(&editor(), &qf::EditorModel::searchingEyesChanged);
    QTest::mouseClick(o->searchButton(), Qt::LeftButton);
    // Off at once, before the faces are looked at; a second start does nothing.
    EXPECT_TRUE(editor().searchingEyes());
    EXPECT_FALSE(o->searchButton()->isEnabled());
    editor().findOpenEyes();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor().searchingEyes() && settled(); }, kWait));
    EXPECT_EQ(searching.count(), 2);  // on, then off: one search
    ASSERT_TRUE(portrait().openEyesFrom.has_value()) << editor().message().toStdString();
    EXPECT_EQ(qf::pathOf(*portrait().openEyesFrom), donor);
    EXPECT_TRUE(o->donorRow()->isVisible());
}

// In English every slider label of the portrait panels is drawn at the size
// of the labels around it: none is set smaller to squeeze into its frame.
TEST_F(PortraitPanelsTest, InEnglishEverySliderLabelHasItsNeighboursSize) {
    const InEnglish english;
    ASSERT_TRUE(english.loaded());
    const qf::ui::PanelContext context{editor(), library()};
    const struct {
        const char* name;
        std::function<std::unique_ptr<qf::ui::PortraitPanel>()> make;
    } panels[] = {
        {"skin", [&] { return std::make_unique<qf::ui::SkinPanel>(context); }},
        {"eyes", [&] { return std::make_unique<qf::ui::EyesPanel>(context); }},
        {"hair", [&] { return std::make_unique<qf::ui::HairPanel>(context); }},
        {"face shape", [&] { return std::make_unique<qf::ui::FaceShapePanel>(context); }},
        {"body", [&] { return std::make_unique<qf::ui::BodyPanel>(context); }},
    };
    for (const auto& p : panels) {
        const std::unique_ptr<qf::ui::PortraitPanel> panel = p.make();
        panel->resize(qf::ui::InspectorView::kWidth, panel->sizeHint().height());
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        const QList<qf::ui::AdjustSlider*>& sliders = panel->sliders();
        ASSERT_GT(sliders.size(), 2) << p.name;
        for (qsizetype i = 0; i < sliders.size(); ++i) {
            const QLabel* label = sliders[i]->labelWidget();
            const QLabel* neighbour = sliders[i == 0 ? 1 : i - 1]->labelWidget();
            EXPECT_EQ(label->font().pixelSize(), neighbour->font().pixelSize())
                << p.name << ": “" << label->text().toStdString() << "” beside “" << neighbour->text().toStdString() << "”";
        }
        saveScreen(panel.get(), QStringLiteral("portrait-%1-en").arg(QString::fromLatin1(p.name).replace(u' ', u'-')));
    }
}

