// kova v verifies a page only as its file shows it. A marked page is one
// picture of pure black and white pixels; a file that shows anything else
// (grey, colours, a palette that is not black and white, transparency, a
// second frame, levels finer than 8 bits, a lossy format) is refused with
// one line naming it, in every key mode, although its pixels made binary
// would carry a valid mark. Lossless black-and-white copies made by other
// programs still verify.
//
// The copies made by other programs are kept in tests/data, made from the
// pinned marked page (kova_page_marked.bmp, key 31415926, TamMAC 64) with
//   bmptopnm kova_page_marked.bmp > m.pbm
//   pnmtopng m.pbm                                 netpbm_1bit.png
//   pnmtotiff -g4 m.pbm                            netpbm_g4.tif
//   ppmtobmp -bpp 1 m.pbm                          netpbm_1bit.bmp
//   ffmpeg -i m.pbm -pix_fmt gray                  ffmpeg_grey8.png
//   ffmpeg -i m.pbm -pix_fmt rgba                  ffmpeg_rgba.png (all opaque)
//   ffmpeg -i m.pbm -pix_fmt gray16be              ffmpeg_grey16.png
//   ffmpeg -i m.pbm -q:v 2                         ffmpeg.jpg
//   ffmpeg -framerate 1 -i f%d.pbm -pix_fmt gray -plays 0 -f apng
//                                                  ffmpeg_anim.png
// where f1.pbm is m.pbm and f2.pbm the unmarked page.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "image/img.h"
#include "image/imgbin.h"
#include "image/leimp.h"
#include "image/png.h"
#include "kova_run.h"
#include "support/files.h"
#include "support/images.h"
#include "test_pages.h"

using imagorix::BYTE;
using imagorix::COR;
using imagorix::IMGBIN;
using imagorix::IMGCOR;
using imagorix::IMGGRY;
using testsupport::Bytes;
using testsupport::exists;
using testsupport::scratch_path;

namespace {

const std::string DATA = TEST_DATA_DIR "/";
const std::string PINNED = DATA + "kova_page_marked.bmp";
const std::string KEY = "31415926", MAC = "64";
const std::string VERIFIED = "AW VERIFIED: authentication watermark verified\n";

const std::string GREY = "Error: the page shows grey levels, and a marked page is only black and white \n";
const std::string COLOURS = "Error: the page shows colours, and a marked page is only black and white \n";
const std::string PALETTE = "Error: the page's palette is not black and white \n";
const std::string TRANSPARENT = "Error: the page has transparent pixels, and a marked page is opaque \n";
const std::string DEEP = "Error: the page has samples finer than 8 bits; a marked page is kept in 1 or 8 bits \n";
const std::string FRAMES = "Error: the file holds more than one picture, and a marked page is one \n";
const std::string LOSSY = "Error: a JPEG file cannot hold a marked page: its compression changes pixels \n";

IMGBIN read(const std::string& name) {
  IMGBIN img;
  imagorix::le(img, name);
  return img;
}

// An RGBA PNG of the page, every pixel opaque but one, written with libpng
// itself.
void write_rgba(const std::string& name, const IMGBIN& page, int alpha_of_first) {
  FILE* f = std::fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop i = png_create_info_struct(p);
  png_init_io(p, f);
  png_set_IHDR(p, i, static_cast<png_uint_32>(page.nc()), static_cast<png_uint_32>(page.nl()), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(p, i);
  std::vector<png_byte> row(4 * static_cast<std::size_t>(page.nc()));
  for (int l = 0; l < page.nl(); ++l) {
    for (int c = 0; c < page.nc(); ++c) {
      const png_byte v = page.get(l, c) ? 255 : 0;
      row[4 * c] = row[4 * c + 1] = row[4 * c + 2] = v;
      row[4 * c + 3] = l == 0 && c == 0 ? static_cast<png_byte>(alpha_of_first) : 255;
    }
    png_write_row(p, row.data());
  }
  png_write_end(p, i);
  png_destroy_write_struct(&p, &i);
  std::fclose(f);
}

// The marked page with what another picture shows added on its white.
IMGGRY grey_with_box(const IMGBIN& m) {
  IMGGRY g(m);
  // A light grey box and a line of grey "text" on the white margin: made
  // binary they are white again, so the mark still matches.
  for (int l = 2; l < 8; ++l)
    for (int c = 2; c < 20; ++c)
      if (m.get(l, c)) g(l, c) = l == 2 || l == 7 || c == 2 || c == 19 || (c % 3 == 0) ? 200 : 255;
  return g;
}

IMGCOR colour_with_text(const IMGBIN& m) {
  IMGCOR k(m);
  for (int c = 0; c < m.nc(); c += 2)
    if (m.get(m.nl() - 2, c)) k(m.nl() - 2, c) = COR{255, 255, 0};  // yellow on white
  return k;
}

// The pinned file with its two palette entries replaced.
std::string with_palette(const std::string& name, std::vector<unsigned char> entries) {
  Bytes b = testsupport::read_bytes(PINNED);
  for (std::size_t k = 0; k < 8; ++k) b[54 + k] = entries[k];
  return testsupport::write_bytes(scratch_path(name), b);
}

// Writes the pinned page changed by change into name, in the format its
// suffix names, and gives the file's name.
template <class I>
std::function<std::string()> changed_copy(const char* name, I (*change)(const IMGBIN&)) {
  return [=] {
    const std::string n = scratch_path(name);
    imagorix::imp(change(read(PINNED)), n);
    return n;
  };
}

struct Case {
  const char* what;
  std::function<std::string()> file;  // writes the file, gives its name
  std::string err;                    // empty: verifies
};

std::vector<Case> cases() {
  return {
      // Lossless black-and-white copies.
      {"the pinned BMP", [] { return PINNED; }, ""},
      {"netpbm's 1-bit PNG", [] { return DATA + "kova_page_marked_netpbm_1bit.png"; }, ""},
      {"netpbm's G4 TIFF", [] { return DATA + "kova_page_marked_netpbm_g4.tif"; }, ""},
      {"netpbm's 1-bit BMP", [] { return DATA + "kova_page_marked_netpbm_1bit.bmp"; }, ""},
      {"ffmpeg's 8-bit grey PNG", [] { return DATA + "kova_page_marked_ffmpeg_grey8.png"; }, ""},
      {"ffmpeg's opaque RGBA PNG", [] { return DATA + "kova_page_marked_ffmpeg_rgba.png"; }, ""},
      // What the pixels made binary would hide.
      {"grey box and text", changed_copy("grey_box.png", grey_with_box), GREY},
      {"grey box as PGM", changed_copy("grey_box.pgm", grey_with_box), GREY},
      {"yellow text", changed_copy("yellow.png", colour_with_text), COLOURS},
      {"yellow text as PPM", changed_copy("yellow.ppm", colour_with_text), COLOURS},
      {"palette of two whites", [] { return with_palette("two_whites.bmp", {255, 255, 255, 0, 255, 255, 255, 0}); },
       PALETTE},
      {"palette red and blue", [] { return with_palette("red_blue.bmp", {0, 0, 255, 0, 255, 0, 0, 0}); }, PALETTE},
      {"one translucent pixel",
       [] {
         const std::string n = scratch_path("translucent.png");
         write_rgba(n, read(PINNED), 254);
         return n;
       },
       TRANSPARENT},
      {"ffmpeg's animated PNG", [] { return DATA + "kova_page_marked_ffmpeg_anim.png"; }, FRAMES},
      {"ffmpeg's 16-bit grey PNG", [] { return DATA + "kova_page_marked_ffmpeg_grey16.png"; }, DEEP},
      {"ffmpeg's JPEG", [] { return DATA + "kova_page_marked_ffmpeg.jpg"; }, LOSSY},
  };
}

// The refusals are about the file, so they come before any key is used: a
// file that shows something else is refused whatever the key.
TEST(Shown, AMarkedPageVerifiesOnlyAsItIsShown) {
  for (const Case& k : cases()) {
    SCOPED_TRACE(k.what);
    const std::string file = k.file();
    if (HasFatalFailure()) return;
    // Made binary, every one of these files is the marked page.
    ASSERT_TRUE(testsupport::same_pixels(read(file), read(PINNED)));
    const std::string back = scratch_path("shown_back.bmp");
    std::remove(back.c_str());
    const KovaResult r = run_kova({"v", KEY, file, back, MAC});
    if (k.err.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, VERIFIED);
      EXPECT_TRUE(exists(back));
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, k.err);
      EXPECT_FALSE(exists(back));
    }
  }
}

// The key-file mode, whose promise is about forgeries, refuses the same
// files: the page is read before the key is used.
TEST(Shown, TheKeyFileModeRefusesWhatIsNotShownToo) {
  Bytes kb(32);
  for (int i = 0; i < 32; ++i) kb[i] = static_cast<unsigned char>(i * 29 + 3);
  const std::string key = testsupport::write_bytes(scratch_path("shown.key"), kb);
  const std::string original = scratch_path("shown_secure_original.bmp");
  pages::Text(27, 270, 7).ImpBmp(original);
  const std::string marked = scratch_path("shown_secure.bmp");
  const KovaResult s = run_kova({"s", original, "@" + key, marked, "128"});
  ASSERT_EQ(s.status, 0) << s.err;
  const IMGBIN m = read(marked);

  const std::string grey = scratch_path("shown_secure_grey.png");
  imagorix::ImpPng(grey_with_box(m), grey);
  const std::string colour = scratch_path("shown_secure_colour.png");
  imagorix::ImpPng(colour_with_text(m), colour);
  const std::string grey8 = scratch_path("shown_secure_grey8.png");
  imagorix::ImpPng(IMGGRY(m), grey8);
  for (const auto& [file, err] : {std::pair{grey, GREY}, {colour, COLOURS}, {grey8, std::string()}}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(testsupport::same_pixels(read(file), m));
    const KovaResult r = run_kova({"v", "@" + key, file, scratch_path("shown_secure_back.bmp"), "128"});
    EXPECT_EQ(r.status, err.empty() ? 0 : 1) << r.err;
    EXPECT_EQ(r.err, err);
  }
}

}  // namespace
