/*
 * A repeating timer records each new modal dialog once and pairs it with the oldest queued answer.
 * It fires inside the dialog's own event loop, so it works while the test is blocked in the call
 * that opened the dialog. Failures are only stored, for the test to read afterwards.
 */
#include "support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {
constexpr int PollInterval = 20;
}

ModalDriver::ModalDriver(int deadlineMs)
    : deadline(deadlineMs)
{
    timer.setInterval(PollInterval);
    connect(&timer, &QTimer::timeout, this, &ModalDriver::poll);
    timer.start();
}

ModalDriver &ModalDriver::then(Answer answer)
{
    answers.append(std::move(answer));
    waited = 0;
    return *this;
}

void ModalDriver::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    const bool known = modal && std::any_of(handled.cbegin(), handled.cend(), [modal](const QPointer<QWidget> &w) {
                           return w == modal;
                       });
    // The wait counts only while an answer is queued or an answered dialog is still open. With a
    // deadline of 5000, the 250th counted poll reaches 5000, which is not yet past it; the 251st
    // gives up.
    if (!modal || known) {
        // Waiting for the next dialog, or an answered one that stays open:
        // past the deadline, give up and close what is open so that the
        // blocking call in the test returns.
        if ((!answers.isEmpty() || known) && (waited += PollInterval) > deadline) {
            if (!failed) {
                failed = true;
                failureText = known ? QStringLiteral("answered dialog stayed open: ") + modal->windowTitle()
                                    : QStringLiteral("expected dialog did not appear");
            }
            // With the queue empty, a later dialog is rejected as unexpected instead of getting an
            // answer meant for another.
            answers.clear();
            waited = 0;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        }
        return;
    }

    // The QPointer turns null when its dialog is destroyed, so a later dialog at the same address
    // is not mistaken for an answered one.
    handled.append(modal);
    waited = 0;
    Seen seen;
    seen.className = QString::fromLatin1(modal->metaObject()->className());
    seen.title = modal->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        seen.text = box->text();
        seen.hasDefaultButton = box->defaultButton() != nullptr;
        seen.buttonCount = box->buttons().size();
    }
    seenDialogs.append(seen);

    if (answers.isEmpty()) {
        failed = true;
        failureText = QStringLiteral("unexpected dialog: ") + seen.title;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            QTimer::singleShot(0, dialog, &QDialog::reject);
        return;
    }
    Answer answer = answers.takeFirst();
    QPointer<QWidget> target(modal);
    // Qt does not fire a timer again while its slot is still running, so an answer called directly
    // from here that opened a dialog would stop the polling.
    QTimer::singleShot(0, this, [answer, target]() {
        if (target)
            answer(target);
    });
}

ModalDriver::Answer ModalDriver::chooseFile(const QString &path)
{
    return [path](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog)
            return;
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(path);
        // accept() is protected in QFileDialog, so it is invoked by name as a slot.
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

ModalDriver::Answer ModalDriver::cancel()
{
    return [](QWidget *w) {
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
    };
}

ModalDriver::Answer ModalDriver::pressOk()
{
    return [](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        } else if (auto *dialog = qobject_cast<QDialog *>(w)) {
            dialog->accept();
        }
    };
}
