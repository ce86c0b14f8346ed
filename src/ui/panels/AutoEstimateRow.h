#pragma once
// The button of a panel's automatic estimate, its busy indicator and the note
// on the last applied result. Pressing it keeps the open photo, measures it
// on a background queue and, back on the main thread, clears the busy state
// whatever the outcome and applies the result only while the same file is
// still open, whether or not this row still exists; the apply step writes the
// recipe, commits it at once and returns the note, or no note when the
// recipe did not take the result (the editor refused it and says why). The
// note goes when another photo opens. Nothing cancels a running estimate;
// the button is disabled while it runs and while no photo is open.
// Main thread only.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "core/DispatchQueue.h"
#include "model/editor/EditorModel.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qf {
class ImageSource;
}

namespace qf::ui {

class AutoEstimateRow : public QWidget {
    Q_OBJECT
public:
    AutoEstimateRow(EditorModel& editor, const QString& label, const QString& help, QWidget* parent = nullptr);

    QPushButton* button() const { return button_; }
    QProgressBar* spinner() const { return spinner_; }
    QLabel* noteLabel() const { return noteLabel_; }
    bool working() const { return working_; }
    // The note of the last applied result; null while there is none.
    QString note() const { return note_; }
    void refresh();

    // `measure` runs on the background queue with the kept photo and a copy
    // of the recipe and gives nothing when the photo cannot be decoded;
    // `apply` runs on the main thread with the result, only while the same
    // file is open, and returns the note (null when the recipe kept none of it).
    template <typename Result>
    void start(const Adjustments& recipe,
               std::function<std::optional<Result>(ImageSource&, const Adjustments&)> measure,
               std::function<QString(EditorModel&, const Result&)> apply) {
        std::shared_ptr<ImageSource> source = editor_.source();
        if (!source || working_) return;
        const std::filesystem::path url = sourceUrl(*source);
        begin();
        QPointer<AutoEstimateRow> self(this);
        QPointer<EditorModel> editor(&editor_);
        DispatchQueue::global().async([self, editor, source, recipe, url, measure = std::move(measure),
                                       apply = std::move(apply)] {
            auto result = std::make_shared<std::optional<Result>>(measure(*source, recipe));
            postToMain([self, editor, url, result, apply] {
                // A started estimate cannot be cancelled, so its result belongs to
                // the photo, not to this row: it lands even when the row was
                // deleted meanwhile (the inspector rebuilds its tab on a switch).
                const bool applies = editor && *result && stillOpen(*editor, url);
                const QString note = applies ? apply(*editor, **result) : QString();
                if (!self) return;
                self->end();
                if (applies) self->setNote(note);
                emit self->finished();
            });
        });
    }

signals:
    // The outcome of an estimate came back (applied or not).
    void finished();

private:
    static std::filesystem::path sourceUrl(const ImageSource& source);
    static bool stillOpen(const EditorModel& editor, const std::filesystem::path& url);
    void begin();
    void end();
    void setNote(const QString& note);

    EditorModel& editor_;
    QPushButton* button_;
    QProgressBar* spinner_;
    QLabel* noteLabel_;
    bool working_ = false;
    QString note_;
};

}  // namespace qf::ui
