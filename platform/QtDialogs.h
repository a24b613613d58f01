#pragma once
// The dialogs the program shows for real, built on Qt's, and the conversions they rest
// on (kept apart so they can be tested without opening a window).

#include <QFont>
#include <QString>

#include "platform/Dialogs.h"

class QtDialogs : public Dialogs {
public:
    // Windows take the application display name as title and the active window as parent,
    // so they stay above the always-on-top toolbar and surface.
    void Message(const QString& text) override;
    bool Question(const QString& text, const QString& caption) override;
    // The save dialog starts in the folder of the last file chosen in either dialog; the
    // open dialog in that of the last file saved, if any. Before any, both start in the
    // teacher's pictures folder.
    std::optional<QString> SaveFileName(const QString& filter, const QString& defaultExt,
                                        const QString& defaultName) override;
    std::optional<QString> OpenFileName(const QString& filter) override;
    std::optional<TColor> Color(TColor initial) override;
    // Qt's font dialog has no colour; a "颜色..." button added to it picks one.
    std::optional<TFont> Font(const TFont& initial) override;
};

// A typed name without an extension gets the one of the chosen filter ("Bitmaps (*.bmp)"
// gives "bmp"), or defaultExt when that filter names no single extension. A name ending
// in "." means "no extension" and loses the dot.
QString ApplyDefaultExtension(const QString& name, const QString& selectedFilter, const QString& defaultExt);

// Message texts break lines with "\r" as well as "\n"; Qt's labels only know "\n".
QString MessageText(const QString& text);

// Font dialogs speak points; TFont's Height is pixels at 96 dpi.
QFont DialogFont(const TFont& font);
TFont FontFromDialog(const QFont& font, TColor color);

// Where the file dialogs start: the pictures folder (QStandardPaths' PicturesLocation,
// as xdg-user-dir PICTURES gives it) when it exists, else the home folder.
QString PicturesFolder();
QString SaveStartFolder();
QString OpenStartFolder();
// For tests: as at the program's start, no folder remembered.
void ForgetDialogFolders();
