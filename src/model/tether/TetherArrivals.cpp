// What happens to each complete photo the tether receives: it is counted,
// given the copied edit, shown, then edited automatically and checked on the
// tether queue.
#include <QFileInfo>

#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "model/tether/TetherModel.h"

namespace qf {

namespace {

constexpr int kRecentArrivals = 30;

}  // namespace

void TetherModel::arrived(const QString& file) {
    assign(received_, received_ + 1);
    EditorModel& editor = library_.editor();
    if (arrivalEdit_ == ArrivalEdit::copied && library_.clipboard())
        editor.book().save(Adjustments::neutral().taking(library_.clipboardGroups(), *library_.clipboard()), file);
    library_.reloadAndShow(file);
    setStatus(fill(qfTr("Đã nhận %n ảnh. Ảnh mới nhất: %@", nullptr, int(received_)), {QFileInfo(file).fileName()}));

    const QPointer<TetherModel> self = self_;
    if (arrivalEdit_ == ArrivalEdit::automatic && autoEdit_) {
        const PhotoStyle style = arrivalStyle_;
        const imaging::Context& context = editor.context();
        Pipeline& pipeline = editor.pipeline();
        EditBook& book = editor.book();
        workQueue_->async([self, autoEdit = autoEdit_, file, style, &context, &pipeline, &book] {
            const std::optional<Adjustments> recipe = autoEdit(file, style, context, pipeline);
            if (!recipe) return;
            // Stored only while the photo is still unedited in the book: a
            // recipe the user made and committed meanwhile is never replaced.
            if (!book.saveIfUnedited(*recipe, file)) return;
            postToMain([self, file, recipe = *recipe] {
                if (self) self->library_.arrivedEdit(file, recipe);
            });
        });
    }
    if (checkArrivals_ && checker_) {
        workQueue_->async([self, checker = checker_, file] {
            ArrivalChecker::Measure measure = checker->measure(file);
            if (!measure) return;
            postToMain([self, measure, file] {
                if (self) self->checked(measure, file);
            });
        });
    }
}

void TetherModel::checked(const ArrivalChecker::Measure& measure, const QString& file) {
    recent_ << measure;
    while (recent_.size() > kRecentArrivals) recent_.removeFirst();
    if (!checker_) return;
    const QList<ArrivalFlag> flags = checker_->judge(recent_, library_);
    if (flags.isEmpty()) {
        assign(lastWarning_, std::optional<QString>());
        return;
    }
    assign(warnings_, warnings_ + 1);
    assign(lastWarning_, std::optional<QString>(arrivalWarning(QFileInfo(file).fileName(), flags)));
    if (alertSound_) alertSound_();
}

}  // namespace qf
