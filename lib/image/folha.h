// A page as a PNG or TIFF file holds it: bilevel, grey or colour, in the
// class of that kind, and its conversion into any image class by the class
// rules.
#pragma once
#include <type_traits>
#include <utility>

#include "image/img.h"
#include "image/imgbin.h"
#include "image/resolucao.h"

namespace imagorix {

struct FOLHA {
  enum Tipo { BINARIA, CINZA, COLORIDA };
  Tipo tipo = CINZA;
  IMGBIN bin;  // the one of the three that tipo names holds the page
  IMGGRY gry;
  IMGCOR cor;

  // What the file shows besides these pixels, for a caller that must know
  // the page exactly as it is shown:
  int bits = 8;               // of a sample in the file: 16 when levels were scaled to 8 bits
  bool transparente = false;  // some pixel was not fully opaque (and was put on white here)
  int imagens = 1;            // pictures the file declares (an animation's frames)
  RESOLUCAO res;              // as the file states it; unknown when it does not

  // The page in class I. Short images take grey only, so bilevel and colour
  // pages reach them through grey.
  template <class I>
  void em(I& img) const& {
    switch (tipo) {
      case BINARIA:
        if constexpr (std::is_same_v<I, IMGBIN>) img = bin;
        else if constexpr (std::is_same_v<I, IMGSHT>) img = I(IMGGRY(bin));
        else img = I(bin);
        return;
      case CINZA:
        if constexpr (std::is_same_v<I, IMGGRY>) img = gry;
        else img = I(gry);
        return;
      case COLORIDA:
        if constexpr (std::is_same_v<I, IMGCOR>) img = cor;
        else if constexpr (std::is_same_v<I, IMGSHT>) img = I(IMGGRY(cor));
        else img = I(cor);
        return;
    }
  }
  // The same from a page no longer needed: a page of the class asked for
  // is handed over instead of copied.
  template <class I>
  void em(I& img) && {
    if constexpr (std::is_same_v<I, IMGBIN>) {
      if (tipo == BINARIA) return void(img = std::move(bin));
    } else if constexpr (std::is_same_v<I, IMGGRY>) {
      if (tipo == CINZA) return void(img = std::move(gry));
    } else if constexpr (std::is_same_v<I, IMGCOR>) {
      if (tipo == COLORIDA) return void(img = std::move(cor));
    }
    static_cast<const FOLHA&>(*this).em(img);
  }
};

}  // namespace imagorix
