#pragma once
// Single-key shortcuts: one application event filter on key presses sends
// marks, navigation and view keys to the current tab's library and editing
// keys to its editor. Keys go on untouched to text fields, to dialogs,
// popups and other windows, and whenever Ctrl, Alt or Meta is held (those
// belong to the menus). Main thread only.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QWidget;

namespace qf {
class Workspace;
}

namespace qf::ui {

class KeyRouter : public QObject {
    Q_OBJECT
public:
    // `current` returns the current tab when a key arrives; `window` is the
    // main window (full screen, and the only window keys are routed in).
    KeyRouter(std::function<Workspace&()> current, QWidget* window, QObject* parent = nullptr);

    // True when the key was used (the event is then consumed).
    bool route(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool gated(QKeyEvent* event) const;

    std::function<Workspace&()> current_;
    QWidget* window_;
    // The key event last passed on: Qt offers an ignored key to each parent
    // in turn, and each offer passes this filter. A consumed key is never
    // offered again.
    const QEvent* lastPassed_ = nullptr;
    quint64 lastTimestamp_ = 0;
    QPointer<QWidget> lastReceiver_;
};

}  // namespace qf::ui
