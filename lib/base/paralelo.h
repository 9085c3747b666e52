// Independent pieces of one call shared among a few threads (the strips of
// a TIFF page), and how many threads the library may use for that.
//
// The library stays one page at a time per process (see erro.h); these
// threads only split the work of the call that starts them and are joined
// before it returns.
#pragma once
#include <functional>

namespace imagorix {

// Threads one call may use, the caller's own among them: by default the
// processors this process may run on, at most 4. A program that already
// keeps every processor busy with processes of its own sets 1.
int Fios();
// Sets it (n < 1: the default again); gives the previous setting.
int DefineFios(int n);

namespace detail {

// Runs tarefa(k) once for every k in [0, n), on up to Fios() threads, and
// returns when all have ended. A task must not call erro (it would end the
// process from another thread): it keeps what went wrong for the caller to
// report. An exception a task throws all the same (out of memory) is thrown
// again here, after every thread has ended.
void em_paralelo(int n, const std::function<void(int)>& tarefa);

}  // namespace detail
}  // namespace imagorix
