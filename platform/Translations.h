#pragma once
// Qt's own texts (the buttons of message boxes, the file, colour and font dialogs) in
// Chinese, whatever language the desktop session runs in: the teacher sees one
// language in every window of the program.

#include <QString>

class QTranslator;

// Loads Qt's Chinese catalogue (qtbase_zh_CN.qm, from Debian's qt6-translations-l10n)
// from folder, Qt's own translations folder unless a test names another, and installs
// it in the running application (which owns it). nullptr, with the program left in
// English, when the catalogue is not there or cannot be read.
QTranslator* LoadQtChinese(const QString& folder = QString());
