// Pemblo: the toolbar, the two board forms and the about box, in that order.

#include <QApplication>

#include "about/aboutUnit.h"
#include "boards/blackboardUnit.h"
#include "boards/whiteboardUnit.h"
#include "platform/Random.h"
#include "toolbar/Unit9.h"

int main(int argc, char** argv) {
    // The screen can only be captured through X11: under Wayland run on XWayland.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pemblo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pemblo教学画板"));
    Randomize();

    form9 = new Tform9();
    whiteboardForm = new TwhiteboardForm();
    blackboardForm = new TblackboardForm();
    aboutform = new Taboutform();
    form9->show();
    const int result = app.exec();
    delete form9;
    delete aboutform;
    delete blackboardForm;
    delete whiteboardForm;
    return result;
}
