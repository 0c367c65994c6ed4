/*
 * Pairs menu actions with resource paths in one local table and walks it once, so another action
 * needs only another row.
 */
#include "app/MenuIcons.h"

#include "widgets/LazyIcon.h"

void setMenuIcons(Ui::MainDialog &ui)
{
    // The rows copy the action pointers out of ui, so setupUi() must have created the actions
    // before this runs.
    const struct
    {
        QAction *action;
        const char *path;
    } icons[] = {
        {ui.actionLoad, ":/res/resources/open.png"},           {ui.actionSave, ":/res/resources/save.png"},
        {ui.actionSaveAs, ":/res/resources/saveas.png"},       {ui.actionPrint, ":/res/resources/print.png"},
        {ui.actionExportPDF, ":/res/resources/exportpdf.png"}, {ui.actionExport, ":/res/resources/export.png"},
        {ui.actionExit, ":/res/resources/exit.png"},           {ui.actionHelp, ":/res/resources/help.png"},
        {ui.actionAbout, ":/res/resources/about.png"},
    };
    // The paths are plain ASCII, which fromLatin1 converts unchanged.
    for (const auto &icon : icons)
        icon.action->setIcon(lazyIcon(QString::fromLatin1(icon.path)));
}
