#include "surface/FormImage.h"

std::unique_ptr<TBitmap> GetFormImage(QWidget* form) {
    auto bitmap = std::make_unique<TBitmap>();
    QImage image = form->grab().toImage();
    // One picture pixel per form pixel, whatever the device pixel ratio.
    if (image.size() != form->size()) image = image.scaled(form->size());
    bitmap->Assign(image);
    return bitmap;
}
