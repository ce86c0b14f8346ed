#include "ui/presets/MemberList.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/presets/PresetBatchRun.h"
#include "ui/common/Icons.h"
#include "ui/common/Theme.h"
#include "ui/presets/ShotText.h"

namespace qf::ui {

namespace {
const PresetBatchRun::Row* rowOf(const PresetBatchRun& run, const QString& url) {
    for (const PresetBatchRun::Row& r : run.rows())
        if (r.url == url) return &r;
    return nullptr;
}
}  // namespace

MemberList::MemberList(PresetBatchRun& run, const QStringList& urls, const QString& key, QSet<QString>& expanded,
                       QWidget* parent)
    : QWidget(parent), run_(run), key_(key), expanded_(expanded), count_(urls.size()) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    if (urls.isEmpty()) return;

    toggle_ = new QToolButton(this);
    toggle_->setAutoRaise(true);
    toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle_->setFont(theme::font(10));
    toggle_->setIconSize(QSize(10, 10));
    toggle_->setToolTip(qfTr("Bấm để xem hoặc ẩn tên các ảnh trong nhóm."));
    col->addWidget(toggle_, 0, Qt::AlignLeft);
    connect(toggle_, &QToolButton::clicked, this, [this] {
        if (!expanded_.remove(key_)) expanded_.insert(key_);
        showState();
        emit openChanged();
    });

    rows_ = new QWidget(this);
    auto* rowsCol = new QVBoxLayout(rows_);
    rowsCol->setContentsMargins(14, 0, 0, 0);
    rowsCol->setSpacing(2);
    const bool choosing = run.phase() == PresetBatchRun::Phase::ready;
    for (const QString& url : urls) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        const PresetBatchRun::Row* row = rowOf(run, url);
        if (choosing && row && !row->differences.isEmpty()) {
            auto* box = new QCheckBox(rows_);
            box->setChecked(row->fit);
            box->setToolTip(qfTr("Bật: dùng preset chỉnh lại của nhóm. Tắt: áp preset y nguyên."));
            // The run flips the row; the value the box reports is not used.
            connect(box, &QCheckBox::clicked, this, [this, url] { run_.toggle(url); });
            line->addWidget(box);
            switches_.push_back({url, box});
        }
        auto* name = new QLabel(fileNameOf(url), rows_);
        name->setTextFormat(Qt::PlainText);
        name->setFont(theme::font(10));
        line->addWidget(name);
        auto* settings = new QLabel(row && row->reference ? row->reference->settingsText() : QString(), rows_);
        settings->setTextFormat(Qt::PlainText);
        settings->setFont(theme::font(9));
        theme::setTextColor(settings, theme::secondaryText());
        line->addWidget(settings);
        line->addStretch(1);
        rowsCol->addLayout(line);
    }
    col->addWidget(rows_);
    showState();
}

QCheckBox* MemberList::switchOf(const QString& url) const {
    for (const auto& [u, box] : switches_)
        if (u == url) return box;
    return nullptr;
}

void MemberList::showState() {
    const bool open = isOpen();
    // The chevron turns a quarter clockwise while the list is open.
    QPixmap chevron = symbolIcon(QStringLiteral("chevron.right")).pixmap(QSize(10, 10), 2);
    if (open) chevron = chevron.transformed(QTransform().rotate(90));
    chevron.setDevicePixelRatio(2);
    toggle_->setIcon(QIcon(chevron));
    toggle_->setText(open ? qfTr("Ẩn danh sách ảnh") : qfTr("Xem %n ảnh", nullptr, int(count_)));
    rows_->setVisible(open);
}

}  // namespace qf::ui
