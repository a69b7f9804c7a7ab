#pragma once

#include "gallery/GallerySection.h"

namespace gallery
{
// Every section the gallery shows, in order. Pieces built on the toolkit add
// their own section maker here.
SectionList allGallerySections();
} // namespace gallery
