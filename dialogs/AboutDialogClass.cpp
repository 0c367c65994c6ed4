#include "dialogs/AboutDialogClass.h"

#include "app/Resources.h"

#include "dialogs/HiddenDialogClass.h"

namespace {
// Once the order is broken no screw can succeed any more, so the secret
// cannot be found by clicking around at random.
constexpr int Spoiled = -1;
} // namespace

AboutDialogClass::AboutDialogClass(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    sharpenPicture(ui.labelVelmor, QStringLiteral(":/res/resources/SD.png"));
    sharpenPicture(ui.label_2, QStringLiteral(":/res/resources/velmor.png"));
    sharpenPicture(ui.label_3, QStringLiteral(":/res/resources/qtlogo.png"));
    hiddenState = 0;

    // The screws count clockwise from the top left one.
    connect(ui.hiddenButtonA, SIGNAL(clicked()), this, SLOT(s_hiddenA()));
    connect(ui.hiddenButtonB, SIGNAL(clicked()), this, SLOT(s_hiddenB()));
    connect(ui.hiddenButtonC, SIGNAL(clicked()), this, SLOT(s_hiddenC()));
    connect(ui.hiddenButtonD, SIGNAL(clicked()), this, SLOT(s_hiddenD()));

    exec();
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
