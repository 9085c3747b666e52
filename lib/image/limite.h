// How large a picture a compressed file may unpack into.
//
// A few megabytes of PNG, TIFF or JPEG can state, and really hold, billions
// of pixels. Their readers refuse, before decoding anything, a picture whose
// pixels would take more than this many bytes in the kind of page the file
// holds: a bilevel page one bit a pixel, grey one byte, colour three. The
// default, 256 MiB, takes every bilevel page the image classes can hold, a
// grey page of 268 million pixels and a colour page of 89 million (an A3
// colour scan at 600 dpi is 70 million); a program that means to read larger
// pictures raises it. Files whose every pixel is stored as it is (BMP, PNM,
// TGA, the native and text formats) are weighed against their own length
// instead, and are not bound by this.
#pragma once
#include <cstddef>
#include <string>

namespace imagorix {

inline constexpr std::size_t LIMITE_DESCOMPRESSAO_PADRAO = std::size_t{256} << 20;

std::size_t LimiteDescompressao();
void LimiteDescompressao(std::size_t bytes);

namespace detail {
// Ends with "Erro <quem> - Imagem grande demais: ..." when an nl x nc
// picture of the given bits per pixel would take more than the limit.
void confere_descompressao(const std::string& quem, unsigned long long nl, unsigned long long nc, int bits);
}  // namespace detail

}  // namespace imagorix
