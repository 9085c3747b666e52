// How large a picture a compressed file may unpack into.
#include "image/limite.h"

#include <string>

#include "base/erro.h"

namespace imagorix {

namespace {
std::size_t limite = LIMITE_DESCOMPRESSAO_PADRAO;
}

std::size_t LimiteDescompressao() { return limite; }
void LimiteDescompressao(std::size_t bytes) { limite = bytes; }

namespace detail {

void confere_descompressao(const std::string& quem, unsigned long long nl, unsigned long long nc, int bits) {
  // Sizes are below 2^32, so a row's bytes fit; the rows are weighed by
  // division, as their product need not.
  const unsigned long long linha = (nc * static_cast<unsigned long long>(bits) + 7) / 8;
  if (nl == 0 || linha <= limite / nl) return;
  const double mb = double(std::size_t{1} << 20);
  erro("Erro " + quem + " - Imagem grande demais: " + std::to_string(nl) + " x " + std::to_string(nc) +
       " pixels ocupariam " + std::to_string(static_cast<unsigned long long>(double(linha) * double(nl) / mb + 0.5)) +
       " MB, acima do limite de " + std::to_string(static_cast<unsigned long long>(double(limite) / mb)) + " MB");
}

}  // namespace detail

}  // namespace imagorix
