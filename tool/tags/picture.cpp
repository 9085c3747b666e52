// The picture of where a page changed, drawn with the library's lines and
// text.
#include <algorithm>
#include <string>

#include "draw/desenho.h"
#include "draw/texto.h"
#include "kova.h"

namespace kova {

namespace {

// Colours as the drawing layer takes them: red in the low byte.
constexpr int Red = 0x0000FF, White = 0xFFFFFF;

}  // namespace

int OutlineWidth(const AREA& a) {
  return std::max(2, std::min(a.row1 - a.row0 + 1, a.col1 - a.col0 + 1) / 32);
}

imagorix::IMGCOR ChangesPicture(const imagorix::IMGBIN& page, const std::vector<AREA>& areas) {
  imagorix::IMGCOR pic(page);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const AREA& a = areas[i];
    const int w = OutlineWidth(a);
    // w nested one-pixel rectangles, from the area's edge inwards.
    for (int k = 0; k < w; ++k) {
      const int r0 = a.row0 + k, r1 = a.row1 - k, c0 = a.col0 + k, c1 = a.col1 - k;
      if (r0 > r1 || c0 > c1) break;
      imagorix::line(pic, r0, c0, r0, c1, Red, 1);
      imagorix::line(pic, r1, c0, r1, c1, Red, 1);
      imagorix::line(pic, r0, c0, r1, c0, Red, 1);
      imagorix::line(pic, r0, c1, r1, c1, Red, 1);
    }
    // The number, as large as the area allows, up to a zoom of w / 2.
    const std::string n = std::to_string(i + 1);
    for (int zoom = std::max(1, w / 2); zoom >= 1; --zoom) {
      if (a.row0 + w + imagorix::textheight(zoom) > a.row1 - w + 1 ||
          a.col0 + w + imagorix::textwidth(n, zoom) > a.col1 - w + 1)
        continue;
      imagorix::text(pic, a.row0 + w, a.col0 + w, n, White, zoom, false, Red);
      break;
    }
  }
  return pic;
}

}  // namespace kova
