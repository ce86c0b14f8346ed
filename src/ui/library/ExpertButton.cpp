/*
 * Opens a new expert form under the button on each click and keeps the button disabled while the
 * library holds an unfinished job. Both a change of job and a job's finish lead to refresh, which
 * derives the enabled state from the library.
 */
#include "ui/library/ExpertButton.h"

#include "core/Localization.h"
#include "model/library/BatchJob.h"
#include "model/library/LibraryModel.h"
#include "ui/common/Icons.h"

namespace qf::ui {

ExpertButton::ExpertButton(LibraryModel& library, QWidget* parent) : QToolButton(parent), library_(library) {
    setText(qfTr("Chỉnh hàng loạt"));
    setIcon(symbolIcon(QStringLiteral("wand.and.stars.inverse")));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(qfTr("Chỉnh nhiều ảnh, mỗi ảnh được phân tích và chỉnh riêng như một chuyên viên hậu kỳ"));
    connect(this, &QToolButton::clicked, this, &ExpertButton::openSheet);
    connect(&library_, &LibraryModel::jobChanged, this, [this] {
        if (const BatchJobPtr& job = library_.job())
            connect(job.get(), &BatchJob::finishedChanged, this, &ExpertButton::refresh, Qt::UniqueConnection);
        refresh();
    });
    refresh();
}

void ExpertButton::refresh() {
    const BatchJobPtr& job = library_.job();
    setEnabled(!(job && !job->finished()));
}

void ExpertButton::openSheet() {
    // openSheet is public, so this check also covers callers other than a click.
    if (!isEnabled()) return;
    if (sheet_) sheet_->close();
    // Each showing starts from the form's initial choices.
    sheet_ = new ExpertSheet(library_, [this] {
        // sheet_ is read when the form calls back; the QPointer is null if the form has been
        // deleted by then.
        if (sheet_) sheet_->close();
    }, this);
    sheet_->popUp(this);
}

}  // namespace qf::ui
