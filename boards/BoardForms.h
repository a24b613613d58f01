#pragma once
// The boards' blank pages: two forms that are never shown, each sized to the screen
// and holding its board picture; the blank page is that picture at the form's size.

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
    // Paints the picture over the whole of image, stretched to its size: the blank
    // page is made this way, straight into its bitmap, with no grab of the form.
    void RenderInto(QImage& image);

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
