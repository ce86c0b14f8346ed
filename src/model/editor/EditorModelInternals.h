#pragma once
// What the editor's source files share of its machinery: the change test of
// observable fields and the round trip through the render queue. Included
// only by EditorModel's own .cpp files.
#include <QImage>
#include <QPointer>
#include <QString>

#include <memory>

#include "core/DispatchQueue.h"
#include "model/editor/EditorModel.h"

namespace qf {

namespace editor_detail {

// Values compare by equality, pictures by identity (a new render is a new
// picture) and texts also by being absent or not.
template <typename T>
bool same(const T& a, const T& b) {
    return a == b;
}
inline bool same(const QImage& a, const QImage& b) { return a.cacheKey() == b.cacheKey(); }
inline bool same(const QString& a, const QString& b) { return a == b && a.isNull() == b.isNull(); }

}  // namespace editor_detail

template <typename T>
bool EditorModel::change(T& field, const T& value, void (EditorModel::*changed)()) {
    if (editor_detail::same(field, value)) return false;
    field = value;
    emit(this->*changed)();
    return true;
}

template <typename Result>
void EditorModel::background(std::function<Result()> work, std::function<void(EditorModel&, Result&&)> done) {
    QPointer<EditorModel> self(this);
    ++jobsInFlight_;
    renderQueue_->async([work = std::move(work), done = std::move(done), self] {
        auto result = std::make_shared<Result>(work());
        postToMain([done, self, result] {
            if (!self) return;
            --self->jobsInFlight_;
            done(*self, std::move(*result));
        });
    });
}

}  // namespace qf
