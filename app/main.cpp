// Pemblo: the toolbar, the two board forms and the about box, in that order.
// One program runs per user and display; a later start hands its verb to it and ends.

#include <langinfo.h>
#include <malloc.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "about/AboutBox.h"
#include "boards/BoardForms.h"
#include "platform/DisplayCheck.h"
#include "platform/Random.h"
#include "platform/SingleInstance.h"
#include "platform/Translations.h"
#include "surface/Autosave.h"
#include "toolbar/InterfaceScale.h"
#include "toolbar/ToolbarWindow.h"

int main(int argc, char** argv) {
    // Screen-sized pictures come and go with every switch-on; a fixed threshold keeps
    // them in their own mappings, handed back to the system when freed, instead of
    // letting the allocator raise it and keep them in a heap that never shrinks.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
    QCoreApplication::setApplicationName(QStringLiteral("Pemblo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PEMBLO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Pemblo教学画板: a toolbar at the right edge of the screen; switching the pointer on\n"
                       "freezes the screen so you can draw over it. Alt+F8 switches it on and off.\n"
                       "Starting Pemblo while it runs brings its toolbar to the front."));
    const QCommandLineOption toggle(
        QStringLiteral("toggle"),
        QStringLiteral("Switch the pointer on or off in the running Pemblo, as Alt+F8 does "
                       "(if none runs, start it with the pointer on)."));
    parser.addOption(toggle);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();

    // Help, version and mistakes are answered without a display, from any terminal.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const bool parsed = parser.parse(arguments);
    if (!parsed || parser.isSet(help) || parser.isSet(version)) {
        QCoreApplication core(argc, argv);
        parser.process(core);  // prints, and ends the program
        return 1;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "pemblo: unexpected argument \"%s\"; see pemblo --help\n",
                     qPrintable(parser.positionalArguments().first()));
        return 2;
    }

    // The screen can only be captured through X11: under Wayland run on XWayland.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Started with no UTF-8 locale (a bare console, a service, a minimal system), the
    // window titles would reach the window manager as Latin-1 garbage: the characters
    // are always UTF-8 here, whatever the session says.
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
        qputenv("LC_CTYPE", "C.UTF-8");
        qunsetenv("LC_ALL");
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    // Without a desktop Qt would abort; a teacher or a launcher gets one line instead.
    if (const auto message = NoDisplayMessage()) {
        std::fprintf(stderr, "%s\n", message->c_str());
        return 1;
    }
    // Qt takes the teacher's interface scale only as it starts. Where option.ini lives is
    // known to an application object, so a bare one reads it first.
    {
        const QCoreApplication probe(argc, argv);
        InterfaceScale::ApplyBeforeStart(InterfaceScale::FromText(InterfaceScale::StoredText()));
    }
    std::optional<QApplication> app;
    app.emplace(argc, argv);
    // Without the catalogue (qt6-translations-l10n missing) Qt's buttons stay English.
    if (!LoadQtChinese())
        std::fprintf(stderr, "pemblo: Qt's Chinese translations (qtbase_zh_CN.qm) are not installed\n");
    // No display name: Qt would append it to every window's caption, and the toolbar's
    // caption is "电子教鞭  " exactly. Message boxes carry the title themselves.

    const InstanceVerb verb = parser.isSet(toggle) ? InstanceVerb::Toggle : InstanceVerb::Show;
    auto instance = std::make_unique<SingleInstance>(SingleInstance::DefaultFolder(), qEnvironmentVariable("DISPLAY"));
    switch (instance->Claim(verb)) {
        case SingleInstance::Role::Handed:
            return 0;
        case SingleInstance::Role::Failed:
            std::fprintf(stderr, "pemblo: Pemblo is already running but does not answer.\n");
            return 1;
        case SingleInstance::Role::Primary:
        case SingleInstance::Role::Alone:
            break;
    }
    Randomize();
    Autosave::Enable(Autosave::DefaultRoot(), qEnvironmentVariable("DISPLAY"));

    MainToolbar = new ToolbarWindow();
    whiteboardForm = new WhiteboardForm();
    blackboardForm = new BlackboardForm();
    aboutBox = new AboutBox();
    QObject::connect(instance.get(), &SingleInstance::Received, [](InstanceVerb received) {
        if (received == InstanceVerb::Toggle) {
            MainToolbar->TogglePointer();
        } else {
            MainToolbar->BringToFront();
        }
    });
    MainToolbar->show();
    if (verb == InstanceVerb::Toggle)
        QTimer::singleShot(0, MainToolbar, [] { MainToolbar->TogglePointer(); });
    const int result = app->exec();
    // What is still saved is left for the next start: a drawing the program was closed
    // with, or files of an earlier run not yet offered back.
    Autosave::Disable();
    delete MainToolbar;
    MainToolbar = nullptr;
    delete aboutBox;
    delete blackboardForm;
    delete whiteboardForm;
    if (!InterfaceScale::RestartRequested()) return result;
    // A new interface scale: the same program starts again in this process, once the
    // instance lock and the autosave's folder are let go, so the new start takes them.
    const QString program = QCoreApplication::applicationFilePath();
    instance.reset();
    app.reset();
    QString why;
    InterfaceScale::ExecAgain(program, InterfaceScale::RestartArguments(arguments), &why);
    std::fprintf(stderr, "pemblo: cannot start again at the new interface size: %s\n", qPrintable(why));
    return 1;
}
