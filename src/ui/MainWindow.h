#pragma once
#include <QMainWindow>

class QApplication;

namespace qf::ui {

// The Fusion style with a dark palette, for the whole application.
void applyDarkAppearance(QApplication& app);

// The one main window: 1440 × 900 by default, never smaller than 1000 × 640.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace qf::ui
