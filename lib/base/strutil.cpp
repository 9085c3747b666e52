// Case conversion and file-name extensions.
#include "base/strutil.h"

#include <cctype>

#include "base/erro.h"

namespace imagorix {

// The cast to unsigned char keeps negative chars out of tolower and toupper, where only EOF may be
// negative; the same holds in strupper.
std::string strlower(const std::string& s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::string strupper(const std::string& s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// Only a dot after the last slash or backslash marks an extension: "A.TIF" gives "tif", and
// "dir.v/arq" gives "". An empty name or one longer than 255 characters ends the program.
std::string extension(const std::string& nome) {
  if (nome.empty() || nome.size() > 255) erro(NOME_INVALIDO, nome);
  const std::size_t p = nome.find_last_of("./\\");
  if (p == std::string::npos || nome[p] != '.') return "";
  return strlower(nome.substr(p + 1));
}

}  // namespace imagorix
