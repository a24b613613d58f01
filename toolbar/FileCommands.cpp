// Save and open: the toolbar's picture-file buttons. Both act only while a surface exists.

#include "surface/Unit11.h"
#include "toolbar/Unit9.h"

void Tform9::SpeedButton15Click() {
    if (Form11) Form11->SavePictureFile();
}

void Tform9::SpeedButton17Click() {
    if (Form11) Form11->OpenPictureFile();
}
