#include "simulation/SimulationClass.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

namespace {

constexpr int BlinkInterval = 1000;

// The light sockets of the device picture, in the coordinates of the
// widget that carries the picture at its top-left corner.
constexpr int LightX = 91;
constexpr int LightSize = 12;
constexpr int RedLightY = 57;
constexpr int YellowLightY = 70;
constexpr int GreenLightY = 83;

} // namespace

SimulationClass::SimulationClass(QWidget *parent)
    : QDialog(parent)
    , dockPosition(0, 0)
    , limits(VentilationAdvice::Limits::builtIn()) // until the form passes its own
{
    ui.setupUi(this);

    blinkPhase = false;
    docked = false;

    blinkTimer = new QTimer(this);
    blinkTimer->setInterval(BlinkInterval);
    blinkTimer->setSingleShot(false);
    connect(blinkTimer, SIGNAL(timeout()), this, SLOT(s_timerEvent()));

    connect(ui.sliderTempIn, SIGNAL(valueChanged(int)), this, SLOT(s_tempInChanged(int)));
    connect(ui.sliderHumidIn, SIGNAL(valueChanged(int)), this, SLOT(s_humidInChanged(int)));
    connect(ui.sliderTempOut, SIGNAL(valueChanged(int)), this, SLOT(s_tempOutChanged(int)));
    connect(ui.sliderHumidOut, SIGNAL(valueChanged(int)), this, SLOT(s_humidOutChanged(int)));

    greyPixmap.load(QStringLiteral(":/res/resources/grey_small.png"));
    redPixmap.load(QStringLiteral(":/res/resources/red_small.png"));
    yellowPixmap.load(QStringLiteral(":/res/resources/yellow_small.png"));
    greenPixmap.load(QStringLiteral(":/res/resources/green_small.png"));

    lightRed = createLight(QStringLiteral("lightRed"), RedLightY);
    lightYellow = createLight(QStringLiteral("lightYellow"), YellowLightY);
    lightGreen = createLight(QStringLiteral("lightGreen"), GreenLightY);

    // Each value differs from the slider's start, so each runs its slot and
    // the text shows the advice for these readings.
    ui.sliderTempIn->setValue(15);
    ui.sliderHumidIn->setValue(75);
    ui.sliderTempOut->setValue(5);
    ui.sliderHumidOut->setValue(85);

    blinkTimer->start();
}

// The lights sit over the device picture, outside its layout, so they stay
// in the picture's sockets whatever the window's size.
QLabel *SimulationClass::createLight(const QString &name, int y)
{
    auto *light = new QLabel(ui.widgetMiddle);
    light->setObjectName(name);
    light->setGeometry(LightX, y, LightSize, LightSize);
    return light;
}

void SimulationClass::setLimit(LimitKind which, int value)
{
    switch (which) {
    case MinTemp:
        limits.minTemp = value;
        break;
    case MaxTemp:
        limits.maxTemp = value;
        break;
    case IceTemp:
        limits.iceTemp = value;
        break;
    case MinHumid:
        limits.minHumid = value;
        break;
    case MaxHumid:
        limits.maxHumid = value;
        break;
    case HystTemp:
        limits.hystTemp = value;
        break;
    case HystHumid:
        limits.hystHumid = value;
        break;
    }
    updateAdvice();
}

void SimulationClass::setDockPosition(const QPoint &p)
{
    if (p == dockPosition)
        return;
    dockPosition = p;
    if (docked)
        move(dockPosition);
}

void SimulationClass::s_dock(bool on)
{
    docked = on;
    if (docked)
        move(dockPosition);
}

void SimulationClass::s_tempInChanged(int value)
{
    ui.lcdTempIn->display(value);
    updateAdvice();
}

void SimulationClass::s_humidInChanged(int value)
{
    ui.lcdHumidIn->display(value);
    updateAdvice();
}

void SimulationClass::s_tempOutChanged(int value)
{
    ui.lcdTempOut->display(value);
    updateAdvice();
}

void SimulationClass::s_humidOutChanged(int value)
{
    ui.lcdHumidOut->display(value);
    updateAdvice();
}

// Lights the outcome's light on every other tick; the others stay grey.
void SimulationClass::s_timerEvent()
{
    lightRed->setPixmap(greyPixmap);
    lightYellow->setPixmap(greyPixmap);
    lightGreen->setPixmap(greyPixmap);

    if (blinkPhase) {
        switch (outcome) {
        case ShouldAir:
            lightGreen->setPixmap(greenPixmap);
            break;
        case WouldWorsen:
        case TooColdInside:
        case TooWarmInside:
        case FrostOutside:
            lightRed->setPixmap(redPixmap);
            break;
        case CanAir:
            lightYellow->setPixmap(yellowPixmap);
            break;
        default:
            break;
        }
    }
    blinkPhase = !blinkPhase;
}

void SimulationClass::updateAdvice()
{
    VentilationAdvice::Readings readings;
    readings.tempIn = ui.sliderTempIn->value();
    readings.humidIn = ui.sliderHumidIn->value();
    readings.tempOut = ui.sliderTempOut->value();
    readings.humidOut = ui.sliderHumidOut->value();

    const VentilationAdvice::Result result = VentilationAdvice::evaluate(readings, limits, outcome);
    outcome = result.outcome;
    ui.editHint->setPlainText(result.text);
}

// A docked window stays where the main window puts it; dragging it away
// snaps it back.
void SimulationClass::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    if (docked && pos() != dockPosition)
        move(dockPosition);
}

// Closing only hides the window, so readings, limits and text survive;
// QDialog's own handling would reject the dialog instead.
void SimulationClass::closeEvent(QCloseEvent *event)
{
    emit simulationClosed();
    event->accept();
}

// QDialog hides itself on Escape without a close event, which would leave
// the main window's menu check out of step with the window.
void SimulationClass::reject()
{
    close();
}
