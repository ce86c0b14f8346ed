/*
 * Builds its rows of buttons once, in the constructor, so a different list of requests needs a new
 * widget.
 */
#include "ui/ai/FlowChips.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "ui/common/Theme.h"

namespace qf::ui {

FlowChips::FlowChips(const QStringList& items, std::function<void(const QString&)> tap, QWidget* parent)
    : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    QHBoxLayout* row = nullptr;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Even indexes open a row: five items give rows 0-1, 2-3 and 4.
        if (i % 2 == 0) {
            row = new QHBoxLayout;
            row->setSpacing(4);
            col->addLayout(row);
        }
        const QByteArray key = items[i].toUtf8();
        const QString title = qfTr(key.constData());
        auto* chip = new QPushButton(this);
        // A button's text would read "&" as a mnemonic; the request is shown as written.
        chip->setText(QString(title).replace(u'&', QStringLiteral("&&")));
        chip->setFont(theme::font(10));
        chip->setFocusPolicy(Qt::NoFocus);
        // With the text's own width ignored, the equal stretch factors split the row evenly
        // however long a title is.
        chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        chip->setToolTip(fill(qfTr("Bấm để gửi ngay yêu cầu \"%@\" cho AI chỉnh ảnh đang mở."), {title}));
        // Sends `title`, not the button's text, in which each "&" is doubled.
        connect(chip, &QPushButton::clicked, this, [tap, title] { tap(title); });
        row->addWidget(chip, 1);
        chips_ << chip;
    }
    // An empty list takes up no height.
    if (items.isEmpty()) setFixedHeight(0);
}

}  // namespace qf::ui
