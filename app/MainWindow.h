#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QMainWindow>
#include <QString>
#include <QTranslator>

#include "params/FormModel.h"
#include "params/ParameterBlock.h"
#include "simulation/LimitKind.h"
#include "ui_MainDialog.h"

class FrameWatch;
class QPrinter;
class SheetPrinter;
class SimulationClass;
class StartActivation;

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
//   app/MainWindowDrop.cpp      opening a file dropped on the window
//   app/MainWindowReport.cpp    printing and the PDF export, through the
//                               print module (report/SheetPrinter.h)
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void loadSettings();
    void saveSettings();

    // The file actions without their dialogs; the menu's slots ask for the
    // path and hand it here. Each returns whether the file was opened or
    // written, after showing the same message box as the menu's action.
    bool openProject(const QString &path);
    bool saveProject(const QString &path);
    bool exportCard(const QString &folder);

protected:
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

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
    void placeWindows();
    void keepOverlapLeastSoon();
    void followWindowState();
    void placeAgainSoon();
    void describeHystereses();
    void announceEstimate();
    void passAllLimits();
    void showLimit(LimitKind kind, int value);
    void applyIntervalRule();
    FormModel::Interval formInterval() const;
    ParameterValues formValues() const;
    void showError(const QString &text);
    SheetPrinter *printModule();
    void showPreview(const QString &pdfFile, const QString &title, const QString &icon);

    // What the current file is, so that "Speichern" writes it as it came: a
    // project file always in the current variant, a card file in the one
    // "Rev. 02" selects. The exported card has a fixed name, so a link
    // standing there is replaced; an opened one was named by the user.
    enum class FileKind { Project, OpenedCard, ExportedCard };
    bool writeBlock(const QString &target, FileKind kind);

    Ui::MainDialog ui;
    QTranslator translator;
    ParameterBlock paramBlock;
    ParameterBlock legacyBlock;
    QString homeDir;
    QString projectDir;
    QString currentFile;
    FileKind currentKind = FileKind::Project;
    bool settingsRestored = false;
    QString announcedEstimate;
    SimulationClass *simulation = nullptr;
    // Both windows are placed again once the window manager has framed
    // them, since only then is their frame known.
    FrameWatch *mainFrameWatch = nullptr;
    FrameWatch *simulationFrameWatch = nullptr;
    bool placementPending = false;
    // Whether the windows may be placed to overlap least (placeWindows).
    bool overlapLeast = false;
    // From the end of the start until the main window has taken back the
    // activation that the window manager gave the simulation window.
    StartActivation *startActivation = nullptr;
};

#endif // MAINWINDOW_H
