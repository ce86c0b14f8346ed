#pragma once
// A segmented picker: one checkable button per choice, exactly one checked.
// Choosing a segment reports its index; setting the index from the model
// checks the segment without reporting. Buttons take no keyboard focus.
#include <QStringList>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QAbstractButton;

namespace qf::ui {

class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QStringList& titles, std::function<void(int)> chosen, QWidget* parent = nullptr);
    int current() const;
    void setCurrent(int index);
    QAbstractButton* segment(int index) const;

private:
    QButtonGroup* group_;
};

}  // namespace qf::ui
