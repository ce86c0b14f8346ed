/*
 * Creates the AI views' queue on first use and, in the same call, ties the closing flag to the
 * application's quit signal.
 */
#include "ui/ai/OffMain.h"

#include <QCoreApplication>

namespace qf::ui {

namespace {

CancelFlag& closing() {
    static CancelFlag flag;
    return flag;
}

}  // namespace

DispatchQueue& aiViewQueue() {
    static DispatchQueue queue("quillframe.aiviews", 4);
    // A static initializer runs once, so later calls do not connect again.
    static const bool watched = [] {
        if (auto* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { closing().cancel(); });
        return true;
    }();
    (void)watched;
    return queue;
}

const CancelFlag& aiViewsClosing() { return closing(); }

}  // namespace qf::ui
