#include "ui/presets/GroupCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Localization.h"
#include "core/TextTrim.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "ui/common/Icons.h"
#include "ui/common/PopoverFrame.h"
#include "ui/common/Theme.h"
#include "ui/presets/MemberList.h"
#include "ui/presets/ReportParts.h"
#include "ui/presets/ShotText.h"

namespace qf::ui {

namespace {

// The popover that names the group's refit look as a new preset.
class SavePopover : public PopoverFrame {
public:
    SavePopover(qint64 group, QWidget* parent) : PopoverFrame(0, parent) {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(14, 14, 14, 14);
        col->setSpacing(8);
        auto* title = new QLabel(fill(qfTr("Lưu preset cho nhóm %lld"), {formatInteger(group)}), this);
        title->setFont(theme::font(13, QFont::DemiBold));
        col->addWidget(title);
        field = new QLineEdit(this);
        field->setPlaceholderText(qfTr("Tên preset"));
        field->setFixedWidth(260);
        col->addWidget(field);
        auto* note = textLabel(qfTr("Lần sau áp cho ảnh chụp giống nhóm này, preset được dùng y nguyên."),
                               theme::font(10), this);
        note->setMaximumWidth(260);
        theme::setTextColor(note, theme::secondaryText());
        col->addWidget(note);
        save = saveNameRow(col, field, this);
    }
    QLineEdit* field;
    QPushButton* save;
};

}  // namespace

GroupCard::GroupCard(LibraryModel& library, PresetBatchRun& run, const PresetBatchRun::Group& group,
                     QSet<QString>& expanded, QWidget* parent)
    : RoundedPanel(withAlpha(kReportOrange, 0.07), parent), library_(library), run_(run), group_(group) {
    const CardHead head = cardHead(this, QStringLiteral("square.stack.3d.up.fill"), kReportOrange,
                                   fill(qfTr("Nhóm %lld · %n ảnh", nullptr, int(group.members.size())),
                                        {formatInteger(group.id)}),
                                   shotDescription(group.base));
    QVBoxLayout* col = head.column;
    QHBoxLayout* header = head.row;
    title_ = head.title;
    subtitle_ = head.subtitle;
    header->addStretch(1);
    if (run.phase() == PresetBatchRun::Phase::done) {
        select_ = miniButton(qfTr("Chọn"), qfTr("Bấm để chọn trong thư viện các ảnh của nhóm này."), this);
        connect(select_, &QPushButton::clicked, this, [this] {
            library_.setSelection(QSet<QString>(group_.members.begin(), group_.members.end()));
        });
        header->addWidget(select_);
        if (group.edit) {
            save_ = miniButton(qfTr("Lưu thành preset…"),
                               qfTr("Lưu preset đã chỉnh cho nhóm này thành preset mới, dùng cho ảnh chụp tương tự "
                                    "lần sau."),
                               this);
            connect(save_, &QPushButton::clicked, this, &GroupCard::openSavePopover);
            header->addWidget(save_);
        }
    }

    // The descriptions come from the run as they are.
    for (const PresetBatch::Difference& d : group.differences)
        col->addWidget(symbolLine(kindSymbol(d.first), kReportOrange, textLabel(d.second, theme::font(10), this), this));

    if (group.adjusted) {
        status_ = textLabel(qfTr("Preset đã chỉnh lại cho nhóm: ") + *group.adjusted, theme::font(10, QFont::Medium),
                            this);
        col->addWidget(symbolLine(QStringLiteral("slider.horizontal.3"), QColor(), status_, this));
    } else if (run.phase() == PresetBatchRun::Phase::ready) {
        status_ = textLabel(statusText(), theme::font(10), this);
        theme::setTextColor(status_, theme::secondaryText());
        col->addWidget(status_);
    }
    if (!group.faults.empty()) {
        QStringList labels;
        for (QualityGate::Problem p : group.faults) labels << QualityGate::label(p);
        faults_ = textLabel(qfTr("Nên xem lại: còn ") + labels.join(QStringLiteral(", ")), theme::font(10), this);
        col->addWidget(symbolLine(QStringLiteral("exclamationmark.triangle"), kReportRed, faults_, this));
    }
    members_ = new MemberList(run, group.members, QStringLiteral("g") + QString::number(group.id), expanded, this);
    connect(members_, &MemberList::openChanged, this, &GroupCard::membersOpenChanged);
    col->addWidget(members_);
}

QString GroupCard::statusText() const {
    qint64 refit = 0;
    for (const QString& m : group_.members)
        for (const PresetBatchRun::Row& r : run_.rows())
            if (r.url == m) {
                refit += r.fit ? 1 : 0;
                break;
            }
    const qint64 members = group_.members.size();
    if (refit == members) return qfTr("Sẽ chỉnh lại preset một lần cho cả nhóm.");
    if (refit == 0) return qfTr("Sẽ áp preset y nguyên (đã bỏ chọn cân chỉnh).");
    // Two counts of photos, each with its own form.
    return qfTr("Sẽ chỉnh lại preset cho %n ảnh; ", nullptr, int(refit)) +
           qfTr("%n ảnh áp y nguyên.", nullptr, int(members - refit));
}

QString GroupCard::proposedName() const {
    const QString what = group_.differences.isEmpty()
                             ? fill(qfTr("nhóm %lld"), {formatInteger(group_.id)})
                             : shortTitle(group_.differences.first().first);
    return run_.preset().name + QStringLiteral(" – ") + what;
}

void GroupCard::openSavePopover() {
    if (!save_) return;
    if (popover_) popover_->close();
    auto* pop = new SavePopover(group_.id, this);
    popover_ = pop;
    pop->field->setText(proposedName());
    connect(pop->save, &QPushButton::clicked, this, [this, pop] { saveAs(pop->field->text()); });
    connect(pop->field, &QLineEdit::returnPressed, this, [this, pop] { saveAs(pop->field->text()); });
    pop->popUp(save_);
    pop->field->setFocus();
    pop->field->selectAll();
}

QLineEdit* GroupCard::nameField() const {
    return popover_ ? static_cast<SavePopover*>(popover_.data())->field : nullptr;
}

QPushButton* GroupCard::confirmButton() const {
    return popover_ ? static_cast<SavePopover*>(popover_.data())->save : nullptr;
}

void GroupCard::saveAs(const QString& name) {
    if (!group_.edit) return;
    // The model trims the name and ignores a blank one.
    library_.editor().saveFittedPreset(name, *group_.edit, group_.base, run_.preset());
    if (popover_) popover_->close();
}

}  // namespace qf::ui
