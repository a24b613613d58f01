#pragma once
// The plane mirror or wall (20) and the wave line (21): the figures both the preview
// and the final stroke draw.

#include "graphics/TCanvas.h"
#include "graphics/Types.h"

// The mirror's hatch strokes for a line from s to e drawn at width w, with the canvas
// pen as set (the hatch pen is Round(w / 2) wide): every 5w pixels from s, 5w + 5 long,
// leaning 30° clockwise from the line, on its right as seen in the drag direction.
// None when the line is no longer than the hatch pen's 4h + 10.
void MirrorHatch(TCanvas& c, TPoint s, TPoint e, int w);

// A wave of amplitude w + 1 sampled every w div 2 + 1 pixels, 0.6 rad apart, from s in
// direction theta (degrees) for length pixels; its first bulge on the right.
void Wave(TCanvas& c, TPoint s, double theta, int length, int w);
