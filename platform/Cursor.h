#pragma once
// Moves the pointer to a screen position.

#include <QPoint>

void SetCursorPos(int x, int y);
// The position last asked for by SetCursorPos (tests read it on headless platforms).
QPoint LastSetCursorPos();
