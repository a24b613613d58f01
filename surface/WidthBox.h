#pragma once
// The width box's rule, shared by the box itself, the surface and every tool that
// reads the box, so that no reader takes a width another refuses.

#include <QString>

// The widest pen the box takes; the box says so when a wider one is typed. Wider pens
// make figures larger than any screen and cost the drawing code minutes a step.
constexpr int kWidestPen = 500;
// Widths below 1 are taken as typed (a one-pixel pen); those below this one are taken
// as this one, so the figures that grow with the width (barbs, marks, dashes) stay
// within the reach of the screen either way.
constexpr int kLowestPen = -kWidestPen;

// The box's message for a width it cannot take.
QString WidthBoxMessage();

// The pen width a text of the width box stands for. Throws EConvertError when the text
// is no whole number (with the conversion's own message) or one above kWidestPen (with
// the box's message).
int WidthFromText(const QString& text);

// A width of the box in the picture's pixels at an interface scale. Widths below 2
// stay as they are: a one-pixel pen keeps its patterns (only one-pixel pens draw them),
// and the widths below 1 their meaning.
int ScaledWidth(int width, double scale);
