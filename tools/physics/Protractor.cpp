// The protractor (125): choosing it starts a measurement afresh and shows how to
// use it at the top of the screen.

#include <QLabel>

#include "platform/Screen.h"
#include "surface/DrawingSurface.h"
#include "tools/Tool.h"
#include "tools/physics/Protractor.h"

namespace {

class ProtractorTool : public Tool {
public:
    void Chosen(DrawingSurface& s) const override {
        s.State<ProtractorState>().ProtractorStage = 0;
        QLabel* label = s.Label3;
        label->setText(QStringLiteral("量角器：请先点击顶点，然后点第一条边线上任一点，\n最后拖动鼠标至另一边上任一点"));
        label->adjustSize();
        label->move((Screen::Width() - label->width()) / 2, 0);
        label->show();
        label->raise();
    }

    void Abandon(DrawingSurface& s) const override { s.State<ProtractorState>().ProtractorStage = 0; }
};

const ProtractorTool protractor;
const ToolRegistration registration{{125}, &protractor};

}  // namespace
