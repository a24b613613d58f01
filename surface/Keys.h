#pragma once
// Virtual key codes the shortcuts speak of, from Qt's key events.

#include <QKeyEvent>

constexpr int VK_ESCAPE = 27;
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_ADD = 107;
constexpr int VK_SUBTRACT = 109;
constexpr int VK_OEM_PLUS = 187;
constexpr int VK_OEM_MINUS = 189;

// The copy command's keys (Ctrl+C, and what the desktop counts as copy besides).
inline bool IsCopyKey(const QKeyEvent* event) { return event->matches(QKeySequence::Copy); }

// 0 for keys the shortcuts do not use.
inline int VirtualKey(const QKeyEvent* event) {
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
        case Qt::Key_Equal: return VK_OEM_PLUS;
        case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
        default: return 0;
    }
}
