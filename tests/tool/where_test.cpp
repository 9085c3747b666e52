// kova where and the refusals that name regions: on the sample page signed
// with a key file, a figure of its table changed by hand is named by kova v
// and drawn by kova where; a page that verifies gives a picture without
// outlines; what cannot be located says so and writes nothing; a document's
// pages are reported and drawn one by one; wrong command lines end with
// their usage and error lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documento/documento.h"
#include "image/imgbin.h"
#include "image/leimp.h"
#include "kova.h"
#include "kova_run.h"
#include "support/files.h"
#include "support/images.h"
#include "tags/tags.h"

using imagorix::IMGBIN;
using kova::AREA;
using testsupport::exists;
using testsupport::scratch_path;

namespace {

const std::string SAMPLE = IMAGORIX_SOURCE_DIR "/sample/page.bmp";
const std::string FAILED = "AW FAILED: image was modified or a wrong key was used";

std::string key_file(const std::string& name, int first = 5) {
  const std::string path = scratch_path(name);
  std::string bytes;
  for (int i = 0; i < 32; ++i) bytes.push_back(static_cast<char>(11 * i + first));
  testsupport::write_text(path, bytes);
  return "@" + path;
}

IMGBIN read(const std::string& name) {
  IMGBIN img;
  imagorix::le(img, name);
  return img;
}

// The January figure of the sample's table (966, rows 646-655, columns
// 362-384) overwritten with March's (850, ten rows further down the table's
// column): the figure a forger would change.
IMGBIN ChangeTheFigure(IMGBIN page) {
  for (int l = 0; l < 10; ++l)
    for (int c = 360; c < 392; ++c) page.set(646 + l, c, page.get(706 + l, c));
  return page;
}

class Where : public testing::Test {
 protected:
  void SetUp() override {
    key = key_file("where.key");
    marked = scratch_path("where_marked.bmp");
    std::remove(marked.c_str());
    ASSERT_EQ(run_kova({"s", SAMPLE, key, marked}).status, 0);
    forged = scratch_path("where_forged.bmp");
    imagorix::imp(ChangeTheFigure(read(marked)), forged);
  }
  std::string key, marked, forged;
};

TEST_F(Where, AChangedFigureIsNamedAndDrawn) {
  // The figure lies in the region of rows 640-767 and columns 256-383.
  const AREA region{640, 767, 256, 383};
  const std::string back = scratch_path("where_back.bmp");
  std::remove(back.c_str());
  const KovaResult v = run_kova({"v", key, forged, back});
  EXPECT_EQ(v.status, 1);
  EXPECT_EQ(v.out, "");
  EXPECT_EQ(v.err, FAILED + "\n changed: rows 640-767, columns 256-383\n");
  EXPECT_FALSE(exists(back));

  const std::string picture = scratch_path("where_changes.png");
  std::remove(picture.c_str());
  const KovaResult w = run_kova({"where", key, forged, picture});
  EXPECT_EQ(w.status, 2);
  EXPECT_EQ(w.err, "");
  EXPECT_EQ(w.out, FAILED + "\nChanged regions, outlined in " + picture + ":\n  1: rows 640-767, columns 256-383\n");
  imagorix::IMGCOR drawn;
  imagorix::le(drawn, picture);
  testsupport::expect_same_pixels(drawn, kova::ChangesPicture(read(forged), {region}));
}

TEST_F(Where, APageThatVerifiesHasNoOutlines) {
  const std::string picture = scratch_path("where_none.png");
  std::remove(picture.c_str());
  const KovaResult w = run_kova({"where", key, marked, picture, "128"});
  EXPECT_EQ(w.status, 0) << w.err;
  EXPECT_EQ(w.out, "AW VERIFIED: authentication watermark verified\nNo changes: " + picture + " has no outlines\n");
  imagorix::IMGCOR drawn;
  imagorix::le(drawn, picture);
  testsupport::expect_same_pixels(drawn, imagorix::IMGCOR(read(marked)));
}

// What cannot be located is named and not drawn: a page without tags (the
// numeric mode), a page whose mark another key does not read.
TEST_F(Where, WhatCannotBeLocatedWritesNothing) {
  const std::string numeric = scratch_path("where_numeric.bmp");
  std::remove(numeric.c_str());
  ASSERT_EQ(run_kova({"s", SAMPLE, "20261209", numeric}).status, 0);
  imagorix::imp(ChangeTheFigure(read(numeric)), numeric);
  const std::string none = "Nothing to outline: the page carries no region tags this key reads\n";
  const struct {
    const char* what;
    std::string key, page, out;
  } cases[] = {
      {"a numeric key", "20261209", numeric, FAILED + "\n" + none},
      {"another key file", key_file("where_other.key", 6), forged,
       "Erro VETOR::operator() - Indice invalido\nNothing to outline: the page's mark was not read\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string picture = scratch_path("where_nothing.png");
    std::remove(picture.c_str());
    const KovaResult w = run_kova({"where", c.key, c.page, picture});
    EXPECT_EQ(w.status, 2);
    EXPECT_EQ(w.out, c.out);
    EXPECT_FALSE(exists(picture));
  }
}

TEST_F(Where, WrongCommandLinesEndWithTheirLines) {
  const std::string usage = "KOVA where secretkey marked.bmp changes.png [TamMAC]  draws where a page changed\n";
  const std::string picture = scratch_path("where_wrong.png");
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string out, err;
  } cases[] = {
      {"too few", {"where", key, forged}, usage, "Error: Invalid number of arguments \n"},
      {"too many", {"where", key, forged, picture, "128", "3"}, usage, "Error: Invalid number of arguments \n"},
      {"TamMAC not a number", {"where", key, forged, picture, "x"}, "", "Error: TamMAC reading \n"},
      {"TamMAC not a multiple of 32", {"where", key, forged, picture, "100"}, "",
       "Error: TamMAC must be divisible by 32 \n"},
      {"no such page", {"where", key, scratch_path("where_missing.bmp"), picture}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(picture.c_str());
    const KovaResult w = run_kova(c.args);
    EXPECT_EQ(w.status, 1);
    EXPECT_EQ(w.out, c.out);
    if (!c.err.empty()) {
      EXPECT_EQ(w.err, c.err);
    }
    EXPECT_EQ(w.err.find('\n'), w.err.size() - 1) << "one line: " << w.err;
    EXPECT_FALSE(exists(picture));
  }

  // The picture named as the marked page itself: refused, the page kept.
  const std::string before = slurp(forged);
  const KovaResult w = run_kova({"where", key, forged, forged});
  EXPECT_EQ(w.status, 1);
  EXPECT_EQ(w.err, "Error: the picture would replace the marked page: " + forged + "\n");
  EXPECT_TRUE(slurp(forged) == before);
}

// A document of three pages, the second changed: its pages reported in
// turn, one picture each, the changed page's outlined; kova v names the
// page and its regions in its one line.
TEST(WhereDocument, EachPageIsReportedAndDrawn) {
  const std::string key = key_file("where_doc.key");
  const std::string doc = scratch_path("where_doc.tif"), marked = scratch_path("where_doc_marked.tif");
  imagorix::IMPDOC out(doc, 3);
  for (int i = 0; i < 3; ++i) out.poe(read(SAMPLE), {150, 150});
  out.fecha();
  std::remove(marked.c_str());
  ASSERT_EQ(run_kova({"s", doc, key, marked}).status, 0);

  imagorix::LEDOC in(marked, imagorix::LEDOC::MOSTRADA);
  const std::string forged = scratch_path("where_doc_forged.tif");
  imagorix::IMPDOC f(forged, 3);
  for (int k = 0; k < 3; ++k) {
    imagorix::PAGINA p = in.pagina(k);
    f.poe(k == 1 ? ChangeTheFigure(p.img) : p.img, p.res);
  }
  f.fecha();

  const std::string picture = scratch_path("where_doc.png");
  for (int k = 1; k <= 3; ++k) std::remove(scratch_path("where_doc-" + std::to_string(k) + ".png").c_str());
  const KovaResult w = run_kova({"where", key, forged, picture});
  EXPECT_EQ(w.status, 2) << w.err;
  const auto name = [&](int k) { return scratch_path("where_doc-" + std::to_string(k) + ".png"); };
  EXPECT_EQ(w.out, "Page 1 of 3: AW VERIFIED: authentication watermark verified\nNo changes: " + name(1) +
                       " has no outlines\nPage 2 of 3: " + FAILED + "\nChanged regions, outlined in " + name(2) +
                       ":\n  1: rows 640-767, columns 256-383\nPage 3 of 3: AW VERIFIED: authentication "
                       "watermark verified\nNo changes: " +
                       name(3) + " has no outlines\n");
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(exists(name(k))) << k;

  const KovaResult v = run_kova({"v", key, forged, scratch_path("where_doc_back.tif")});
  EXPECT_EQ(v.status, 1);
  EXPECT_EQ(v.err, "page 2 of 3: " + FAILED + " (changed: rows 640-767, columns 256-383) \n");
}

}  // namespace
