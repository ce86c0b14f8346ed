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

    // The segmented look, for other rows of exclusive buttons (set on their
    // parent): the chosen one clearly lighter than the rest. `markEdge` rounds
    // the outer corners of the first and last.
    static QString segmentedLook();
    static void markEdge(QAbstractButton* segment, int index, int count);

private:
    QButtonGroup* group_;
};

}  // namespace qf::ui
