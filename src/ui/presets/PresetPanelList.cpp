// The preset panel's list: one section per group (a header that opens and
// closes it, then its rows) and one row per preset, with their context
// menus. Neither keeps state: they read and change the panel's.
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "model/library/BatchJob.h"
#include "model/library/LibraryModel.h"
#include "ui/common/ClickRow.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/presets/PresetPanel.h"
#include "ui/presets/ReportParts.h"

namespace qf::ui {

namespace {

// A group name as the interface shows it: the two default groups translated,
// the user's own as typed.
QString shownGroupName(const QString& group) { return qfTr(group.toUtf8().constData()); }

QString kindSymbol(const UserPreset& preset) {
    if (preset.adaptive.value_or(false)) return QStringLiteral("wand.and.stars");
    if (preset.ai) return QStringLiteral("sparkles");
    return QStringLiteral("paintpalette");
}

QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QLabel* oneLine(const QString& text, const QFont& font, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setText(text);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

}  // namespace

bool PresetPanel::applied(const UserPreset& preset) const {
    const std::optional<AppliedPreset>& record = editor().adjustments().preset;
    return record && record->id == preset.id && record->on;
}

bool PresetPanel::batchRunning() const {
    const BatchJobPtr& job = library().job();
    return job && !job->finished();
}

QWidget* PresetPanel::category(const QString& name, const QList<UserPreset>& presets) {
    const bool open = !search_.isEmpty() || !closed_.contains(name);
    bool holdsApplied = false;
    for (const UserPreset& p : presets) holdsApplied = holdsApplied || applied(p);

    auto* section = new QWidget(this);
    auto* col = new QVBoxLayout(section);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);

    auto* header = new ClickRow(
        Qt::transparent,
        [this, name] {
            // Also during a search, where every group stays open until it is cleared.
            if (closed_.contains(name))
                closed_.remove(name);
            else
                closed_.insert(name);
            refresh();
        },
        [this, name] { return headerMenu(name); }, section);
    header->setProperty("group", name);
    header->setProperty("open", open);
    header->setToolTip(
        qfTr("Bấm để mở/đóng nhóm; chuột phải để đổi tên nhóm, đóng các nhóm khác hoặc mở tất cả."));
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(0, 3, 0, 3);
    h->setSpacing(5);
    auto* chevron = new QLabel(header);
    chevron->setFixedWidth(10);
    QPixmap arrow = tintedSymbol(QStringLiteral("chevron.right"), 9, theme::text(), devicePixelRatioF());
    if (open) arrow = arrow.transformed(QTransform().rotate(90));
    chevron->setPixmap(arrow);
    h->addWidget(chevron);
    auto* icon = new QLabel(header);
    const QString symbol =
        name == UserPreset::ownCategory() ? QStringLiteral("person.crop.square") : QStringLiteral("folder");
    icon->setPixmap(symbolIcon(symbol).pixmap(QSize(10, 10), devicePixelRatioF()));
    h->addWidget(icon);
    h->addWidget(oneLine(shownGroupName(name), theme::font(11, QFont::DemiBold), header), 1);
    if (!open && holdsApplied) h->addWidget(new Dot(kReportGreen, header));
    QLabel* count = oneLine(formatInteger(presets.size()), theme::monospacedDigitsFont(10), header);
    count->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    theme::setTextColor(count, theme::secondaryText());
    count->setObjectName(QStringLiteral("count"));
    h->addWidget(count);
    col->addWidget(header);
    headers_ << header;

    if (open) {
        for (const UserPreset& p : presets) {
            auto* indent = new QHBoxLayout;
            indent->setContentsMargins(12, 0, 0, 0);
            indent->addWidget(row(p));
            col->addLayout(indent);
        }
    }
    return section;
}

QWidget* PresetPanel::row(const UserPreset& preset) {
    const bool on = applied(preset);
    const QColor accent = palette().color(QPalette::Highlight);
    auto* r = new ClickRow(on ? withAlpha(accent, 0.18) : theme::white(0.03), [this, preset] { clickRow(preset); },
                           [this, preset] { return rowMenu(preset); }, this, 5);
    r->setProperty("presetId", idText(preset.id));
    r->setProperty("applied", on);
    r->setToolTip(on                                 ? qfTr("Bấm lần nữa để gỡ preset")
                  : preset.adaptive.value_or(false) ? qfTr("Áp màu của preset, máy tự cân sáng tối và cân bằng trắng "
                                                           "cho ảnh này")
                                                     : qfTr("Áp đúng các thông số đã lưu"));
    auto* h = new QHBoxLayout(r);
    h->setContentsMargins(6, 4, 6, 4);
    h->setSpacing(6);
    auto* icon = new QLabel(r);
    icon->setFixedWidth(16);
    icon->setAlignment(Qt::AlignCenter);
    icon->setObjectName(QStringLiteral("kind"));
    icon->setProperty("symbol", kindSymbol(preset));
    icon->setPixmap(tintedSymbol(kindSymbol(preset), 13, on ? accent : theme::secondaryText(), devicePixelRatioF()));
    h->addWidget(icon);
    QLabel* name = oneLine(preset.name, theme::font(11, on ? QFont::DemiBold : QFont::Normal), r);
    h->addWidget(name, 1);
    if (on) {
        auto* check = new QLabel(r);
        check->setObjectName(QStringLiteral("check"));
        check->setPixmap(tintedSymbol(QStringLiteral("checkmark"), 10, kReportGreen, devicePixelRatioF()));
        h->addWidget(check);
    }
    const qsizetype selected = library().selection().size();
    if (selected >= 2) {
        auto* apply = new QToolButton(r);
        apply->setObjectName(QStringLiteral("applyToSelection"));
        apply->setAutoRaise(true);
        apply->setFocusPolicy(Qt::NoFocus);
        apply->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        apply->setFont(theme::font(10));
        apply->setText(formatInteger(selected));
        apply->setIcon(symbolIcon(QStringLiteral("square.stack.3d.down.right")));
        apply->setIconSize(QSize(10, 10));
        apply->setEnabled(!batchRunning());
        apply->setToolTip(qfTr("Áp cho %n ảnh đang chọn: máy đo từng ảnh, cùng thông số áp y nguyên, khác "
                               "thông số cân chỉnh lại, rồi báo cáo",
                               nullptr, int(selected)));
        connect(apply, &QToolButton::clicked, this, [this, preset] { setMatching(preset); });
        h->addWidget(apply);
    }
    rows_ << r;
    return r;
}

void PresetPanel::clickRow(const UserPreset& preset) {
    if (!editor().source()) return;
    // A second click on the preset in force takes it off again; a preset
    // switched off is applied anew.
    if (applied(preset))
        editor().removePreset();
    else
        editor().applyPresetFitted(preset);
}

QMenu* PresetPanel::headerMenu(const QString& group) {
    auto* menu = new QMenu(this);
    menu->addAction(qfTr("Đổi tên nhóm…"), this, [this, group] { startRename(group); });
    menu->addAction(qfTr("Đóng các nhóm khác"), this, [this, group] {
        QSet<QString> others;
        for (const QString& g : editor().presetCategories())
            if (g != group) others.insert(g);
        closed_ = others;
        refresh();
    });
    menu->addAction(qfTr("Mở tất cả nhóm"), this, [this] {
        closed_.clear();
        refresh();
    });
    return menu;
}

QMenu* PresetPanel::rowMenu(const UserPreset& preset) {
    auto* menu = new QMenu(this);
    const qsizetype selected = library().selection().size();
    if (selected >= 2) {
        QAction* apply = menu->addAction(qfTr("Áp cho %n ảnh đang chọn", nullptr, int(selected)), this,
                                         [this, preset] { setMatching(preset); });
        apply->setEnabled(!batchRunning());
    }
    QAction* adaptive = menu->addAction(qfTr("Tự cân chỉnh theo từng ảnh"));
    adaptive->setCheckable(true);
    adaptive->setChecked(preset.adaptive.value_or(false));
    connect(adaptive, &QAction::toggled, this, [this, preset](bool on) { editor().setAdaptive(preset, on); });

    QMenu* move = menu->addMenu(qfTr("Chuyển sang nhóm"));
    const QString own = preset.shownCategory();
    for (const QString& group : editor().presetCategories()) {
        if (group == own) continue;
        move->addAction(shownGroupName(group), this, [this, preset, group] { editor().movePreset(preset, group); });
    }
    move->addSeparator();
    move->addAction(qfTr("Nhóm mới…"), this, [this, preset] { startNewCategory(preset); });

    if (preset.importedFrom) {
        QAction* source = menu->addAction(qfTr("Nhập từ ") + QFileInfo(*preset.importedFrom).fileName());
        source->setEnabled(false);
    }
    menu->addSeparator();
    menu->addAction(qfTr("Xóa preset"), this, [this, preset] { editor().deletePreset(preset); });
    return menu;
}

}  // namespace qf::ui
