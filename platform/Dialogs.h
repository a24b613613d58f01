#pragma once
// Dialogs and message boxes. The program uses Qt's; tests install ScriptedDialogs,
// which records what was shown and answers as the test chose.

#include <QString>
#include <optional>

#include "graphics/TCanvas.h"
#include "graphics/Types.h"

// The application's title: the caption of its message boxes. Windows carry their own
// captions alone; nothing is appended to them.
inline const QString kApplicationTitle = QStringLiteral("Pemblo教学画板");

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void Message(const QString& text) = 0;
    // Yes/No question; true for Yes.
    virtual bool Question(const QString& text, const QString& caption) = 0;
    // filter uses Qt's "Name (*.a *.b);;Other (*.c)" form; nullopt when cancelled.
    virtual std::optional<QString> SaveFileName(const QString& filter, const QString& defaultExt,
                                                const QString& defaultName) = 0;
    virtual std::optional<QString> OpenFileName(const QString& filter) = 0;
    virtual std::optional<TColor> Color(TColor initial) = 0;
    virtual std::optional<TFont> Font(const TFont& initial) = 0;

    // The dialogs in use; Qt's unless a test installed others.
    static Dialogs& Current();
    // Not owned; nullptr restores Qt's dialogs.
    static void Install(Dialogs* dialogs);
};

// ShowMessage of the whole program.
inline void ShowMessage(const QString& text) { Dialogs::Current().Message(text); }
