/*
 * Turns single key presses into calls on the current tab's library or editor, or into flips of
 * stored view settings. The filter hands a press to route, which first asks gated whether the key
 * belongs elsewhere, then tries library, window and editor keys in that order; the first match
 * wins and consumes the press. The tab is asked for at every routed key, so none is held between
 * presses. What is kept between presses only serves to recognise one already passed on.
 */
#include "ui/window/KeyRouter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "core/Settings.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "model/workspace/Workspace.h"

namespace qf::ui {

namespace {

// Both visibility settings are read with true as the default, so a panel whose setting was never
// stored counts as shown.
const QString kInspectorVisible = QStringLiteral("inspector.visible");
const QString kBrowserVisible = QStringLiteral("browser.visible");
const QString kInspectorTab = QStringLiteral("inspector.tab");

// Null, meaning nothing has the focus, takes no text. Only the class counts for the edits and spin
// boxes, so a read-only one still keeps its keys.
bool takesText(const QWidget* w) {
    if (!w) return false;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
    return false;
}

}  // namespace

KeyRouter::KeyRouter(std::function<Workspace&()> current, QWidget* window, QObject* parent)
    : QObject(parent), current_(std::move(current)), window_(window) {}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
    // With the filter on the application, the native window object sees the press before the
    // widget does; leaving non-widgets out keeps one press from being routed twice.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // A key passed on is offered to each parent in turn, each time through
    // this filter: it was routed at its first receiver already.
    if (event == lastPassed_ && key->timestamp() == lastTimestamp_ && lastReceiver_ && widget != lastReceiver_ &&
        widget->isAncestorOf(lastReceiver_))
        return false;
    const bool used = route(key);
    // The pointer is only compared, never followed. A later event can sit at the same address,
    // which is why the timestamp and receiver are kept beside it.
    lastPassed_ = used ? nullptr : event;
    lastTimestamp_ = key->timestamp();
    lastReceiver_ = widget;
    return used;
}

// True means hands off. Shift is left out of the mask, since Shift+M, Shift+Y and Shift+Tab are
// routed here.
bool KeyRouter::gated(QKeyEvent* event) const {
    if (takesText(QApplication::focusWidget())) return true;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return true;
    if (QWidget* active = QApplication::activeWindow(); active && active != window_) return true;
    return event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool KeyRouter::route(QKeyEvent* event) {
    if (gated(event)) return false;
    Workspace& tab = current_();
    LibraryModel& library = tab.library();
    EditorModel& editor = tab.editor();
    const QString text = event->text();
    // Letters are matched through the lowered text, so Shift makes no difference unless a branch
    // looks at the raw text or at the shift flag.
    const QString lower = text.toLower();
    const int key = event->key();
    const bool shift = event->modifiers() & Qt::ShiftModifier;

    // Library keys: marks, navigation, grid or editor.
    if (!library.items().isEmpty() && !editor.cropMode() && !editor.straightenLineMode()) {
        bool isNumber = false;
        // A failed conversion gives 0, which is also a valid rating: without the isNumber test,
        // pressing P would clear the stars instead of setting a flag.
        const int n = text.toInt(&isNumber);
        if (isNumber && text.size() == 1 && n >= 0 && n <= 5) {
            library.setRating(n);
            return true;
        }
        if (isNumber && text.size() == 1 && n >= 6 && n <= 9) {
            static constexpr ColorLabel labels[] = {ColorLabel::red, ColorLabel::yellow, ColorLabel::green,
                                                    ColorLabel::blue};
            // 6 is the first label key, so 6 gives index 0 (red) and 9 gives index 3 (blue).
            library.toggleLabel(labels[n - 6]);
            return true;
        }
        if (lower == QLatin1String("p")) return library.setFlag(PhotoFlag::picked, true), true;
        if (lower == QLatin1String("x")) return library.setFlag(PhotoFlag::rejected, true), true;
        if (lower == QLatin1String("u")) return library.setFlag(std::nullopt, false), true;
        if (key == Qt::Key_Right) return library.step(1), true;
        if (key == Qt::Key_Left) return library.step(-1), true;
        if (lower == QLatin1String("g")) return library.setShowGrid(true), true;
        if (lower == QLatin1String("e") || lower == QLatin1String("d")) return library.openEditor(), true;
    }

    // Window keys.
    Settings& settings = Settings::shared();
    if (key == Qt::Key_Tab && !shift) {
        settings.setBool(kInspectorVisible, !settings.boolValue(kInspectorVisible, true));
        return true;
    }
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && shift)) {
        // Hides both if either shows, else shows both. With the inspector hidden and the browser
        // shown, the first press hides both and the next shows both; the earlier mix is not
        // remembered.
        const bool anyShown = settings.boolValue(kInspectorVisible, true) || settings.boolValue(kBrowserVisible, true);
        settings.setBool(kInspectorVisible, !anyShown);
        settings.setBool(kBrowserVisible, !anyShown);
        return true;
    }
    if (lower == QLatin1String("f")) {
        // Flipping just this bit keeps the others, so a maximized window is still maximized after
        // full screen.
        if (window_) window_->setWindowState(window_->windowState() ^ Qt::WindowFullScreen);
        return true;
    }
    if (key == Qt::Key_Escape && editor.escape()) return true;

    // Editor keys.
    if (!editor.source() || library.showGrid()) return false;
    if (text == QLatin1String("[")) return editor.stepBrush(false), true;
    if (text == QLatin1String("]")) return editor.stepBrush(true), true;
    // Must stay above the lowered "m" test, which matches "M" too and would add a linear layer
    // instead.
    if (text == QLatin1String("M")) return editor.addLayer(MaskLayer::Kind::radial), true;
    if (lower == QLatin1String("k")) return editor.addLayer(MaskLayer::Kind::brush), true;
    if (lower == QLatin1String("m")) return editor.addLayer(MaskLayer::Kind::linear), true;
    if (lower == QLatin1String("q")) {
        editor.setHealMode(!editor.healMode());
        // The mode is read back after the flip: turning healing on switches the inspector tab,
        // turning it off leaves the tab alone.
        if (editor.healMode()) settings.setString(kInspectorTab, QStringLiteral("fix"));
        return true;
    }
    if (lower == QLatin1String("o")) return editor.toggleAreaOverlay(), true;
    if (lower == QLatin1String("j")) return editor.setShowClipping(!editor.showClipping()), true;
    if (lower == QLatin1String("r")) return editor.setCropMode(!editor.cropMode()), true;
    if (lower == QLatin1String("w")) return editor.setWhitePickerActive(!editor.whitePickerActive()), true;
    if (lower == QLatin1String("y")) return editor.compare(shift), true;
    if (lower == QLatin1String("z")) return editor.toggleZoom(), true;
    if (text == QLatin1String("\\")) return editor.setShowOriginal(!editor.showOriginal()), true;
    // Return only ends cropping; at other times it is passed on unused.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && editor.cropMode()) {
        editor.setCropMode(false);
        return true;
    }
    return false;
}

}  // namespace qf::ui
