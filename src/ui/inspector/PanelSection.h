#pragma once
// One collapsible inspector section: a separator, a 32-point header (fold
// arrow, title, the orange edited dot, the reset button) and the section's
// content below it. A click anywhere on the header folds or unfolds it with
// a 0.15 s ease-out; the state is the persisted setting "panel.<id>"
// (default expanded), shared by every section of that id. The reset button
// is enabled only while the section is edited and runs the caller's reset.
#include <QString>
#include <QWidget>

#include <functional>

class QPropertyAnimation;
class QToolButton;

namespace qf::ui {

class PanelSection : public QWidget {
    Q_OBJECT
public:
    PanelSection(const QString& id, const char* title, QWidget* content, std::function<void()> reset,
                 QWidget* parent = nullptr);

    QString id() const { return id_; }
    QString title() const { return title_; }
    QWidget* content() const { return content_; }
    QWidget* header() const { return header_; }
    QToolButton* resetButton() const { return resetButton_; }
    bool isEdited() const { return edited_; }
    void setEdited(bool edited);
    bool expanded() const { return expanded_; }
    // Flips the persisted state.
    void toggle();

    static QString settingsKey(const QString& id);
    // The header's help: the id's entry and a space, then the fold hint.
    static QString headerTip(const QString& id);
    // "Bấm để đặt lại mục <title in lower case> về mặc định", localised.
    static QString resetTip(const char* title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyExpanded(bool animate);

    QString id_;
    QString title_;
    QWidget* header_;
    QWidget* arrow_;
    QWidget* dot_;
    QToolButton* resetButton_;
    QWidget* body_;
    QWidget* content_;
    QPropertyAnimation* animation_;
    std::function<void()> reset_;
    bool edited_ = false;
    bool expanded_ = true;
};

}  // namespace qf::ui
