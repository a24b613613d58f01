#include "boards/BoardForms.h"

#include <QPainter>

#include "platform/Screen.h"

WhiteboardForm* whiteboardForm = nullptr;
BlackboardForm* blackboardForm = nullptr;

BoardPicture::BoardPicture(const QString& source, const QColor& fallback, QWidget* parent)
    : QWidget(parent), renderer_(source), fallback_(fallback) {
    renderer_.setAspectRatioMode(Qt::IgnoreAspectRatio);
}

void BoardPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), fallback_);
    if (renderer_.isValid()) renderer_.render(&painter, QRectF(rect()));
}

namespace {
void SetUpBoardForm(QWidget* form, BoardPicture* image) {
    form->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    form->setGeometry(0, 0, Screen::Width(), Screen::Height());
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
