/*
 * Gives the application its dark look and builds the main window, whose menu bar gets one menu
 * holding the language commands.
 */
#include "ui/MainWindow.h"

#include <QApplication>
#include <QMenuBar>
#include <QPalette>
#include <QStyleFactory>

#include "ui/LanguageCommands.h"

namespace qf::ui {

void applyDarkAppearance(QApplication& app) {
    // The application takes ownership of the created style.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    // Depth comes from brightness: input areas (28) are darker than the window (37), buttons (60)
    // lighter.
    const QColor window(37, 37, 38), base(28, 28, 30), text(230, 230, 230), mid(60, 60, 64);
    const QColor accent(10, 132, 255);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, mid);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    // The calls above name no colour group and so set all of them, disabled included. These three
    // must come later, or the grey would be overwritten by the normal text colour.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    app.setPalette(p);
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Quillframe"));
    setMinimumSize(1000, 640);
    resize(1440, 900);
    QMenu* appMenu = menuBar()->addMenu(QStringLiteral("Quillframe"));
    installLanguageCommands(appMenu, this);
}

}  // namespace qf::ui
