#pragma once
// The sheet that applies one preset to many photos. Made without a run, it
// starts one over the selected photos the grid shows (in grid order) when it
// is first shown and measures them; made with a run, it shows that run as it
// stands and starts nothing. It follows the run: the measuring progress,
// then the summary, the kind chips and the report list (the base group's
// card, one card per group of differing shots, the unreadable photos); the
// apply button starts the application, whose progress it shows, and once
// done it is the report of that application.
//
// "Hủy" stops the run and ends the sheet; "Xong" only ends it; any other
// way of closing leaves the run working. The presenter reacts to
// `finished`. The sheet keeps only its own view state: the chosen kind and
// the open photo lists. Main thread only.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "engine/presets/PresetBatch.h"
#include "engine/presets/UserPreset.h"
#include "ui/presets/MemberList.h"

class QAbstractButton;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;

namespace qf {
class LibraryModel;
class PresetBatchRun;
}  // namespace qf

namespace qf::ui {

class GroupCard;

class PresetMatchSheet : public QDialog {
    Q_OBJECT
public:
    PresetMatchSheet(LibraryModel& library, const UserPreset& preset, std::shared_ptr<PresetBatchRun> existing,
                     QWidget* parent = nullptr);

    const std::shared_ptr<PresetBatchRun>& run() const { return run_; }
    std::optional<ShotDifference> kindFilter() const { return kindFilter_; }
    const QSet<QString>& expanded() const { return expanded_; }

    QLabel* titleLabel() const { return title_; }
    QLabel* descriptionLabel() const { return description_; }
    QLabel* baseLabel() const { return base_; }
    QProgressBar* progressBar() const { return progress_; }
    QLabel* progressLabel() const { return progressText_; }
    // The summary's lines, top to bottom.
    QStringList summaryLines() const { return summaryLines_; }
    // "Tất cả" first, then one per kind; empty while the row is absent.
    QList<QAbstractButton*> chips() const { return chips_; }
    QWidget* referenceCard() const { return reference_; }
    MemberList* referenceMembers() const { return referenceMembers_; }
    QPushButton* referenceSelectButton() const { return referenceSelect_; }
    QList<GroupCard*> groupCards() const { return cards_; }
    QLabel* unreadableLabel() const { return unreadable_; }
    QPushButton* selectDifferentButton() const { return selectDifferent_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* doneButton() const { return done_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void start();
    void scheduleRefresh();
    void refresh();
    void refreshHeader();
    void refreshRunArea();
    void refreshButtons();
    void buildSummary();
    void buildKinds();
    void buildList();
    QWidget* buildReferenceCard(QWidget* parent);
    QString applyTitle() const;
    void fitHeight();

    LibraryModel& library_;
    const UserPreset preset_;
    std::shared_ptr<PresetBatchRun> run_;
    bool started_ = false;
    bool refreshQueued_ = false;
    std::optional<ShotDifference> kindFilter_;
    QSet<QString> expanded_;

    QLabel *title_, *description_, *base_;
    QWidget* runArea_;
    QWidget* progressRow_;
    QProgressBar* progress_;
    QLabel* progressText_;
    QWidget* summary_;
    QStringList summaryLines_;
    QScrollArea* kindsScroll_;
    QList<QAbstractButton*> chips_;
    QScrollArea* list_;
    QPointer<QWidget> reference_;
    QPointer<MemberList> referenceMembers_;
    QPointer<QPushButton> referenceSelect_;
    QList<GroupCard*> cards_;
    QPointer<QLabel> unreadable_;
    QPushButton *selectDifferent_, *cancel_, *apply_, *done_;
};

}  // namespace qf::ui
