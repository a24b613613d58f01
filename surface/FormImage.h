#pragma once
// A new bitmap of a form's client area with its visible child controls painted in.

#include <QWidget>
#include <memory>

#include "graphics/TBitmap.h"

std::unique_ptr<TBitmap> GetFormImage(QWidget* form);
