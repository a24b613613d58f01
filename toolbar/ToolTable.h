#pragma once
// The tool-code table of the palette: which button sets which code, where it sits,
// what its hint says, which main button it puts down and which panel it closes.

#include "toolbar/ToolbarWindow.h"

struct ToolbarWindow::ToolRow {
    int code;
    const char* name;  // the control's name
    QToolButton* ToolbarWindow::*button;
    QFrame* ToolbarWindow::*container;
    const char* hint;  // UTF-8
    bool group;        // radio group within its container
    QToolButton* ToolbarWindow::*mainDown;  // main button shown pressed, or nullptr
    bool sync;                       // runs SyncToolPanels
    QFrame* ToolbarWindow::*hides;          // pop-out panel closed, or nullptr
};
