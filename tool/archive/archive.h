// kova check and kova mark: many files in one call, on every core, for
// scripts and archives.
//
//   kova [-q] check [options] KEY FILE|FOLDER...
//   kova [-q] mark [options] KEY -o FOLDER FILE|FOLDER...
//
// check verifies without writing anything and reports each page; mark signs
// each file into the output folder. Both print one record per line in the
// order of the files (report.h), whatever the number of workers, so that
// the reports of the shards of a list, put together in the shards' order,
// are the report of the whole list.
#pragma once
#include <string>
#include <vector>

#include "archive/report.h"
#include "kova.h"

namespace kova::archive {

// Runs check (mode 'c') or mark ('m') on the words after the mode word;
// quiet leaves out the progress bar and the summary. Gives the exit status:
// 0 when every file verified (was signed, or was up to date), 2 when some
// page did not verify (check), 1 when some file could not be read or
// written. A wrong command line, a key that cannot be read or a list that
// cannot be read end the program (status 1).
int Run(char mode, const std::vector<std::string>& args, bool quiet);

// The records of checking one file: one per page, or one for a file that
// could not be read. Errors must be thrown (imagorix::LANCAERROS).
std::vector<RECORD> CheckFile(const std::string& file, const KEY& key, int TamMAC,
                              const std::function<void()>& page_done);
// The record of signing one file into output, made with its folders.
RECORD MarkFile(const std::string& file, const std::string& output, const KEY& key, int TamMAC, int m,
                const std::function<void()>& page_done);

}  // namespace kova::archive
