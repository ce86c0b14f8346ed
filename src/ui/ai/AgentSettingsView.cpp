#include "ui/ai/AgentSettingsView.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Localization.h"
#include "core/Settings.h"
#include "core/TextTrim.h"
#include "engine/ai/AIPing.h"
#include "engine/ai/AISettings.h"
#include "engine/ai/AdviceRequests.h"
#include "engine/ai/AgentError.h"
#include "engine/ai/ClaudeKeyCheck.h"
#include "engine/ai/EngineError.h"
#include "engine/ai/LocalEngine.h"
#include "platform/KeyVault.h"
#include "ui/ai/AIRows.h"
#include "ui/ai/LocalModelsView.h"
#include "ui/ai/OffMain.h"
#include "ui/common/PopoverFrame.h"
#include "ui/common/Theme.h"
#include "ui/panels/PanelRows.h"
#include "ui/presets/ReportParts.h"

namespace qf::ui {

namespace {

const QString kAccount = QString::fromLatin1(AgentSettings::kKeyAccount);

// A connection test's status line, and whether the AI answered.
struct Answer {
    QString text;
    bool works = false;
};

// The on-device test: the chosen model's server started and answering.
Answer startEngine(const LocalModel& model) {
    try {
        LocalEngine::Lease lease =
            LocalEngine::shared().start(model, [] { return aiViewsClosing().isCancelled(); });
        return {fill(qfTr("AI trên máy đã sẵn sàng (%@)."), {AgentSettings::labelName(model.label)}), true};
    } catch (const EngineError& e) {
        return {e.description()};
    } catch (const std::exception& e) {
        return {EngineError{EngineError::Kind::crashed, QString::fromStdString(e.what())}.description()};
    }
}

Answer pingServer() {
    const AIAdvisor::PingResult result = AIAdvisor::ping(&aiViewsClosing());
    if (result.status) return {*result.status, true};
    return {result.error ? result.error->description() : QString()};
}

Answer checkClaude() {
    const std::optional<QString> key = AgentSettings::anthropicKey();
    if (!key) return {AgentError::noKey().description()};
    const AIAdvisor::KeyCheck check = AIAdvisor::checkClaudeKey(*key, AIAdvisor::anthropicEndpoint(), &aiViewsClosing());
    return {check.text, check.valid};
}

QLineEdit* settingField(const char* key, const QString& placeholder, const QString& help, QWidget* parent) {
    auto* field = new QLineEdit(Settings::shared().stringValue(QString::fromLatin1(key)), parent);
    field->setPlaceholderText(placeholder);
    field->setToolTip(help);
    field->setClearButtonEnabled(false);
    // Every edit is stored at once; nothing else happens on an edit.
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [key](const QString& text) { Settings::shared().setString(QString::fromLatin1(key), text); });
    // A change made elsewhere (the ping adopting the server's model) shows at once.
    QObject::connect(
        &Settings::shared(), &Settings::changed, field,
        [field, key](const QString& changed) {
            if (changed != QLatin1String(key)) return;
            const QString stored = Settings::shared().stringValue(changed);
            if (field->text() != stored) field->setText(stored);
        },
        Qt::QueuedConnection);
    return field;
}

}  // namespace

AgentSettingsView::AgentSettingsView(std::function<void()> changed, QWidget* chooserParent, QWidget* parent)
    : QWidget(parent), changed_(std::move(changed)), chooserParent_(chooserParent),
      provider_(AgentSettings::provider()) {
    setFixedWidth(420);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);
    auto* title = new QLabel(qfTr("Trợ lý AI"), this);
    title->setFont(theme::font(13, QFont::DemiBold));
    col->addWidget(title);

    // The provider.
    auto* pick = new QHBoxLayout;
    auto* pickLabel = new QLabel(QStringLiteral("AI"), this);
    pickLabel->setFont(theme::font(11));
    pick->addWidget(pickLabel, 0, Qt::AlignTop);
    auto* radios = new QVBoxLayout;
    radios->setSpacing(4);
    providers_ = new QButtonGroup(this);
    for (AgentProvider p : kAgentProviders) {
        auto* radio = new QRadioButton(label(p), this);
        radio->setFont(theme::font(11));
        radio->setToolTip(qfTr("Chọn AI làm việc: AI trên máy (không cần mạng), máy AI nội bộ trong mạng, hoặc Claude "
                               "qua Internet (tốn phí)."));
        radio->setChecked(p == provider_);
        providers_->addButton(radio, int(p));
        radios->addWidget(radio);
    }
    pick->addLayout(radios, 1);
    col->addLayout(pick);
    connect(providers_, &QButtonGroup::idClicked, this,
            [this](int id) { chooseProvider(static_cast<AgentProvider>(id)); });

    // The block of each provider; only the chosen one shows.
    auto* device = new QWidget(this);
    auto* deviceCol = new QVBoxLayout(device);
    deviceCol->setContentsMargins(0, 0, 0, 0);
    models_ = new LocalModelsView([this] { changed_(); }, chooserParent, device);
    deviceCol->addWidget(models_);
    onDeviceBlock_ = device;

    auto* local = new QWidget(this);
    auto* localForm = new QFormLayout(local);
    localForm->setContentsMargins(0, 0, 0, 0);
    // The built-in address is only a placeholder: nothing is stored until typed.
    address_ = settingField(AISettings::kUrlKey, AISettings::placeholderUrl(),
                            qfTr("Gõ địa chỉ máy AI nội bộ. Để trống để dùng địa chỉ mặc định."), local);
    serverModel_ = settingField(AISettings::kModelKey, QString::fromLatin1(AISettings::kDefaultModel),
                                qfTr("Gõ tên mô hình đang chạy trên máy AI nội bộ. Để trống để dùng tên mặc định."),
                                local);
    localForm->addRow(AISettings::addressLabel(), address_);
    localForm->addRow(qfTr("Mô hình"), serverModel_);
    localForm->addRow(panelNote(qfTr("Máy chủ AI nhìn ảnh trong mạng nội bộ (chuẩn OpenAI, ví dụ vLLM). Ảnh không ra "
                                     "khỏi mạng nội bộ; máy dùng chung nên gửi lần lượt từng yêu cầu."),
                                local));

    auto* claude = new QWidget(this);
    auto* claudeCol = new QVBoxLayout(claude);
    claudeCol->setContentsMargins(0, 0, 0, 0);
    claudeCol->setSpacing(8);
    auto* modelRow = new QHBoxLayout;
    modelRow->addWidget(new QLabel(qfTr("Mô hình"), claude));
    claudeModel_ = new QComboBox(claude);
    claudeModel_->setToolTip(
        qfTr("Chọn mô hình Claude: Opus giỏi nhất nhưng đắt nhất, Sonnet rẻ hơn nhiều, Haiku rẻ nhất."));
    const QString storedModel = AgentSettings::claudeModel();
    for (const auto& [id, name] : AgentSettings::claudeModels()) claudeModel_->addItem(name, id);
    // An id that is none of the three leaves nothing selected.
    claudeModel_->setCurrentIndex(claudeModel_->findData(storedModel));
    connect(claudeModel_, &QComboBox::activated, this, [this](int index) {
        if (index < 0) return;
        Settings::shared().setString(QString::fromLatin1(AgentSettings::kClaudeModelKey),
                                     claudeModel_->itemData(index).toString());
        changed_();
    });
    modelRow->addWidget(claudeModel_, 1);
    claudeCol->addLayout(modelRow);
    auto* keyRow = new QHBoxLayout;
    keyField_ = new QLineEdit(claude);
    keyField_->setEchoMode(QLineEdit::Password);
    keyField_->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhHiddenText | Qt::ImhNoPredictiveText);
    keyField_->setToolTip(qfTr("Dán khóa API Anthropic vào đây rồi bấm Lưu. Khóa được cất trong kho khóa của máy."));
    keyRow->addWidget(keyField_, 1);
    saveKey_ = new QPushButton(qfTr("Lưu"), claude);
    saveKey_->setToolTip(qfTr("Bấm để lưu khóa vừa dán vào kho khóa của máy."));
    saveKey_->setEnabled(false);
    connect(keyField_, &QLineEdit::textChanged, this,
            [this](const QString& text) { saveKey_->setEnabled(!trimSpacesAndTabs(text).isEmpty()); });
    connect(saveKey_, &QPushButton::clicked, this, &AgentSettingsView::saveKey);
    keyRow->addWidget(saveKey_);
    claudeCol->addLayout(keyRow);
    claudeCol->addWidget(panelNote(
        qfTr("Khóa được cất trong kho khóa của máy, không ghi vào tệp nào. Lấy khóa tại https://console.anthropic.com. "
             "Mỗi ảnh AI chỉnh qua vài lượt, mỗi lượt gửi kèm ảnh thu nhỏ; chi phí tính theo token: Opus đắt nhất, "
             "Sonnet rẻ hơn nhiều, Haiku rẻ nhất. Xem mức dùng ở https://console.anthropic.com."),
        claude));
    deleteKey_ = borderlessButton(qfTr("Xóa khóa đã lưu"),
                                  qfTr("Bấm để xóa khóa Anthropic khỏi kho khóa của máy. Claude sẽ không dùng được đến "
                                       "khi dán khóa mới."),
                                  11, claude);
    connect(deleteKey_, &QPushButton::clicked, this, &AgentSettingsView::deleteKey);
    // The link comes and goes with the saved key; its row stays, so the
    // test button below never moves under a pointer aimed at it.
    QSizePolicy keepRow = deleteKey_->sizePolicy();
    keepRow.setRetainSizeWhenHidden(true);
    deleteKey_->setSizePolicy(keepRow);
    claudeCol->addWidget(deleteKey_, 0, Qt::AlignLeft);

    blocks_[int(AgentProvider::onDevice)] = device;
    blocks_[int(AgentProvider::local)] = local;
    blocks_[int(AgentProvider::claude)] = claude;
    for (QWidget* block : blocks_) col->addWidget(block);

    // The test and its result.
    auto* testRow = new QHBoxLayout;
    test_ = new QPushButton(qfTr("Kiểm tra kết nối"), this);
    test_->setToolTip(qfTr("Bấm để thử xem AI đang chọn có dùng được không: mô hình trên máy, máy AI nội bộ hoặc khóa "
                           "Claude."));
    connect(test_, &QPushButton::clicked, this, &AgentSettingsView::check);
    testRow->addWidget(test_);
    testBusy_ = new QProgressBar(this);
    testBusy_->setRange(0, 0);
    testBusy_->setTextVisible(false);
    testBusy_->setFixedSize(16, 6);
    testBusy_->hide();
    testRow->addWidget(testBusy_, 0, Qt::AlignVCenter);
    testRow->addStretch(1);
    col->addLayout(testRow);
    status_ = textLabel({}, theme::font(11), this);
    status_->hide();
    col->addWidget(status_);

    for (int i = 0; i < 3; ++i) blocks_[i]->setVisible(i == int(provider_));
    refreshKey();
    lookUpKey();
}

int AgentSettingsView::tallestHeight() const {
    QLayout* col = layout();
    const QMargins m = col->contentsMargins();
    const int inside = width() - m.left() - m.right();
    const auto heightOf = [inside](const QWidget* w) {
        return w->hasHeightForWidth() ? w->heightForWidth(inside) : w->sizeHint().height();
    };
    int tallest = 0;
    for (const QWidget* block : blocks_) tallest = std::max(tallest, heightOf(block));
    const int now = col->hasHeightForWidth() ? col->totalHeightForWidth(width()) : col->totalSizeHint().height();
    int height = now - heightOf(blocks_[int(provider_)]) + tallest;
    if (status_->isHidden()) height += status_->fontMetrics().lineSpacing() + col->spacing();
    return height;
}

QRadioButton* AgentSettingsView::providerButton(AgentProvider p) const {
    return static_cast<QRadioButton*>(providers_->button(int(p)));
}

void AgentSettingsView::chooseProvider(AgentProvider p) {
    if (p == provider_) return;
    provider_ = p;
    for (int i = 0; i < 3; ++i) blocks_[i]->setVisible(i == int(p));
    // The last test spoke of the provider before: it goes, and so does the
    // answer of a test still running for it.
    ++checkRun_;
    status_->clear();
    status_->hide();
    fitPopover(this);
    AgentSettings::setProvider(p);
    changed_();
}

void AgentSettingsView::refreshKey() {
    keyField_->setPlaceholderText(hasKey_ ? qfTr("Đã có khóa (dán khóa mới để thay)")
                                          : qfTr("Dán khóa API Anthropic (sk-ant-…)"));
    deleteKey_->setVisible(hasKey_);
}

// The key vault may wait on an unlock prompt: ask it off the main thread;
// until it answers the form says no key is known.
void AgentSettingsView::lookUpKey() {
    offMain<bool>(
        this, [] { return AgentSettings::anthropicKey().has_value(); },
        [this](bool has) {
            hasKey_ = has;
            keyKnown_ = true;
            refreshKey();
        });
}

void AgentSettingsView::setStatus(const QString& text) {
    status_->setText(text);
    status_->show();
    fitPopover(this);
}

void AgentSettingsView::saveKey() {
    // The field lets the key go at once; only the worker holds it, briefly.
    QString typed = keyField_->text();
    // setText, not clear(): it also drops the field's undo history.
    keyField_->setText(QString());
    struct Saved {
        bool stored;
        bool has;
    };
    offMain<Saved>(
        this,
        [typed = std::move(typed)]() mutable {
            const bool stored = KeyVault::set(typed, kAccount);
            typed.fill(u'\0');
            return Saved{stored, AgentSettings::anthropicKey().has_value()};
        },
        [this](Saved saved) {
            hasKey_ = saved.has;
            keyKnown_ = true;
            refreshKey();
            // A vault that refused is a failure, never reported as a deletion.
            if (!saved.stored)
                setStatus(qfTr("Không lưu được khóa: máy chưa có kho khóa."));
            else
                setStatus(saved.has ? qfTr("Đã lưu khóa vào kho khóa của máy.") : qfTr("Đã xóa khóa."));
            changed_();
        });
}

void AgentSettingsView::deleteKey() {
    struct Removed {
        bool removed;
        bool has;
    };
    offMain<Removed>(
        this,
        [] {
            const bool removed = KeyVault::set(std::nullopt, kAccount);
            return Removed{removed, AgentSettings::anthropicKey().has_value()};
        },
        [this](Removed result) {
            hasKey_ = result.has;
            keyKnown_ = true;
            refreshKey();
            // The line said the key was saved: it must not outlive the key.
            setStatus(result.removed ? qfTr("Đã xóa khóa khỏi kho khóa của máy.")
                                     : qfTr("Không xóa được khóa: máy chưa có kho khóa."));
            changed_();
        });
}

void AgentSettingsView::check() {
    if (checking_) return;
    checking_ = true;
    test_->setEnabled(false);
    testBusy_->show();
    std::function<Answer()> work;
    switch (provider_) {
    case AgentProvider::onDevice:
        if (const auto model = AgentSettings::localModel())
            work = [model = *model] { return startEngine(model); };
        else
            work = [] { return Answer{EngineError::of(EngineError::Kind::noModel).description()}; };
        break;
    case AgentProvider::local: work = pingServer; break;
    case AgentProvider::claude: work = checkClaude; break;
    }
    const int run = ++checkRun_;
    offMain<Answer>(this, std::move(work), [this, run](Answer answer) {
        if (run == checkRun_) {
            setStatus(answer.text);
            if (answer.works) emit connectionWorks();
        }
        checking_ = false;
        test_->setEnabled(true);
        testBusy_->hide();
    });
}

}  // namespace qf::ui
