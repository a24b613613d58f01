#pragma once
// An X server of a test's own, of the size the test needs (a 4K panel, a 1080p screen,
// monitors set with xrandr), for the tests that cannot use the harness's one 1024 × 768
// desktop. The test reads that server's screen through a connection of its own and
// drives it with xdotool; the server lives until the test ends, between program runs.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace e2e {

class OwnServer : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the server (with RandR) and connects to it.
    void StartServer(QSize size);
    // Runs a program on this server to its end and returns what it printed.
    QByteArray On(const QString& program, const QStringList& args);
    void Xdo(const QStringList& args) { On(QStringLiteral("xdotool"), args); }
    void MoveTo(QPoint p);
    void ClickAt(QPoint p);
    void Drag(QPoint from, QPoint to, int steps = 8);
    // The whole screen as the X server shows it.
    QImage Grab();
    // A visible window's place on the screen, found by its title; empty when none.
    QRect WindowRect(const QString& title);
    QRect Toolbar() { return WindowRect(QStringLiteral("电子教鞭")); }
    QRect Settled();
    QRect Screen() const { return QRect(QPoint(0, 0), size_); }

    QSize size_;
    QString display_;
    xcb_connection_t* x_ = nullptr;
    xcb_screen_t* root_ = nullptr;
    QProcess server_;
};

}  // namespace e2e
