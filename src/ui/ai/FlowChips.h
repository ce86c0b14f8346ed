#pragma once
// Ready-made requests as small buttons, two to a row sharing the row's
// width (a lone last chip spans it). Each chip shows its item translated and
// hands that translated text to `tap` when clicked. Holds no state.
#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;

namespace qf::ui {

class FlowChips : public QWidget {
    Q_OBJECT
public:
    FlowChips(const QStringList& items, std::function<void(const QString&)> tap, QWidget* parent = nullptr);
    const QList<QPushButton*>& chips() const { return chips_; }

private:
    QList<QPushButton*> chips_;
};

}  // namespace qf::ui
