#include "boards/Boards.h"

#include "boards/BoardForms.h"
#include "platform/Screen.h"
#include "surface/FormImage.h"

void ResetBoardPages(ToolbarState& toolbar) {
    const auto white = GetFormImage(whiteboardForm);
    const auto black = GetFormImage(blackboardForm);
    for (int page = 1; page <= 5; ++page) {
        toolbar.WhiteboardPages[page] = std::make_unique<TBitmap>();
        toolbar.WhiteboardPages[page]->Assign(*white);
        toolbar.BlackboardPages[page] = std::make_unique<TBitmap>();
        toolbar.BlackboardPages[page]->Assign(*black);
    }
    toolbar.WhiteboardPage = 1;
    toolbar.BlackboardPage = 1;
}

void StoreCurrentPage(DrawingSurface& surface, ToolbarState& toolbar) {
    if (surface.SurfaceMode == QLatin1String("blackboard"))
        toolbar.BlackboardPages[toolbar.BlackboardPage]->Assign(surface.Picture());
    else if (surface.SurfaceMode == QLatin1String("whiteboard"))
        toolbar.WhiteboardPages[toolbar.WhiteboardPage]->Assign(surface.Picture());
}

void ClearAll(DrawingSurface& surface, ToolbarState& toolbar) {
    surface.AbandonFigure();
    surface.ScreenBitmap->SetSize(Screen::Width(), Screen::Height());

    TImage* image = surface.Image1;
    image->SetBounds(0, 0, surface.Picture().Width(), surface.Picture().Height());
    surface.BaseWidth = surface.ViewWidth = image->Width();
    surface.BaseHeight = surface.ViewHeight = image->Height();

    surface.SelectionActive = false;
    surface.Panel3->hide();

    if (surface.SurfaceMode == QLatin1String("whiteboard"))
        surface.Picture().Assign(*GetFormImage(whiteboardForm));
    else if (surface.SurfaceMode == QLatin1String("blackboard"))
        surface.Picture().Assign(*GetFormImage(blackboardForm));
    else
        surface.Picture().Assign(*surface.ScreenBitmap);

    if (surface.RecordHistory) toolbar.PushHistory();
}
