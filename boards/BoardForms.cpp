/*
 * Draws both boards' backgrounds through one shared routine, so a widget repaint and a page
 * rendered into a bitmap follow the same path. Each form creates its picture as a child, then
 * sizes itself and the picture to the screen.
 */
#include "boards/BoardForms.h"

#include <QPainter>

#include "platform/Screen.h"

// While a pointer is null, MakeBlankPage fills that board's page with plain white.
WhiteboardForm* whiteboardForm = nullptr;
BlackboardForm* blackboardForm = nullptr;

BoardPicture::BoardPicture(const QString& source, const QColor& fallback, QWidget* parent)
    : QWidget(parent), renderer_(source), fallback_(fallback) {
    // Keeping the proportions would leave bands unpainted wherever the target's shape differs from
    // the drawing's.
    renderer_.setAspectRatioMode(Qt::IgnoreAspectRatio);
}

namespace {
void Render(QSvgRenderer& renderer, const QColor& fallback, QPainter& painter, const QRect& area) {
    // The picture's first shape covers it all; the fallback colour only stands in for it.
    if (renderer.isValid())
        renderer.render(&painter, QRectF(area));
    else
        painter.fillRect(area, fallback);
}
}  // namespace

void BoardPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Render(renderer_, fallback_, painter, rect());
}

// The image must already have its size, since QPainter cannot paint on a null one.
void BoardPicture::RenderInto(QImage& image) {
    QPainter painter(&image);
    Render(renderer_, fallback_, painter, image.rect());
}

namespace {
void SetUpBoardForm(QWidget* form, BoardPicture* image) {
    form->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    form->setGeometry(Screen::Area());
    // Child coordinates start at the form's corner, hence 0, 0 wherever the screen area begins.
    image->setGeometry(0, 0, Screen::Width(), Screen::Height());
}
}  // namespace

WhiteboardForm::WhiteboardForm(QWidget* parent)
    : QWidget(parent), Image1(new BoardPicture(QStringLiteral(":/boards/whiteboard.svg"), Qt::white, this)) {
    SetUpBoardForm(this, Image1);
}

BlackboardForm::BlackboardForm(QWidget* parent)
    : QWidget(parent),
      Image1(new BoardPicture(QStringLiteral(":/boards/blackboard.svg"), QColor(30, 45, 38), this)) {
    SetUpBoardForm(this, Image1);
}
