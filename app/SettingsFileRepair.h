#ifndef SETTINGSFILEREPAIR_H
#define SETTINGSFILEREPAIR_H

#include <QByteArray>
#include <QString>

// Where QSettings keeps the per-user INI file of the application, found
// without letting QSettings load that file.
QString settingsFilePath(const QString &organisation, const QString &application);

// Makes the settings file at path safe to hand to QSettings; call it before
// any QSettings reads that file. Qt deserialises a value stored as
// "@Variant(...)" (or "@DateTime(...)") with QDataStream, and a damaged one
// can abort or overflow the stack whenever any key of its section is read,
// on every start. Such entries are dropped, whatever their key; the program
// itself never writes them. Only what Qt would decode goes: a text that
// merely begins that way, without the closing ")", is a plain string to Qt
// and stays. A file that cannot be read at all (a pipe, a
// device, far too large, unreadable) is moved aside to path + ".damaged",
// and the program starts with its defaults.
void repairSettingsFile(const QString &path);

// The INI text without its serialised-variant entries, in every section.
// Everything else, comments and layout included, stays byte for byte.
QByteArray withoutSerialisedVariants(const QByteArray &ini);

#endif // SETTINGSFILEREPAIR_H
