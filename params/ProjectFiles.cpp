// Project files and the SD-card file: opening, saving and exporting the
// 512-byte parameter block.

#include "app/MainWindow.h"

#include <QFileDialog>

#include "params/CardFilePath.h"
#include "params/SafeFileAccess.h"

namespace {

// The folder part of a path as the file dialogs return it, with its
// trailing "/"; empty when the path has none.
QString folderOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace

void MainWindow::s_openProject()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Datei Öffnen"), projectDir, tr("TAUVO Parameter Datei (*.dat)"));
    if (path.isEmpty())
        return;

    // A rejected file never becomes the save target, so Ctrl+S cannot
    // overwrite, say, a legacy card file that was opened by mistake.
    const QByteArray content = readFileOfExactSize(path, ParameterBlock::Size);
    if (content.size() != ParameterBlock::Size) {
        showError(tr("Datei ist keine TAUVO Parameter Datei !"));
        return;
    }

    const QString folder = folderOf(path);
    if (!folder.isEmpty())
        projectDir = folder;

    if (!ParameterBlock::hasCurrentMagic(content)) {
        showError(tr("Datei ist keine TAUVO Parameter Datei !"));
        return;
    }

    currentFile = path;
    paramBlock = ParameterBlock::fromBytes(content);
    fillFormFromBlock();
}

void MainWindow::s_saveProject(QString *fName, bool doExp)
{
    const QString target = fName ? *fName : currentFile;
    if (target.isEmpty()) {
        s_saveProjectAs();
        return;
    }

    buildBlockFromForm();
    QByteArray content;
    if (doExp && !ui.checkRev->isChecked()) {
        makeLegacyCardBlock();
        content = legacyBlock.toByteArray();
    } else {
        content = paramBlock.toByteArray();
    }

    // The card file's name is fixed, so whatever a prepared card holds under
    // it (a link to some other file, a pipe) is replaced, never written
    // through. Project files are named by the user and behave as usual.
    const FileOutcome written = doExp ? writeFileReplacingLinks(target, content) : writeFileAtomically(target, content);
    if (!written)
        showError(tr("Fehler beim Schreiben der Datei !"));
}

void MainWindow::s_saveProjectAs()
{
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Datei speichern"), projectDir, tr("TAUVO Parameter Datei (*.dat)"));
    if (path.isEmpty())
        return;

    const QString folder = folderOf(path);
    if (!folder.isEmpty())
        projectDir = folder;
    currentFile = path;
    s_saveProject(&currentFile, false);
}

void MainWindow::s_exportProject()
{
    const QString drive = QFileDialog::getExistingDirectory(
        this, tr("Laufwerk wählen"), projectDir, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (drive.isEmpty())
        return;

    currentFile = cardFilePath(drive);
    s_saveProject(&currentFile, true);
}
