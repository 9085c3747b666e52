// The worker processes of kova check and kova mark, and their messages.
//
// Each worker is a fork of the program, holding one end of a socket pair.
// The parent sends a job's number (4 bytes); the worker answers with
// frames of a kind byte and a 4-byte length: 'P' (a page done, no body)
// while it works, then 'R' with the job's records (report.h's Pack). A
// worker ends when its socket closes.
#include "archive/workers.h"

#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "base/erro.h"

namespace kova::archive {

namespace {

bool send_all(int fd, const void* p, std::size_t n) {
  const char* c = static_cast<const char*>(p);
  while (n > 0) {
    const ssize_t k = send(fd, c, n, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    c += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}

bool recv_all(int fd, void* p, std::size_t n) {
  char* c = static_cast<char*>(p);
  while (n > 0) {
    const ssize_t k = recv(fd, c, n, 0);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    c += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}

bool send_frame(int fd, char kind, const std::string& body) {
  std::string f(1, kind);
  const std::uint32_t n = static_cast<std::uint32_t>(body.size());
  for (int k = 0; k < 4; ++k) f += static_cast<char>((n >> (8 * k)) & 0xff);
  f += body;
  return send_all(fd, f.data(), f.size());
}

// The worker's life: jobs in, records out, until the socket closes.
[[noreturn]] void worker(int fd, const WORK& work) {
  imagorix::LancaErros(true);
  for (;;) {
    std::uint32_t job;
    if (!recv_all(fd, &job, sizeof job)) _exit(0);
    const auto page = [fd] {
      if (!send_frame(fd, 'P', "")) _exit(0);
    };
    if (!send_frame(fd, 'R', Pack(work(job, page)))) _exit(0);
  }
}

struct WORKER {
  pid_t pid = -1;
  int fd = -1;
  bool busy = false;
  std::size_t job = 0;
  std::string in;  // bytes received and not yet a whole frame
};

// Why a worker ended, for the record of the job it was doing.
std::string ending(pid_t pid) {
  int st = 0;
  if (waitpid(pid, &st, 0) != pid) return "Error: the worker process was lost";
  if (WIFSIGNALED(st))
    return "Error: the worker process was ended by signal " + std::to_string(WTERMSIG(st)) + " (" +
           strsignal(WTERMSIG(st)) + ")";
  return "Error: the worker process ended with status " + std::to_string(WEXITSTATUS(st));
}

}  // namespace

int Cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

void RunPool(const std::vector<std::size_t>& jobs, int workers, const WORK& work,
             const std::function<RECORD(std::size_t, const std::string&)>& fail, const POOLEVENTS& events) {
  if (jobs.empty()) return;
  const std::size_t n = std::min(jobs.size(), static_cast<std::size_t>(std::max(workers, 1)));
  std::vector<WORKER> pool(n);
  std::size_t next = 0, left = jobs.size();

  const auto start = [&](WORKER& w) {
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
      imagorix::erro("Error: cannot start a worker process:", std::strerror(errno));
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t pid = fork();
    if (pid < 0) imagorix::erro("Error: cannot start a worker process:", std::strerror(errno));
    if (pid == 0) {
      // The other workers' ends stay with the parent alone, so that each
      // worker sees its own socket close.
      for (const WORKER& o : pool)
        if (o.fd >= 0) close(o.fd);
      close(sv[0]);
      worker(sv[1], work);
    }
    close(sv[1]);
    w = WORKER{pid, sv[0], false, 0, {}};
  };
  const auto give = [&](WORKER& w) {
    if (next == jobs.size()) return;
    const std::uint32_t j = static_cast<std::uint32_t>(jobs[next]);
    w.busy = true;
    w.job = jobs[next++];
    // A worker that died before taking it is found when its socket closes.
    send_all(w.fd, &j, sizeof j);
  };
  const auto finish = [&](WORKER& w, std::vector<RECORD> records) {
    w.busy = false;
    --left;
    events.done(w.job, std::move(records));
  };

  for (WORKER& w : pool) {
    start(w);
    give(w);
  }
  std::vector<pollfd> fds;
  while (left > 0) {
    fds.clear();
    for (const WORKER& w : pool) fds.push_back({w.fd, POLLIN, 0});
    const int r = poll(fds.data(), fds.size(), 100);
    if (r < 0 && errno != EINTR) imagorix::erro("Error: waiting for the workers:", std::strerror(errno));
    if (events.tick) events.tick();
    if (r <= 0) continue;
    for (std::size_t k = 0; k < pool.size(); ++k) {
      WORKER& w = pool[k];
      if (w.fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      const ssize_t got = recv(w.fd, buf, sizeof buf, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        // The worker is gone: its job fails, and another takes its place
        // while jobs remain.
        close(w.fd);
        w.fd = -1;
        const std::string why = ending(w.pid);
        if (w.busy) finish(w, {fail(w.job, why)});
        if (next < jobs.size()) {
          start(w);
          give(w);
        }
        continue;
      }
      w.in.append(buf, static_cast<std::size_t>(got));
      while (w.in.size() >= 5) {
        std::uint32_t len = 0;
        for (int b = 0; b < 4; ++b) len |= std::uint32_t{static_cast<unsigned char>(w.in[1 + b])} << (8 * b);
        if (w.in.size() < 5 + len) break;
        const char kind = w.in[0];
        const std::string body = w.in.substr(5, len);
        w.in.erase(0, 5 + len);
        if (kind == 'P') {
          if (events.page) events.page();
        } else if (w.busy) {
          std::vector<RECORD> records;
          if (!Unpack(body, records)) records = {fail(w.job, "Error: a worker's message was damaged")};
          finish(w, std::move(records));
          give(w);
        }
      }
    }
  }
  for (WORKER& w : pool) {
    if (w.fd < 0) continue;
    close(w.fd);
    int st;
    waitpid(w.pid, &st, 0);
  }
}

}  // namespace kova::archive
