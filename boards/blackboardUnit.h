#pragma once
// The blackboard's blank page, made like the whiteboard's.

#include <QWidget>

#include "surface/TImage.h"

class TblackboardForm : public QWidget {
    Q_OBJECT
public:
    explicit TblackboardForm(QWidget* parent = nullptr);
    TImage* Image1;  // the stored board picture, stretched to the form
};

extern TblackboardForm* blackboardForm;
