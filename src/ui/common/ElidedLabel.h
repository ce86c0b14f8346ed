#pragma once
// One line of outside text (a path, a file name) shown as plain text and
// shortened with "…" where it does not fit: in the middle, or at the start
// so that the end of a path stays visible. The full text is its tooltip when
// it was shortened. It is as tall as the font's whole line (theme::lineRoom):
// no mark above a capital, no underscore is cut.
#include <QWidget>

namespace qf::ui {

class ElidedLabel : public QWidget {
public:
    ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return text_; }
    // The text as painted now.
    QString shownText() const;
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateTip();
    QString text_;
    Qt::TextElideMode mode_;
};

}  // namespace qf::ui
