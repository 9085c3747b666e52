// TIFF files, through libtiff.
#include "image/tiff.h"

#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/arquivo.h"
#include "base/bitref.h"
#include "base/erro.h"
#include "image/lebloco.h"
#include "image/limite.h"
#include "image/linhabin.h"

namespace imagorix {

namespace {

// The file in memory: libtiff seeks back and forth (the directory may
// follow the pictures), which a pipe cannot, and a writer patches offsets it
// has written. Reading takes the file as its bytes arrive, so memory never
// exceeds the file's own size.
struct MEMORIA {
  std::vector<unsigned char> b;
  std::uint64_t pos = 0;
};

tmsize_t le_mem(thandle_t h, void* p, tmsize_t n) {
  auto* m = static_cast<MEMORIA*>(h);
  if (n <= 0 || m->pos >= m->b.size()) return 0;
  const std::uint64_t k = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), m->b.size() - m->pos);
  std::memcpy(p, m->b.data() + m->pos, k);
  m->pos += k;
  return static_cast<tmsize_t>(k);
}

tmsize_t escreve_mem(thandle_t h, void* p, tmsize_t n) {
  auto* m = static_cast<MEMORIA*>(h);
  if (n <= 0) return 0;
  const std::uint64_t fim = m->pos + static_cast<std::uint64_t>(n);
  if (fim > m->b.size()) m->b.resize(fim);
  std::memcpy(m->b.data() + m->pos, p, static_cast<std::size_t>(n));
  m->pos = fim;
  return n;
}

toff_t busca_mem(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<MEMORIA*>(h);
  std::uint64_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->b.size() : 0;
  const std::uint64_t novo = base + off;  // libtiff's offsets are unsigned; SEEK_CUR/END go forward
  // A seek far past the end cannot be honoured without allocating for it.
  if (novo > (std::uint64_t{1} << 40)) return static_cast<toff_t>(-1);
  m->pos = novo;
  return novo;
}

int fecha_mem(thandle_t) { return 0; }
toff_t tamanho_mem(thandle_t h) { return static_cast<MEMORIA*>(h)->b.size(); }
int mapa_mem(thandle_t, void**, toff_t*) { return 0; }
void desmapa_mem(thandle_t, void*, toff_t) {}

// The codec's last error message, for the line that ends the program.
std::string ultimo_erro;
// While pixels are decoded, a warning is a damaged picture (a strip cut
// short, a bad code): the decoder would go on and fill the rest with white.
// Warnings about the directory (a private tag, a missing field it can work
// out) are not, and stay silent.
bool decodificando = false;
std::string aviso_decodificacao;

std::string mensagem(const char* modulo, const char* fmt, va_list ap) {
  char buf[512];
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  return (modulo && *modulo ? std::string(modulo) + ": " : std::string()) + buf;
}

void erro_tiff(const char* modulo, const char* fmt, va_list ap) { ultimo_erro = mensagem(modulo, fmt, ap); }

void aviso_tiff(const char* modulo, const char* fmt, va_list ap) {
  if (decodificando && aviso_decodificacao.empty()) aviso_decodificacao = mensagem(modulo, fmt, ap);
}

// libtiff's handlers are process-wide, as the library is single-threaded.
void prepara() {
  ultimo_erro.clear();
  decodificando = false;
  aviso_decodificacao.clear();
  TIFFSetErrorHandler(erro_tiff);
  TIFFSetWarningHandler(aviso_tiff);
}

// Marks the decoding of pixels, however it is left.
struct DECODIFICANDO {
  DECODIFICANDO() {
    decodificando = true;
    aviso_decodificacao.clear();
  }
  ~DECODIFICANDO() { decodificando = false; }
};

struct TIF {
  TIFF* t = nullptr;
  ~TIF() {
    if (t) TIFFClose(t);
  }
};

struct OPCOES {
  TIFFOpenOptions* o = TIFFOpenOptionsAlloc();
  ~OPCOES() { TIFFOpenOptionsFree(o); }
};

TIFF* abre_mem(MEMORIA& m, const char* modo) {
  if (modo[0] == 'w')
    return TIFFClientOpen("memoria", modo, &m, le_mem, escreve_mem, busca_mem, fecha_mem, tamanho_mem, mapa_mem,
                          desmapa_mem);
  OPCOES op;
  if (!op.o) return nullptr;
  // No single buffer of the codec may exceed what a decoded page may take
  // (and a little more, for its tables): a directory claiming enormous
  // strips is refused before they are reserved.
  TIFFOpenOptionsSetMaxSingleMemAlloc(op.o, static_cast<tmsize_t>(
      std::min<std::size_t>(LimiteDescompressao(), std::size_t{PTRDIFF_MAX} / 2) + (std::size_t{1} << 20)));
  return TIFFClientOpenExt("memoria", modo, &m, le_mem, escreve_mem, busca_mem, fecha_mem, tamanho_mem, mapa_mem,
                           desmapa_mem, op.o);
}

[[noreturn]] void falha(const char* quem, const char* padrao) {
  erro(std::string("Erro ") + quem + " - " + (ultimo_erro.empty() ? padrao : ultimo_erro));
}

// After each decoded piece: an error or a warning of the decoder ends here.
void confere_leitura(bool ok) {
  if (!ok) falha("LeTiff", "Leitura TIFF");
  if (!aviso_decodificacao.empty()) erro("Erro LeTiff - " + aviso_decodificacao);
}

// Files read through a pipe are taken up to this size.
constexpr std::uint64_t MAX_ARQUIVO = std::uint64_t{1} << 31;

void carrega(ARQLE& arq, MEMORIA& m) {
  const long long resta = arq.remaining();
  if (resta > 0) m.b.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(resta, MAX_ARQUIVO)));
  unsigned char buf[65536];
  std::size_t k;
  while ((k = std::fread(buf, 1, sizeof buf, arq.get())) > 0) {
    if (m.b.size() + k > MAX_ARQUIVO) erro("Erro LeTiff - Arquivo grande demais");
    m.b.insert(m.b.end(), buf, buf + k);
  }
}

inline BYTE reduz16(std::uint16_t v) { return static_cast<BYTE>((v * 255u + 32767u) / 65535u); }

// Rows decoded in chunks through the general RGBA path, for every layout the
// scanline path does not take (tiles, palettes, other colour models, alpha),
// each chunk put into the page as it arrives. Premultiplied samples over
// white: c + (255 - a). Gives whether some pixel was not fully opaque.
bool le_rgba(TIFF* t, std::uint32_t nc, std::uint32_t nl, FOLHA& f) {
  char msg[1024] = {};
  if (!TIFFRGBAImageOK(t, msg)) erro(std::string("Erro LeTiff - ") + msg);
  TIFFRGBAImage img;
  if (!TIFFRGBAImageBegin(&img, t, 0, msg)) erro(std::string("Erro LeTiff - ") + msg);
  struct FIM {
    TIFFRGBAImage& i;
    ~FIM() { TIFFRGBAImageEnd(&i); }
  } fim{img};
  img.req_orientation = ORIENTATION_TOPLEFT;
  constexpr std::uint32_t BLOCO = 64;
  std::vector<std::uint32_t> raster;
  bool transparente = false;
  for (std::uint32_t r0 = 0; r0 < nl; r0 += BLOCO) {
    const std::uint32_t k = std::min(BLOCO, nl - r0);
    raster.assign(static_cast<std::size_t>(nc) * k, 0);
    img.row_offset = static_cast<int>(r0);
    img.col_offset = 0;
    confere_leitura(TIFFRGBAImageGet(&img, raster.data(), nc, k) != 0);
    const std::uint32_t* p = raster.data();
    for (std::uint32_t r = r0; r < r0 + k; ++r) {
      BYTE* g = f.tipo == FOLHA::CINZA ? f.gry.row(static_cast<int>(r)) : nullptr;
      COR* c = f.tipo == FOLHA::COLORIDA ? f.cor.row(static_cast<int>(r)) : nullptr;
      for (std::uint32_t j = 0; j < nc; ++j, ++p) {
        const unsigned a = TIFFGetA(*p), branco = 255 - a;
        transparente |= a != 255;
        const auto sobre = [&](unsigned v) { return static_cast<BYTE>(std::min(255u, v + branco)); };
        if (g) g[j] = sobre(TIFFGetR(*p));
        else c[j] = COR{sobre(TIFFGetR(*p)), sobre(TIFFGetG(*p)), sobre(TIFFGetB(*p))};
      }
    }
  }
  return transparente;
}

// Fax codes decode a row as runs of alternating colours, the first white,
// which libtiff hands to a fill function: this one puts them straight into
// the words of an image row, a white run as 1 bits when white is 1 in the
// image (and 0 otherwise), instead of as bytes to be converted afterwards.
// Like libtiff's own, it cuts runs that would pass the row's end, in place
// (the decoder keeps the runs for the next row), and pads an odd count.
template <bool BRANCO_UM>
void preenche_palavras(unsigned char* buf, std::uint32_t* runs, std::uint32_t* erun, std::uint32_t lastx) {
  auto* w = reinterpret_cast<std::uint32_t*>(buf);  // an image row, given to TIFFReadScanline
  if ((erun - runs) & 1) *erun++ = 0;
  // The word being made, its bits before x set as the runs say.
  std::uint32_t x = 0, palavra = 0;
  const auto poe = [&](std::uint32_t n, bool um) {
    while (n > 0) {
      const std::uint32_t de = x & 31;
      if (de == 0 && n >= 32) {  // whole words of one colour
        const std::uint32_t k = n >> 5;
        std::fill(w + (x >> 5), w + (x >> 5) + k, um ? ~0u : 0u);
        x += k << 5;
        n -= k << 5;
        continue;
      }
      const std::uint32_t m = std::min(32 - de, n);
      if (um) palavra |= (~0u >> de) & ~(de + m == 32 ? 0u : ~0u >> (de + m));
      x += m;
      n -= m;
      if ((x & 31) == 0) {
        w[(x >> 5) - 1] = palavra;
        palavra = 0;
      }
    }
  };
  for (; runs < erun; runs += 2) {
    for (int cor = 0; cor < 2; ++cor) {
      if (x + runs[cor] > lastx || runs[cor] > lastx) runs[cor] = lastx - x;
      poe(runs[cor], (cor == 0) == BRANCO_UM);
    }
  }
  poe(lastx - x, BRANCO_UM);  // nothing is left for a well-formed row
  if (x & 31) w[x >> 5] = palavra;
}

using PREENCHE = void (*)(unsigned char*, std::uint32_t*, std::uint32_t*, std::uint32_t);

bool fax(TIFF* t) {
  std::uint16_t comp = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &comp);
  return comp == COMPRESSION_CCITTRLE || comp == COMPRESSION_CCITTFAX3 || comp == COMPRESSION_CCITTFAX4 ||
         comp == COMPRESSION_CCITTRLEW;
}

// The fields the reader goes by, of the file's one page.
struct CAMPOS {
  std::uint32_t nc = 0, nl = 0;
  std::uint16_t bps = 1, spp = 1, foto = PHOTOMETRIC_MINISWHITE;
  bool linhas = false;  // read by scanlines: strips of one grey or bilevel sample
  FOLHA::Tipo tipo = FOLHA::CINZA;
};

CAMPOS abre_pagina(MEMORIA& m, TIF& t) {
  prepara();
  t.t = abre_mem(m, "rm");
  if (!t.t) falha("LeTiff", "Arquivo TIFF invalido");
  const tdir_t paginas = TIFFNumberOfDirectories(t.t);
  if (paginas > 1)
    erro("Erro LeTiff - Arquivo TIFF com " + std::to_string(paginas) +
         " paginas: so se le um arquivo de uma pagina (separe as paginas antes)");
  if (!TIFFSetDirectory(t.t, 0)) falha("LeTiff", "Arquivo TIFF invalido");
  CAMPOS k;
  if (!TIFFGetField(t.t, TIFFTAG_IMAGEWIDTH, &k.nc) || !TIFFGetField(t.t, TIFFTAG_IMAGELENGTH, &k.nl))
    falha("LeTiff", "Tamanho ausente");
  TIFFGetFieldDefaulted(t.t, TIFFTAG_BITSPERSAMPLE, &k.bps);
  TIFFGetFieldDefaulted(t.t, TIFFTAG_SAMPLESPERPIXEL, &k.spp);
  if (!TIFFGetField(t.t, TIFFTAG_PHOTOMETRIC, &k.foto))
    k.foto = k.spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
  // The classes hold at most INT_MAX pixels.
  if (k.nl > INT_MAX || k.nc > INT_MAX || std::uint64_t{k.nl} * k.nc > INT_MAX || k.nl == 0 || k.nc == 0)
    erro("Erro LeTiff - Tamanho invalido");
  const bool preto_branco = k.foto == PHOTOMETRIC_MINISWHITE || k.foto == PHOTOMETRIC_MINISBLACK;
  k.linhas = !TIFFIsTiled(t.t) && k.spp == 1 && preto_branco && (k.bps == 1 || k.bps == 8 || k.bps == 16);
  k.tipo = k.linhas && k.bps == 1 ? FOLHA::BINARIA : preto_branco ? FOLHA::CINZA : FOLHA::COLORIDA;
  return k;
}

// Bits a pixel of each kind of page takes in memory.
constexpr int BITS_FOLHA[] = {1, 8, 24};

// Fax codes spend at least one bit on every row, so a bilevel page cannot
// have more rows than eight times its coded bytes: a damaged or crafted
// header claiming more is refused before anything is decoded.
void confere_ccitt(TIFF* t, std::uint32_t nl) {
  if (!fax(t)) return;
  const std::uint32_t pedacos = TIFFIsTiled(t) ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
  std::uint64_t total = 0;
  for (std::uint32_t i = 0; i < pedacos; ++i) total += TIFFGetStrileByteCount(t, i);
  if (std::uint64_t{nl} > 8 * total)
    erro("Erro LeTiff - " + std::to_string(nl) + " linhas nao cabem em " + std::to_string(total) +
         " bytes de dados CCITT");
}

}  // namespace

FOLHA::Tipo TipoTiff(ARQLE& arq) {
  MEMORIA m;
  carrega(arq, m);
  TIF t;
  return abre_pagina(m, t).tipo;
}

FOLHA LeTiff(ARQLE& arq) {
  MEMORIA m;
  carrega(arq, m);
  TIF t;
  const CAMPOS k = abre_pagina(m, t);
  const std::uint32_t nc = k.nc, nl = k.nl;
  detail::confere_descompressao("LeTiff", nl, nc, BITS_FOLHA[k.tipo]);
  confere_ccitt(t.t, nl);

  FOLHA f;
  f.tipo = k.tipo;
  f.bits = k.foto == PHOTOMETRIC_PALETTE ? 16 : k.bps;  // a palette's entries have 16 bits
  const int l = static_cast<int>(nl), c = static_cast<int>(nc);
  // Here 1 (or 255) is white: a file where 0 is white is inverted.
  const bool inverte = k.foto == PHOTOMETRIC_MINISWHITE;
  DECODIFICANDO d;
  if (k.linhas && k.bps == 1) {
    const std::size_t bytes = (std::size_t{nc} + 7) / 8;
    if (static_cast<std::size_t>(TIFFScanlineSize(t.t)) != bytes) falha("LeTiff", "Linha de tamanho invalido");
    f.bin.aloca(l, c);
    // A fax page is decoded straight into the image's rows (see above);
    // the row's words hold at least its bytes.
    const PREENCHE preenche = inverte ? preenche_palavras<true> : preenche_palavras<false>;
    if (fax(t.t) && TIFFSetField(t.t, TIFFTAG_FAXFILLFUNC, preenche)) {
      const std::uint32_t final = mascara_final(c);
      const int w = f.bin.wpr();
      for (std::uint32_t r = 0; r < nl; ++r) {
        std::uint32_t* linha = f.bin.row(static_cast<int>(r));
        confere_leitura(TIFFReadScanline(t.t, reinterpret_cast<unsigned char*>(linha), r, 0) >= 0);
        linha[w - 1] &= final;
      }
    } else {
      std::vector<unsigned char> buf(bytes);
      for (std::uint32_t r = 0; r < nl; ++r) {
        confere_leitura(TIFFReadScanline(t.t, buf.data(), r, 0) >= 0);
        detail::bytes_para_palavras(buf.data(), bytes, f.bin.row(static_cast<int>(r)), c, inverte);
      }
    }
  } else if (k.linhas) {
    const std::size_t bytes = std::size_t{nc} * (k.bps / 8);
    if (static_cast<std::size_t>(TIFFScanlineSize(t.t)) != bytes) falha("LeTiff", "Linha de tamanho invalido");
    f.gry.aloca(l, c);
    std::vector<unsigned char> buf(bytes);
    for (std::uint32_t r = 0; r < nl; ++r) {
      confere_leitura(TIFFReadScanline(t.t, buf.data(), r, 0) >= 0);
      BYTE* g = f.gry.row(static_cast<int>(r));
      for (int j = 0; j < c; ++j) {
        BYTE v;
        if (k.bps == 8) {
          v = buf[j];
        } else {
          std::uint16_t x;
          std::memcpy(&x, buf.data() + 2 * j, 2);  // libtiff gives native order
          v = reduz16(x);
        }
        g[j] = inverte ? static_cast<BYTE>(255 - v) : v;
      }
    }
  } else {
    if (f.tipo == FOLHA::CINZA) f.gry.aloca(l, c);
    else f.cor.aloca(l, c);
    f.transparente = le_rgba(t.t, nc, nl, f);
  }
  return f;
}

FOLHA LeTiff(const std::string& nome) {
  ARQLE arq(nome, "rb", "Erro LeTiff - Abertura de ", "Erro LeTiff - Faltou memoria setvbuf");
  return LeTiff(arq);
}

namespace {

// Writes the picture into memory through libtiff, then the bytes into the
// file, so that pipes and devices take a TIFF too.
template <class L>
void imp_tiff(const std::string& nome, int nl, int nc, int spp, int bps, int foto, int compressao,
              std::size_t bytes_linha, L linha) {
  detail::recusa_negativo(nl, nc, "Erro ImpTiff");
  if (nl == 0 || nc == 0) erro("Erro ImpTiff - Imagem nula ", nome);
  ARQIMP arq(nome, "wb", "ImpTiff", "Erro ImpTiff - Abertura de ", "Erro ImpTiff - Faltou memoria setvbuf");
  MEMORIA m;
  prepara();
  {
    TIF t;
    t.t = abre_mem(m, "w");
    if (!t.t) falha("ImpTiff", "Escrita TIFF");
    TIFFSetField(t.t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(nc));
    TIFFSetField(t.t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(nl));
    TIFFSetField(t.t, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(spp));
    TIFFSetField(t.t, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(bps));
    TIFFSetField(t.t, TIFFTAG_PHOTOMETRIC, static_cast<std::uint16_t>(foto));
    TIFFSetField(t.t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t.t, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(compressao));
    TIFFSetField(t.t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (compressao == COMPRESSION_CCITTFAX4) {
      TIFFSetField(t.t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
      TIFFSetField(t.t, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(nl));
    } else {
      TIFFSetField(t.t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
      TIFFSetField(t.t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t.t, 0));
    }
    std::vector<unsigned char> buf(bytes_linha);
    for (int r = 0; r < nl; ++r) {
      linha(r, buf.data());
      if (TIFFWriteScanline(t.t, buf.data(), static_cast<std::uint32_t>(r), 0) < 0) falha("ImpTiff", "Escrita TIFF");
    }
    if (!TIFFWriteDirectory(t.t)) falha("ImpTiff", "Escrita TIFF");
  }  // closing flushes what is left into memory
  arq.write(m.b.data(), m.b.size());
  arq.close();
}

}  // namespace

void ImpTiff(const IMGBIN& img, const std::string& nome) {
  const std::size_t bytes = (static_cast<std::size_t>(img.nc() > 0 ? img.nc() : 0) + 7) / 8;
  imp_tiff(nome, img.nl(), img.nc(), 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, bytes,
           // 0 is white in the file.
           [&](int r, unsigned char* d) { detail::palavras_para_bytes(img.row(r), img.nc(), d, true); });
}

void ImpTiff(const IMGGRY& img, const std::string& nome) {
  imp_tiff(nome, img.nl(), img.nc(), 1, 8, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE,
           static_cast<std::size_t>(img.nc() > 0 ? img.nc() : 0),
           [&](int r, unsigned char* d) { std::memcpy(d, img.row(r), static_cast<std::size_t>(img.nc())); });
}

void ImpTiff(const IMGCOR& img, const std::string& nome) {
  imp_tiff(nome, img.nl(), img.nc(), 3, 8, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE,
           3 * static_cast<std::size_t>(img.nc() > 0 ? img.nc() : 0),
           // The file's order is the pixels' own: red, green, blue.
           [&](int r, unsigned char* d) { std::memcpy(d, img.row(r), 3 * static_cast<std::size_t>(img.nc())); });
}

}  // namespace imagorix
