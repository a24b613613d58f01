#pragma once
// Autosave of the annotated picture and the board pages, so that a killed program, a
// lost X server or a power cut costs the teacher at most the last few seconds.
//
// After each recorded step (and undo and redo) a save is due within a few seconds.
// When it falls due, the pictures are copied on the GUI thread (never during a drag)
// and a worker thread encodes them as PNG and writes them through the safe-save path,
// only the pages that changed. Switching the pointer off and a clean exit remove the
// files; files found at the next switch-on mean the last session ended uncleanly, and
// the teacher is asked once whether to bring them back.

#include <QImage>
#include <QString>

class DrawingSurface;
class ToolbarState;

namespace Autosave {

// The question asked at switch-on when an unclean end left pictures behind.
inline const QString kRestoreQuestion = QStringLiteral("恢复上次未保存的板书?");

// Turns autosave on, writing into folder (made if missing). Off until called, so
// tests of other behaviour never touch the teacher's files.
void Enable(const QString& folder);
// Off again: waits for a write under way; the files stay.
void Disable();
bool Enabled();
// Where the program keeps its autosave: the user's application data folder.
QString DefaultFolder();

// A step was recorded, undone or redone: a save is due soon.
void Changed();
// Saves now if a save is due, and waits until every write is on the disk (tests, and
// the benchmark's idea of "a save under way" is WriteInBackground instead).
void Flush();
// The pointer is switched off or the program ends cleanly: nothing is left to restore.
void Discard();

// Switch-on: pictures left by an unclean end are offered back once. Yes puts the
// board pages back and the annotated picture onto surface (as an undoable step); no
// drops them. Unreadable files are ignored with a line on stderr.
void OfferRestore(DrawingSurface& surface, ToolbarState& toolbar);

// For the benchmark: hands a copy of image to the worker as a save would, without
// waiting for it.
void WriteInBackground(const QImage& image);

}  // namespace Autosave
