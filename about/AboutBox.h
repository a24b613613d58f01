#pragma once
// The about box: names the program and its version. Created at start-up, hidden
// when closed, shown again from the settings menu.

#include <QDialog>

class QLabel;
class QPushButton;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    QLabel* Label1;        // program name
    QLabel* Label2;        // version
    QLabel* Label3;        // date
    QLabel* Label4;        // credit line
    QLabel* Label5;        // contact line
    QPushButton* Button1;  // close
};

extern AboutBox* aboutBox;
