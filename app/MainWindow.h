#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QMainWindow>
#include <QString>
#include <QTranslator>

#include "params/FormModel.h"
#include "params/ParameterBlock.h"
#include "simulation/LimitKind.h"
#include "ui_MainDialog.h"

class QPrinter;
class SimulationClass;

// The one main window: carries the parameter form, owns the working
// parameter block and the simulation window, and keeps the simulation
// window docked at its right edge.
//
// Where the members are defined:
//   app/MainWindow.cpp          construction, window events, docking, help,
//                               about, the simulation window's menu, showError
//   app/MainWindowSettings.cpp  loadSettings, saveSettings
//   params/ParameterForm.cpp    the limit and interval slots, showLimit,
//                               applyIntervalRule, formInterval, passAllLimits
//   params/BlockConversion.cpp  formValues, buildBlockFromForm,
//                               fillFormFromBlock, makeLegacyCardBlock
//   params/ProjectFiles.cpp     opening, saving and the SD-card export
//   report/ReportSlots.cpp      printing and the PDF export
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void loadSettings();
    void saveSettings();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void s_exit();
    void s_help();
    void s_about();
    void s_openProject();
    void s_saveProject(QString *fName = nullptr, bool doExp = false);
    void s_saveProjectAs();
    void s_exportProject();
    void s_printProject();
    void s_exportPDF();
    void s_printDocument(QPrinter *printer);
    void s_showSimulation(bool on);
    void s_minTempChanged(int value);
    void s_maxTempChanged(int value);
    void s_minHumidChanged(int value);
    void s_maxHumidChanged(int value);
    void s_iceTempChanged(int value);
    void s_hystTempChanged(int value);
    void s_hystHumidChanged(int value);
    void s_intervalChanged(int value);
    void s_simulationClosed();

private:
    void buildBlockFromForm();
    void fillFormFromBlock();
    void makeLegacyCardBlock();
    void updateDockPosition();
    void describeHystereses();
    void announceEstimate();
    void passAllLimits();
    void showLimit(LimitKind kind, int value);
    void applyIntervalRule();
    FormModel::Interval formInterval() const;
    ParameterValues formValues() const;
    void showError(const QString &text);

    Ui::MainDialog ui;
    QTranslator translator;
    ParameterBlock paramBlock;
    ParameterBlock legacyBlock;
    QString homeDir;
    QString projectDir;
    QString currentFile;
    bool settingsRestored = false;
    QString announcedEstimate;
    SimulationClass *simulation = nullptr;
};

#endif // MAINWINDOW_H
