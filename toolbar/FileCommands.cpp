// Save and open: the toolbar's picture-file buttons.

#include "toolbar/Unit9.h"

void Tform9::SpeedButton15Click() {}
void Tform9::SpeedButton17Click() {}
