// What kova check and kova mark say about each file: one record per page
// checked (per file signed), written as a line for people or as a JSON line
// for programs, and passed from a worker process to the one that prints it.
#pragma once
#include <string>
#include <vector>

#include "kova.h"

namespace kova::archive {

// The verdicts a record carries, and the exit status each stands for: 0
// done, 2 did not verify, 1 could not be read or written.
enum class OUTCOME { VERIFIED, MODIFIED, NO_MARK, MISPLACED, SIGNED, SKIPPED, ERROR };
// Its word in both forms: "verified", "modified", "no-mark", "misplaced",
// "signed", "skipped", "error".
const char* Word(OUTCOME o);
int Status(OUTCOME o);

struct RECORD {
  std::string file;         // as it was named (on the command line, in a list, found in a folder)
  std::string output;       // kova mark: the signed file
  int page = 0, pages = 0;  // page (from 1) of pages; 0 of 0 for a record of a whole file
  OUTCOME outcome = OUTCOME::ERROR;
  std::string reason;         // why a page did not verify or a file failed: the one line kova v or s ends with
  std::string signer;         // public-key mode: the signer's fingerprint
  std::vector<AREA> regions;  // the changed regions of a refused page, when they are known
  bool operator==(const RECORD&) const = default;
};

// The line for people:
//   FILE[ page K of N]: VERDICT[ -> OUTPUT][, N pages][, signed by FP][, changed AREA ...][: REASON]
// AREA being "rows R0-R1 cols C0-C1"; the page of a document of several
// pages, and the page count of a signed document, are given, a single
// page's are not. Control characters and backslashes
// of names are written as \n, \t, \\ or \xHH, so that a record stays one line.
std::string Line(const RECORD& r);
// The JSON line (schema in the manual and the README): an object with the
// members file, page, pages, verdict, status, reason, signer, regions, and
// output for kova mark.
std::string Json(const RECORD& r);
// s as a JSON string, quotes included. Bytes that are not UTF-8 are written
// as the lone surrogates \udc80 ... \udcff, as Python's surrogateescape
// reads them back into the same bytes.
std::string JsonString(const std::string& s);

// A worker's records as bytes for the pipe, and back. Unpack gives false on
// bytes that are not a whole message.
std::string Pack(const std::vector<RECORD>& records);
bool Unpack(const std::string& bytes, std::vector<RECORD>& records);

}  // namespace kova::archive
