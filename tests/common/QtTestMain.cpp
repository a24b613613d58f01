// Test entry point: widgets need a QApplication, made before any test runs.
#include <gtest/gtest.h>

#include <QApplication>

namespace {
// The offscreen platform reports every window feature it lacks; those lines say
// nothing about the code under test.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    qt_message_output(type, context, message);
}
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Every recorded step and every undo is checked against a whole-picture comparison.
    qputenv("PEMBLO_CHECK_HISTORY", "1");
    qInstallMessageHandler(QuietHandler);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
