// Pemblo: the toolbar, the two board forms and the about box, in that order.

#include <QApplication>
#include <malloc.h>

#include "about/AboutBox.h"
#include "boards/BoardForms.h"
#include "platform/Random.h"
#include "surface/Autosave.h"
#include "toolbar/ToolbarWindow.h"

int main(int argc, char** argv) {
    // Screen-sized pictures come and go with every switch-on; a fixed threshold keeps
    // them in their own mappings, handed back to the system when freed, instead of
    // letting the allocator raise it and keep them in a heap that never shrinks.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
    // The screen can only be captured through X11: under Wayland run on XWayland.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pemblo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pemblo教学画板"));
    Randomize();
    Autosave::Enable(Autosave::DefaultFolder());

    MainToolbar = new ToolbarWindow();
    whiteboardForm = new WhiteboardForm();
    blackboardForm = new BlackboardForm();
    aboutBox = new AboutBox();
    MainToolbar->show();
    const int result = app.exec();
    // A clean end leaves nothing to restore.
    Autosave::Discard();
    Autosave::Disable();
    delete MainToolbar;
    delete aboutBox;
    delete blackboardForm;
    delete whiteboardForm;
    return result;
}
