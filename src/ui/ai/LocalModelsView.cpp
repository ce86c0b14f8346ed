/*
 * Draws the on-device model rows and turns clicks into calls on the model store, the job owner and
 * the settings. Little is kept here: `rebuildRows` asks the store and the job owner afresh, and
 * `chosen_` is a copy of the stored choice that has to be read again after files change. A
 * progress tick takes the short path through `showProgress`, which moves one bar where it can. The
 * end of a job or an import goes through `settle`, which reads the choice again, redraws and then
 * calls `changed_`.
 */
#include "ui/ai/LocalModelsView.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/AppLanguage.h"
#include "core/Localization.h"
#include "core/Settings.h"
#include "engine/ai/AgentSettings.h"
#include "engine/ai/LocalEngine.h"
#include "engine/ai/ModelCatalog.h"
#include "engine/ai/ModelStore.h"
#include "model/ondevice/ModelJobs.h"
#include "platform/MachineMemory.h"
#include "ui/ai/AIColors.h"
#include "ui/ai/AIRows.h"
#include "ui/common/ClickRow.h"
#include "ui/common/FileChooser.h"
#include "ui/common/Icons.h"
#include "ui/common/PopoverFrame.h"
#include "ui/common/Theme.h"
#include "ui/panels/PanelRows.h"
#include "ui/presets/ReportParts.h"
#include "ui/common/PlainText.h"

namespace qf::ui {

namespace {

// A label "A — B" gives the name "A" and the note "B". Without the spaced dash the split returns
// the whole label as its one element, so name and note are the same text and `front()` and
// `back()` still have something to return.
QStringList splitLabel(const QString& label) { return label.split(QStringLiteral(" — ")); }

QString nameOf(const LocalModel& m) { return splitLabel(m.label).front(); }
QString noteOf(const LocalModel& m) { return splitLabel(m.label).back(); }

bool pinned(const LocalModel& m) { return ModelCatalog::pinned({m.weights, m.projector}); }

// A cancelled chooser returns an empty list, passed on as the empty string that `importFolder`
// takes as a cancel.
QString defaultChooser(QWidget* parent) {
    ChooserRequest request;
    request.kind = ChooserKind::folder;
    request.title = qfTr("Chọn thư mục chứa các tệp .gguf của mô hình");
    const QStringList chosen = choose(parent, request);
    return chosen.isEmpty() ? QString() : chosen.first();
}

// Only a click on the delete button counts as yes. Escape or closing the box leaves another
// button, or none, as the clicked one, so the answer is no.
bool defaultConfirm(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, qfTr("Xóa mô hình"), QString(), QMessageBox::NoButton, parent);
    setPlainTexts(box, question);
    QPushButton* yes = box.addButton(qfTr("Xóa"), QMessageBox::DestructiveRole);
    box.addButton(qfTr("Hủy"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == yes;
}

}  // namespace

// The shift divides by 2^30 and drops the remainder: 16,700,000,000 bytes is about 15.55 and shows
// as 15.
QString LocalModelsView::machineLine(std::uint64_t installedBytes, bool programFound) {
    QString line = fill(qfTr("Máy này: %lld GB RAM"), {QString::number(installedBytes >> 30)});
    line += programFound ? qfTr(", đã có bộ máy AI (llama-server)")
                         : qfTr(" — chưa có bộ máy AI (llama-server): đặt nó cạnh Quillframe, trên PATH hoặc "
                                "trong QUILLFRAME_LLAMA");
    return line;
}

// Adds both files of the model and counts in decimal gigabytes, unlike the memory line:
// 5,000,000,000 + 800,000,000 bytes gives "5.8 GB". `asprintf` writes a dot in every locale, so
// the Vietnamese comma is put in by hand.
QString LocalModelsView::displaySize(const LocalModel& model) {
    const double gb = double(model.weights.size + model.projector.size) / 1e9;
    QString text = QString::asprintf("%.1f GB", gb);
    if (AppLanguage::current().code() == AppLanguage::vi) text.replace(u'.', u',');
    return text;
}

LocalModelsView::LocalModelsView(std::function<void()> changed, QWidget* chooserParent, QWidget* parent)
    : QWidget(parent), changed_(std::move(changed)), chooserParent_(chooserParent), chooser_(defaultChooser),
      confirm_(defaultConfirm) {
    // With no stored model `chosen_` stays empty, and no row is marked.
    if (const auto m = AgentSettings::localModel()) chosen_ = m->id;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    machine_ = coloredText({}, 11, theme::secondaryText(), this);
    col->addWidget(machine_);
    rows_ = new QWidget(this);
    rowsColumn_ = new QVBoxLayout(rows_);
    rowsColumn_->setContentsMargins(0, 0, 0, 0);
    rowsColumn_->setSpacing(8);
    col->addWidget(rows_);

    auto* footer = new QHBoxLayout;
    QPushButton* import = borderlessButton(
        qfTr("Nhập từ thư mục…"), qfTr("Dùng khi không có mạng: chép sẵn các tệp .gguf vào USB rồi nhập ở đây"), 11, this);
    connect(import, &QPushButton::clicked, this, &LocalModelsView::importFolder);
    QPushButton* open = borderlessButton(
        qfTr("Mở thư mục mô hình"), qfTr("Bấm để mở trong trình quản lý tệp thư mục chứa các mô hình AI đã tải về."), 11,
        this);
    connect(open, &QPushButton::clicked, this, [] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(ModelStore::folder().string())));
    });
    footer->addWidget(import);
    footer->addStretch(1);
    footer->addWidget(open);
    col->addLayout(footer);
    col->addWidget(panelNote(qfTr("Mô hình Qwen (Apache 2.0) chạy hoàn toàn trên máy: ảnh không ra khỏi máy, không cần "
                                  "mạng, không tốn phí. Tải một lần, dùng mãi."),
                             this));
    error_ = coloredText({}, 11, aicolor::problem(), this);
    error_->hide();
    col->addWidget(error_);

    // What the owner of model jobs reports: progress, an end, an import's result.
    ModelJobs& jobs = ModelJobs::shared();
    // The job owner outlives this view. With `this` as the context, Qt drops these three
    // connections when the view is destroyed, while the jobs carry on.
    connect(&jobs, &ModelJobs::changed, this, &LocalModelsView::showProgress);
    connect(&jobs, &ModelJobs::finished, this, [this](const QString& id, ModelJobs::Outcome outcome) {
        // A job whose id is in neither model list has no row here, so its end is ignored.
        if (!isLocalModel(id)) return;
        if (outcome == ModelJobs::Outcome::cancelled)
            setError(qfTr("Đã dừng tải. Bấm Tải về để tải lại."));
        else if (outcome == ModelJobs::Outcome::failed)
            setError(ModelJobs::shared().error(id));
        settle();
    });
    // An error goes before the "nothing usable" message, and an import that brought in models
    // without an error writes no message. `settle` runs in every case, because some models may
    // have been imported before the error.
    connect(&jobs, &ModelJobs::importFinished, this, [this](const QStringList& imported, const QString& lastError) {
        if (!lastError.isEmpty())
            setError(lastError);
        else if (imported.isEmpty())
            setError(qfTr("Thư mục này không có tệp mô hình nào Quillframe dùng được."));
        settle();
    });
    refresh();
}

// Legacy models count too, so their jobs are still followed here although they are not in the
// catalog.
bool LocalModelsView::isLocalModel(const QString& id) {
    for (const auto* list : {&LocalModel::catalog(), &LocalModel::legacy()})
        for (const LocalModel& m : *list)
            if (m.id == id) return true;
    return false;
}

// A job ended or files changed: the mark follows the stored choice, the rows the disk.
void LocalModelsView::settle() {
    // `chosen_` has to be updated before `refresh`, which draws the mark from it. `changed_` comes
    // last, so the callback finds the rows already up to date.
    if (const auto m = AgentSettings::localModel())
        chosen_ = m->id;
    else
        chosen_.clear();
    refresh();
    changed_();
}

// A progress tick moves only that row's bar; a row whose state changed is rebuilt.
void LocalModelsView::showProgress(const QString& id) {
    if (!isLocalModel(id)) return;
    const std::optional<double> progress = ModelJobs::shared().progress(id);
    QProgressBar* bar = progressBar(id);
    // A row without a bar or a stop button was not drawn as a running download, and a missing
    // progress value means there is none to show. Either way moving the bar is not enough, and the
    // rows are rebuilt below.
    if (progress && bar && stopButton(id)) {
        // The fraction is scaled to the bar's 0 to 1000 range and cut to a whole percent for the
        // label: 0.4375 sets the bar to 437 and the text to 43%.
        bar->setValue(int(*progress * 1000));
        if (auto* percent = row(id)->findChild<QLabel*>(QStringLiteral("percent")))
            percent->setText(fill(qfTr("%lld%"), {QString::number(qint64(*progress * 100))}));
        return;
    }
    rebuildRows();
}

// Returns a copy, looking in the catalog before the legacy list. An empty or unknown id gives
// `nullopt`, which `download` treats as no usable choice.
std::optional<LocalModel> LocalModelsView::modelOf(const QString& id) {
    for (const auto* list : {&LocalModel::catalog(), &LocalModel::legacy()})
        for (const LocalModel& m : *list)
            if (m.id == id) return m;
    return std::nullopt;
}

// `nullopt` hides the label and clears it, while any string, even an empty one, shows it.
void LocalModelsView::setError(const std::optional<QString>& text) {
    error_->setVisible(text.has_value());
    error_->setText(text.value_or(QString()));
}

// Also updates the machine line, which `rebuildRows` alone leaves as it was.
void LocalModelsView::refresh() {
    machine_->setText(machineLine(MachineMemory::installedBytes(), LocalEngine::binary().has_value()));
    rebuildRows();
}

void LocalModelsView::rebuildRows() {
    // `takeAt` hands over the layout item but leaves the widget a child of `rows_`. Both are
    // deleted, or the old row would stay on screen and `row(id)` could still find it.
    while (QLayoutItem* item = rowsColumn_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool program = LocalEngine::binary().has_value();
    const std::uint64_t gib = MachineMemory::installedBytes() >> 30;
    const QString recommended = LocalModel::recommended().id;
    bool anyRunning = false;
    // One running download or import of a local model turns off the download button in every row.
    for (const QString& id : ModelJobs::shared().runningIds()) anyRunning |= isLocalModel(id);
    for (const LocalModel& m : ModelStore::shown()) {
        const bool installed = ModelStore::isInstalled(m);
        const std::optional<double> progress = ModelJobs::shared().progress(m.id);
        // Compares whole units of 2^30 bytes, so a machine just under 16 counts as 15 and misses a
        // minimum of 16. The result only dims the detail text and changes a tooltip; it does not
        // block the download.
        const bool fits = std::uint64_t(m.minRAM) <= gib;

        // The whole row acts like its circle button. `installed` is fixed when the row is drawn,
        // so rows must be rebuilt after files change for the click to follow.
        auto* row = new ClickRow(Qt::transparent, [this, m, installed] {
            if (installed) choose(m);
        }, {}, rows_);
        // `row(id)` finds the row by this name, and the part getters find the buttons and the bar
        // by theirs. Renaming one here makes its getter return null.
        row->setObjectName(m.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* pick = new QToolButton(row);
        pick->setObjectName(QStringLiteral("choice"));
        pick->setAutoRaise(true);
        pick->setFocusPolicy(Qt::NoFocus);
        // The mark needs the files as well as the choice: a chosen model that is no longer
        // installed shows an empty circle.
        pick->setIcon(symbolIcon(installed && m.id == chosen_ ? QStringLiteral("largecircle.fill.circle")
                                                              : QStringLiteral("circle")));
        pick->setToolTip(installed ? qfTr("Dùng mô hình này") : qfTr("Tải về trước"));
        pick->setEnabled(installed);
        // The click comes after the loop has ended, so the lambda holds its own copy of the model.
        connect(pick, &QToolButton::clicked, this, [this, m] { choose(m); });
        line->addWidget(pick);

        auto* block = new QVBoxLayout;
        block->setSpacing(1);
        auto* head = new QHBoxLayout;
        head->setSpacing(4);
        head->addWidget(textLabel(nameOf(m), theme::font(11, QFont::DemiBold), row));
        if (m.id == recommended) {
            auto* badge = new QLabel(qfTr("hợp máy này"), row);
            badge->setFont(theme::font(9, QFont::Bold));
            QColor wash = aicolor::warning();
            wash.setAlphaF(0.25f);
            // `HexArgb` keeps the 25% alpha set above; the default `name()` would drop it and give
            // a solid badge.
            badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px; padding: 1px 4px;")
                                     .arg(wash.name(QColor::HexArgb)));
            head->addWidget(badge);
        }
        head->addStretch(1);
        block->addLayout(head);
        QLabel* detail = textLabel(noteOf(m) + QStringLiteral(" · ") + displaySize(m), theme::font(10), row);
        theme::setTextColor(detail, fits ? theme::secondaryText() : theme::tertiaryText());
        block->addWidget(detail);
        if (progress) {
            auto* bar = new QProgressBar(row);
            bar->setObjectName(QStringLiteral("progress"));
            bar->setRange(0, 1000);
            bar->setValue(int(*progress * 1000));
            bar->setTextVisible(false);
            bar->setFixedHeight(6);
            block->addWidget(bar);
            QLabel* percent = coloredText(fill(qfTr("%lld%"), {QString::number(qint64(*progress * 100))}), 9,
                                          theme::secondaryText(), row);
            // Digits of equal width keep the label from shifting as the number counts up.
            percent->setFont(theme::monospacedDigitsFont(9));
            percent->setObjectName(QStringLiteral("percent"));
            block->addWidget(percent);
        }
        line->addLayout(block, 1);

        // Each row ends in one of three states, tested in this order: installed with delete,
        // running with stop, otherwise download.
        if (installed) {
            auto* done = new QLabel(row);
            done->setTextFormat(Qt::PlainText);
            done->setText(qfTr("Đã tải về"));
            done->setFont(theme::font(10));
            theme::setTextColor(done, aicolor::good());
            done->setToolTip(qfTr("Mô hình đã có trên máy, dùng được không cần mạng"));
            line->addWidget(done);
            QPushButton* del = borderlessButton(
                qfTr("Xóa"),
                qfTr("Bấm để xóa mô hình này khỏi máy cho đỡ tốn chỗ. Muốn dùng lại thì tải về lần nữa."), 11, row);
            del->setObjectName(QStringLiteral("delete"));
            connect(del, &QPushButton::clicked, this, [this, m] { remove(m); });
            line->addWidget(del);
        } else if (progress) {
            QPushButton* halt =
                borderlessButton(qfTr("Dừng"), qfTr("Bấm để dừng tải mô hình. Bấm Tải về để tải lại sau."), 11, row);
            halt->setObjectName(QStringLiteral("stop"));
            connect(halt, &QPushButton::clicked, this, [this, m] { stop(m); });
            line->addWidget(halt);
        } else {
            auto* get = new QPushButton(qfTr("Tải về"), row);
            get->setObjectName(QStringLiteral("download"));
            get->setFont(theme::font(11));
            get->setFocusPolicy(Qt::NoFocus);
            get->setEnabled(program && !anyRunning && pinned(m));
            // Why it is off says more than the size when it cannot start.
            if (!pinned(m))
                get->setToolTip(ModelCatalog::notPinnedReason());
            else if (!program)
                get->setToolTip(qfTr("Chưa có bộ máy AI (llama-server) nên mô hình tải về chưa chạy được."));
            else if (fits)
                get->setToolTip(fill(qfTr("Tải %@ từ Hugging Face (Qwen, giấy phép Apache 2.0)"), {displaySize(m)}));
            else
                get->setToolTip(qfTr("Máy này ít RAM hơn mức khuyên dùng; có thể chạy chậm"));
            connect(get, &QPushButton::clicked, this, [this, m] { download(m); });
            line->addWidget(get);
        }
        rowsColumn_->addWidget(row);
    }
    // Rows and progress bars change the height of the content, so the popover is fitted after the
    // last row is in.
    fitPopover(this);
}

// Does not check that the model is installed: the row's click tests it and the circle button is
// disabled without it. The setting is written before `changed_`, so a callback that reads it gets
// the new choice.
void LocalModelsView::choose(const LocalModel& model) {
    chosen_ = model.id;
    Settings::shared().setString(QString::fromLatin1(AgentSettings::kLocalModelKey), model.id);
    rebuildRows();
    changed_();
}

void LocalModelsView::download(const LocalModel& model) {
    setError(std::nullopt);
    // The first model downloaded while none is chosen becomes the choice,
    // also when this view has closed by then.
    const QString id = model.id;
    // The context is the job owner and the lambda captures only the id, so it neither depends on
    // this view nor touches it.
    ModelJobs::shared().start(ModelJob::local(model), &ModelJobs::shared(), [id](ModelJobs::Outcome outcome) {
        if (outcome != ModelJobs::Outcome::installed) return;
        Settings& settings = Settings::shared();
        const QString stored = settings.stringValue(QString::fromLatin1(AgentSettings::kLocalModelKey));
        const auto chosen = modelOf(stored);
        // An installed choice is kept: with A stored and installed, finishing B changes nothing.
        // If A's files are gone, or its id is empty or unknown, B is stored instead.
        if (stored.isEmpty() || !chosen || !ModelStore::isInstalled(*chosen) || stored == id)
            settings.setString(QString::fromLatin1(AgentSettings::kLocalModelKey), id);
    });
    refresh();
}

// Only asks for the cancel; the message and the redraw come from the `finished` handler in the
// constructor.
void LocalModelsView::stop(const LocalModel& model) { ModelJobs::shared().cancel(model.id); }

void LocalModelsView::remove(const LocalModel& model) {
    // The server has the files open for a request: deleting now would pull
    // them from under it.
    if (LocalEngine::sharedHolds(model.id)) {
        setError(fill(qfTr("AI trên máy đang dùng mô hình “%@”. Đợi AI làm xong rồi xóa."), {nameOf(model)}));
        return;
    }
    // `chooserParent_` turns null when that window is destroyed, and this view's own window then
    // serves as the parent.
    QWidget* owner = chooserParent_ ? chooserParent_.data() : window();
    // Taken before the question, because the message box runs its own event loop, in which this
    // view can be deleted.
    QPointer<LocalModelsView> self(this);
    const bool yes = confirm_(owner, fill(qfTr("Xóa mô hình “%@” khỏi máy?"), {nameOf(model)}));
    // The popover holding this view may have closed under the question.
    if (!self || !yes) return;
    // The files go first, so that the choice and the rows read below reflect what is left.
    ModelStore::remove(model);
    if (const auto m = AgentSettings::localModel())
        chosen_ = m->id;
    else
        chosen_.clear();
    refresh();
    changed_();
}

void LocalModelsView::importFolder() {
    QWidget* owner = chooserParent_ ? chooserParent_.data() : window();
    QPointer<LocalModelsView> self(this);
    const QString folder = chooser_(owner);
    if (folder.isEmpty()) return;
    // The import belongs to the owner of model jobs: it goes on if this view closes.
    std::vector<LocalModel> models = LocalModel::catalog();
    // Legacy models are added so that a folder holding their files can be imported too.
    models.insert(models.end(), LocalModel::legacy().begin(), LocalModel::legacy().end());
    // The import call must stay on the left of `&&`: it has to run even when `self` is null. The
    // old error is cleared only if the import was accepted and the view still exists.
    if (ModelJobs::shared().importFolder(folder.toStdString(), std::move(models)) && self) setError(std::nullopt);
}

QWidget* LocalModelsView::row(const QString& id) const { return rows_->findChild<QWidget*>(id); }

template <typename T>
static T* part(QWidget* row, const char* name) {
    // A missing row or part gives null, so the getters accept any id. The download button, for
    // example, is null while its model is installed or downloading.
    return row ? row->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

QPushButton* LocalModelsView::downloadButton(const QString& id) const { return part<QPushButton>(row(id), "download"); }
QPushButton* LocalModelsView::stopButton(const QString& id) const { return part<QPushButton>(row(id), "stop"); }
QPushButton* LocalModelsView::deleteButton(const QString& id) const { return part<QPushButton>(row(id), "delete"); }
QProgressBar* LocalModelsView::progressBar(const QString& id) const { return part<QProgressBar>(row(id), "progress"); }
QToolButton* LocalModelsView::choiceButton(const QString& id) const { return part<QToolButton>(row(id), "choice"); }

}  // namespace qf::ui
