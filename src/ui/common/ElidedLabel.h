#pragma once
// A one-line label for outside text (a file name) that may not fit: it shows
// the text shortened in the middle to its width, the whole text in its tip,
// and keeps the whole text for whoever asks. Plain text only.
#include <QLabel>

namespace qf::ui {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return full_; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString full_;
};

}  // namespace qf::ui
