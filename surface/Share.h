#pragma once
// Sharing the lesson with others: the picture onto the clipboard, and the annotated
// screen with every board page drawn on as one PDF. The encoding runs off the GUI
// thread; what it produces reaches the GUI thread afterwards.

#include <QImage>
#include <QString>
#include <functional>
#include <vector>

#include "graphics/PdfWriter.h"

class DrawingSurface;
class ToolbarState;

// What a copy puts on the clipboard: what a save would write, the picture at 100 %
// without the option panels, gallery and page bar, or the selection alone while there
// is one. Shares the picture's pixels: a later stroke copies them first.
QImage CopiedPicture(DrawingSurface& surface);

// Ctrl+C on the surface and the settings menu's "复制到剪贴板". The clipboard holds the
// picture as PNG once it is encoded, and keeps it after the pointer is switched off for
// as long as the program runs. A later copy replaces an earlier one still encoding.
void CopyToClipboard(DrawingSurface& surface);
// Told when the menu's copy is chosen with the pointer off: there is no picture yet.
inline const QString kSwitchOnBeforeCopy = QStringLiteral("请先启动电子教鞭，再复制到剪贴板。");

// The full picture of board page n (1..5) of the black or the white board as stored
// in the toolbar, or a null image for a page never drawn on. The page a surface shows
// lives in that surface's picture, not here.
QImage StoredBoardPage(const ToolbarState& toolbar, bool black, int n);

// The PDF's pages in their order: the annotated screen ("屏幕"), then each board page
// drawn on, 白板 1–5 and then 黑板 1–5 ("白板 第1页" …).
std::vector<PdfWriter::Page> LessonPages(DrawingSurface& surface, const ToolbarState& toolbar);

// Encodes pages and writes them as fileName through platform/FileWrite, off the GUI
// thread; then done runs on the GUI thread with an empty error on success, else the
// reason in the teacher's words. A failure leaves any old file as it was.
void WritePdfFile(const QString& fileName, std::vector<PdfWriter::Page> pages,
                  std::function<void(const QString& error)> done);

// For tests: returns once every copy and PDF started has finished and its result has
// been handed to the GUI thread.
void FinishSharing();
