#pragma once
// The inspector's "Trợ lý AI" section: the chosen AI in its header with the
// gear that opens the provider settings, the mode menu (let the AI edit, or
// ask for a suggestion to review), the suggestion's status, the AI region
// row, the request field with the ready-made requests, "Gửi" or the running
// row with "Dừng" in its place (each takes only clicks of its own, never the
// second press of a double-click on the other; "Gửi" back in place because
// the run ended by itself ignores clicks for a moment, as they were aimed at
// "Dừng"), the step log, and the
// summary with "Lưu preset…" or the error. The run, its log, summary and
// error belong to the tab's assistant; the panel keeps only the text being
// typed. Main thread only.
#include <QPlainTextEdit>
#include <QPointer>

#include "ui/common/LateClickGuard.h"
#include "ui/panels/EditorPanel.h"

class QLabel;
class QPushButton;
class QShortcut;
class QToolButton;

namespace qf::ui {

class AIRegionRow;
class AgentSettingsView;
class AISuggestionStatus;
class FlowChips;
class PresetSaveButton;
class StepLog;

// The request field: 2 to 4 lines; Return sends (Ctrl+Return too: the field
// takes the combination before any shortcut sees it, so one press is one
// send), Shift+Return breaks the line.
class RequestField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit RequestField(QWidget* parent = nullptr);
    QSize sizeHint() const override;

signals:
    void submitted();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitLines();
};

class AgentPanel : public EditorPanel {
    Q_OBJECT
public:
    explicit AgentPanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;

    // The five ready-made requests (untranslated keys).
    static QStringList quickRequests();

    // Sends the field's text as typed, then empties the field.
    void send();
    // Sends a ready-made request; a half-typed one is dropped.
    void sendChip(const QString& text);
    // Opens the provider settings under the gear.
    void openSettings();

    QLabel* providerSymbol() const { return providerSymbol_; }
    QLabel* providerName() const { return providerName_; }
    QToolButton* gearButton() const { return gear_; }
    QLabel* claudeNotice() const { return notice_; }
    QToolButton* modeMenu() const { return mode_; }
    AISuggestionStatus* suggestionStatus() const { return status_; }
    RequestField* requestField() const { return field_; }
    FlowChips* chips() const { return chips_; }
    QPushButton* sendButton() const { return send_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* clearButton() const { return clear_; }
    QWidget* runningRow() const { return runningRow_; }
    StepLog* stepLog() const { return log_; }
    QLabel* summaryLabel() const { return summary_; }
    PresetSaveButton* saveButton() const { return save_; }
    QLabel* errorLabel() const { return error_; }
    // The open settings popover's form, or null.
    AgentSettingsView* settingsView() const;
    // Raised each time the settings report a change.
    int providerTick() const { return providerTick_; }
    AIRegionRow* regionRow() const { return region_; }
    // Holds back clicks on "Gửi" just after it replaced "Dừng" on its own.
    LateClickGuard& sendGuard() { return sendGuard_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshProvider();
    void refreshAssistant();

    QLabel* providerSymbol_;
    QLabel* providerName_;
    QToolButton* gear_;
    QLabel* notice_;
    QToolButton* mode_;
    AISuggestionStatus* status_;
    AIRegionRow* region_;
    RequestField* field_;
    FlowChips* chips_;
    QWidget* idleRow_;
    QPushButton* clear_;
    QPushButton* send_;
    QWidget* runningRow_;
    QPushButton* stop_;
    StepLog* log_;
    QWidget* summaryBox_;
    QLabel* summary_;
    PresetSaveButton* save_;
    QLabel* error_;
    QShortcut* sendShortcut_;
    QPointer<QWidget> popover_;
    QPointer<AgentSettingsView> settings_;
    int providerTick_ = 0;
    LateClickGuard sendGuard_;
    bool shownRunning_ = false;  // the running row was last shown
    bool stopClicked_ = false;   // inside a click on "Dừng"
};

}  // namespace qf::ui
