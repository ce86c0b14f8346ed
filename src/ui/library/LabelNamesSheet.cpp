#include "ui/library/LabelNamesSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "model/library/LabelNames.h"
#include "ui/common/SheetButtons.h"
#include "ui/common/SheetFit.h"
#include "ui/common/Theme.h"

namespace qf::ui {

namespace {
QPixmap dot(ColorLabel label) {
    const LabelRgb c = color(label);
    QPixmap pm(QSize(12, 12) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(float(c.red), float(c.green), float(c.blue)));
    p.drawEllipse(QRectF(0, 0, 12, 12));
    return pm;
}
}  // namespace

LabelNamesSheet::LabelNamesSheet(QWidget* parent) : QDialog(parent) {
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qfTr("Tên cho nhãn màu"));
    setFixedWidth(440);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 18, 18, 18);
    col->setSpacing(10);
    auto* title = new QLabel(qfTr("Tên cho nhãn màu"), this);
    title->setFont(theme::font(13, QFont::DemiBold));
    col->addWidget(title);
    auto* hint = new QLabel(qfTr("Đặt ý nghĩa chung cho cả nhóm, ví dụ Đỏ = Gửi in ấn, Xanh lá = Đăng trang web. Tên "
                                 "được lưu trên máy này."),
                            this);
    hint->setWordWrap(true);
    hint->setFont(theme::font(11));
    theme::setTextColor(hint, theme::secondaryText());
    col->addWidget(hint);
    LabelNames& names = LabelNames::shared();
    for (ColorLabel c : allCases<ColorLabel>()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* mark = new QLabel(this);
        mark->setPixmap(dot(c));
        row->addWidget(mark);
        const std::optional<int> digit = shortcutDigit(c);
        auto* name = new QLabel(label(c) + (digit ? QStringLiteral(" (%1)").arg(*digit) : QString()), this);
        name->setTextFormat(Qt::PlainText);
        name->setFont(theme::font(12));
        name->setFixedWidth(110);
        row->addWidget(name);
        auto* field = new QLineEdit(names.name(c).value_or(QString()), this);
        field->setPlaceholderText(qfTr("Ý nghĩa (để trống nếu không cần)"));
        field->setToolTip(fill(qfTr("Gõ ý nghĩa của nhãn %@; hiện trong menu và khi rê chuột lên ảnh."), {label(c)}));
        row->addWidget(field, 1);
        fields_[c] = field;
        col->addLayout(row);
    }
    const SheetButtons buttons = addSheetButtons(this, col, qfTr("Hủy"), qfTr("Đóng mà không đổi tên nhãn."), qfTr("Lưu"),
                                                 qfTr("Lưu tên các nhãn màu."));
    cancel_ = buttons.cancel;
    save_ = buttons.confirm;
    fitSheetToScreen(this, buttons.row);
}

void LabelNamesSheet::accept() {
    LabelNames& names = LabelNames::shared();
    for (ColorLabel c : allCases<ColorLabel>()) names.set(fields_.at(c)->text(), c);
    QDialog::accept();
}

}  // namespace qf::ui
