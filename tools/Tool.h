#pragma once
// The tool interface the surface's pointer frame dispatches through, and the
// registry keyed by tool code. Tools keep no state of their own: what a family
// remembers between events is a small struct of its own, reached through the
// surface as s.State<ArcState>(), so a new surface starts every tool afresh.

#include <QRect>
#include <initializer_list>

class DrawingSurface;

class Tool {
public:
    virtual ~Tool() = default;
    // After the press frame, in both the drawing and the move state.
    virtual void Press(DrawingSurface&) const {}
    // Every move over the picture, button up or down, before the drag step.
    // Returning true means the tool handled the whole move itself.
    virtual bool Hover(DrawingSurface&) const { return false; }
    // Moves with the button down in the drawing state, after the common pen set-up.
    virtual void Move(DrawingSurface&) const {}
    // Release in the drawing state; false ends the release early: no undo, no push.
    virtual bool Release(DrawingSurface&) const { return true; }
    // A step failed (say, a bad number in an option box): remove any preview.
    virtual void Cancel(DrawingSurface&) const {}
    // Undo, redo, clear-all, a tool change from the toolbar or a key, and switch-off,
    // while this tool is current: drop a half-built figure and take its preview and
    // construction marks off the picture. Runs before the picture is replaced.
    virtual void Abandon(DrawingSurface&) const {}
    // The teacher chose this tool on the toolbar or by a key.
    virtual void Chosen(DrawingSurface&) const {}
};

// nullptr for codes without steps.
const Tool* ToolFor(int code);

// Registers tool for code; a code registered twice is a programming error and aborts.
void RegisterTool(int code, const Tool* tool);
// Removes a registration (tests register fixture tools and take them away again).
void UnregisterTool(int code);

// Families register from static initialisers:
//   static const FreehandTool freehand;
//   static const ToolRegistration reg{{1, 1005}, &freehand};
struct ToolRegistration {
    ToolRegistration(std::initializer_list<int> codes, const Tool* tool);
};

// The selection layer (a rectangle with handles) acts before the current tool on a
// press and on a drag; it registers itself here once it exists.
class SelectionLayer {
public:
    virtual ~SelectionLayer() = default;
    // Press on the picture while a selection is active; true ends the press there (the
    // current tool's press step does not run), whether it ended the selection or began
    // a drag of the piece, a handle or the turn, whatever the current tool is.
    virtual bool PressTest(DrawingSurface&) const = 0;
    // The release of a press that began such a drag: finishes it and returns true, and
    // the current tool's release step does not run. False when no such drag is under way.
    virtual bool Release(DrawingSurface&) const { return false; }
    // Drag with the button down while a selection is active; true when a handle
    // took the move, false to fall through to the tool and the move state.
    virtual bool Drag(DrawingSurface&) const = 0;
    // The selection is dropped (a zoom step, undo, redo, clear-all, a tool change in the
    // middle of a drag, switch-off): remove its frame and any drag in progress from the
    // picture.
    virtual void Dismiss(DrawingSurface&) const {}
    // Every move with the button up while a selection is active: the hover cursor.
    virtual void Hover(DrawingSurface&) const {}
    // The selected rectangle in picture pixels, as saving the selection writes it; empty
    // without a selection. The copy to the clipboard takes the same pixels.
    virtual QRect Area(DrawingSurface&) const { return {}; }
};
void RegisterSelectionLayer(const SelectionLayer* layer);
const SelectionLayer* TheSelectionLayer();
