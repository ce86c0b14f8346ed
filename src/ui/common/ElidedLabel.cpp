#include "ui/common/ElidedLabel.h"

#include <QFontMetrics>
#include <QTextDocument>

#include <algorithm>

namespace qf::ui {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
    full_ = text;
    setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text));
    elide();
}

QSize ElidedLabel::minimumSizeHint() const { return {20, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    const int room = contentsRect().width();
    setText(QFontMetrics(font()).elidedText(full_, Qt::ElideMiddle, std::max(room, 0)));
}

}  // namespace qf::ui
