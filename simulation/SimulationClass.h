#ifndef SIMULATIONCLASS_H
#define SIMULATIONCLASS_H

#include <QDialog>
#include <QPixmap>
#include <QPoint>

#include "simulation/LimitKind.h"
#include "simulation/VentilationAdvice.h"
#include "ui_SimulationDialog.h"
#include "widgets/WindowPlacement.h"

class QLabel;
class QTimer;

// Lets the user set indoor and outdoor readings by hand and shows the
// advice and the blinking indicator light the device would give with the
// limits of the parameter form. Belongs to the main window, which shows,
// hides and docks it.
class SimulationClass : public QDialog
{
    Q_OBJECT

public:
    explicit SimulationClass(QWidget *parent);

    // Changes made while a batch is open are evaluated one by one, as
    // always (each evaluation remembers the outcome of the one before), but
    // the advice text is laid out only once, for the last evaluation, when
    // the outermost batch closes. Laying out the text is what a change
    // costs; a fill of the form changes the limits a dozen times.
    class AdviceBatch
    {
    public:
        explicit AdviceBatch(SimulationClass *window);
        ~AdviceBatch();
        AdviceBatch(const AdviceBatch &) = delete;
        AdviceBatch &operator=(const AdviceBatch &) = delete;

    private:
        SimulationClass *window;
    };

    void setLimit(LimitKind which, int value);
    void setDockPosition(const QPoint &p);
    // Puts a docked window beside the main window again, where the window
    // manager or a drag of the user's has moved it.
    void dockAgain();

    // Escape closes the window like its title-bar button.
    void reject() override;

signals:
    void simulationClosed();

public slots:
    void s_dock(bool on);

private slots:
    void s_tempInChanged(int value);
    void s_humidInChanged(int value);
    void s_tempOutChanged(int value);
    void s_humidOutChanged(int value);
    void s_timerEvent();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *createLight(const QString &name, int y);
    void updateAdvice();
    void showAdvice();
    WindowPlacement::DockPlace dockedPlace() const;
    void moveToDock();
    void setReadingColumns();
    void describeLights();

    Ui::SimulationDialog ui;
    bool docked = false;
    QPoint dockPosition;
    QSize dockedFrameSize; // the frame's size when last docked
    int roundingMoves = 0;
    QPixmap greyPixmap;
    QPixmap redPixmap;
    QPixmap yellowPixmap;
    QPixmap greenPixmap;
    QLabel *lightRed = nullptr;
    QLabel *lightYellow = nullptr;
    QLabel *lightGreen = nullptr;
    QTimer *blinkTimer = nullptr;
    bool blinkPhase = false;
    VentilationAdvice::Limits limits;
    int outcome = CanAir;
    int openBatches = 0;
    QString advice; // the text of the last evaluation
};

#endif // SIMULATIONCLASS_H
