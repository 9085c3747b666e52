// A binary page read exactly as its file shows it.
//
// le reads a binary page through the class rules: grey and colour pictures
// are thresholded, a palette is reduced to its two grey levels, only the
// first picture of a file is taken. That is right for a page about to be
// processed, and wrong for one whose pixels must be the ones a person sees:
// a light grey box, coloured text, a palette of two whites or a second frame
// shown to the reader would not be among the pixels read. LeMostrada reads a
// page only when the file shows one picture of pure black and pure white
// pixels, and otherwise says what else it shows.
#pragma once
#include <string>

#include "image/folha.h"
#include "image/imgbin.h"
#include "image/mostra.h"
#include "image/resolucao.h"

namespace imagorix {

class ARQLE;


// Reads nome into img when it shows one pure black-and-white picture; img
// is left empty otherwise. Files of no known type, or of a type a binary
// page is never read from, end the program as le does; so do damaged files.
MOSTRA LeMostrada(IMGBIN& img, const std::string& nome);
// The same on a file opened with ARQLE::VOLTA and not read from yet; res,
// when given, gets the resolution the file states (PNG, TIFF), else the
// unknown one.
MOSTRA LeMostrada(IMGBIN& img, ARQLE& arq, RESOLUCAO* res = nullptr);

// The same judgement of a page already read from a PNG or TIFF file (a page
// of a multi-page TIFF, say): img gets the page when it is pure black and
// white, and is left empty otherwise.
MOSTRA Mostrada(FOLHA f, IMGBIN& img);

}  // namespace imagorix
