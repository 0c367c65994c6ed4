// Remembering windows, the parameter set and the project folder from one
// run to the next.

#include "app/MainWindow.h"

#include <QTimer>

#include <QDate>
#include <QTime>

#include "app/DefaultGeometry.h"
#include "app/FrameWatch.h"
#include "app/SettingsFileRepair.h"
#include "app/SettingsStore.h"
#include "app/StartActivation.h"
#include "simulation/SimulationClass.h"
#include "widgets/WindowPlacement.h"

namespace {

constexpr int SettingsVersion = 200;

// Takes the record unless it is one that Qt would accept but that would put
// the window off every screen or make it larger than the desktop, or one
// written by a Qt version that stores places differently and that this
// one cannot read: the built-in place stands in for those.
void restoreWindowGeometry(QWidget *window, const QByteArray &record, const QByteArray &fallback)
{
    const bool unreadable = hasGeometryMagic(record) && !isGeometryRecord(record);
    if (unreadable || (isGeometryRecord(record) && !isUsableGeometry(record, window->minimumSizeHint())))
        window->restoreGeometry(fallback);
    else
        window->restoreGeometry(record);
}

} // namespace

void MainWindow::loadSettings()
{
    // Before QSettings sees the file: a damaged one must not stop the start.
    repairSettingsFile(SettingsStore::filePath());
    SettingsStore settings(this);

    // On a first start the main window's place is ours to choose; a place
    // the user left it at is kept.
    if (!settings.contains(QStringLiteral("AppPos")))
        keepOverlapLeastSoon();
    restoreWindowGeometry(this, settings.value(QStringLiteral("AppPos"), defaultMainWindowGeometry()).toByteArray(),
                          defaultMainWindowGeometry());
    restoreState(settings.value(QStringLiteral("AppState"), QByteArray()).toByteArray(), 0);
    restoreWindowGeometry(simulation,
                          settings.value(QStringLiteral("SimPos"), defaultSimulationGeometry()).toByteArray(),
                          defaultSimulationGeometry());

    // The actions start unchecked, so a stored true shows and docks the
    // simulation window through their normal connections.
    ui.actionSimulation->setChecked(settings.value(QStringLiteral("SimV"), true).toBool());
    ui.actionDock->setChecked(settings.value(QStringLiteral("SimD"), true).toBool());

    // A value too short to hold a block (or no byte array at all, as a
    // hand-edited file may have) falls back to the built-in block.
    const QVariant stored = settings.value(QStringLiteral("Settings"));
    if (stored.userType() == QMetaType::QByteArray && stored.toByteArray().size() >= ParameterBlock::Size)
        paramBlock = ParameterBlock::fromBytes(stored.toByteArray());
    else
        paramBlock = ParameterBlock::defaultBlock();

    projectDir = settings.value(QStringLiteral("ProjectDir"), homeDir).toString();

    fillFormFromBlock();
    ui.editDate->setDate(QDate::currentDate());
    ui.editTime->setTime(QTime::currentTime());

    // Measured once the form is filled, since its texts set its height.
    placeWindows();

    settingsRestored = true;
    updateDockPosition();

    // The form comes first: where the two windows cannot stand side by
    // side, the main window lies over the simulation window, not under it.
    // The simulation window is shown as any window is (one mapped without
    // being allowed the focus is flagged by GNOME and KDE as asking for
    // attention); the main window then takes the activation back.
    startActivation->start();
    // Beside a maximised main window there is no room; the simulation window
    // stands over it rather than unseen under it.
    if ((isMaximized() || isFullScreen()) && simulation->isVisible())
        simulation->raise();
    // Keys and a screen reader start on the form's first field rather than
    // on the bare window.
    ui.editDate->setFocus(Qt::OtherFocusReason);
}

// Places both windows wholly on the screen's available area, frames
// included, as far as the frames are known; run again once the window
// manager has framed them.
void MainWindow::placeWindows()
{
    // The built-in places suit a large screen; on a laptop screen, or where
    // the stored screen is gone or smaller, the windows must not hang off
    // it.
    WindowPlacement::keepOnScreen(this);
    WindowPlacement::keepOnScreen(simulation);
    // Where the screen is wide enough for both windows side by side but the
    // main window stands too far right (as stored on a wider screen), it
    // makes room, so the docked window need not cover the form.
    if (ui.actionDock->isChecked()) {
        const QRect frame = frameGeometry();
        const QSize size = simulation->frameGeometry().size();
        QRect moved = WindowPlacement::roomBeside(frame, WindowPlacement::dockPoint(pos(), width()), size,
                                                  WindowPlacement::areaOf(frame));
        // Too narrow for both: where the place is ours to choose, the
        // windows overlap as little as the screen allows.
        if (overlapLeast)
            moved = WindowPlacement::leastOverlap(moved, size, WindowPlacement::areaOf(frame));
        if (moved != frame)
            move(moved.topLeft());
    }
    if (settingsRestored) {
        updateDockPosition();
        simulation->dockAgain();
    }
    mainFrameWatch->placed();
    simulationFrameWatch->placed();
}

// For the placements of the next moments only: the first one, and those
// once the window manager has framed the windows; never one after a move
// the user makes later.
void MainWindow::keepOverlapLeastSoon()
{
    overlapLeast = true;
    QTimer::singleShot(2000, this, [this] { overlapLeast = false; });
}

void MainWindow::saveSettings()
{
    buildBlockFromForm();

    SettingsStore settings(this);
    settings.setValue(QStringLiteral("Version"), SettingsVersion);
    settings.setValue(QStringLiteral("AppPos"), saveGeometry());
    settings.setValue(QStringLiteral("AppState"), saveState(0));
    settings.setValue(QStringLiteral("SimPos"), simulation->saveGeometry());
    settings.setValue(QStringLiteral("SimV"), simulation->isVisible());
    settings.setValue(QStringLiteral("SimD"), ui.actionDock->isChecked());
    settings.setValue(QStringLiteral("Settings"), paramBlock.toByteArray());
    settings.setValue(QStringLiteral("ProjectDir"), projectDir);
}
