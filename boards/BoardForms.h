#pragma once
// The boards' blank pages: two forms that are never shown; the form image of each
// is its board picture stretched to the screen.

#include <QSvgRenderer>
#include <QWidget>

// A board picture drawn from its SVG source at whatever size the control has. It
// holds no pixels of its own: the two boards cost nothing until a blank page is
// actually taken from them, and that page is sharp at any screen size.
class BoardPicture : public QWidget {
    Q_OBJECT
public:
    // fallback: the colour shown if the source cannot be read.
    BoardPicture(const QString& source, const QColor& fallback, QWidget* parent);
    bool Loaded() const { return renderer_.isValid(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer renderer_;
    QColor fallback_;
};

// The whiteboard's blank page.
class WhiteboardForm : public QWidget {
    Q_OBJECT
public:
    explicit WhiteboardForm(QWidget* parent = nullptr);
    BoardPicture* Image1;  // the board picture, stretched to the form
};

// The blackboard's blank page, made like the whiteboard's.
class BlackboardForm : public QWidget {
    Q_OBJECT
public:
    explicit BlackboardForm(QWidget* parent = nullptr);
    BoardPicture* Image1;  // the board picture, stretched to the form
};

extern WhiteboardForm* whiteboardForm;
extern BlackboardForm* blackboardForm;
