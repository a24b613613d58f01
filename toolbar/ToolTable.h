#pragma once
// The tool-code table of the palette: which button sets which code, where it sits,
// what its hint says, which main button it puts down and which panel it closes.

#include "toolbar/Unit9.h"

struct Tform9::ToolRow {
    int code;
    const char* name;  // the control's name
    QToolButton* Tform9::*button;
    QFrame* Tform9::*container;
    const char* hint;  // UTF-8
    bool group;        // radio group within its container
    QToolButton* Tform9::*mainDown;  // main button shown pressed, or nullptr
    bool sync;                       // runs SyncToolPanels
    QFrame* Tform9::*hides;          // pop-out panel closed, or nullptr
};
