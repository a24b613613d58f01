// The full-page fill button.

#include "toolbar/Unit9.h"

void Tform9::SpeedButton76Click() {}
