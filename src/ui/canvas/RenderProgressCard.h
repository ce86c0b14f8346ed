#pragma once
// What the canvas shows while a full-size render keeps the person waiting:
// an export of the open photo, or the 100 % view's render. A full-size
// render takes the time its pixels take (seconds at 48 megapixels with
// portrait work), so the card tells how far it is and offers to stop it:
// stopping an export writes nothing; stopping the 100 % view's render goes
// back to the whole photo. The export is shown when both run. Holds no
// state of its own: it reads the editor on each of its change signals.
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qf {
class EditorModel;
}

namespace qf::ui {

class RenderProgressCard : public QWidget {
    Q_OBJECT
public:
    explicit RenderProgressCard(EditorModel& editor, QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    QProgressBar* bar() const { return bar_; }
    QPushButton* stopButton() const { return stop_; }
    // The 100 % view's renders are shown once they have run this long: the
    // quick ones of a pan come and go without a card.
    void setRevealDelay(int ms) { reveal_.setInterval(ms); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void stop();

    EditorModel& editor_;
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* stop_;
    QTimer reveal_;
    bool revealed_ = false;  // the 100 % view's render under way has run long enough
};

}  // namespace qf::ui
