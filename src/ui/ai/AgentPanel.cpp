#include "ui/ai/AgentPanel.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Localization.h"
#include "core/PrintableText.h"
#include "core/Settings.h"
#include "engine/ai/AgentSettings.h"
#include "model/agent/AgentAssistant.h"
#include "model/editor/AIRegion.h"
#include "model/editor/EditorModel.h"
#include "ui/ai/AIColors.h"
#include "ui/ai/AIRegionRow.h"
#include "ui/ai/AIRows.h"
#include "ui/ai/AgentSettingsView.h"
#include "ui/ai/FlowChips.h"
#include "ui/ai/StepLog.h"
#include "ui/ai/SuggestionStatus.h"
#include "ui/common/Icons.h"
#include "ui/common/PopoverFrame.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"
#include "ui/presets/PresetSaveButton.h"
#include "ui/presets/ReportParts.h"

namespace qf::ui {

namespace {

constexpr int kSettingsWidth = 420;

bool isReturn(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

QString providerSymbolName(AgentProvider p) {
    switch (p) {
    case AgentProvider::onDevice: return QStringLiteral("cpu");
    case AgentProvider::local: return QStringLiteral("server.rack");
    case AgentProvider::claude: return QStringLiteral("globe");
    }
    return {};
}

}  // namespace

// ---- RequestField ----------------------------------------------------------

RequestField::RequestField(QWidget* parent) : QPlainTextEdit(parent) {
    setFont(theme::font(11));
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &RequestField::fitLines);
    fitLines();
}

QSize RequestField::sizeHint() const { return {200, height()}; }

// Grows with its text from two lines to four, then scrolls.
void RequestField::fitLines() {
    const int lineHeight = fontMetrics().lineSpacing();
    const int lines = std::clamp(int(document()->documentLayout()->documentSize().height()), 2, 4);
    const int frame = int(document()->documentMargin() * 2) + frameWidth() * 2;
    setFixedHeight(lines * lineHeight + frame);
}

bool RequestField::event(QEvent* event) {
    // Claim Return with any modifier but Shift, so no shortcut sees it too.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (isReturn(k) && !(k->modifiers() & Qt::ShiftModifier)) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void RequestField::keyPressEvent(QKeyEvent* event) {
    if (isReturn(event)) {
        if (event->modifiers() & Qt::ShiftModifier) {
            insertPlainText(QStringLiteral("\n"));
        } else if (!event->isAutoRepeat()) {
            emit submitted();
        }
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// ---- AgentPanel ------------------------------------------------------------

QStringList AgentPanel::quickRequests() {
    return {QStringLiteral(QT_TRANSLATE_NOOP("Quillframe", "Khuôn mặt sáng rõ hơn")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillframe", "Ấm áp hơn")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillframe", "Trời xanh hơn")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillframe", "Bớt màu, tự nhiên hơn")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillframe", "Da mịn, tươi hơn"))};
}

AgentPanel::AgentPanel(const PanelContext& context, QWidget* parent) : EditorPanel(context, parent) {
    EditorModel& e = editor();
    AgentAssistant& assistant = e.assistant();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    // 1. The chosen AI and the gear.
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    providerSymbol_ = new QLabel(this);
    head->addWidget(providerSymbol_);
    providerName_ = new QLabel(this);
    providerName_->setTextFormat(Qt::PlainText);
    providerName_->setFont(theme::font(11));
    head->addWidget(providerName_, 1);
    gear_ = new QToolButton(this);
    gear_->setAutoRaise(true);
    gear_->setFocusPolicy(Qt::NoFocus);
    gear_->setIcon(symbolIcon(QStringLiteral("gearshape")));
    gear_->setToolTip(qfTr("Chọn AI và khóa API"));
    connect(gear_, &QToolButton::clicked, this, &AgentPanel::openSettings);
    head->addWidget(gear_);
    col->addLayout(head);

    // 2. Where the photo goes with Claude.
    notice_ = coloredText(qfTr("Ảnh thu nhỏ và bảng phân tích được gửi tới Anthropic qua Internet."), 10,
                          theme::tertiaryText(), this);
    col->addWidget(notice_);

    // 3. The mode menu.
    mode_ = new QToolButton(this);
    mode_->setText(qfTr("Chỉnh như chuyên gia"));
    mode_->setIcon(symbolIcon(QStringLiteral("sparkles")));
    mode_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    mode_->setPopupMode(QToolButton::InstantPopup);
    mode_->setFocusPolicy(Qt::NoFocus);
    mode_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    mode_->setToolTip(withNativeKeys(
        qfTr("AI tự chỉnh luôn: AI kéo các thanh, xem lại rồi sửa tiếp (⌘Z để quay lại). AI nhận xét: AI xem ảnh, nói "
             "chỗ cần sửa và đề xuất, bấm Áp dụng mới chỉnh. Cả hai dùng AI đang chọn ở nút bánh răng.")));
    auto* menu = new QMenu(mode_);
    menu->addAction(symbolIcon(QStringLiteral("wand.and.stars")), qfTr("AI tự chỉnh luôn"), this, &AgentPanel::send);
    menu->addAction(symbolIcon(QStringLiteral("text.bubble")), qfTr("AI nhận xét, tôi duyệt rồi mới áp dụng"), this,
                    [this] { editor().analyzeWithAI(); });
    mode_->setMenu(menu);
    col->addWidget(mode_);

    // 4. The suggestion; 5. the region row.
    status_ = new AISuggestionStatus(e, this);
    col->addWidget(status_);
    region_ = new AIRegionRow(e, this);
    col->addWidget(region_);

    // 6. The request; 7. the ready-made ones.
    field_ = new RequestField(this);
    field_->setToolTip(withNativeKeys(qfTr("Gõ điều muốn chỉnh bằng lời thường, rồi bấm Gửi hoặc ⌘↩. AI sẽ tự kéo các "
                                           "thanh chỉnh cho ảnh đang mở.")));
    connect(field_, &RequestField::submitted, this, &AgentPanel::send);
    col->addWidget(field_);
    chips_ = new FlowChips(quickRequests(), [this](const QString& text) { sendChip(text); }, this);
    col->addWidget(chips_);

    // 8. The action row, idle or running.
    idleRow_ = new QWidget(this);
    auto* idle = new QHBoxLayout(idleRow_);
    idle->setContentsMargins(0, 0, 0, 0);
    clear_ = borderlessButton(qfTr("Xóa"), qfTr("Bấm để xóa nhật ký các bước AI đã làm. Ảnh không bị đổi."), 11,
                              idleRow_);
    connect(clear_, &QPushButton::clicked, this, [this] {
        AgentAssistant& a = editor().assistant();
        a.setSteps({});
        a.setSummary(std::nullopt);
        a.setError(std::nullopt);
    });
    idle->addWidget(clear_);
    idle->addStretch(1);
    send_ = new QPushButton(symbolIcon(QStringLiteral("paperplane.fill")), qfTr("Gửi"), idleRow_);
    send_->setFont(theme::font(11));
    send_->setFocusPolicy(Qt::NoFocus);
    send_->setToolTip(withNativeKeys(qfTr("Gửi yêu cầu (⌘↩). Để trống để AI tự chỉnh như chuyên gia.")));
    connect(send_, &QPushButton::clicked, this, [this] {
        if (!sendGuard_.late()) send();
    });
    send_->installEventFilter(this);
    idle->addWidget(send_);
    col->addWidget(idleRow_);
    // Ctrl+Return anywhere in the panel; inside the field the field takes it.
    sendShortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    sendShortcut_->setContext(Qt::WidgetWithChildrenShortcut);
    sendShortcut_->setAutoRepeat(false);
    connect(sendShortcut_, &QShortcut::activated, this, [this] {
        if (!editor().assistant().running()) send();
    });

    runningRow_ = new QWidget(this);
    auto* running = new QHBoxLayout(runningRow_);
    running->setContentsMargins(0, 0, 0, 0);
    running->addWidget(progressRow(qfTr("AI đang làm…"), nullptr, runningRow_), 1);
    stop_ = new QPushButton(qfTr("Dừng"), runningRow_);
    stop_->setFont(theme::font(11));
    stop_->setFocusPolicy(Qt::NoFocus);
    stop_->setToolTip(withNativeKeys(qfTr("Bấm để dừng AI ngay. Những gì AI đã chỉnh vẫn giữ; ⌘Z để quay lại.")));
    // The button outlives the run it stops: a click that lands once the run
    // has ended by itself (pressed as it finishes, or delivered to the hidden
    // button) stops nothing and must not log a stop under the finished run.
    connect(stop_, &QPushButton::clicked, this, [this] {
        if (!editor().assistant().running()) return;
        // "Gửi" comes back under the pointer by this very click, where the
        // person expects it: no late clicks to hold back.
        stopClicked_ = true;
        editor().assistant().stop();
        stopClicked_ = false;
    });
    stop_->installEventFilter(this);
    running->addWidget(stop_);
    col->addWidget(runningRow_);

    // 9. The log; 10. the summary and the preset; 11. the error.
    log_ = new StepLog(this);
    col->addWidget(log_);
    summaryBox_ = new QWidget(this);
    auto* summaryCol = new QVBoxLayout(summaryBox_);
    summaryCol->setContentsMargins(0, 0, 0, 0);
    summaryCol->setSpacing(6);
    summary_ = coloredText({}, 11, aicolor::result(), summaryBox_);
    summaryCol->addWidget(symbolLine(QStringLiteral("checkmark.seal.fill"), aicolor::result(), summary_, summaryBox_));
    summaryCol->addWidget(coloredText(
        withNativeKeys(qfTr("Bấm ⌘Z để quay lại từng bước, hoặc So sánh (Y) để xem trước/sau.")), 10,
        theme::tertiaryText(), summaryBox_));
    save_ = new PresetSaveButton(e, true, summaryBox_);
    save_->setToolTip(
        qfTr("Lưu kết quả này và yêu cầu vừa gửi cho AI thành preset, để áp cho các ảnh khác"));
    summaryCol->addWidget(save_);
    col->addWidget(summaryBox_);
    error_ = coloredText({}, 11, aicolor::failure(), this);
    col->addWidget(error_);

    for (auto signal : {&AgentAssistant::stepsChanged, &AgentAssistant::runningChanged,
                        &AgentAssistant::summaryChanged, &AgentAssistant::errorChanged})
        connect(&assistant, signal, this, &AgentPanel::refreshAssistant);
    connect(&e, &EditorModel::aiStateChanged, this, &AgentPanel::refreshAssistant);
    // The settings store may announce a change from a worker: queued to this panel.
    connect(
        &Settings::shared(), &Settings::changed, this,
        [this](const QString& key) {
            if (key == QLatin1String(AgentSettings::kProviderKey) ||
                key == QLatin1String(AgentSettings::kClaudeModelKey) ||
                key == QLatin1String(AgentSettings::kLocalModelKey))
                refreshProvider();
        },
        Qt::QueuedConnection);
    refreshProvider();
    refresh();
}

AgentSettingsView* AgentPanel::settingsView() const { return settings_; }

void AgentPanel::refreshProvider() {
    const AgentProvider provider = AgentSettings::provider();
    providerSymbol_->setPixmap(
        tintedSymbol(providerSymbolName(provider), 13, theme::secondaryText(), devicePixelRatioF()));
    providerName_->setText(AgentSettings::shortName());
    notice_->setVisible(provider == AgentProvider::claude);
}

void AgentPanel::refresh() {
    // The placeholder says whether the request is confined to a painted region.
    field_->setPlaceholderText(
        AIRegion::regionID(editor().adjustments())
            ? qfTr("Chỉnh gì trong vùng đã khoanh? Ví dụ: sáng mặt hơn, bớt vàng tường, trời xanh hơn…")
            : qfTr("Muốn chỉnh gì? Ví dụ: da sáng hơn, trời xanh hơn, giữ ánh nến ấm…"));
    refreshAssistant();
}

void AgentPanel::refreshAssistant() {
    const AgentAssistant& a = editor().assistant();
    const bool running = a.running();
    // A run that ended by itself put "Gửi" where a click on "Dừng" may be on
    // its way.
    if (shownRunning_ && !running && !stopClicked_) sendGuard_.swapped();
    shownRunning_ = running;
    mode_->setEnabled(!running && editor().aiState().kind != AIState::Kind::running);
    field_->setEnabled(!running);
    region_->setRunning(running);
    chips_->setEnabled(!running);
    runningRow_->setVisible(running);
    idleRow_->setVisible(!running);
    clear_->setVisible(!a.steps().isEmpty());
    log_->setSteps(a.steps());
    log_->setVisible(!a.steps().isEmpty());
    summaryBox_->setVisible(a.summary().has_value());
    // A model's words are outside text: no control or bidirectional
    // character may reverse or garble what the panel shows.
    summary_->setText(printableLines(a.summary().value_or(QString())));
    error_->setVisible(a.error().has_value());
    error_->setText(printableLines(a.error().value_or(QString())));
}

// "Gửi" and "Dừng" take turns in one place: the click that starts or stops a
// run puts the other button under the pointer at once. The second press of a
// double-click arrives as a double-click event on whatever is there by then;
// it belongs to the first click, so neither button takes it: a double-click
// on "Gửi" does not stop the run it started (whose log would then end on a
// stop nobody asked for), nor does one on "Dừng" start a new run.
bool AgentPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && (watched == send_ || watched == stop_)) return true;
    return EditorPanel::eventFilter(watched, event);
}

void AgentPanel::send() {
    const QString request = field_->toPlainText();
    editor().assistant().run(request, editor());
    field_->clear();
}

void AgentPanel::sendChip(const QString& text) {
    editor().assistant().run(text, editor());
    field_->clear();
}

void AgentPanel::openSettings() {
    if (popover_) {
        popover_->close();
        return;
    }
    auto* pop = new PopoverFrame(kSettingsWidth, gear_);
    popover_ = pop;
    auto* col = new QVBoxLayout(pop);
    col->setContentsMargins(0, 0, 0, 0);
    // Choosers the form opens belong to the window: a dialog closes a popup.
    settings_ = new AgentSettingsView(
        [this] {
            ++providerTick_;
            refreshProvider();
        },
        window(), pop);
    // A failure that said the AI could not be reached (no address yet, a
    // server down) is out of date once the test reaches it.
    connect(settings_, &AgentSettingsView::connectionWorks, this, [this] {
        editor().assistant().setError(std::nullopt);
        if (editor().aiState().kind == AIState::Kind::failed) editor().setAIState(AIState::idle());
    });
    col->addWidget(settings_);
    // Opened where every page fits: the provider choice then never moves
    // from under the pointer as the pages change.
    pop->setTallest(settings_->tallestHeight());
    pop->popUp(gear_);
}

}  // namespace qf::ui
