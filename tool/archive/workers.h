// Worker processes: the files of a run shared among processes forked from
// this one, since the library works on one page at a time per process.
#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "archive/report.h"

namespace kova::archive {

// What a worker does with job i: its records. page() tells the parent that
// one more page is done. Errors are thrown meanwhile (imagorix::LANCAERROS);
// work must turn them into records.
using WORK = std::function<std::vector<RECORD>(std::size_t job, const std::function<void()>& page)>;

struct POOLEVENTS {
  std::function<void(std::size_t job, std::vector<RECORD> records)> done;  // in the order jobs finish
  std::function<void(std::size_t pages)> page;                             // pages done, any job
  std::function<void()> tick;                                              // at least ten times a second while jobs run
};

// Runs work on each of jobs (job numbers, handed out in this order) in up to
// workers processes forked from this one, each holding two jobs at most,
// so that it goes on to its next one at once. A worker that dies in a job
// gets for it the record fail(job, why) and is replaced; the jobs it had
// not begun go to the others.
void RunPool(const std::vector<std::size_t>& jobs, int workers, const WORK& work,
             const std::function<RECORD(std::size_t job, const std::string& why)>& fail, const POOLEVENTS& events);

// The processors this process may run on (at least 1).
int Cores();

}  // namespace kova::archive
