// PNG files, through libpng.
#include "image/png.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/arquivo.h"
#include "base/erro.h"
#include "image/lebloco.h"
#include "image/limite.h"
#include "image/linhabin.h"
#include "image/pixels.h"

namespace imagorix {

namespace {

// libpng reports errors through a function that must not return: ours
// copies the message and jumps back to the function that called the
// library. Those functions keep no local that has a destructor, so the jump
// skips none; what outlives the jump lives in records owned by the caller.
struct CODEC {
  png_structp png = nullptr;
  png_infop info = nullptr;
  char msg[256] = {};
  std::jmp_buf salto;
};

[[noreturn]] void falha_png(png_structp p, png_const_charp m) {
  auto* c = static_cast<CODEC*>(png_get_error_ptr(p));
  std::snprintf(c->msg, sizeof c->msg, "%s", m ? m : "");
  std::longjmp(c->salto, 1);
}

void aviso_png(png_structp, png_const_charp) {}

// Interlaced files are decoded into a buffer for the whole picture, which
// compressed data cannot be weighed against; above this they are refused.
// Other files are read a row at a time straight into the page, whose
// storage takes memory only as rows arrive (see image/pixels.h), so a header
// claiming a huge picture costs nothing until its rows are really there.
constexpr std::size_t MAX_ENTRELACADO = std::size_t{256} << 20;

// No chunk a page needs holds more than this; a chunk claiming more (a
// palette of suggestions, a text, a profile) is refused before its storage
// is reserved. Picture data (IDAT) is read in pieces and not bound by it.
constexpr png_alloc_size_t MAX_BLOCO = png_alloc_size_t{8} << 20;
// Ancillary chunks kept at most: a file of millions of tiny text chunks
// would otherwise hold them all.
constexpr png_uint_32 MAX_BLOCOS = 1000;

struct CABPNG {
  png_uint_32 nc = 0, nl = 0;
  FOLHA::Tipo tipo = FOLHA::CINZA;
  int canais = 1;  // per pixel after the transformations: 1 or 2 (grey), 3 or 4 (colour)
  std::size_t bytes_linha = 0;
  bool entrelacado = false;
  int bits = 8;          // of a sample in the file
  png_uint_32 imagens = 1;  // frames an animation declares
  RESOLUCAO res;
};

// pHYs counts pixels per metre, a whole number: a resolution written in
// pixels per inch comes back within a fiftieth of what it was, and is made
// whole again.
constexpr double METROS_POR_POLEGADA = 0.0254;

// An animation's control chunk: its first field is the number of frames.
png_byte ACTL[5] = {'a', 'c', 'T', 'L', '\0'};
// Chunks libpng knows that a page does not need: they are passed over
// without being read into memory, so that no text, profile or palette of
// suggestions can claim storage (libpng only warns about one too large and
// then reserves it).
png_byte IGNORADOS[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";

bool le_cabecalho(CODEC* c, std::FILE* f, CABPNG* h) {
  if (setjmp(c->salto)) return false;
  c->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, c, falha_png, aviso_png);
  if (!c->png) return false;
  c->info = png_create_info_struct(c->png);
  if (!c->info) return false;
  png_set_chunk_malloc_max(c->png, MAX_BLOCO);
  png_set_chunk_cache_max(c->png, MAX_BLOCOS);
  // An animation's frames follow the first picture in chunks of their own;
  // its control chunk, before the picture, tells that they are there.
  png_set_keep_unknown_chunks(c->png, PNG_HANDLE_CHUNK_NEVER, IGNORADOS, static_cast<int>(sizeof IGNORADOS / 5));
  png_set_keep_unknown_chunks(c->png, PNG_HANDLE_CHUNK_ALWAYS, ACTL, 1);
  png_init_io(c->png, f);
  png_read_info(c->png, c->info);
  h->nc = png_get_image_width(c->png, c->info);
  h->nl = png_get_image_height(c->png, c->info);
  png_uint_32 rx = 0, ry = 0;
  int unidade = PNG_RESOLUTION_UNKNOWN;
  if (png_get_pHYs(c->png, c->info, &rx, &ry, &unidade) && unidade == PNG_RESOLUTION_METER)
    h->res = resolucao_valida(rx * METROS_POR_POLEGADA, ry * METROS_POR_POLEGADA);
  png_unknown_chunkp desconhecidos = nullptr;
  const int n = png_get_unknown_chunks(c->png, c->info, &desconhecidos);
  for (int i = 0; i < n; ++i)
    if (std::memcmp(desconhecidos[i].name, ACTL, 4) == 0 && desconhecidos[i].size >= 4) {
      const png_byte* d = desconhecidos[i].data;
      h->imagens = png_uint_32{d[0]} << 24 | png_uint_32{d[1]} << 16 | png_uint_32{d[2]} << 8 | d[3];
    }
  const int prof = png_get_bit_depth(c->png, c->info), cor = png_get_color_type(c->png, c->info);
  h->bits = prof;
  const bool trns = png_get_valid(c->png, c->info, PNG_INFO_tRNS) != 0;
  if (cor == PNG_COLOR_TYPE_GRAY && prof == 1 && !trns) {
    h->tipo = FOLHA::BINARIA;
  } else {
    h->tipo = (cor & PNG_COLOR_MASK_COLOR) ? FOLHA::COLORIDA : FOLHA::CINZA;
    if (cor == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(c->png);
    if (cor == PNG_COLOR_TYPE_GRAY && prof < 8) png_set_expand_gray_1_2_4_to_8(c->png);
    if (trns) png_set_tRNS_to_alpha(c->png);
    if (prof == 16) png_set_scale_16(c->png);
  }
  h->entrelacado = png_set_interlace_handling(c->png) > 1;
  png_read_update_info(c->png, c->info);
  h->canais = png_get_channels(c->png, c->info);
  h->bytes_linha = png_get_rowbytes(c->png, c->info);
  return true;
}

// Reads every row, handing each to guarda(r, row) as it arrives. Rows of an
// interlaced file all arrive at the end, from a buffer of the whole picture.
template <class G>
bool le_linhas(CODEC* c, const CABPNG* h, std::vector<png_byte>* buf, std::vector<png_bytep>* linhas, G& guarda) {
  if (setjmp(c->salto)) return false;
  if (!h->entrelacado) {
    buf->resize(h->bytes_linha);
    for (png_uint_32 r = 0; r < h->nl; ++r) {
      png_read_row(c->png, buf->data(), nullptr);
      guarda(r, buf->data());
    }
  } else {
    buf->resize(h->nl * h->bytes_linha);
    linhas->resize(h->nl);
    for (png_uint_32 r = 0; r < h->nl; ++r) (*linhas)[r] = buf->data() + r * h->bytes_linha;
    png_read_image(c->png, linhas->data());
    for (png_uint_32 r = 0; r < h->nl; ++r) guarda(r, (*linhas)[r]);
  }
  return true;
}

// A sample over white: transparent is white, opaque is the sample.
inline BYTE sobre_branco(unsigned v, unsigned a) { return static_cast<BYTE>((v * a + 255 * (255 - a) + 127) / 255); }

struct LEITURA {
  CODEC c;
  ~LEITURA() { png_destroy_read_struct(&c.png, &c.info, nullptr); }
};

[[noreturn]] void erro_le(const CODEC& c) {
  erro(std::string("Erro LePng - ") + (c.msg[0] ? c.msg : "Arquivo PNG invalido"));
}

// Bits a pixel of each kind of page takes in memory.
constexpr int BITS_FOLHA[] = {1, 8, 24};

}  // namespace

FOLHA LePng(ARQLE& arq) {
  LEITURA l;
  CABPNG h;
  if (!le_cabecalho(&l.c, arq.arquivo(), &h)) erro_le(l.c);
  if (!detail::pixels_cabem(h.nl, h.nc)) erro("Erro LePng - Imagem grande demais");
  detail::confere_descompressao("LePng", h.nl, h.nc, BITS_FOLHA[h.tipo]);
  if (h.entrelacado && std::uint64_t{h.nl} * h.bytes_linha > MAX_ENTRELACADO)
    erro("Erro LePng - Imagem entrelacada grande demais");

  FOLHA f;
  f.tipo = h.tipo;
  f.bits = h.bits;
  f.res = h.res;
  f.imagens = static_cast<int>(std::min<png_uint_32>(h.imagens, INT_MAX));
  const int nl = static_cast<int>(h.nl), nc = static_cast<int>(h.nc);
  bool transparente = false;
  // Each row goes into the page as it is decoded.
  const auto guarda = [&](png_uint_32 r, const png_byte* b) {
    switch (h.tipo) {
      case FOLHA::BINARIA:
        detail::bytes_para_palavras(b, h.bytes_linha, f.bin.row(static_cast<int>(r)), nc, false);
        break;
      case FOLHA::CINZA: {
        BYTE* d = f.gry.row(static_cast<int>(r));
        if (h.canais == 1) {
          std::memcpy(d, b, static_cast<std::size_t>(nc));
        } else {
          for (int k = 0; k < nc; ++k) {
            transparente |= b[2 * k + 1] != 255;
            d[k] = sobre_branco(b[2 * k], b[2 * k + 1]);
          }
        }
        break;
      }
      case FOLHA::COLORIDA: {
        COR* d = f.cor.row(static_cast<int>(r));
        const png_byte* s = b;
        for (int k = 0; k < nc; ++k, s += h.canais) {
          const unsigned a = h.canais == 4 ? s[3] : 255;
          transparente |= a != 255;
          d[k] = COR{sobre_branco(s[0], a), sobre_branco(s[1], a), sobre_branco(s[2], a)};
        }
        break;
      }
    }
  };
  switch (h.tipo) {
    case FOLHA::BINARIA: f.bin.aloca(nl, nc); break;
    case FOLHA::CINZA: f.gry.aloca(nl, nc); break;
    case FOLHA::COLORIDA: f.cor.aloca(nl, nc); break;
  }
  std::vector<png_byte> buf;
  std::vector<png_bytep> linhas;
  if (!le_linhas(&l.c, &h, &buf, &linhas, guarda)) erro_le(l.c);
  f.transparente = transparente;
  return f;
}

FOLHA::Tipo TipoPng(ARQLE& arq) {
  LEITURA l;
  CABPNG h;
  if (!le_cabecalho(&l.c, arq.arquivo(), &h)) erro_le(l.c);
  return h.tipo;
}

FOLHA LePng(const std::string& nome) {
  ARQLE arq(nome, "rb", "Erro LePng - Abertura de ", "Erro LePng - Faltou memoria setvbuf");
  return LePng(arq);
}

namespace {

void escreve(png_structp p, png_bytep d, png_size_t n) { static_cast<ARQIMP*>(png_get_io_ptr(p))->escreve(d, n); }
void descarga(png_structp) {}

struct ESCRITA {
  CODEC c;
  ~ESCRITA() { png_destroy_write_struct(&c.png, &c.info); }
};

// Writes rows given one at a time by linha(r, buffer).
template <class L>
bool codifica(CODEC* c, ARQIMP* arq, int nl, int nc, int prof, int tipo, RESOLUCAO res, std::vector<png_byte>* buf,
              L& linha) {
  if (setjmp(c->salto)) return false;
  c->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, c, falha_png, aviso_png);
  if (!c->png) return false;
  c->info = png_create_info_struct(c->png);
  if (!c->info) return false;
  png_set_write_fn(c->png, arq, escreve, descarga);
  png_set_IHDR(c->png, c->info, static_cast<png_uint_32>(nc), static_cast<png_uint_32>(nl), prof, tipo,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (res.conhecida())
    png_set_pHYs(c->png, c->info, static_cast<png_uint_32>(std::lround(res.x / METROS_POR_POLEGADA)),
                 static_cast<png_uint_32>(std::lround(res.y / METROS_POR_POLEGADA)), PNG_RESOLUTION_METER);
  png_write_info(c->png, c->info);
  for (int r = 0; r < nl; ++r) {
    linha(r, buf->data());
    png_write_row(c->png, buf->data());
  }
  png_write_end(c->png, c->info);
  return true;
}

template <class L>
void imp_png(const std::string& nome, int nl, int nc, int prof, int tipo, RESOLUCAO res, std::size_t bytes_linha,
             L linha) {
  detail::recusa_negativo(nl, nc, "Erro ImpPng");
  // The format has no empty pictures.
  if (nl == 0 || nc == 0) erro("Erro ImpPng - Imagem nula ", nome);
  ARQIMP arq(nome, "wb", "ImpPng", "Erro ImpPng - Abertura de ", "Erro ImpPng - Faltou memoria setvbuf");
  ESCRITA e;
  std::vector<png_byte> buf(bytes_linha);
  if (!codifica(&e.c, &arq, nl, nc, prof, tipo, res, &buf, linha)) erro(std::string("Erro ImpPng - ") + e.c.msg);
  arq.fecha();
}

}  // namespace

void ImpPng(const IMGBIN& img, const std::string& nome, RESOLUCAO res) {
  const std::size_t bytes = (static_cast<std::size_t>(img.nc() > 0 ? img.nc() : 0) + 7) / 8;
  imp_png(nome, img.nl(), img.nc(), 1, PNG_COLOR_TYPE_GRAY, res, bytes,
          [&](int r, png_byte* d) { detail::palavras_para_bytes(img.row(r), img.nc(), d, false); });
}

void ImpPng(const IMGGRY& img, const std::string& nome, RESOLUCAO res) {
  imp_png(nome, img.nl(), img.nc(), 8, PNG_COLOR_TYPE_GRAY, res, static_cast<std::size_t>(img.nc() > 0 ? img.nc() : 0),
          [&](int r, png_byte* d) { std::memcpy(d, img.row(r), static_cast<std::size_t>(img.nc())); });
}

void ImpPng(const IMGCOR& img, const std::string& nome, RESOLUCAO res) {
  imp_png(nome, img.nl(), img.nc(), 8, PNG_COLOR_TYPE_RGB, res, 3 * static_cast<std::size_t>(img.nc() > 0 ? img.nc() : 0),
          // The file's order is the pixels' own: red, green, blue.
          [&](int r, png_byte* d) { std::memcpy(d, img.row(r), 3 * static_cast<std::size_t>(img.nc())); });
}

}  // namespace imagorix
