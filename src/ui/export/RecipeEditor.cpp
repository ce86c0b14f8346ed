#include "ui/export/RecipeEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

#include "core/Localization.h"
#include "engine/export/ExportFormat.h"
#include "ui/common/PlainText.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {

const int kLongEdges[] = {1080, 1600, 2048, 3000, 4000};
// The continuous sliders move in thousandths (size) and hundredths (opacity).
constexpr double kSizeScale = 1000, kOpacityScale = 100;

// A middle-elided one-line label (the logo's file name).
class MiddleElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    void setFullText(const QString& text) {
        full_ = text;
        elide();
    }
    const QString& fullText() const { return full_; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }
    QSize minimumSizeHint() const override { return {20, QLabel::minimumSizeHint().height()}; }

private:
    void elide() { setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(0, contentsRect().width()))); }
    QString full_;
};

// A stored number as a slider position; outside the range it sits at an end.
int sliderPosition(const QSlider* slider, double value, double scale) {
    if (!std::isfinite(value)) return slider->minimum();
    return int(std::lround(std::clamp(value * scale, double(slider->minimum()), double(slider->maximum()))));
}

// Shows a text without moving the cursor of a field being typed in.
void showText(QLineEdit* field, const QString& text) {
    if (field->text() != text) field->setText(text);
}

}  // namespace

QString recipeSummary(const ExportRecipe& recipe) {
    QString out = label(recipe.options.format) + QStringLiteral(" · ");
    if (recipe.options.limitSize) {
        const double edge = recipe.options.longEdge;
        // A hand-edited file may hold anything: a number past 64 bits reads "?".
        const bool fits = std::isfinite(edge) && std::abs(edge) < 9e18;
        out += (fits ? QString::number(static_cast<long long>(std::trunc(edge))) : QStringLiteral("?")) +
               QStringLiteral(" px");
    } else {
        out += qfTr("cỡ gốc");
    }
    if (recipe.useWatermark) out += QStringLiteral(" · ") + qfTr("đóng dấu");
    return out;
}

RecipeEditor::RecipeEditor(std::function<ExportRecipe()> get, std::function<void(const ExportRecipe&)> set,
                           QString project, LogoChooser chooseLogo, QWidget* parent)
    : QWidget(parent), get_(std::move(get)), set_(std::move(set)), project_(std::move(project)),
      chooseLogoFile_(std::move(chooseLogo)) {
    setFont(theme::font(12));
    form_ = new QFormLayout(this);
    form_->setContentsMargins(12, 4, 12, 4);
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    name_ = new QLineEdit(this);
    name_->setToolTip(qfTr("Gõ tên dễ nhớ cho công thức, ví dụ Lưu trữ, Facebook, Zalo."));
    form_->addRow(qfTr("Tên"), name_);

    format_ = new QComboBox(this);
    for (ExportFormat f : {ExportFormat::jpeg, ExportFormat::tiff16, ExportFormat::png}) format_->addItem(label(f), int(f));
    format_->setToolTip(qfTr("Chọn loại tệp xuất ra cho công thức này."));
    form_->addRow(qfTr("Định dạng"), format_);

    qualityRow_ = new QWidget(this);
    auto* qRow = new QHBoxLayout(qualityRow_);
    qRow->setContentsMargins(0, 0, 0, 0);
    quality_ = new QSlider(Qt::Horizontal, qualityRow_);
    quality_->setRange(50, 100);
    quality_->setSingleStep(1);
    quality_->setPageStep(1);
    quality_->setToolTip(qfTr("Kéo để chọn chất lượng JPEG: cao thì ảnh đẹp hơn nhưng tệp nặng hơn."));
    qualityText_ = new QLabel(qualityRow_);
    qualityText_->setFont(theme::monospacedDigitsFont(12));
    qualityText_->setFixedWidth(30);
    qRow->addWidget(quality_, 1);
    qRow->addWidget(qualityText_);
    form_->addRow(qfTr("Chất lượng"), qualityRow_);

    limit_ = new QCheckBox(this);
    limit_->setToolTip(qfTr("Bật để thu nhỏ ảnh theo cạnh dài, hợp gửi mạng xã hội. Tắt để giữ cỡ gốc."));
    form_->addRow(qfTr("Giới hạn cỡ ảnh"), limit_);

    longEdge_ = new QComboBox(this);
    for (int edge : kLongEdges) longEdge_->addItem(fill(qfTr("%lld px"), {QString::number(edge)}), edge);
    longEdge_->setToolTip(qfTr("Chọn số điểm ảnh của cạnh dài nhất sau khi thu nhỏ."));
    form_->addRow(qfTr("Cạnh dài"), longEdge_);

    subfolder_ = new QLineEdit(this);
    subfolder_->setToolTip(qfTr("Gõ tên thư mục con sẽ được tạo trong thư mục xuất để chứa ảnh của công thức này."));
    form_->addRow(qfTr("Thư mục con"), subfolder_);

    naming_ = new QLineEdit(this);
    naming_->setToolTip(qfTr("{ten} tên gốc · {so} số thứ tự · {ngay} ngày chụp · {du-an} tên dự án"));
    form_->addRow(qfTr("Tên tệp"), naming_);
    example_ = new QLabel(this);
    example_->setTextFormat(Qt::PlainText);
    example_->setFont(theme::font(10));
    example_->setWordWrap(true);
    theme::setTextColor(example_, theme::secondaryText());
    form_->addRow(example_);

    watermark_ = new QCheckBox(this);
    watermark_->setToolTip(qfTr("Bật để in logo hoặc dòng chữ lên mỗi ảnh xuất ra. Ảnh gốc không bị đổi."));
    form_->addRow(qfTr("Đóng dấu logo hoặc chữ"), watermark_);

    logoRow_ = new QWidget(this);
    auto* lRow = new QHBoxLayout(logoRow_);
    lRow->setContentsMargins(0, 0, 0, 0);
    logo_ = new MiddleElidedLabel(logoRow_);
    logo_->setTextFormat(Qt::PlainText);
    theme::setTextColor(logo_, theme::secondaryText());
    chooseLogo_ = new QPushButton(qfTr("Chọn…"), logoRow_);
    chooseLogo_->setToolTip(qfTr("Bấm để chọn tệp logo (PNG nền trong suốt đẹp nhất)."));
    chooseLogo_->setAutoDefault(false);
    clearLogo_ = new QPushButton(qfTr("Bỏ"), logoRow_);
    clearLogo_->setToolTip(qfTr("Bấm để bỏ logo đã chọn; khi đó dòng chữ bên dưới (nếu có) được dùng làm dấu."));
    clearLogo_->setAutoDefault(false);
    lRow->addWidget(logo_, 1);
    lRow->addWidget(chooseLogo_);
    lRow->addWidget(clearLogo_);
    form_->addRow(qfTr("Logo"), logoRow_);

    text_ = new QLineEdit(this);
    text_->setPlaceholderText(qfTr("© Ban truyền thông giáo xứ"));
    text_->setToolTip(qfTr("Gõ dòng chữ muốn đóng lên ảnh. Chỉ dùng khi chưa chọn logo."));
    form_->addRow(qfTr("Hoặc chữ"), text_);

    corner_ = new QComboBox(this);
    for (auto c : {Watermark::Corner::bottomRight, Watermark::Corner::bottomLeft, Watermark::Corner::topRight,
                   Watermark::Corner::topLeft, Watermark::Corner::center})
        corner_->addItem(label(c), int(c));
    corner_->setToolTip(qfTr("Chọn chỗ đặt dấu: một trong bốn góc hoặc giữa ảnh."));
    // The same word as the folder browser's list of places, meaning the
    // watermark's corner here: its own entry in the English table.
    form_->addRow(qfTr("Vị trí", "watermark corner"), corner_);

    size_ = new QSlider(Qt::Horizontal, this);
    size_->setRange(int(0.04 * kSizeScale), int(0.3 * kSizeScale));
    size_->setToolTip(qfTr("Kéo để chỉnh độ lớn của dấu so với ảnh."));
    form_->addRow(qfTr("Cỡ"), size_);
    opacity_ = new QSlider(Qt::Horizontal, this);
    opacity_->setRange(int(0.2 * kOpacityScale), int(1.0 * kOpacityScale));
    opacity_->setToolTip(qfTr("Kéo sang trái để dấu mờ hơn, sang phải để đậm hơn."));
    form_->addRow(qfTr("Độ đậm"), opacity_);
    // The two slider rows carry their tooltip on the whole row.
    for (QSlider* s : {size_, opacity_})
        if (QWidget* l = form_->labelForField(s)) l->setToolTip(s->toolTip());

    copyright_ = new QLineEdit(this);
    copyright_->setPlaceholderText(qfTr("Ghi vào thông tin ảnh, ví dụ © 2026 Giáo xứ …"));
    copyright_->setToolTip(
        qfTr("Gõ dòng bản quyền; dòng này được ghi vào thông tin (metadata) của tệp, không hiện trên ảnh."));
    form_->addRow(qfTr("Bản quyền"), copyright_);

    // Every write starts from the recipe as it is and changes one field.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& t) { edit([&](ExportRecipe& r) { r.name = t; }); });
    connect(format_, &QComboBox::activated, this, [this](int i) {
        edit([&](ExportRecipe& r) { r.options.format = ExportFormat(format_->itemData(i).toInt()); });
    });
    connect(quality_, &QSlider::valueChanged, this, [this](int v) { edit([&](ExportRecipe& r) { r.options.quality = v; }); });
    connect(limit_, &QCheckBox::toggled, this, [this](bool on) { edit([&](ExportRecipe& r) { r.options.limitSize = on; }); });
    connect(longEdge_, &QComboBox::activated, this, [this](int i) {
        edit([&](ExportRecipe& r) { r.options.longEdge = longEdge_->itemData(i).toInt(); });
    });
    connect(subfolder_, &QLineEdit::textEdited, this,
            [this](const QString& t) { edit([&](ExportRecipe& r) { r.subfolder = t; }); });
    connect(naming_, &QLineEdit::textEdited, this, [this](const QString& t) { edit([&](ExportRecipe& r) { r.naming = t; }); });
    connect(watermark_, &QCheckBox::toggled, this, [this](bool on) { edit([&](ExportRecipe& r) { r.useWatermark = on; }); });
    connect(chooseLogo_, &QPushButton::clicked, this, &RecipeEditor::pickLogo);
    connect(clearLogo_, &QPushButton::clicked, this,
            [this] { edit([](ExportRecipe& r) { r.watermark.imagePath.reset(); }); });
    connect(text_, &QLineEdit::textEdited, this,
            [this](const QString& t) { edit([&](ExportRecipe& r) { r.watermark.text = t; }); });
    connect(corner_, &QComboBox::activated, this, [this](int i) {
        edit([&](ExportRecipe& r) { r.watermark.corner = Watermark::Corner(corner_->itemData(i).toInt()); });
    });
    connect(size_, &QSlider::valueChanged, this,
            [this](int v) { edit([&](ExportRecipe& r) { r.watermark.size = v / kSizeScale; }); });
    connect(opacity_, &QSlider::valueChanged, this,
            [this](int v) { edit([&](ExportRecipe& r) { r.watermark.opacity = v / kOpacityScale; }); });
    connect(copyright_, &QLineEdit::textEdited, this,
            [this](const QString& t) { edit([&](ExportRecipe& r) { r.copyright = t; }); });
    sync();
}

void RecipeEditor::edit(const std::function<void(ExportRecipe&)>& change) {
    ExportRecipe r = get_();
    change(r);
    set_(r);
    sync();
}

void RecipeEditor::pickLogo() {
    if (!chooseLogoFile_) return;
    const std::optional<QString> path = chooseLogoFile_();
    if (!path || path->isEmpty()) return;
    edit([&](ExportRecipe& r) { r.watermark.imagePath = *path; });
}

bool RecipeEditor::rowShown(QWidget* control) const { return form_->isRowVisible(control); }

void RecipeEditor::sync() {
    const ExportRecipe r = get_();
    const QSignalBlocker b1(name_), b2(format_), b3(quality_), b4(limit_), b5(longEdge_), b6(subfolder_), b7(naming_),
        b8(watermark_), b9(text_), b10(corner_), b11(size_), b12(opacity_), b13(copyright_);
    showText(name_, r.name);
    format_->setCurrentIndex(format_->findData(int(r.options.format)));
    // The slider stops at 50..100; the number shows the stored value.
    quality_->setValue(sliderPosition(quality_, r.options.quality, 1));
    const double q = r.options.quality;
    qualityText_->setText(std::isfinite(q) && std::abs(q) < 9e18
                              ? fill(qfTr("%lld"), {QString::number(static_cast<long long>(std::trunc(q)))})
                              : QStringLiteral("?"));
    limit_->setChecked(r.options.limitSize);
    // A long edge that is not one of the five shows no entry until one is picked.
    longEdge_->setCurrentIndex(r.options.longEdge == std::trunc(r.options.longEdge)
                                   ? longEdge_->findData(int(std::clamp(r.options.longEdge, -1.0, 1e6)))
                                   : -1);
    showText(subfolder_, r.subfolder);
    showText(naming_, r.naming);
    const QString sample = QStringLiteral("/a/1G3A9164.CR3");
    example_->setText(qfTr("Ví dụ: ") +
                      r.fileName(sample.toStdString(), 7, QDateTime::currentDateTime(), project_) + u'.' +
                      fileExtension(r.options.format) + QStringLiteral("   ({ten} {so} {ngay} {du-an})"));
    watermark_->setChecked(r.useWatermark);
    static_cast<MiddleElidedLabel*>(logo_)->setFullText(
        r.watermark.imagePath ? QFileInfo(*r.watermark.imagePath).fileName() : qfTr("chưa chọn"));
    logo_->setToolTip(r.watermark.imagePath ? plainTip(*r.watermark.imagePath) : QString());
    clearLogo_->setVisible(r.watermark.imagePath.has_value());
    showText(text_, r.watermark.text);
    corner_->setCurrentIndex(corner_->findData(int(r.watermark.corner)));
    size_->setValue(sliderPosition(size_, r.watermark.size, kSizeScale));
    opacity_->setValue(sliderPosition(opacity_, r.watermark.opacity, kOpacityScale));
    showText(copyright_, r.copyright);

    form_->setRowVisible(qualityRow_, r.options.format == ExportFormat::jpeg);
    form_->setRowVisible(longEdge_, r.options.limitSize);
    for (QWidget* w : {logoRow_, static_cast<QWidget*>(text_), static_cast<QWidget*>(corner_),
                       static_cast<QWidget*>(size_), static_cast<QWidget*>(opacity_)})
        form_->setRowVisible(w, r.useWatermark);
}

}  // namespace qf::ui
