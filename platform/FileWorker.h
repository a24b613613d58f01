#pragma once
// One worker thread for the slow part of file commands (encoding and writing a saved
// picture, reading and decoding an opened one), so that the GUI thread never waits for
// libpng, zlib or libjpeg. Work runs one piece at a time in the order it was handed
// over: two saves of one name end with the later one's file, and an open after a save
// reads the saved file. What follows a piece of work (a message, laying a picture on)
// runs afterwards on the GUI thread, from its event loop.
//
// The program does not end before the worker is done: work handed over is finished,
// even when the pointer is switched off or the program quits meanwhile (the thread is
// joined when the QApplication goes). What would have followed it is then dropped.

#include <functional>

namespace FileWorker {

// GUI thread. work runs on the worker; it must use only what it owns (copies, or
// implicitly shared images, which the GUI thread detaches from when it draws). then,
// if given, runs on the GUI thread once work has returned, in the same order.
void Run(std::function<void()> work, std::function<void()> then = {});

// GUI thread: blocks until everything handed over has been done, then runs every
// `then` now due. For tests and benchmarks; a `then` that is still inside a modal
// message of its own (a nested event loop) lets the others wait for it.
void WaitIdle();

// True on the worker while the program is ending: nothing that follows the work will
// run, so a failure can only be told on stderr.
bool Ending();

}  // namespace FileWorker
