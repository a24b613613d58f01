#pragma once
// Starting with the desktop session: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/org.pemblo.Pemblo.desktop (~/.config/autostart/... unless
// set), which desktops run at login.

#include <QString>

namespace Autostart {

// The entry's file name, from the environment at the time of the call.
QString EntryFile();
// True when the entry is there (whoever wrote it).
bool IsOn();
// The entry's text, starting program (an absolute path) with no arguments.
QByteArray EntryText(const QString& program);
// program quoted for an Exec line: as it is when it needs no quotes, else in double
// quotes with ", `, $ and \ escaped, and then "%" and "\" escaped as a desktop file's
// strings want them.
QString ExecArgument(const QString& program);
// Writes the entry for program (through FileWrite) or removes it. False, with *error in
// words for the teacher, when that could not be done; the file is then as it was.
bool Set(bool on, const QString& program, QString* error);

}  // namespace Autostart
