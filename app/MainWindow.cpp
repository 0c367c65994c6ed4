#include "app/MainWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include "app/FrameWatch.h"
#include "app/MenuIcons.h"
#include "app/StartActivation.h"
#include "app/TenthsSliderAccessible.h"
#include "app/WindowSystem.h"
#include "dialogs/AboutDialogClass.h"
#include "dialogs/HelpDialogClass.h"
#include "simulation/SimulationClass.h"
#include "widgets/FormScrollArea.h"
#include "widgets/SliderReadout.h"
#include "widgets/WindowPlacement.h"

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    ui.setupUi(this);
    setMenuIcons(ui);
    // A project file dropped from the file manager opens (MainWindowDrop.cpp).
    setAcceptDrops(true);

    homeDir = QDir::homePath();
    projectDir = homeDir;
    settingsRestored = false;

    // Qt's own dialogs and buttons in German; a missing catalogue only
    // leaves them in English.
    if (translator.load(QStringLiteral(":/res/resources/qtbase_de.qm")))
        QCoreApplication::installTranslator(&translator);
    ui.retranslateUi(this);

    // The form scrolls where the screen has no room for it; where it has,
    // nothing changes.
    FormScrollArea::wrapWhenCrowded(this, [this] { setCentralWidget(new FormScrollArea(takeCentralWidget(), this)); });

    simulation = new SimulationClass(this);
    startActivation = new StartActivation(this, simulation);
    // On Wayland a window with a parent becomes the parent's child window,
    // kept above it by the compositor: over the form, on a small screen
    // for good. The simulation window is a window of its own there.
    if (!WindowSystem::placesWindows()) {
        simulation->winId();
        if (QWindow *handle = simulation->windowHandle())
            handle->setTransientParent(nullptr);
    }

    connect(simulation, SIGNAL(simulationClosed()), this, SLOT(s_simulationClosed()));
    connect(ui.slideMinTemp, SIGNAL(valueChanged(int)), this, SLOT(s_minTempChanged(int)));
    connect(ui.slideMaxTemp, SIGNAL(valueChanged(int)), this, SLOT(s_maxTempChanged(int)));
    connect(ui.slideIceTemp, SIGNAL(valueChanged(int)), this, SLOT(s_iceTempChanged(int)));
    connect(ui.slideMinHumid, SIGNAL(valueChanged(int)), this, SLOT(s_minHumidChanged(int)));
    connect(ui.slideMaxHumid, SIGNAL(valueChanged(int)), this, SLOT(s_maxHumidChanged(int)));
    connect(ui.slideHystHumid, SIGNAL(valueChanged(int)), this, SLOT(s_hystHumidChanged(int)));
    connect(ui.slideHystTemp, SIGNAL(valueChanged(int)), this, SLOT(s_hystTempChanged(int)));
    connect(ui.spinSecond, SIGNAL(valueChanged(int)), this, SLOT(s_intervalChanged(int)));
    connect(ui.spinMinute, SIGNAL(valueChanged(int)), this, SLOT(s_intervalChanged(int)));
    connect(ui.spinHour, SIGNAL(valueChanged(int)), this, SLOT(s_intervalChanged(int)));
    connect(ui.actionSimulation, SIGNAL(toggled(bool)), this, SLOT(s_showSimulation(bool)));
    connect(ui.actionDock, SIGNAL(toggled(bool)), simulation, SLOT(s_dock(bool)));
    connect(ui.actionLoad, SIGNAL(triggered()), this, SLOT(s_openProject()));
    connect(ui.actionSave, SIGNAL(triggered()), this, SLOT(s_saveProject()));
    connect(ui.actionSaveAs, SIGNAL(triggered()), this, SLOT(s_saveProjectAs()));
    connect(ui.actionExport, SIGNAL(triggered()), this, SLOT(s_exportProject()));
    connect(ui.actionPrint, SIGNAL(triggered()), this, SLOT(s_printProject()));
    connect(ui.actionExportPDF, SIGNAL(triggered()), this, SLOT(s_exportPDF()));
    connect(ui.actionAbout, SIGNAL(triggered()), this, SLOT(s_about()));
    connect(ui.actionHelp, SIGNAL(triggered()), this, SLOT(s_help()));
    connect(ui.actionExit, SIGNAL(triggered()), this, SLOT(s_exit()));

    linkReadout(ui.lcdMinTemp, ui.slideMinTemp);
    linkReadout(ui.lcdMaxTemp, ui.slideMaxTemp);
    linkReadout(ui.lcdIceTemp, ui.slideIceTemp);
    linkReadout(ui.lcdMinHumid, ui.slideMinHumid);
    linkReadout(ui.lcdMaxHumid, ui.slideMaxHumid);
    linkReadout(ui.lcdHystTemp, ui.slideHystTemp);
    linkReadout(ui.lcdHystHumid, ui.slideHystHumid);

    TenthsSliderAccessible::attach(ui.slideHystTemp, tr("K"));
    TenthsSliderAccessible::attach(ui.slideHystHumid, tr("g/m³"));
    connect(ui.slideHystTemp, &QSlider::valueChanged, this, &MainWindow::describeHystereses);
    connect(ui.slideHystHumid, &QSlider::valueChanged, this, &MainWindow::describeHystereses);
    describeHystereses();

    // After s_intervalChanged, which rewrites the estimate.
    connect(ui.spinSecond, QOverload<int>::of(&QSpinBox::valueChanged), this, &MainWindow::announceEstimate);
    connect(ui.spinMinute, QOverload<int>::of(&QSpinBox::valueChanged), this, &MainWindow::announceEstimate);
    connect(ui.spinHour, QOverload<int>::of(&QSpinBox::valueChanged), this, &MainWindow::announceEstimate);

    mainFrameWatch = new FrameWatch(this);
    simulationFrameWatch = new FrameWatch(simulation);
    connect(mainFrameWatch, &FrameWatch::frameChanged, this, &MainWindow::placeAgainSoon);
    connect(simulationFrameWatch, &FrameWatch::frameChanged, this, &MainWindow::placeAgainSoon);
    // Docked later, the simulation window may find the main window standing
    // too far right for it; the main window makes room as at start.
    connect(ui.actionDock, &QAction::toggled, this, [this](bool on) {
        if (on && settingsRestored) {
            keepOverlapLeastSoon();
            placeWindows();
        }
    });
    // After s_dock: beside a maximised main window docking rests, also
    // when it is switched on meanwhile.
    connect(ui.actionDock, &QAction::toggled, this, &MainWindow::followWindowState);
    followWindowState();
}

MainWindow::~MainWindow() = default;

void MainWindow::s_exit()
{
    close();
}

void MainWindow::s_about()
{
    // The dialog runs modally inside its own constructor.
    auto *dialog = new AboutDialogClass(this);
    delete dialog;
}

void MainWindow::s_help()
{
    auto *dialog = new HelpDialogClass(this);
    delete dialog;
}

void MainWindow::s_showSimulation(bool on)
{
    if (on)
        simulation->show();
    else
        simulation->hide();
}

// Every failure the window reports, with the same title and button.
void MainWindow::showError(const QString &text)
{
    QMessageBox::critical(this, tr("Fehler"), text, QMessageBox::Ok, QMessageBox::NoButton);
}

void MainWindow::s_simulationClosed()
{
    ui.actionSimulation->setChecked(false);
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (settingsRestored)
        updateDockPosition();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        followWindowState();
}

// A maximised main window fills the screen: there is no room beside it, and
// a docked window would lie under it, unseen while the menu says it is
// shown. So docking rests until the window is restored, and the simulation
// window is raised where it stands. Where the desktop places every window
// itself (Wayland), the program cannot dock at all. "Andocken" keeps the
// user's choice and is greyed out while it cannot act, its tip says why.
void MainWindow::followWindowState()
{
    const bool filling = isMaximized() || isFullScreen();
    const bool placing = WindowSystem::placesWindows();
    ui.actionDock->setEnabled(placing && !filling);
    const QString why = !placing  ? tr("Andocken ist hier nicht möglich: der Desktop stellt die Fenster selbst auf.")
                        : filling ? tr("Andocken ruht, solange das Hauptfenster maximiert ist.")
                                  : QString();
    ui.actionDock->setStatusTip(why);
    // An empty tip gives back Qt's own, the menu text.
    ui.actionDock->setToolTip(why);
    simulation->s_dock(ui.actionDock->isChecked() && ui.actionDock->isEnabled());
    if (filling && simulation->isVisible())
        simulation->raise();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (settingsRestored)
        updateDockPosition();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // No question about unsaved changes: the current parameters survive
    // through the settings store.
    saveSettings();
    event->accept();
}

void MainWindow::updateDockPosition()
{
    simulation->setDockPosition(WindowPlacement::dockPoint(pos(), width()));
}

// A frame arrives with several events of the native window; the windows
// are placed once, after all of them.
void MainWindow::placeAgainSoon()
{
    if (!settingsRestored || placementPending)
        return;
    placementPending = true;
    QTimer::singleShot(0, this, [this] {
        placementPending = false;
        placeWindows();
    });
}

// The hysteresis sliders count tenths, so a screen reader would announce
// "15" for 1.5 K; the description carries the value as the LCD shows it.
void MainWindow::describeHystereses()
{
    const auto shown = [](FormField field, int steps) { return QString::number(BlockLayout::inUnits(field, steps)); };
    ui.slideHystTemp->setAccessibleDescription(tr("%1 K").arg(shown(FormField::HystTemp, ui.slideHystTemp->value())));
    ui.slideHystHumid->setAccessibleDescription(
        tr("%1 g/m³").arg(shown(FormField::HystHumid, ui.slideHystHumid->value())));
}

// The estimate changes while the user is in the interval fields; Qt 5 tells
// a screen reader nothing of a label's new text, so the change is sent as a
// name change, once per new text.
void MainWindow::announceEstimate()
{
    if (ui.labelHintA->text() == announcedEstimate)
        return;
    announcedEstimate = ui.labelHintA->text();
    QAccessibleEvent event(ui.labelHintA, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}
