#pragma once
// Work the AI views must not do on the main thread (key-vault calls that an
// unlock prompt can hold, connection tests, starting the local engine): it
// runs on the views' own concurrent queue, and its result comes back on the
// main thread only while the receiver still lives. The receiver is checked
// there, never on the worker, so a view closed meanwhile simply drops it.
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "core/CancelFlag.h"
#include "core/DispatchQueue.h"

namespace qf::ui {

// "quillframe.aiviews": up to four jobs at once; waits for them at exit.
DispatchQueue& aiViewQueue();
// Raised when the application is about to quit: long waits (the local
// engine's start) poll it so quitting never waits for them.
const CancelFlag& aiViewsClosing();

template <typename Result>
void offMain(QObject* receiver, std::function<Result()> work, std::function<void(Result)> done) {
    QPointer<QObject> guard(receiver);
    aiViewQueue().async([guard, work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<Result>(work());
        postToMain([guard, result, done = std::move(done)] {
            if (guard) done(std::move(*result));
        });
    });
}

}  // namespace qf::ui
