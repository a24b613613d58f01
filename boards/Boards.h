#pragma once
// Board pages and the clear-all command.

#include "surface/DrawingSurface.h"

// Fresh blank pages 1..5 of both boards, page 1 current (every time the toolbar shows).
void ResetBoardPages(ToolbarState& toolbar);
// Keeps the board page in use when the surface leaves it.
void StoreCurrentPage(DrawingSurface& surface, ToolbarState& toolbar);
// Clear all: the picture returns to the clean capture or the blank page, the view to 100 %.
void ClearAll(DrawingSurface& surface, ToolbarState& toolbar);
