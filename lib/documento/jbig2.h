// JBIG2 data of PDF images (embedded streams, with their global segments),
// decoded by jbig2dec.
#pragma once
#include <string>

#include "image/imgbin.h"

namespace imagorix::detail {

// The page the data holds, each pixel 1 where it is white (as the image
// classes hold white; JBIG2 itself has 1 for black). The page must be
// nl x nc. Damaged data, a page of another size or one larger than a
// decoded picture may take end with "Erro <quem> - " and what went wrong.
IMGBIN decodifica_jbig2(const std::string& dados, const std::string& globais, int nl, int nc, const char* quem);

}  // namespace imagorix::detail
