#pragma once
// What the mark stamps and the text tool keep on a surface: the mark artwork, and
// the text panel's own controls with the text font.

#include <QPoint>

#include "graphics/TCanvas.h"

class DrawingSurface;
class QLabel;
class QLineEdit;
class QToolButton;
class TImage;

// The tick and cross artwork, loaded the first time a mark is stamped.
struct MarkState {
    explicit MarkState(DrawingSurface& s);
    TImage* Image3;  // tick mark artwork (hidden)
    TImage* Image4;  // cross mark artwork (hidden)
};

// The text panel's controls beside the surface's Paneltext and "√" (SpeedButton1),
// built the first time the panel is used. The font starts as the surface's canvas
// font, which follows the pen when the surface is made.
struct TextState {
    explicit TextState(DrawingSurface& s);
    QLabel* Label1;              // measures text in the text font (hidden)
    QLineEdit* Edit1;            // the text being typed
    QToolButton* SpeedButton1a;  // font dialog
    QToolButton* SpeedButton1b;  // close without drawing "×"
    QLabel* Label24;             // drag handle "||"
    TFont TextFont;              // the font of Edit1 and of the drawn text
    bool TextPanelDragging = false;
    QPoint TextPanelGrab;  // grab point within Label24
};
