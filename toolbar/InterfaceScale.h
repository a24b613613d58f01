#pragma once
// The interface scale the teacher chose in the settings menu's "界面大小", kept in
// option.ini as scale= (per cent). Qt takes a scale only as it starts, so the program
// sets it before the application exists, and a new choice starts the program again.
// Without a choice (scale= absent, empty or unusable) the desktop's scale holds.

#include <QString>
#include <QStringList>
#include <optional>

namespace InterfaceScale {

// What the settings menu offers, in per cent.
inline constexpr int kChoices[] = {100, 150, 200, 300};
inline constexpr int kLowest = 100;
inline constexpr int kHighest = 300;

// A scale= value as per cent: a whole number from kLowest to kHighest, a "%" after it
// allowed. Anything else is none.
std::optional<int> FromText(const QString& text);

// option.ini's scale= as written (empty when absent). Needs the application object,
// which decides where option.ini lives.
QString StoredText();
// Writes scale= (none: an empty value, which follows the desktop). False when the file
// could not be written.
bool Store(std::optional<int> percent);
// The message for a scale= value that cannot be used; empty for a usable or empty one.
QString Refusal(const QString& stored);

// Called once before the application is made: with a percentage, that scale replaces
// the desktop's for this run.
void ApplyBeforeStart(std::optional<int> percent);
// The teacher's scale this run started with; none: the desktop's.
std::optional<int> Applied();
// Desktop units per pixel a start at percent will have (none: the desktop's, known only
// when this run follows it or QT_SCALE_FACTOR set it; 1 otherwise).
double RatioOfStartAt(std::optional<int> percent, double followedRatio);
// The factor widths, marks, text and dashes are drawn with: the teacher's scale, 1
// without one (the desktop's own scale leaves the picture as it is).
double DrawingFactor();

// A start again was asked for: main ends the run and starts the program once more.
void RequestRestart(bool on = true);
bool RestartRequested();
// The arguments a start again is given: those of this start, without a verb meant for
// this start only (--toggle would switch the pointer on again).
QStringList RestartArguments(const QStringList& arguments);
// Qt's scale variables back as ApplyBeforeStart found them, so a start again at "跟随系统"
// follows the desktop.
void RestoreEnvironment();
// Replaces this process by a fresh start of program, with the environment as this run
// found it. Returns only when that failed (the reason in errorText).
void ExecAgain(const QString& program, const QStringList& arguments, QString* errorText);

}  // namespace InterfaceScale
