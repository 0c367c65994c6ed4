// What Qt itself costs: a main window with a menu bar and an Alt+X exit,
// nothing else. Same size and title scheme as the program's window, so
// that start-up, painting and closing can be compared one to one.

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("TAUVO bench bare window"));
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&Datei"));
    QAction *exit = file->addAction(QStringLiteral("&Beenden"));
    exit->setShortcut(QKeySequence(QStringLiteral("Alt+X")));
    QObject::connect(exit, &QAction::triggered, &window, &QWidget::close);
    window.menuBar()->addMenu(QStringLiteral("Simulation"));
    window.menuBar()->addMenu(QStringLiteral("&Hilfe"));

    // The program's window at its default size (client area).
    window.resize(413, 583);
    window.show();
    return QApplication::exec();
}
