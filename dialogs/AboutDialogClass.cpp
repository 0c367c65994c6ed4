#include "dialogs/AboutDialogClass.h"

#include <QFocusEvent>

#include "widgets/FixedDialog.h"

#include "dialogs/HiddenDialogClass.h"
#include "params/ProgramVersion.h"

namespace {
// Once the order is broken no screw can succeed any more, so the secret
// cannot be found by clicking around at random.
constexpr int Spoiled = -1;
} // namespace

AboutDialogClass::AboutDialogClass(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    // The form holds the text; the version in its first line comes from
    // the build, as for --version and the package.
    ui.labelAbout->setText(ui.labelAbout->text().arg(programVersion()));
    hiddenState = 0;

    // The screws count clockwise from the top left one.
    connect(ui.hiddenButtonA, SIGNAL(clicked()), this, SLOT(s_hiddenA()));
    connect(ui.hiddenButtonB, SIGNAL(clicked()), this, SLOT(s_hiddenB()));
    connect(ui.hiddenButtonC, SIGNAL(clicked()), this, SLOT(s_hiddenC()));
    connect(ui.hiddenButtonD, SIGNAL(clicked()), this, SLOT(s_hiddenD()));
    for (QPushButton *screw : {ui.hiddenButtonA, ui.hiddenButtonB, ui.hiddenButtonC, ui.hiddenButtonD})
        screw->installEventFilter(this);

    FixedDialog::run(this, {{ui.labelVelmor, ":/res/resources/SD.png"},
                            {ui.label_2, ":/res/resources/velmor.png"},
                            {ui.label_3, ":/res/resources/qtlogo.png"}});
}

// A flat button shows no focus in every style, so a screw reached with the
// keyboard is drawn raised while it has the focus. Clicked with the mouse
// it stays flat and inconspicuous.
bool AboutDialogClass::eventFilter(QObject *watched, QEvent *event)
{
    auto *screw = qobject_cast<QPushButton *>(watched);
    if (screw && event->type() == QEvent::FocusIn)
        screw->setFlat(static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason);
    else if (screw && event->type() == QEvent::FocusOut)
        screw->setFlat(true);
    return QDialog::eventFilter(watched, event);
}

void AboutDialogClass::s_hiddenA()
{
    hiddenState = hiddenState == 0 ? 1 : Spoiled;
}

void AboutDialogClass::s_hiddenB()
{
    hiddenState = hiddenState == 1 ? 2 : Spoiled;
}

void AboutDialogClass::s_hiddenC()
{
    hiddenState = hiddenState == 2 ? 3 : Spoiled;
}

void AboutDialogClass::s_hiddenD()
{
    // The last screw out of turn is simply ignored, and it leaves the state
    // alone so the secret can be opened again after closing it.
    if (hiddenState != 3)
        return;
    auto *dialog = new HiddenDialogClass(this);
    delete dialog;
}
