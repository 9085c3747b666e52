// Grey and colour pages made bilevel on purpose, at a chosen threshold, at
// the one Otsu's method finds, or at a threshold of each pixel's own
// surroundings (Sauvola's), instead of the class rule's fixed 128.
#pragma once
#include "image/img.h"
#include "image/imgbin.h"

namespace imagorix {

// White where the grey level is at least limiar (0 ... 256: 0 makes every
// pixel white, 256 every pixel black); colour pages go by the grey level
// the class rule gives them, (r + g + b + 1) / 3. Size, background (white
// at or above limiar) and centre follow the page. A limiar outside
// 0 ... 256 ends the program with "Erro binariza - Limiar invalido".
IMGBIN binariza(const IMGGRY& g, int limiar);
IMGBIN binariza(const IMGCOR& c, int limiar);

// Otsu's threshold of the page's grey levels: the limiar that splits the
// histogram into the two classes of greatest between-class variance (the
// lowest such limiar on ties). A page of one grey level, or an empty one,
// gives 128, the class rule.
int limiar_otsu(const IMGGRY& g);
int limiar_otsu(const IMGCOR& c);

// Sauvola's adaptive threshold, for pages lit unevenly (a photograph, a
// scan with a shadow), where no single level fits the whole page: a pixel
// is white where its grey level is above
//
//   T = m (1 + k (s / R - 1)),
//
// m and s the mean and the standard deviation of the levels of the janela x
// janela window centred on it (cut by the page's edges), R = 128 the
// largest deviation of 8-bit levels. In plain paper s is small and T falls
// below m, so the paper stays white however dark its light; across an
// edge of ink s is large and T nears m. A larger k makes strokes thinner and
// the paper cleaner. The window must be wider than the strokes and blots of
// ink, whose insides it would otherwise take for paper, and narrow enough
// to follow the light. The defaults, a window of 31 pixels and k = 0.34,
// made the fewest wrong pixels on a letter photographed under a lamp at 300
// and at 600 dpi (bench/limiar_bench.cpp): smaller windows hollow the
// strokes, k = 0.5 thins them, k = 0.2 blackens the noise of dim paper.
// Colour pages go by the grey level (r + g + b + 1) / 3. The background is
// white unless it is 0, as a window of its own level would be. The window's
// sums come from running sums, so the cost does not grow with the window: a
// 600 dpi A4 page takes about a sixth of a second. A janela that is not odd
// from 3 to 1001 ends the program with "Erro sauvola - Janela invalida", a
// k outside 0 ... 1 with "Erro sauvola - k invalido".
inline constexpr int SAUVOLA_JANELA = 31;
inline constexpr double SAUVOLA_K = 0.34;
inline constexpr double SAUVOLA_R = 128;
IMGBIN sauvola(const IMGGRY& g, int janela = SAUVOLA_JANELA, double k = SAUVOLA_K);
IMGBIN sauvola(const IMGCOR& c, int janela = SAUVOLA_JANELA, double k = SAUVOLA_K);

}  // namespace imagorix
