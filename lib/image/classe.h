// Image classes chosen at run time: one value per class, the class a file
// type holds, and whether a class writes a type, as the tables of formats
// behind le and imp say.
#pragma once
#include <optional>

#include "image/img.h"
#include "image/imgbin.h"

namespace imagorix {

class ARQLE;

// One value per image class. The sequence classes (video/i3d.h) go by the
// class of their frames.
enum class CLASSE { BIN, GRY, COR, SHT, FLT, DBL, CPX };

// The value of class I: classe_de<IMGGRY> is CLASSE::GRY.
template <class I> struct CLASSEDE;
template <> struct CLASSEDE<IMGBIN> { static constexpr CLASSE v = CLASSE::BIN; };
template <> struct CLASSEDE<IMGGRY> { static constexpr CLASSE v = CLASSE::GRY; };
template <> struct CLASSEDE<IMGCOR> { static constexpr CLASSE v = CLASSE::COR; };
template <> struct CLASSEDE<IMGSHT> { static constexpr CLASSE v = CLASSE::SHT; };
template <> struct CLASSEDE<IMGFLT> { static constexpr CLASSE v = CLASSE::FLT; };
template <> struct CLASSEDE<IMGDBL> { static constexpr CLASSE v = CLASSE::DBL; };
template <> struct CLASSEDE<IMGCPX> { static constexpr CLASSE v = CLASSE::CPX; };
template <class I> inline constexpr CLASSE classe_de = CLASSEDE<I>::v;

// The class a picture file of type tipo (a code TipoImg gives) holds: the
// one its own reader fills. Binary for BMP and PBM; grey for grey TGA, PGM
// and text matrices (which every class reads); colour for true-colour and
// colour-mapped TGA and PPM; the class of a native image file; for JPEG,
// PNG and TIFF the kind of page the file holds, found in arq (opened as
// TipoImg takes it, and left at its start). Nothing for the types of
// sequences (video/leimp.h has those) and for codes that are no type.
std::optional<CLASSE> ClasseTipo(ARQLE& arq, int tipo);

// Whether class I writes files of type tipo (a code Sufixo gives): the
// image classes here, the sequence classes in video/leimp.h.
template <class I> bool escreve(int tipo);
extern template bool escreve<IMGBIN>(int);
extern template bool escreve<IMGGRY>(int);
extern template bool escreve<IMGCOR>(int);
extern template bool escreve<IMGSHT>(int);
extern template bool escreve<IMGFLT>(int);
extern template bool escreve<IMGDBL>(int);
extern template bool escreve<IMGCPX>(int);

}  // namespace imagorix
