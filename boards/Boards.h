#pragma once
// The white and black boards (five pages each, turned with the surface's page bar)
// and the clear-all command.
//
// A stored page keeps only the 64 x 64 tiles where it differs from its board's blank
// page. A page that holds nothing but the blank board keeps no pixels: its slot in
// WhiteboardPages or BlackboardPages stays empty until something drawn on it is
// stored, and goes empty again when it is stored blank (cleared, or undone to blank).

#include <QString>
#include <functional>
#include <memory>

#include "surface/DrawingSurface.h"

// Fresh blank pages 1..5 of both boards, page 1 current (every time the toolbar shows).
void ResetBoardPages(ToolbarState& toolbar);
// Keeps the board page in use when the surface leaves it.
void StoreCurrentPage(DrawingSurface& surface, ToolbarState& toolbar);

// The full picture of page 1..5 of the blackboard or the whiteboard, at the screen's
// size: the page shown on the surface as it is now (shared, not copied), else the
// board's blank page with what was drawn on the page. Null for another page number.
QImage BoardPagePicture(const ToolbarState& toolbar, bool blackboard, int page);

// The toolbar's board buttons: show the board's current page in place of the
// annotated screen, which is kept aside; from the other board, that board's page is
// stored first. The board already shown stays as it is.
void OpenWhiteboard(DrawingSurface& surface, ToolbarState& toolbar);
void OpenBlackboard(DrawingSurface& surface, ToolbarState& toolbar);
// The page bar: the next or previous page of the board shown (5 wraps to 1 and back),
// and closing the board, which brings the annotated screen back. Each stores the
// page it leaves and starts the history afresh; in normal mode they do nothing.
void NextPage(DrawingSurface& surface, ToolbarState& toolbar);
void PreviousPage(DrawingSurface& surface, ToolbarState& toolbar);
void CloseBoard(DrawingSurface& surface, ToolbarState& toolbar);
// What the page bar says for a page: 第N页.
QString PageCaption(int page);
// The blank page of the board named by mode ("whiteboard" or "blackboard"), at the
// screen's size, painted into page.
void MakeBlankPage(const QString& mode, TBitmap& page);

// Clear all: the picture returns to the clean capture or the blank page, the view to 100 %.
void ClearAll(DrawingSurface& surface, ToolbarState& toolbar);

// Runs action when control is clicked with the left button (pressed and released
// over it): for panels that act as buttons.
void WhenClicked(QWidget* control, std::function<void()> action);
