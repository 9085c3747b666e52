// The files kova check and kova mark work on: named on the command line,
// listed in a file, or found in a folder; the part of them a shard takes,
// and where kova mark writes each.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace kova::archive {

struct INPUT {
  std::string file;      // as named, or the folder's name joined with the path found in it
  std::string relative;  // its path under an output folder
};

// The inputs, in order: each name, then each list's lines (one name a line,
// "-" reading the list from the standard input; empty lines skipped). A
// name that is a folder stands for every file under it, folders within
// included, in byte order of their paths, leaving out names that begin
// with a dot (temporary files among them); its files keep their path under
// the folder. Any other name keeps its path when that is relative and goes
// nowhere up ("scans/a.tif"); an absolute one, or one through "..", keeps
// its last part. A list or a folder that cannot be read is an error.
std::vector<INPUT> Gather(const std::vector<std::string>& names, const std::vector<std::string>& lists);

// "K/N", 1 <= K <= N: the K-th of N parts. False when s is not that.
bool ReadShard(const std::string& s, int& k, int& n);
// Part k of n of a list of count items, as the range [first, last): the
// parts follow one another, differ in size by one item at most, and
// together hold every item once.
void ShardRange(std::size_t count, int k, int n, std::size_t& first, std::size_t& last);

// The output of an input under folder: folder/relative, its suffix
// replaced by suffix when one is given (".tif" or "tif").
std::string OutputName(const std::string& folder, const INPUT& in, const std::string& suffix);

// An output that exists and was written after its input was last changed:
// outputs are written under a temporary name and take their own only when
// complete, so such a one is a finished signing of this input.
bool UpToDate(const std::string& input, const std::string& output);

}  // namespace kova::archive
