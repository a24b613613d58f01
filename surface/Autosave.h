#pragma once
// Autosave of the annotated picture and the board pages, so that a killed program, a
// lost X server or a power cut costs the teacher at most the last few seconds.
//
// After each recorded step (and undo and redo) a save is due within a few seconds.
// When it falls due, the GUI thread (never during a drag) finds the 64 x 64 tiles that
// changed since the last save and hands over copies of those alone; a worker thread
// writes them, compressed, as a delta file beside the picture's PNG, and now and then
// writes a new PNG in place of the deltas, every file through the safe-save path. Files found at the first switch-on of a run mean the
// last run ended uncleanly (or was closed with a drawing on), and the teacher is asked
// once whether to bring them back.
//
// A switch-off keeps what was drawn as the "last switch-off" set (a folder of its own),
// which the settings menu's command lays back on for the rest of the run and after a
// restart. Each display has its own folder, locked for the run, so two programs of one
// account on two displays never see, offer or remove each other's files. Everything
// here is the owner's alone: folders 0700, files 0600.

#include <QImage>
#include <QString>

class DrawingSurface;
class ToolbarState;

namespace Autosave {

// The question asked at switch-on when an unclean end left pictures behind.
inline const QString kRestoreQuestion = QStringLiteral("恢复上次未保存的板书?");

// Said by the menu command when there is nothing to lay back on.
inline const QString kNothingToRestore = QStringLiteral("没有可以恢复的板书。");
// Said by the menu command while the pointer is off.
inline const QString kSwitchOnFirst = QStringLiteral("请先启动电子教鞭，再恢复上次的板书。");

// Turns autosave on for display, writing into root/<the display's key> (both made
// 0700). Off until called, so tests of other behaviour never touch the teacher's files.
// False, with one line on stderr, when another running program holds that folder: it
// is left alone and this run saves nothing.
bool Enable(const QString& root, const QString& display);
// Off again: waits for a write under way; the files stay, the folder is let go.
void Disable();
bool Enabled();
// The folder in use (empty while off).
QString Folder();
// Where the program keeps its autosave folders: the user's application data folder.
QString DefaultRoot();

// A step was recorded, undone or redone: a save is due soon.
void Changed();
// Saves now if a save is due, waits until every write is on the disk and lays on a
// last set asked for (tests; the benchmark's idea of "a save under way" is
// WriteInBackground instead).
void Flush();
// Switch-off, before the surface closes: what is drawn on it and on the board pages
// becomes the last switch-off set (written by the worker; a switch-off with nothing
// drawn keeps the set before), and nothing is left for the restore question.
void SwitchedOff(DrawingSurface& surface, const ToolbarState& toolbar);
// The program is closed (× or 退出) with the pointer on: the drawing is saved now and
// kept, so the next start asks the restore question as after a crash; with nothing
// drawn nothing is left. Autosave is off afterwards.
void KeepForNextStart();

// The first switch-on of a run: pictures left by an unclean end are offered back once.
// Yes puts the board pages back and the annotated picture onto surface (as an
// undoable step); No makes them the last switch-off set, so the menu command can still
// bring them back. Unreadable files are ignored with a line on stderr.
void OfferRestore(DrawingSurface& surface, ToolbarState& toolbar);

// The settings menu's "恢复上次的板书": the worker reads the last switch-off set, and
// once it is decoded it is laid onto the surface shown as one undoable step, and its
// board pages fill the pages that are blank now (a page drawn in this run is kept; the
// set stays on the disk either way). Says so when nothing is kept or the pointer is off.
void RestoreLast();

// For the benchmark: hands a copy of image to the worker as a save would, without
// waiting for it.
void WriteInBackground(const QImage& image);
// For the benchmark: waits until the worker has done all it was given, without laying
// on what it handed back (that waits in the event queue).
void WaitForWorker();

}  // namespace Autosave
