// What a file shows besides one picture of pure black and white pixels: the
// reasons a page read exactly as shown (image/mostrada.h) is not a bilevel
// page.
#pragma once

namespace imagorix {

enum class MOSTRA {
  PRETO_E_BRANCO,  // one picture, every pixel pure black or pure white: read
  CINZA,           // grey levels between black and white
  CORES,           // colours other than black and white
  PALETA,          // a 1-bit palette whose two colours are not black and white
  TRANSPARENCIA,   // pixels not fully opaque, which a viewer shows on its own ground
  PROFUNDA,        // samples finer than 8 bits, whose levels are not all told apart here
  VARIAS,          // more than one picture (an animation's frames)
  PERDAS,          // a lossy format (JPEG): its pixels depend on the decoder
};

}  // namespace imagorix
