#pragma once
// The boards' blank pages: two forms that are never shown; the form image of each
// is its board picture stretched to the screen.

#include <QWidget>

#include "surface/TImage.h"

// The whiteboard's blank page.
class WhiteboardForm : public QWidget {
    Q_OBJECT
public:
    explicit WhiteboardForm(QWidget* parent = nullptr);
    TImage* Image1;  // the stored board picture, stretched to the form
};

// The blackboard's blank page, made like the whiteboard's.
class BlackboardForm : public QWidget {
    Q_OBJECT
public:
    explicit BlackboardForm(QWidget* parent = nullptr);
    TImage* Image1;  // the stored board picture, stretched to the form
};

extern WhiteboardForm* whiteboardForm;
extern BlackboardForm* blackboardForm;
