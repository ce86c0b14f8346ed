#pragma once
// Where the AI suggestion for the open photo stands: nothing while idle; the
// elapsed seconds (redrawn by a one-second timer) and "Hủy" while the AI
// looks at the photo; the failure in red; or the suggestion card with what
// the AI saw, the changes it proposes and "Bỏ qua" / "Áp dụng". Both buttons
// are disabled while the tab's agent runs, so a suggestion never replaces
// the recipe under a working agent. Main thread only.
#include <QTimer>
#include <QWidget>

#include "model/editor/AISuggestion.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qf {
class EditorModel;
}

namespace qf::ui {

class SuggestionCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCollapsedRows = 8;

    SuggestionCard(EditorModel& editor, Suggestion suggestion, QWidget* parent = nullptr);

    QPushButton* skipButton() const { return skip_; }
    QPushButton* applyButton() const { return apply_; }
    // Null with at most eight changes.
    QPushButton* moreButton() const { return more_; }
    // The change rows shown (their labels), in order.
    QStringList shownChanges() const;
    // The info rows' texts shown above the divider, in order (tests).
    QStringList infoTexts() const;
    void refreshEnabled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fillChanges();

    EditorModel& editor_;
    Suggestion suggestion_;
    bool showAll_ = false;
    QWidget* grid_ = nullptr;
    QPushButton* more_ = nullptr;
    QPushButton* skip_ = nullptr;
    QPushButton* apply_ = nullptr;
};

class AISuggestionStatus : public QWidget {
    Q_OBJECT
public:
    explicit AISuggestionStatus(EditorModel& editor, QWidget* parent = nullptr);

    // "AI đang xem ảnh… 12s" for a run that started `seconds` ago.
    static QString elapsedText(long long seconds);
    QLabel* elapsedLabel() const { return elapsed_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* failureLabel() const { return failure_; }
    SuggestionCard* card() const { return card_; }
    QWidget* runningRow() const { return running_; }

private:
    void refresh();
    void tick();

    EditorModel& editor_;
    QWidget* running_;
    QLabel* elapsed_ = nullptr;
    QPushButton* cancel_;
    QWidget* failureBox_;
    QLabel* failure_;
    QWidget* cardBox_;
    SuggestionCard* card_ = nullptr;
    QTimer timer_;
};

}  // namespace qf::ui
