#pragma once
// A segmented picker: one checkable button per choice, exactly one checked.
// Choosing a segment reports its index; setting the index from the model
// checks the segment without reporting. Buttons take no keyboard focus.
// Where the row is narrower than its titles on one line ("Blurred original
// background" in a column), the widest titles wrap onto two lines, then a
// word a line, at the size of the others; the row never asks for more room
// than its titles wrapped a word a line.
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
    // A segment's new title (a count that changed), wrapped like the others.
    void setTitle(int index, const QString& title);

    // The segmented look, for other rows of exclusive buttons (set on their
    // parent): the chosen one clearly lighter than the rest. `markEdge` rounds
    // the outer corners of the first and last.
    static QString segmentedLook();
    static void markEdge(QAbstractButton* segment, int index, int count);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The ways `title` can be shown (see ways_).
    QStringList waysOf(const QString& title) const;
    // The width of the segment showing `text`.
    int widthFor(int index, const QString& text) const;
    // Each title as wrapped as the row needs, the widest first.
    void wrapTitles(int width);

    QButtonGroup* group_;
    // Each title's ways to be shown, narrowest last: on one line, on two
    // (split at the space that leaves the shorter longest line), a word a line.
    QList<QStringList> ways_;
};

}  // namespace qf::ui
