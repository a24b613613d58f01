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

// A page of the PDF as the GUI thread hands it over: a picture and, for a stored board
// page, the tiles drawn over its blank page. Making the page whole costs a frame's copy
// (ten of them for a full lesson), so it is left to the worker.
struct LessonPage {
    QImage picture;                                // shared, only read
    std::vector<std::pair<QRect, QImage>> drawn;  // laid over picture, in order
    QString title;                                // the page's name in the outline
};
// Any thread: the page as it is to be shown.
PdfWriter::Page Whole(const LessonPage& page);

// The PDF's pages in their order: the annotated screen ("屏幕"), then each board page
// drawn on, 白板 1–5 and then 黑板 1–5 ("白板 第1页" …). Costs what was drawn, not a
// frame a page.
std::vector<LessonPage> LessonPagesToWrite(DrawingSurface& surface, const ToolbarState& toolbar);
// The same pages made whole (tests and benchmarks).
std::vector<PdfWriter::Page> LessonPages(DrawingSurface& surface, const ToolbarState& toolbar);

// Any thread: the pages made whole and encoded as one PDF; empty when there is nothing
// to write. The save writes the bytes on the file worker.
QByteArray EncodeLessonPdf(const std::vector<LessonPage>& pages);

// For tests: returns once every copy and save started has finished and its result has
// been handed to the GUI thread.
void FinishSharing();
