#include "platform/Cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
QPoint lastRequested;
}

void SetCursorPos(int x, int y) {
    lastRequested = QPoint(x, y);
    // Without a GUI application there is no cursor to move; the request is still noted.
    if (qGuiApp) QCursor::setPos(x, y);
}

QPoint LastSetCursorPos() { return lastRequested; }
