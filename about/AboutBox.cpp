/*
 * Lays out a fixed-size, non-modal tool window from child widgets at absolute pixel positions; its
 * button hides the window rather than destroying it, so one instance can be shown repeatedly.
 */
#include "about/AboutBox.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// Stays null until the code that creates the box assigns it; the constructor does not register
// itself here.
AboutBox* aboutBox = nullptr;

namespace {
// Sizes are in pixels, not points, so the text keeps its proportion to the fixed label rectangles
// whatever the font DPI.
QFont PixelFont(const QString& family, int pixels, bool bold = false) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
}  // namespace

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("关于"));
    setModal(false);
    setFixedSize(453, 286);

    Label1 = new QLabel(QStringLiteral("Pemblo物理画板"), this);
    Label1->setFont(PixelFont(QStringLiteral("微软雅黑"), 32, true));
    Label1->setGeometry(40, 24, 380, 48);
    Label2 = new QLabel(QStringLiteral("ver: 2.0"), this);
    Label2->setFont(PixelFont(QStringLiteral("Arial Black"), 27));
    Label2->setGeometry(40, 80, 200, 40);
    Label3 = new QLabel(QStringLiteral("2021.04"), this);
    Label3->setFont(PixelFont(QStringLiteral("Arial"), 16));
    Label3->setGeometry(250, 90, 120, 24);
    Label4 = new QLabel(QStringLiteral("Pemblo 开发组为物理课堂而作，供教师免费使用。"), this);
    Label4->setGeometry(40, 134, 380, 24);
    Label5 = new QLabel(QStringLiteral("意见与建议：请告诉 Pemblo 开发组"), this);
    QFont contact = PixelFont(QStringLiteral("Arial"), 16, true);
    contact.setItalic(true);
    contact.setUnderline(true);
    Label5->setFont(contact);
    Label5->setStyleSheet(QStringLiteral("QLabel { color: #000080; }"));
    Label5->setCursor(Qt::PointingHandCursor);
    Label5->setGeometry(40, 168, 380, 28);
    Button1 = new QPushButton(QStringLiteral("关闭"), this);
    // Centres the 100-pixel button: x = 353 / 2 = 176. The 453 repeats the width given to
    // setFixedSize, so change both together.
    Button1->setGeometry((453 - 100) / 2, 226, 100, 35);
    connect(Button1, &QPushButton::clicked, this, &QDialog::hide);

    // Without a primary screen the position is left to the window system. On a 1920x1080 screen at
    // the origin, (959, 539) - (226, 142) puts the corner at (733, 397).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}
