#include "ui/export/ExportPopover.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Theme.h"

namespace qf::ui {

ExportPopover::ExportPopover(EditorModel& editor, std::function<void()> onExport, QWidget* parent)
    : PopoverFrame(320, parent, PopoverAlign::leading), editor_(editor), onExport_(std::move(onExport)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);

    auto* title = new QLabel(qfTr("Xuất ảnh"), this);
    title->setFont(theme::font(13, QFont::Bold));
    col->addWidget(title);

    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(new QLabel(qfTr("Định dạng"), this));
    format_ = new QComboBox(this);
    format_->addItem(QStringLiteral("JPEG"), int(ExportFormat::jpeg));
    format_->addItem(QStringLiteral("TIFF 16-bit"), int(ExportFormat::tiff16));
    format_->addItem(QStringLiteral("PNG"), int(ExportFormat::png));
    format_->setToolTip(qfTr("Chọn định dạng tệp xuất ra"));
    formatRow->addWidget(format_, 1);
    col->addLayout(formatRow);

    qualityRow_ = new QWidget(this);
    auto* qRow = new QHBoxLayout(qualityRow_);
    qRow->setContentsMargins(0, 0, 0, 0);
    qRow->addWidget(new QLabel(qfTr("Chất lượng"), qualityRow_));
    quality_ = new QSlider(Qt::Horizontal, qualityRow_);
    quality_->setRange(50, 100);
    quality_->setSingleStep(1);
    quality_->setToolTip(qfTr("Kéo để chọn chất lượng JPEG: cao hơn thì đẹp hơn nhưng tệp nặng hơn"));
    qualityText_ = new QLabel(qualityRow_);
    qualityText_->setFont(theme::monospacedDigitsFont(13));
    qualityText_->setFixedWidth(28);
    qRow->addWidget(quality_, 1);
    qRow->addWidget(qualityText_);
    col->addWidget(qualityRow_);

    limit_ = new QCheckBox(qfTr("Thu nhỏ cạnh dài còn"), this);
    limit_->setToolTip(qfTr("Bật để thu nhỏ ảnh xuất theo cạnh dài; tắt để giữ nguyên kích thước"));
    col->addWidget(limit_);

    longEdge_ = new QComboBox(this);
    longEdge_->setToolTip(qfTr("Chọn độ dài cạnh dài của ảnh xuất; 1080 px hợp để đăng mạng xã hội"));
    longEdge_->addItem(qfTr("1080 px (mạng xã hội)"), 1080);
    longEdge_->addItem(qfTr("2048 px"), 2048);
    longEdge_->addItem(qfTr("3000 px"), 3000);
    longEdge_->addItem(qfTr("4096 px"), 4096);
    col->addWidget(longEdge_);

    auto* note = new QLabel(qfTr("Ảnh gốc không bị thay đổi. Thông tin máy ảnh (EXIF) được giữ lại."), this);
    note->setWordWrap(true);
    note->setFont(theme::font(11));
    QPalette pal = note->palette();
    pal.setColor(QPalette::WindowText, theme::secondaryText());
    note->setPalette(pal);
    col->addWidget(note);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    save_ = new QPushButton(qfTr("Chọn nơi lưu…"), this);
    save_->setDefault(true);
    save_->setToolTip(qfTr("Bấm (hoặc Enter) để chọn thư mục và tên tệp, rồi xuất ảnh"));
    buttons->addWidget(save_);
    col->addLayout(buttons);

    connect(format_, &QComboBox::currentIndexChanged, this, [this](int index) {
        ExportOptions o = editor_.exportOptions();
        o.format = ExportFormat(format_->itemData(index).toInt());
        editor_.setExportOptions(o);
    });
    connect(quality_, &QSlider::valueChanged, this, [this](int value) {
        ExportOptions o = editor_.exportOptions();
        o.quality = value;
        editor_.setExportOptions(o);
    });
    connect(limit_, &QCheckBox::toggled, this, [this](bool on) {
        ExportOptions o = editor_.exportOptions();
        o.limitSize = on;
        editor_.setExportOptions(o);
    });
    connect(longEdge_, &QComboBox::currentIndexChanged, this, [this](int index) {
        ExportOptions o = editor_.exportOptions();
        o.longEdge = longEdge_->itemData(index).toInt();
        editor_.setExportOptions(o);
    });
    connect(save_, &QPushButton::clicked, this, [this] {
        if (onExport_) onExport_();
    });
    connect(&editor_, &EditorModel::exportOptionsChanged, this, &ExportPopover::refresh);
    refresh();
}

void ExportPopover::refresh() {
    const ExportOptions& o = editor_.exportOptions();
    const QSignalBlocker b1(format_), b2(quality_), b3(limit_), b4(longEdge_);
    format_->setCurrentIndex(format_->findData(int(o.format)));
    qualityRow_->setVisible(o.format == ExportFormat::jpeg);
    quality_->setValue(int(o.quality));
    qualityText_->setText(fill(qfTr("%lld"), {QString::number(qlonglong(o.quality))}));
    limit_->setChecked(o.limitSize);
    longEdge_->setVisible(o.limitSize);
    longEdge_->setCurrentIndex(longEdge_->findData(int(o.longEdge)));
    adjustSize();
}

void ExportPopover::popUp(QWidget* anchor) {
    PopoverFrame::popUp(anchor);
    save_->setFocus();
}

void ExportPopover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        save_->click();
        return;
    }
    PopoverFrame::keyPressEvent(event);
}

}  // namespace qf::ui
