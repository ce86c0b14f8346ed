#pragma once
// The one-line strip under the library bar (32 points): search (Esc clears
// it and gives up the focus; the find command focuses it), file kind, edit
// state, star comparison and threshold, flag, the colour-label menu, the
// clear-all button (while any filter is set) and the sort menu. Every control
// is bound both ways to one field of the tab's library. Where the grid is
// narrower than the line, the stars, label, clear and sort controls go to a
// second line (64 points in all): every control stays in view, whole.
#include <QWidget>

#include <initializer_list>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QToolButton;

namespace qf {
class LibraryModel;
}

namespace qf::ui {

class FilterBar : public QWidget {
    Q_OBJECT
public:
    explicit FilterBar(LibraryModel& library, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    QToolButton* clearSearchButton() const { return clearSearch_; }
    QComboBox* kindPicker() const { return kind_; }
    QComboBox* editPicker() const { return edit_; }
    QComboBox* opPicker() const { return op_; }
    QComboBox* starPicker() const { return stars_; }
    QComboBox* flagPicker() const { return flag_; }
    QToolButton* labelButton() const { return label_; }
    QMenu* labelMenu() const { return labelMenu_; }
    QToolButton* clearAllButton() const { return clearAll_; }
    QToolButton* sortButton() const { return sort_; }
    QMenu* sortMenu() const { return sortMenu_; }

    // How many lines the controls take now (1 or 2).
    int lineCount() const { return lines_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void rebuildLabelMenu();
    // The width of one line holding the shown ones of `controls`.
    int lineWidth(std::initializer_list<QWidget*> controls) const;
    int oneLineWidth() const;
    void arrange(int lines);
    void fitLines();

    LibraryModel& library_;
    QHBoxLayout *top_, *bottom_;
    int lines_ = 1;
    QWidget* searchBox_;
    QWidget* ratingBox_;
    QLineEdit* search_;
    QToolButton* clearSearch_;
    QComboBox *kind_, *edit_, *op_, *stars_, *flag_;
    QToolButton *label_, *clearAll_, *sort_;
    QMenu *labelMenu_, *sortMenu_;
};

}  // namespace qf::ui
