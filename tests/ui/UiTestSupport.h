#pragma once
// The window tests' fixture: a workspace manager answered by a script, the
// real main window over it (offscreen), helpers to open real photos and wait
// for their pictures, and screenshots under build/screens/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "model/workspace/Workspace.h"
#include "model/workspace/WorkspaceManager.h"
#include "core/AppLanguage.h"
#include "core/Settings.h"
#include "support/TestData.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/FileFolderDialog.h"
#include "ui/common/Theme.h"
#include "ui/controls/AdjustSlider.h"
#include "ui/controls/HueRangeBar.h"
#include "ui/controls/ValueField.h"
#include "ui/inspector/InspectorTabs.h"
#include "ui/inspector/SectionTable.h"
#include "ui/inspector/InspectorView.h"
#include "ui/inspector/PanelSection.h"
#include "ui/window/ContentView.h"
#include "ui/window/MainWindow.h"

namespace uitest {

// A left-button press, move (with the button held) or release at `pos`,
// sent straight to `w`: no other widget over it can take it.
inline void mouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::KeyboardModifiers mods = {}) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

inline constexpr int kWait = 60000;

inline QString qpath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

struct ScriptedPrompts : qf::WorkspacePrompts {
    std::deque<int> answers;
    std::vector<qf::WorkspaceAlert> alerts;
    QStringList recent;
    int runAlert(const qf::WorkspaceAlert& a) override {
        alerts.push_back(a);
        if (answers.empty()) return 0;
        const int x = answers.front();
        answers.pop_front();
        return x;
    }
    std::function<std::optional<QString>(const qf::ProjectSavePanel&)> saveWith;  // the real dialog, where a test sets it
    std::optional<QString> chooseSaveFile(const qf::ProjectSavePanel& panel) override {
        return saveWith ? saveWith(panel) : std::nullopt;
    }
    int openPanels = 0;
    std::function<QStringList(const qf::OpenPanel&)> openWith;  // the real dialog, where a test sets it
    QStringList chooseOpenFiles(const qf::OpenPanel& panel) override {
        ++openPanels;
        return openWith ? openWith(panel) : QStringList{};
    }
    void noteRecentDocument(const QString& path) override { recent << path; }
};

// Every text the person can read on the widget and its children: label and
// button texts, field hints, list entries, tips, titles and the items of
// their menus (opened or not).
inline QStringList shownTexts(QWidget* root, bool withTips = true) {
    QStringList out;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    std::function<void(const QList<QAction*>&)> actions = [&](const QList<QAction*>& list) {
        for (QAction* a : list) {
            out << a->text();
            if (withTips) out << a->toolTip() << a->statusTip();
            if (a->menu()) actions(a->menu()->actions());
        }
    };
    for (QWidget* w : widgets) {
        out << w->windowTitle();
        if (withTips) out << w->toolTip() << w->statusTip() << w->whatsThis();
        if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
        if (auto* e = dynamic_cast<qf::ui::ElidedLabel*>(w)) out << e->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
        if (auto* e = qobject_cast<QLineEdit*>(w)) out << e->placeholderText();
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i) out << t->tabText(i) << (withTips ? t->tabToolTip(i) : QString());
        if (auto* b = qobject_cast<QToolButton*>(w); b && b->menu()) actions(b->menu()->actions());
        actions(w->actions());
    }
    out.removeAll(QString());
    return out;
}

// A tooltip as Qt shows it: as rich text when Qt::mightBeRichText says so,
// else as plain text.
inline QString tipAsShown(const QString& tip) {
    QTextDocument doc;
    if (Qt::mightBeRichText(tip))
        doc.setHtml(tip);
    else
        doc.setPlainText(tip);
    return doc.toPlainText().replace(QChar(0x00A0), u' ');
}

// The texts among them that still hold a key glyph of another platform.
inline QStringList textsWithKeyGlyphs(QWidget* root) {
    QStringList out;
    for (const QString& t : shownTexts(root))
        if (t.contains(QChar(0x2318)) || t.contains(QChar(0x21E7)) || t.contains(QChar(0x2325)) ||
            t.contains(QChar(0x2303)))
            out << t;
    return out;
}

// Lays out what changed since the last layout pass. A label given a new text
// (a progress that moved on) asks for a layout, and until that request is
// handled it keeps the width of its old text: a screen read in between would
// see a clip the person never sees, more often the busier the machine. Only
// layout requests are handled here, so no text changes meanwhile; a layout
// that asks its parent for room again is handled in a later pass.
inline void settleLayouts() {
    for (int pass = 0; pass < 16; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// One-line labels in view whose text is wider than the label, so the person
// reads it cut off. Wrapping and rich-text labels aside (shortened names are
// ElidedLabel widgets, which paint their own text).
inline QStringList clippedLabels(QWidget* root) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->wordWrap() || l->text().isEmpty() || l->width() <= 1) continue;
        if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
            continue;
        const int room = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
        for (const QString& line : l->text().split(u'\n'))
            if (l->fontMetrics().horizontalAdvance(line) > room)
                out << line + QStringLiteral(" (%1 > %2)").arg(l->fontMetrics().horizontalAdvance(line)).arg(room);
    }
    return out;
}

// Wrapping labels in view shorter than their text wrapped to their width:
// the last lines are cut off at the bottom. Labels given a largest height on
// purpose (at most two lines) aside.
inline QStringList shortWrappedLabels(QWidget* root) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (!l->isVisible() || !l->wordWrap() || l->text().isEmpty() || l->maximumHeight() < QWIDGETSIZE_MAX) continue;
        const int wanted = l->heightForWidth(l->width());
        if (l->height() < wanted) out << l->text() + QStringLiteral(" (%1 < %2)").arg(l->height()).arg(wanted);
    }
    return out;
}

// The commonest colour of a picture: its ground.
inline QRgb groundOf(const QImage& image) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) std::tie(ground, most) = std::make_pair(it.key(), it.value());
    return ground;
}

// The rows of a picture that hold ink: pixels that stand out from its ground.
inline int inkRows(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb ground = groundOf(image);
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qGray(p) - qGray(ground)) + std::abs(qAlpha(p) - qAlpha(ground)) > 60) {
                ++rows;
                break;
            }
        }
    return rows;
}

// One-line labels in view whose letters are cut at the top or the bottom
// (marks above capitals, underscores, descenders): their picture holds fewer
// rows of ink than their text drawn with room to spare.
inline QStringList cutLetters(QWidget* root) {
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        auto* l = dynamic_cast<qf::ui::ElidedLabel*>(w);  // not a QObject of its own kind
        if (!l || !l->isVisible() || l->shownText().isEmpty()) continue;
        const QImage shown = l->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QImage free(shown.width(), shown.height() * 3, QImage::Format_ARGB32);
        free.setDevicePixelRatio(shown.devicePixelRatio());
        free.fill(groundOf(shown));
        QPainter p(&free);
        p.setFont(l->font());
        p.setPen(l->palette().color(QPalette::WindowText));
        p.drawText(QPointF(0, l->height() + l->fontMetrics().ascent()), l->shownText());
        p.end();
        if (inkRows(shown) < inkRows(free))
            out << l->shownText() + QStringLiteral(" (%1 of %2 rows)").arg(inkRows(shown)).arg(inkRows(free));
    }
    return out;
}

// Where the widget lies, as a rectangle in global coordinates, when every
// widget between it and its window shows the whole of it; empty when one of
// them (a scroll area's view) cuts it.
inline QRect wholeOnScreen(QWidget* widget) {
    const QRect global(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    for (QWidget* w = widget->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (!QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(global)) return {};
    return global;
}

// The English table in place (and the language it names) while the object
// lives; Vietnamese again after.
class InEnglish {
public:
    InEnglish() {
        loaded_ = table_.load(QStringLiteral(QF_ENGLISH_QM));
        if (!loaded_) return;
        QCoreApplication::installTranslator(&table_);
        qf::AppLanguage::setCurrentForTesting(qf::AppLanguage::en);
    }
    ~InEnglish() {
        if (!loaded_) return;
        QCoreApplication::removeTranslator(&table_);
        qf::AppLanguage::setCurrentForTesting(qf::AppLanguage::vi);
    }
    InEnglish(const InEnglish&) = delete;
    InEnglish& operator=(const InEnglish&) = delete;
    bool loaded() const { return loaded_; }

private:
    QTranslator table_;
    bool loaded_ = false;
};

// The labels of the slider rows and hue bands under `root` drawn smaller than
// a row's own 11 pixels (set tighter because they are too long for their
// frame), or cut off by it.
inline QStringList shrunkSliderLabels(QWidget* root) {
    QList<QLabel*> labels;
    for (const qf::ui::AdjustSlider* s : root->findChildren<qf::ui::AdjustSlider*>()) labels << s->labelWidget();
    for (const qf::ui::HueRangeBar* h : root->findChildren<qf::ui::HueRangeBar*>()) labels << h->labelWidget();
    QStringList out;
    for (const QLabel* l : labels)
        if (l->font().pixelSize() != qf::ui::theme::font(11).pixelSize() ||
            QFontMetrics(l->font(), l).horizontalAdvance(l->text()) > l->width())
            out << l->text();
    return out;
}

// Saves a grab of the widget as build/screens/<name>.png. Every screen a test
// saves is also read as a person would: no key glyph of another platform and
// no label cut off, sideways or at the top or bottom.
inline void saveScreen(QWidget* w, const QString& name) {
    settleLayouts();
    for (const QString& t : textsWithKeyGlyphs(w)) ADD_FAILURE() << name.toStdString() << ": " << t.toStdString();
    for (const QString& t : clippedLabels(w)) ADD_FAILURE() << name.toStdString() << " clips: " << t.toStdString();
    for (const QString& t : shortWrappedLabels(w))
        ADD_FAILURE() << name.toStdString() << " cuts the last lines of: " << t.toStdString();
    for (const QString& t : cutLetters(w)) ADD_FAILURE() << name.toStdString() << " cuts letters of: " << t.toStdString();
    const QString dir = QStringLiteral(QF_SCREENS_DIR);
    QDir().mkpath(dir);
    const qreal scale = w->devicePixelRatioF();
    w->grab().save(dir + QLatin1Char('/') + name + (scale > 1 ? QStringLiteral("@2x") : QString()) +
                   QStringLiteral(".png"));
}

// The modal dialog of that kind once it shows; null when none does.
template <typename Dialog>
QPointer<Dialog> shownModal() {
    QPointer<Dialog> dialog;
    const bool shown = QTest::qWaitFor(
        [&] {
            dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            return dialog && dialog->isVisible();
        },
        kWait);
    return shown ? dialog : nullptr;
}

// Once the file-and-folder chooser is up (modal), shows `folder` in it, clicks
// the rows named `names` (the later ones with Ctrl, as a person picks several)
// on its real list view and presses its confirm button. Screenshot under `screen`.
inline void pickInChooser(const QString& folder, const QStringList& names, const QString& screen = {}) {
    QTimer::singleShot(0, [folder, names, screen] {
        const QPointer<qf::ui::FileFolderDialog> dialog = shownModal<qf::ui::FileFolderDialog>();
        if (!dialog) return;
        dialog->setDirectory(folder);
        // The list or the detail view, whichever the dialog shows.
        auto* view = dialog->findChild<QAbstractItemView*>(
            dialog->viewMode() == QFileDialog::List ? QStringLiteral("listView") : QStringLiteral("treeView"));
        auto row = [&](const QString& name) {
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < view->model()->rowCount(root); ++r)
                if (view->model()->index(r, 0, root).data().toString() == name) return view->model()->index(r, 0, root);
            return QModelIndex();
        };
        if (!QTest::qWaitFor([&] { return std::all_of(names.begin(), names.end(), [&](auto& n) { return row(n).isValid(); }); },
                             kWait))
            return;
        for (int i = 0; i < names.size(); ++i)
            QTest::mouseClick(view->viewport(), Qt::LeftButton, i ? Qt::ControlModifier : Qt::NoModifier,
                              view->visualRect(row(names[i])).center());
        if (!screen.isEmpty()) saveScreen(dialog, screen);
        dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Open)->click();
    });
}

// Types any text, Vietnamese letters included, as key presses carrying the
// characters (QTest::keyClicks takes ASCII only).
inline void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

// Types a value into a slider's field.
inline void type(qf::ui::AdjustSlider* slider, const QString& text) {
    QTest::mouseClick(slider->field(), Qt::LeftButton);
    slider->field()->lineEdit()->setText(text);
    QTest::keyClick(slider->field()->lineEdit(), Qt::Key_Return);
}

// How many distinct colours a grab of the widget holds in a coarse sample.
inline int distinctColours(QWidget* w) {
    const QImage image = w->grab().toImage();
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) seen.insert(image.pixel(x, y));
    return int(seen.size());
}

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QUILLFRAME_FRESH", "1");
        qf::ui::theme::applyDarkAppearance(*qApp);
        qf::Settings::shared().remove(QStringLiteral("browser.visible"));
        qf::Settings::shared().remove(QStringLiteral("inspector.visible"));
        manager = std::make_unique<qf::WorkspaceManager>(prompts, qf::Settings::shared());
        window = std::make_unique<qf::ui::MainWindow>(*manager);
        firstSize = window->size();
        window->resize(1440, 900);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        manager.reset();
        QCoreApplication::processEvents();
    }

    qf::Workspace& tab() { return manager->current(); }
    qf::EditorModel& editor() { return tab().editor(); }
    qf::LibraryModel& library() { return tab().library(); }
    qf::ui::ContentView* content() { return window->currentContent(); }

    bool settled() { return !editor().hasBackgroundWork() && !editor().commitPending() && !editor().isLoading(); }
    // Opens a photo (its folder in the library) and waits for its first picture.
    bool openPhoto(const std::filesystem::path& photo) {
        manager->openPhotos(qpath(photo));
        return QTest::qWaitFor(
            [&] {
                return editor().photoPath() == qpath(photo) && !editor().displayImage().isNull() && settled() &&
                       !library().isLoading();
            },
            kWait);
    }

    ScriptedPrompts prompts;
    std::unique_ptr<qf::WorkspaceManager> manager;
    std::unique_ptr<qf::ui::MainWindow> window;
    QSize firstSize;  // the window's size as made, before the fixture's resize
};

// The window with a photo open and the inspector in view: its sections and
// their panels by section id.
class PanelFixture : public WindowFixture {
protected:
    // The settings the test's sections store (folding, the chosen tab),
    // forgotten before and after each test.
    virtual std::vector<const char*> storedSettings() const { return {}; }
    void SetUp() override {
        forgetSettings();
        WindowFixture::SetUp();
    }
    void TearDown() override {
        WindowFixture::TearDown();
        forgetSettings();
    }
    void forgetSettings() const {
        for (const char* key : storedSettings()) qf::Settings::shared().remove(QString::fromLatin1(key));
    }
    qf::ui::InspectorView* inspector() { return content()->inspector(); }
    qf::ui::PanelSection* section(const char* id) { return inspector()->section(QString::fromLatin1(id)); }
    template <typename Panel>
    Panel* panel(const char* id) {
        auto* s = section(id);
        return s ? qobject_cast<Panel*>(s->content()) : nullptr;
    }
    // Opens the photo with the grid hidden, so the inspector shows.
    bool openShown(const std::filesystem::path& photo) {
        if (!openPhoto(photo)) return false;
        library().setShowGrid(false);
        return QTest::qWaitFor([&] { return inspector()->isVisible(); }, kWait);
    }
    // The same for a file of the shared test data; false when it is absent.
    bool open(const char* relative) {
        auto photo = qftest::sharedFile(relative);
        return photo && openShown(*photo);
    }
    // Folds every section of the tab but `keep`, so it is in view.
    void showOnly(qf::ui::InspectorTab tab, const char* keep) {
        QTest::mouseClick(inspector()->tabs()->button(tab), Qt::LeftButton);
        for (const auto* s : qf::ui::sectionsOf(tab)) {
            auto* shown = section(s->id);
            if (shown && shown->expanded() != (QString::fromLatin1(s->id) == QLatin1String(keep))) shown->toggle();
        }
        // Until the folding has run: folded contents are hidden at its end.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const auto* s : qf::ui::sectionsOf(tab))
                    if (section(s->id)->content()->isVisible() != (QString::fromLatin1(s->id) == QLatin1String(keep)))
                        return false;
                return true;
            },
            kWait));
    }
    // The inspector as it looks now, scrolled to the section.
    void screen(const char* id, const QString& name) {
        QApplication::processEvents();
        inspector()->verticalScrollBar()->setValue(section(id)->y());
        QApplication::processEvents();
        saveScreen(inspector(), name);
    }
};

}  // namespace uitest
