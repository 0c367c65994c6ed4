#include "app/MainWindow.h"

void MainWindow::s_printProject()
{
}

void MainWindow::s_exportPDF()
{
}

void MainWindow::s_printDocument(QPrinter *)
{
}
