// The window's six pictures, drawn from our own SVG files in the resources.
#pragma once

#include <string>

#include <QPixmap>
#include "app/layer.h"

namespace qto::app {

// The picture of an icon name of the neutral `Picture` ("project", "site", "building", "storey",
// "space", "element") at the given size; a null pixmap for an unknown name.
QPixmap IconPixmap(const std::string& name, int width, int height);

}  // namespace qto::app
