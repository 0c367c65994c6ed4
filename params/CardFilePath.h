#ifndef CARDFILEPATH_H
#define CARDFILEPATH_H

#include <QString>

// Where the device looks for its settings on a card: "TAUVOSET.DAT" in the
// folder given. A drive root comes with its separator ("E:/", "/"), any
// other folder without one; either way there is exactly one.
QString cardFilePath(const QString &folder);

#endif // CARDFILEPATH_H
