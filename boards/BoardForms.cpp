#include "boards/BoardForms.h"
#include "platform/Screen.h"

WhiteboardForm* whiteboardForm = nullptr;
BlackboardForm* blackboardForm = nullptr;

namespace {
void SetUpBoardForm(QWidget* form, TImage* image, const QColor& colour) {
    form->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    form->setGeometry(0, 0, Screen::Width(), Screen::Height());
    image->Stretch = true;
    image->SetBounds(0, 0, Screen::Width(), Screen::Height());
    // A plain board until the board textures are drawn.
    QImage board(64, 36, QImage::Format_RGB32);
    board.fill(colour);
    image->Picture().Assign(board);
}
}  // namespace

WhiteboardForm::WhiteboardForm(QWidget* parent) : QWidget(parent), Image1(new TImage(this)) {
    SetUpBoardForm(this, Image1, QColor(255, 255, 255));
}

BlackboardForm::BlackboardForm(QWidget* parent) : QWidget(parent), Image1(new TImage(this)) {
    SetUpBoardForm(this, Image1, QColor(24, 40, 32));
}
