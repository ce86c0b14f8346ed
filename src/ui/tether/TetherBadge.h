#pragma once
// The toolbar capsule shown while tethering is on: a dot (orange after an
// error), the camera's name (or "Thư mục" / "Đang chờ máy"), the number of
// photos received and, with a warning, an orange sign whose tooltip is the
// warning. A click asks for the tether panel. Main thread only.
#include <QWidget>

class QLabel;

namespace qf {
class TetherModel;
}

namespace qf::ui {

class StatusDot;

class TetherBadge : public QWidget {
    Q_OBJECT
public:
    explicit TetherBadge(TetherModel& tether, QWidget* parent = nullptr);

    QString nameText() const;
    QString countText() const;
    QColor dotColor() const;
    QLabel* warningIcon() const { return warning_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();

    TetherModel& tether_;
    StatusDot* dot_;
    QLabel *name_, *count_, *warning_;
};

}  // namespace qf::ui
