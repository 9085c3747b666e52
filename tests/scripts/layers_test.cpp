// scripts/layers: the library's layers include only the layers they link.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

using testsupport::run_program;
using testsupport::scratch_path;
using testsupport::write_text;

// A small library laid out as lib/ is: a function that makes layers, and
// layers whose DEPS are on one line or several, next to a dependency that is
// not a layer.
const char* const FIXTURE_CMAKE =
    "# imagorix_layer(draw DEPS imagorix_video) is only a comment\n"
    "function(imagorix_layer name)\n"
    "  cmake_parse_arguments(L \"\" \"\" \"DEPS;SOURCES;HEADERS;INTERNAL\" ${ARGN})\n"
    "endfunction()\n"
    "imagorix_layer(base\n"
    "  SOURCES\n"
    "    a.cpp)\n"
    "imagorix_layer(image\n"
    "  DEPS imagorix_base JPEG::JPEG\n"
    "  SOURCES\n"
    "    i.cpp)\n"
    "imagorix_layer(numeric DEPS imagorix_base SOURCES n.cpp)\n"
    "imagorix_layer(video\n"
    "  DEPS imagorix_image\n"
    "  SOURCES v.cpp)\n"
    "imagorix_layer(draw\n"
    "  DEPS\n"
    "    imagorix_numeric\n"
    "    imagorix_image\n"
    "  SOURCES\n"
    "    d.cpp)\n";

// Makes a fixture library under dir holding one file with one include line
// besides harmless ones; returns the library's folder.
std::string fixture(const std::string& dir, const std::string& file, const std::string& include) {
  const std::string lib = scratch_path(dir) + "/lib";
  for (const char* l : {"base", "image", "numeric", "video", "draw"})
    std::filesystem::create_directories(lib + "/" + l);
  write_text(lib + "/CMakeLists.txt", FIXTURE_CMAKE);
  write_text(lib + "/base/erro.h", "#pragma once\n#include <cstdio>\n");
  std::filesystem::create_directories(std::filesystem::path(lib + "/" + file).parent_path());
  write_text(lib + "/" + file,
             "// a file\n#include <vector>\n#include <sys/stat.h>\n\n" + include + "\n// #include \"video/x.h\"\n");
  return lib;
}

TEST(Layers, TheLibraryIncludesOnlyTheLayersItLinks) {
  const auto r = run_program(LAYERS_SCRIPT, {LIB_DIR});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// Each include sits on line 5 of its file.
TEST(Layers, AWrongWayIncludeIsRefusedWithItsPlace) {
  struct Caso {
    const char* file;
    const char* include;
    const char* refusal;  // what follows "FILE:5: ", or "" when allowed
  };
  const std::vector<Caso> casos = {
      // Downward, directly or through another layer, and beside the file.
      {"image/i.cpp", "#include \"base/erro.h\"", ""},
      {"video/v.cpp", "#include \"base/erro.h\"", ""},
      {"draw/d.cpp", "#include \"numeric/lu.h\"", ""},
      {"draw/d.cpp", "#include \"base/erro.h\"", ""},
      {"draw/d.cpp", "#include \"pinta.h\"", ""},
      {"video/v.cpp", "#include \"video/quadros.h\"", ""},
      // Upward, sideways, and out of the library.
      {"base/a.cpp", "#include \"image/img.h\"", "base includes \"image/img.h\"; base may include only base"},
      {"numeric/n.h", "#include \"image/img.h\"",
       "numeric includes \"image/img.h\"; numeric may include only numeric, base"},
      {"image/i.cpp", "#include \"video/i3d.h\"", "image includes \"video/i3d.h\"; image may include only image, base"},
      {"video/v.cpp", "#include \"draw/desenho.h\"",
       "video includes \"draw/desenho.h\"; video may include only video, image, base"},
      {"draw/d.cpp", "#include \"video/i3d.h\"",
       "draw includes \"video/i3d.h\"; draw may include only draw, numeric, image, base"},
      {"image/i.cpp", "#include \"tool/sign.h\"", "image includes \"tool/sign.h\"; image may include only image, base"},
      {"image/i.cpp", "#include \"../draw/desenho.h\"",
       "image includes \"../draw/desenho.h\"; image may include only image, base"},
      // However it is written, and in a folder of the layer.
      {"base/a.cpp", "  #  include   <image/img.h>  // needed",
       "base includes <image/img.h>; base may include only base"},
      {"image/sub/x.h", "#include \"draw/desenho.h\"",
       "image includes \"draw/desenho.h\"; image may include only image, base"},
  };
  int k = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.include);
    const std::string lib = fixture("tree" + std::to_string(k++), c.file, c.include);
    const auto r = run_program(LAYERS_SCRIPT, {lib});
    if (*c.refusal) {
      EXPECT_EQ(r.err, lib + "/" + c.file + ":5: " + c.refusal + "\n");
      EXPECT_EQ(r.status, 1);
    } else {
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.status, 0);
    }
    EXPECT_EQ(r.out, "");
  }
}

TEST(Layers, EveryWrongIncludeIsNamed) {
  const std::string lib = fixture("many", "base/a.cpp", "#include \"image/img.h\"");
  write_text(lib + "/numeric/n.cpp", "#include \"base/erro.h\"\n#include \"draw/desenho.h\"\n");
  const auto r = run_program(LAYERS_SCRIPT, {lib});
  EXPECT_EQ(r.err,
            lib + "/base/a.cpp:5: base includes \"image/img.h\"; base may include only base\n" + lib +
                "/numeric/n.cpp:2: numeric includes \"draw/desenho.h\"; numeric may include only numeric, base\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Layers, AFolderWithoutLayersIsRefused) {
  const std::string lib = scratch_path("empty");
  std::filesystem::create_directories(lib);
  auto r = run_program(LAYERS_SCRIPT, {lib});
  EXPECT_EQ(r.err, "Error: no " + lib + "/CMakeLists.txt\n");
  EXPECT_EQ(r.status, 1);
  write_text(lib + "/CMakeLists.txt", "add_library(x STATIC x.cpp)\n");
  r = run_program(LAYERS_SCRIPT, {lib});
  EXPECT_EQ(r.err, "Error: no imagorix_layer in " + lib + "/CMakeLists.txt\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
