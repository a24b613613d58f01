#pragma once
// The whiteboard's blank page: a form that is never shown; its form image is the
// board picture stretched to the screen.

#include <QWidget>

#include "surface/TImage.h"

class TwhiteboardForm : public QWidget {
    Q_OBJECT
public:
    explicit TwhiteboardForm(QWidget* parent = nullptr);
    TImage* Image1;  // the stored board picture, stretched to the form
};

extern TwhiteboardForm* whiteboardForm;
