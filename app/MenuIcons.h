#ifndef MENUICONS_H
#define MENUICONS_H

#include "ui_MainDialog.h"

// Gives the menu actions of the form their icons, each added from its
// resource file for the normal mode and off state with no size given, as
// the form would add them. The pictures are read when a menu first shows
// them, not while the window is built, so the form itself names none.
void setMenuIcons(Ui::MainDialog &ui);

#endif // MENUICONS_H
