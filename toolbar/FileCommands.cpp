// Save and open: the toolbar's picture-file buttons. Both act only while a surface exists.

#include "surface/DrawingSurface.h"
#include "toolbar/ToolbarWindow.h"

void ToolbarWindow::SpeedButton15Click() {
    if (CurrentSurface) CurrentSurface->SavePictureFile();
}

void ToolbarWindow::SpeedButton17Click() {
    if (CurrentSurface) CurrentSurface->OpenPictureFile();
}
