#include "simulation/SimulationClass.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QHideEvent>
#include <QLabel>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>

#include "widgets/FormScrollArea.h"
#include "widgets/Resources.h"
#include "widgets/SliderReadout.h"
#include "widgets/WindowPlacement.h"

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

// A window of its own rather than a dialog of the main window: window
// managers keep a dialog above its main window, so on a screen too small
// for both side by side it would hide the form for good.
SimulationClass::SimulationClass(QWidget *parent)
    : QDialog(parent, Qt::Window),
      dockPosition(0, 0),
      limits(VentilationAdvice::Limits::builtIn()) // until the form passes its own
{
    ui.setupUi(this);
    // The window scrolls where the screen is too small for it.
    FormScrollArea::wrapWhenCrowded(this, [this] { FormScrollArea::wrapGrid(this); });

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

    linkReadout(ui.lcdTempIn, ui.sliderTempIn);
    linkReadout(ui.lcdHumidIn, ui.sliderHumidIn);
    linkReadout(ui.lcdTempOut, ui.sliderTempOut);
    linkReadout(ui.lcdHumidOut, ui.sliderHumidOut);

    greyPixmap = sharpPixmap(QStringLiteral(":/res/resources/grey_small.png"));
    redPixmap = sharpPixmap(QStringLiteral(":/res/resources/red_small.png"));
    yellowPixmap = sharpPixmap(QStringLiteral(":/res/resources/yellow_small.png"));
    greenPixmap = sharpPixmap(QStringLiteral(":/res/resources/green_small.png"));

    sharpenPicture(ui.labelPic, QStringLiteral(":/res/resources/tauvo.jpg"));
    sharpenPicture(ui.labelInsideP, QStringLiteral(":/res/resources/inside.png"));
    sharpenPicture(ui.labelOutsideP, QStringLiteral(":/res/resources/outside.png"));
    sharpenPicture(ui.labelTempIn, QStringLiteral(":/res/resources/temp 04 high.png"));
    sharpenPicture(ui.labelTempOut, QStringLiteral(":/res/resources/temp 04 low.png"));
    sharpenPicture(ui.labelHumidIn, QStringLiteral(":/res/resources/humidity.png"));
    sharpenPicture(ui.labelHumidOut, QStringLiteral(":/res/resources/humidity.png"));

    lightRed = createLight(QStringLiteral("lightRed"), RedLightY);
    lightYellow = createLight(QStringLiteral("lightYellow"), YellowLightY);
    lightGreen = createLight(QStringLiteral("lightGreen"), GreenLightY);

    setReadingColumns();

    // Each value differs from the slider's start, so each runs its slot and
    // the text shows the advice for these readings.
    {
        AdviceBatch batch(this);
        ui.sliderTempIn->setValue(15);
        ui.sliderHumidIn->setValue(75);
        ui.sliderTempOut->setValue(5);
        ui.sliderHumidOut->setValue(85);
    }

    blinkTimer->start();
}

// The reading lines of the advice put a label and three values apart with
// tabs. At Qt's default stops (every 80 pixels) the last value wraps at the
// built-in window size, tearing it from its label. Stops after the widest
// content of each column, measured on the most extreme readings the
// sliders allow, keep the columns aligned and each line on one row.
void SimulationClass::setReadingColumns()
{
    VentilationAdvice::Readings extreme;
    extreme.tempIn = ui.sliderTempIn->maximum();
    extreme.humidIn = ui.sliderHumidIn->maximum();
    extreme.tempOut = ui.sliderTempOut->minimum();
    extreme.humidOut = ui.sliderHumidOut->maximum();
    const QString text = VentilationAdvice::evaluate(extreme, limits, outcome).text;
    const QStringList readingLines = text.split(QLatin1Char('\n')).mid(0, 2);

    const QFontMetricsF metrics(ui.editHint->font());
    QVector<qreal> columns;
    for (const QString &line : readingLines) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        for (int i = 0; i + 1 < cells.size(); ++i) {
            if (columns.size() <= i)
                columns.append(0);
            columns[i] = qMax(columns[i], metrics.horizontalAdvance(cells.at(i)));
        }
    }

    const qreal gap = 2 * metrics.horizontalAdvance(QLatin1Char(' '));
    QList<QTextOption::Tab> tabs;
    qreal x = 0;
    for (qreal width : qAsConst(columns)) {
        x += width + gap;
        tabs.append(QTextOption::Tab(x, QTextOption::LeftTab));
    }
    QTextOption option = ui.editHint->document()->defaultTextOption();
    option.setTabs(tabs);
    ui.editHint->document()->setDefaultTextOption(option);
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
    // A code that names no limit (from a caller of another version) changes
    // nothing.
    if (which >= MinTemp && which <= HystHumid)
        limits.*(BlockLayout::of(limitField(which)).number) = value;
    updateAdvice();
}

void SimulationClass::setDockPosition(const QPoint &p)
{
    if (p == dockPosition)
        return;
    dockPosition = p;
    if (docked)
        moveToDock();
}

void SimulationClass::dockAgain()
{
    if (docked)
        moveToDock();
}

void SimulationClass::s_dock(bool on)
{
    docked = on;
    if (docked)
        moveToDock();
}

// The dock position where the window fits on the screen there, else the
// same place on the main window's left; where neither side has room, the
// nearest place where it fits on the screen, so that on a small screen it
// does not hang off the edge.
WindowPlacement::DockPlace SimulationClass::dockedPlace() const
{
    const QWidget *mainWindow = parentWidget();
    const QRect mainFrame = mainWindow ? mainWindow->frameGeometry() : QRect();
    // On the main window's own monitor: a place that spans two would be
    // moved by the window manager onto one of them, over the form.
    return WindowPlacement::dockedFrame(mainFrame, dockPosition, frameGeometry().size(),
                                        WindowPlacement::areaOf(mainFrame));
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
// Nobody sees the lights of a hidden window, so a tick that finds the
// window hidden (it is built hidden) lets the timer sleep until the window
// is shown, rather than waking the program once a second for nothing.
void SimulationClass::s_timerEvent()
{
    lightRed->setPixmap(greyPixmap);
    lightYellow->setPixmap(greyPixmap);
    lightGreen->setPixmap(greyPixmap);

    if (blinkPhase) {
        switch (VentilationAdvice::lightOf(outcome)) {
        case VentilationAdvice::Light::Green:
            lightGreen->setPixmap(greenPixmap);
            break;
        case VentilationAdvice::Light::Red:
            lightRed->setPixmap(redPixmap);
            break;
        case VentilationAdvice::Light::Yellow:
            lightYellow->setPixmap(yellowPixmap);
            break;
        case VentilationAdvice::Light::Off:
            break;
        }
    }
    blinkPhase = !blinkPhase;
    if (!isVisible())
        blinkTimer->stop();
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
    advice = result.text;
    if (openBatches == 0)
        showAdvice();
}

// The text is compared with what the field holds, not with the last text
// shown: the user may have typed into it, and every evaluation replaces
// that.
void SimulationClass::showAdvice()
{
    if (ui.editHint->toPlainText() != advice)
        ui.editHint->setPlainText(advice);
    describeLights();
}

SimulationClass::AdviceBatch::AdviceBatch(SimulationClass *window)
    : window(window)
{
    ++window->openBatches;
}

SimulationClass::AdviceBatch::~AdviceBatch()
{
    if (--window->openBatches == 0)
        window->showAdvice();
}

// A screen reader cannot see the blinking light, so the device picture
// names the light of the outcome in words. It changes with the outcome
// only; the blink would make it chatter once a second.
void SimulationClass::describeLights()
{
    QString text;
    switch (VentilationAdvice::lightOf(outcome)) {
    case VentilationAdvice::Light::Green:
        text = tr("Anzeige: grün – Es sollte gelüftet werden");
        break;
    case VentilationAdvice::Light::Yellow:
        text = tr("Anzeige: gelb – Es kann gelüftet werden");
        break;
    case VentilationAdvice::Light::Red:
        text = tr("Anzeige: rot – Es sollte nicht gelüftet werden");
        break;
    case VentilationAdvice::Light::Off:
        text = tr("Anzeige: aus");
        break;
    }
    if (ui.labelPic->accessibleName() == text)
        return;
    ui.labelPic->setAccessibleName(text);
    // Qt 5 sends no event for a new name; without one a screen reader would
    // not announce the change.
    QAccessibleEvent event(ui.labelPic, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

// A window docked while hidden was placed without its frame, which it has
// only once shown; placed again with it, it lies wholly on the screen.
void SimulationClass::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (docked)
        moveToDock();
    if (!blinkTimer->isActive())
        blinkTimer->start();
}

// A docked window whose size changed (its frame arrived, the screen is too
// small for it) must still fit beside the main window. A move alone is the
// user's (or the main window's, which sets the dock position) and stays.
void SimulationClass::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (docked && isVisible())
        moveToDock();
}

// At a fractional scale a window lands a pixel or two beside the place it
// was asked for, and is moved there again, a few times at most. A move
// farther than that is the user's drag, and stays.
void SimulationClass::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    if (!docked || !isVisible())
        return;
    const int off = (pos() - dockedPlace().frame.topLeft()).manhattanLength();
    if (off == 0) {
        roundingMoves = 0;
        return;
    }
    if (frameGeometry().size() != dockedFrameSize || (off <= 2 && roundingMoves < 3)) {
        ++roundingMoves;
        moveToDock();
    }
}

void SimulationClass::moveToDock()
{
    dockedFrameSize = frameGeometry().size();
    move(dockedPlace().frame.topLeft());
}

void SimulationClass::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    blinkTimer->stop();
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
