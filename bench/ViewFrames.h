#pragma once
// One scroll step of a list view plus a synchronous repaint, timed: the
// median and 99th percentile over `frames` steps of 37 points, wrapping to
// the top at the end. With `settle`, events are let through between frames
// (background results land as they would between real frames).
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <utility>
#include <vector>

namespace qfbench {

inline std::pair<double, double> scrollFrames(QAbstractItemView* view, int frames, bool settle = false) {
    QScrollBar* bar = view->verticalScrollBar();
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        QElapsedTimer t;
        t.start();
        bar->setValue(bar->value() + 37 > bar->maximum() ? 0 : bar->value() + 37);
        view->viewport()->repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (settle) QCoreApplication::processEvents();
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
}

}  // namespace qfbench
