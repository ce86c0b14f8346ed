#pragma once
// A wrapping layout: children left to right at their size hints, a new line
// when the next one would pass the width; `spacing` between neighbours and
// between lines. A line always takes its first child, even one wider than
// the width (it sticks out, never shrunk). Lines are worked out afresh on
// every pass; nothing is cached.
#include <QLayout>
#include <QList>

#include <optional>

namespace qf::ui {

class FlowLayout : public QLayout {
public:
    struct Row {
        QList<int> items;
        qreal y = 0, width = 0, height = 0;
    };

    explicit FlowLayout(qreal spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    // The lines for a width (infinite for none), from the children's ideal sizes.
    static QList<Row> arrange(const QList<QSizeF>& sizes, qreal width, qreal spacing);
    // The size the children need for a proposed width (none: unbounded).
    static QSizeF measure(const QList<QSizeF>& sizes, std::optional<qreal> width, qreal spacing);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QSizeF> sizes() const;

    qreal spacing_;
    QList<QLayoutItem*> items_;
};

}  // namespace qf::ui
