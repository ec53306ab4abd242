#pragma once

#include "map/bitmap.h"

#include <cstdint>
#include <string_view>

// Drawing on a bitmap with its pen: one pixel wide, the end point left out,
// everything outside the bitmap clipped. Private to the map drawing.
namespace umbrix {

void Bewegen(Bitmap& B, Punkt Ziel); // pen moves without drawing
// One pixel wide from the pen to Ziel, Ziel itself not drawn, pen left there.
// Any 64-bit end points: only the pixels inside the bitmap are visited.
void LinieZiehen(Bitmap& B, Punkt Ziel);

// Text in the label font ("Verdana" 10 pt, 13 px, glyphs not smoothed) with
// its top-left corner at Ort, in Textfarbe, on a cell of the text's advance
// width and the font's height painted with the brush first. Needs a
// QGuiApplication.
void TextAusgeben(Bitmap& B, Punkt Ort, std::string_view Utf8Text, Farbe Textfarbe);

} // namespace umbrix
