#include <QApplication>

#include "app/MainWindow.h"
#include "app/Resources.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    initTauvoResources();

    MainWindow window;
    window.show();
    window.loadSettings();
    window.setFocus(Qt::OtherFocusReason);

    return QApplication::exec();
}
