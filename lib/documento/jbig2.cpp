// JBIG2 through jbig2dec, its memory bounded like any decoded picture.
#include "documento/jbig2.h"

#include <cstdint>
#include <cstdlib>

extern "C" {
#include <jbig2.h>
}

#include "base/erro.h"
#include "image/limite.h"
#include "image/linhabin.h"

namespace imagorix::detail {

namespace {

// The decoder's allocations, refused past what a decoded page may take
// (and a little more, for its dictionaries): a header claiming a huge page
// is refused instead of reserved.
struct MEMORIA {
  Jbig2Allocator base;  // first: the decoder hands back its address
  std::size_t usado = 0, limite = 0;
};

// Each block keeps its size before it, for the count.
constexpr std::size_t CABECA = 16;

void* aloca(Jbig2Allocator* a, std::size_t n) {
  auto* m = reinterpret_cast<MEMORIA*>(a);
  if (n > m->limite - m->usado) return nullptr;
  auto* p = static_cast<unsigned char*>(std::malloc(n + CABECA));
  if (!p) return nullptr;
  *reinterpret_cast<std::size_t*>(p) = n;
  m->usado += n;
  return p + CABECA;
}

void libera(Jbig2Allocator* a, void* q) {
  if (!q) return;
  auto* p = static_cast<unsigned char*>(q) - CABECA;
  reinterpret_cast<MEMORIA*>(a)->usado -= *reinterpret_cast<std::size_t*>(p);
  std::free(p);
}

void* realoca(Jbig2Allocator* a, void* q, std::size_t n) {
  if (!q) return aloca(a, n);
  auto* m = reinterpret_cast<MEMORIA*>(a);
  auto* p = static_cast<unsigned char*>(q) - CABECA;
  const std::size_t antes = *reinterpret_cast<std::size_t*>(p);
  if (n > antes && n - antes > m->limite - m->usado) return nullptr;
  auto* r = static_cast<unsigned char*>(std::realloc(p, n + CABECA));
  if (!r) return nullptr;
  *reinterpret_cast<std::size_t*>(r) = n;
  m->usado = m->usado - antes + n;
  return r + CABECA;
}

// The decoder's first fatal message.
void erro_jbig2(void* dados, const char* msg, Jbig2Severity sev, uint32_t) {
  auto* s = static_cast<std::string*>(dados);
  if (sev == JBIG2_SEVERITY_FATAL && s->empty()) *s = msg ? msg : "dados JBIG2 invalidos";
}

struct CONTEXTO {
  Jbig2Ctx* c = nullptr;
  Jbig2GlobalCtx* g = nullptr;
  ~CONTEXTO() {
    if (c) jbig2_ctx_free(c);
    if (g) jbig2_global_ctx_free(g);
  }
};

}  // namespace

IMGBIN decodifica_jbig2(const std::string& dados, const std::string& globais, int nl, int nc, const char* quem) {
  const std::string cabeca = std::string("Erro ") + quem + " - ";
  MEMORIA m{{aloca, libera, realoca}, 0, LimiteDescompressao() + (std::size_t{16} << 20)};
  std::string msg;
  const auto falha = [&](const char* padrao) { erro(cabeca + "JBIG2: " + (msg.empty() ? padrao : msg)); };
  IMGBIN img;
  {
    CONTEXTO k;
    if (!globais.empty()) {
      Jbig2Ctx* g = jbig2_ctx_new(&m.base, JBIG2_OPTIONS_EMBEDDED, nullptr, erro_jbig2, &msg);
      if (!g) falha("memoria insuficiente");
      if (jbig2_data_in(g, reinterpret_cast<const unsigned char*>(globais.data()), globais.size()) < 0 ||
          !msg.empty()) {
        jbig2_ctx_free(g);
        falha("segmentos globais invalidos");
      }
      k.g = jbig2_make_global_ctx(g);
    }
    k.c = jbig2_ctx_new(&m.base, JBIG2_OPTIONS_EMBEDDED, k.g, erro_jbig2, &msg);
    if (!k.c) falha("memoria insuficiente");
    if (jbig2_data_in(k.c, reinterpret_cast<const unsigned char*>(dados.data()), dados.size()) < 0 || !msg.empty())
      falha("dados invalidos");
    Jbig2Image* p = jbig2_page_out(k.c);
    if (!p) {
      // A stream without an end-of-page segment: the page as it stands.
      jbig2_complete_page(k.c);
      p = jbig2_page_out(k.c);
    }
    if (!p || !msg.empty()) falha("nenhuma pagina");
    struct SOLTA {
      Jbig2Ctx* c;
      Jbig2Image* p;
      ~SOLTA() { jbig2_release_page(c, p); }
    } solta{k.c, p};
    if (p->width != static_cast<std::uint32_t>(nc) || p->height != static_cast<std::uint32_t>(nl))
      erro(cabeca + "JBIG2 de " + std::to_string(p->width) + " x " + std::to_string(p->height) +
           " pixels numa imagem de " + std::to_string(nc) + " x " + std::to_string(nl));
    img.aloca(nl, nc);
    for (int r = 0; r < nl; ++r)
      bytes_para_palavras(p->data + static_cast<std::size_t>(r) * p->stride, (static_cast<std::size_t>(nc) + 7) / 8,
                          img.row(r), nc, true);
  }
  return img;
}

}  // namespace imagorix::detail
