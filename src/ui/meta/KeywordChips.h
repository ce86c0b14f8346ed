#pragma once
// The collapsible block of keyword chips under a keyword editor: the
// project's keywords with how many photos carry them (at most 40), then the
// recently used ones the project lacks (at most 15), filtered by a field that
// appears once there are 13 or more in all. A chip is on when the edited
// list holds its keyword (case ignored); a click hands the keyword to the
// host through `toggled`. Hidden entirely when there is nothing to offer.
// The expanded state is "meta.showKeywordList", shared by every such block.
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace qf {
class EditBook;
}

namespace qf::ui {

class KeywordChips : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* expandedKey = "meta.showKeywordList";
    static constexpr int maxProjectChips = 40, maxRecentChips = 15, filterFieldFrom = 13;

    KeywordChips(EditBook& book, QWidget* parent = nullptr);

    // The keywords being edited.
    void setCurrent(const QStringList& current);
    // Reads the project's keywords and the recent ones again.
    void refresh();

    QToolButton* header() const { return header_; }
    QLineEdit* filterField() const { return filter_; }
    QList<QToolButton*> chips() const;

signals:
    void toggled(const QString& keyword);

private:
    EditBook& book_;
    QStringList current_;
    QToolButton* header_;
    QWidget* body_;
    QLineEdit* filter_;
    QWidget* chipArea_;
};

}  // namespace qf::ui
