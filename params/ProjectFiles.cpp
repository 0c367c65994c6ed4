// Project files and the SD-card file: opening, saving and exporting the
// 512-byte parameter block.

#include "app/MainWindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "params/BlockAcceptance.h"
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
    openProject(path);
}

bool MainWindow::openProject(const QString &path)
{
    // A rejected file never becomes the save target, so Ctrl+S cannot
    // overwrite a file that was opened by mistake.
    const QByteArray content = readFileOfExactSize(path, ParameterBlock::Size);
    if (content.size() != ParameterBlock::Size) {
        showError(tr("Datei ist keine TAUVO Parameter Datei !"));
        return false;
    }

    const QString folder = folderOf(path);
    if (!folder.isEmpty())
        projectDir = folder;

    const BlockAcceptance accepted = BlockAcceptance::judge(content);
    if (!accepted.isAccepted()) {
        showError(tr("Datei ist keine TAUVO Parameter Datei !"));
        return false;
    }

    currentFile = path;
    if (accepted.variant() == BlockAcceptance::Legacy) {
        // A card of a device before "Rev. 02": it is saved back as such
        // unless the user ticks "Rev. 02".
        currentKind = FileKind::OpenedCard;
        ui.checkRev->setChecked(false);
    } else {
        currentKind = FileKind::Project;
    }
    paramBlock = accepted.block();
    fillFormFromBlock();
    return true;
}

void MainWindow::s_saveProject(QString *fName, bool doExp)
{
    const QString target = fName ? *fName : currentFile;
    if (target.isEmpty()) {
        s_saveProjectAs();
        return;
    }
    // Without a name the target is the current file and keeps its kind;
    // save-as names a project file, the export its card file.
    const FileKind kind = doExp ? FileKind::ExportedCard : (fName ? FileKind::Project : currentKind);
    writeBlock(target, kind);
}

bool MainWindow::writeBlock(const QString &target, FileKind kind)
{
    buildBlockFromForm();
    QByteArray content;
    if (kind != FileKind::Project && !ui.checkRev->isChecked()) {
        makeLegacyCardBlock();
        content = legacyBlock.toByteArray();
    } else {
        content = paramBlock.toByteArray();
    }

    // The card file's name is fixed, so whatever a prepared card holds under
    // it (a link to some other file, a pipe) is replaced, never written
    // through. Names the user chose behave as usual.
    const FileOutcome written = kind == FileKind::ExportedCard ? writeFileReplacingLinks(target, content)
                                                               : writeFileAtomically(target, content);
    // The one message for every failure, and below it why, in the card
    // tool's words: a technician at a shared folder needs the reason.
    if (!written)
        showError(tr("Fehler beim Schreiben der Datei !") + QLatin1Char('\n') + written.writeFailure());
    return static_cast<bool>(written);
}

void MainWindow::s_saveProjectAs()
{
    // The open dialog lists only "*.dat", so a name given without an
    // extension gets ".dat". Qt's dialog adds it only where no dot stands
    // anywhere in the typed path, so "~/wohnung" in the home folder
    // "/home/max.mustermann" would stay without; the name's last part
    // decides here, and the question about replacing a file is asked for
    // the name that is written.
    QFileDialog dialog(this, tr("Datei speichern"), projectDir, tr("TAUVO Parameter Datei (*.dat)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("dat"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return;
        QString path = dialog.selectedFiles().value(0);
        if (path.isEmpty())
            return;
        if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
            path += QStringLiteral(".dat");
        const QFileInfo chosen(path);
        if (chosen.exists()) {
            // Qt's own question, in the words its catalogue gives it.
            const QString question =
                QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                    .arg(chosen.fileName());
            if (QMessageBox::warning(&dialog, dialog.windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No)
                != QMessageBox::Yes) {
                dialog.selectFile(chosen.fileName());
                continue;
            }
        }
        saveProject(path);
        return;
    }
}

bool MainWindow::saveProject(const QString &path)
{
    const QString folder = folderOf(path);
    if (!folder.isEmpty())
        projectDir = folder;
    currentFile = path;
    currentKind = FileKind::Project;
    return writeBlock(currentFile, FileKind::Project);
}

void MainWindow::s_exportProject()
{
    const QString drive = QFileDialog::getExistingDirectory(
        this, tr("Laufwerk wählen"), projectDir, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (drive.isEmpty())
        return;
    exportCard(drive);
}

bool MainWindow::exportCard(const QString &folder)
{
    // The box "Rev. 02" stands for the device the card is meant for; a
    // later "Speichern" to this card writes the variant it selects.
    currentFile = cardFilePath(folder);
    currentKind = FileKind::ExportedCard;
    return writeBlock(currentFile, FileKind::ExportedCard);
}
