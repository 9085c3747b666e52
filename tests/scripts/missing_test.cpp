// scripts/missing.sh: what the scripts use is installed only when missing,
// through sudo unless as root, and every script installs through it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

using testsupport::read_text;
using testsupport::run_program;
using testsupport::scratch_path;
using testsupport::write_text;

void executavel(const std::string& p, const std::string& texto) {
  write_text(p, "#!/bin/sh\n" + texto);
  chmod(p.c_str(), 0755);
}

// A folder of stand-ins for the system's commands, each writing what it was
// asked into log: apt-get (with the front end it was given), sudo (which
// runs the rest), dpkg-query (which knows only the package "instalado") and
// id (the user id uid).
std::string simulado(const std::string& nome, const std::string& uid) {
  const std::string d = scratch_path(nome), log = d + "/log";
  std::filesystem::create_directories(d);
  executavel(d + "/apt-get", "echo \"apt-get $* [${DEBIAN_FRONTEND:-}]\" >>" + log + "\n");
  executavel(d + "/sudo", "echo sudo >>" + log + "\nexec \"$@\"\n");
  executavel(d + "/dpkg-query",
             "for a; do p=$a; done\n[ \"$p\" = instalado ] && printf 'install ok installed'\nexit 0\n");
  executavel(d + "/id", "echo " + uid + "\n");
  executavel(d + "/comando-presente", "");
  return d;
}

// Sources the helper in bash with the stand-ins in d first on the PATH and
// runs body.
testsupport::RunResult roda(const std::string& d, const std::string& body) {
  return run_program("/bin/bash", {"-c", "set -euo pipefail; unset DEBIAN_FRONTEND; PATH=" + d +
                                             ":$PATH; . " MISSING_SCRIPT "; " + body});
}

TEST(Missing, InstallsOnlyWhatIsMissingInOneCallThroughSudoUnlessRoot) {
  struct Caso {
    const char* uid;
    const char* body;
    const char* out;
    const char* log;  // what apt-get and sudo were asked
  };
  const Caso casos[] = {
      {"0",
       "need_command comando-presente; need_command comando-ausente pacote-do-comando; "
       "need_command outro-ausente; need_package instalado ausente-dev; "
       "[ -x /bin/sh ] || need nunca; [ -x /nao/existe ] || need time; install_missing; install_missing",
       "Installing: pacote-do-comando outro-ausente ausente-dev time\n",
       "apt-get update -qq []\n"
       "apt-get install -y -qq pacote-do-comando outro-ausente ausente-dev time [noninteractive]\n"},
      {"1000", "need_package ausente-dev; install_missing", "Installing: ausente-dev\n",
       "sudo\napt-get update -qq []\nsudo\napt-get install -y -qq ausente-dev [noninteractive]\n"},
      {"1000", "need_command comando-presente; need_package instalado; install_missing", "", ""},
  };
  int k = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.body);
    const std::string d = simulado("caso" + std::to_string(k++), c.uid);
    const auto r = roda(d, c.body);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_text(d + "/log"), c.log);
    EXPECT_EQ(r.status, 0);
  }
}

// A script that called apt-get itself would skip sudo for another user (as
// the benchmarks once did) and install what is there already.
TEST(Missing, EveryScriptInstallsThroughTheHelper) {
  std::vector<std::string> scripts;
  for (const char* pasta : {"scripts", "bench", "fuzz", ".ci"})
    for (const auto& e : std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/" + pasta))
      if (e.is_regular_file() && e.path().filename() != "missing.sh" && e.path().extension() != ".cpp" &&
          e.path().extension() != ".h" && e.path().extension() != ".py" && e.path().extension() != ".txt")
        scripts.push_back(e.path());
  ASSERT_NE(std::find(scripts.begin(), scripts.end(), std::string(SOURCE_DIR) + "/bench/run"), scripts.end());
  for (const auto& p : scripts) {
    std::istringstream texto(read_text(p));
    std::string linha;
    for (int n = 1; std::getline(texto, linha); ++n) {
      const std::string codigo = linha.substr(0, linha.find('#'));
      EXPECT_EQ(codigo.find("apt-get"), std::string::npos) << p << ":" << n << ": " << linha;
    }
  }
}

}  // namespace
