/*
 * Construction redirects process-wide hooks (settings folder, screen source, ticks, dialogs) and
 * then creates the global forms that run on them; destruction deletes the forms first and resets
 * the hooks afterwards. Since all of this is shared global state, only one instance may be alive
 * at a time.
 */
#pragma once
// The program's forms over an injected screen, pointer on, for the benchmarks:
// INI files in a temporary folder, scripted dialogs and a tick source that makes
// the switch-on waits instant.

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>

#include "about/AboutBox.h"
#include "boards/BoardForms.h"
#include "platform/IniFile.h"
#include "platform/Screen.h"
#include "platform/ScriptedDialogs.h"
#include "platform/Ticks.h"
#include "surface/DrawingSurface.h"
#include "toolbar/ToolbarWindow.h"

namespace bench {

struct BenchProgram {
    // Members outlive the destructor's body, so this folder still exists while the forms are being
    // deleted.
    QTemporaryDir ini;
    ScriptedDialogs dialogs;
    std::uint64_t tick = 0;

    explicit BenchProgram(const QImage& screen) {
        SetIniFolder(ini.path());
        Screen::InjectSource(screen);
        // Every read advances the clock by 200, giving 200, 400, 600 and so on. The lambda holds
        // this object's address, so the destructor must uninstall it.
        SetTickSource([this] { return tick += 200; });
        Dialogs::Install(&dialogs);
        MainToolbar = new ToolbarWindow();
        whiteboardForm = new WhiteboardForm();
        blackboardForm = new BlackboardForm();
        aboutBox = new AboutBox();
        MainToolbar->show();
        MainToolbar->jiaobianstart();
        QCoreApplication::processEvents();
    }
    BenchProgram(int w, int h, QRgb fill = 0x336699) : BenchProgram(Filled(w, h, fill)) {}

    ~BenchProgram() {
        delete MainToolbar;
        delete aboutBox;
        delete blackboardForm;
        delete whiteboardForm;
        MainToolbar = nullptr;
        // Objects queued with deleteLater are destroyed here, while the scripted dialogs and tick
        // source are still installed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Dialogs::Install(nullptr);
        SetTickSource(nullptr);
        Screen::ClearInjectedSource();
        SetIniFolder(QString());
    }

    static QImage Filled(int w, int h, QRgb fill) {
        QImage screen(w, h, QImage::Format_RGB32);
        screen.fill(fill);
        return screen;
    }
};

}  // namespace bench
