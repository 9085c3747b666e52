// The worker processes of kova check and kova mark, and their messages.
//
// Each worker is a fork of the program, holding one end of a socket pair.
// The parent sends a job's number (4 bytes); the worker answers with
// frames of a kind byte and a 4-byte length: 'P' (4 bytes: pages done
// since the last frame) while it works, then 'R' with the same count and
// the job's records (report.h's Pack). A worker ends when its socket
// closes.
#include "archive/workers.h"

#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <string>

#include "base/erro.h"
#include "base/paralelo.h"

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

std::string u32(std::uint32_t v) {
  std::string s;
  for (int k = 0; k < 4; ++k) s += static_cast<char>((v >> (8 * k)) & 0xff);
  return s;
}

std::uint32_t u32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= std::uint32_t{static_cast<unsigned char>(s[at + k])} << (8 * k);
  return v;
}

bool send_frame(int fd, char kind, const std::string& body) {
  std::string f(1, kind);
  const std::uint32_t n = static_cast<std::uint32_t>(body.size());
  for (int k = 0; k < 4; ++k) f += static_cast<char>((n >> (8 * k)) & 0xff);
  f += body;
  return send_all(fd, f.data(), f.size());
}

// The worker's life: jobs in, records out, until the socket closes. Pages
// done are told at most ten times a second, and the rest with the records.
[[noreturn]] void worker(int fd, const WORK& work) {
  imagorix::LancaErros(true);
  for (;;) {
    std::uint32_t job;
    if (!recv_all(fd, &job, sizeof job)) _exit(0);
    std::uint32_t pages = 0, told = 0;
    auto last = std::chrono::steady_clock::now();
    const auto page = [&] {
      ++pages;
      const auto now = std::chrono::steady_clock::now();
      if (now - last < std::chrono::milliseconds(100)) return;
      last = now;
      if (!send_frame(fd, 'P', u32(pages - told))) _exit(0);
      told = pages;
    };
    const std::string records = Pack(work(job, page));
    if (!send_frame(fd, 'R', u32(pages - told) + records)) _exit(0);
  }
}

struct WORKER {
  pid_t pid = -1;
  int fd = -1;
  std::deque<std::size_t> jobs;  // given and not yet done, the first being done
  std::string in;                // bytes received and not yet a whole frame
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
  // Jobs to give, in order: a worker that dies gives back those it had not
  // begun.
  std::deque<std::size_t> waiting(jobs.begin(), jobs.end());
  std::size_t left = jobs.size();

  const auto start = [&](WORKER& w) {
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0)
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
      // The workers already keep the processors busy: each codes its
      // pages' strips on its own thread alone.
      if (n > 1) imagorix::DefineFios(1);
      worker(sv[1], work);
    }
    close(sv[1]);
    w.pid = pid;
    w.fd = sv[0];
    w.jobs.clear();
    w.in.clear();
  };
  // Each worker holds two jobs, so that it starts its next one without
  // waiting for this process to answer.
  const auto give = [&](WORKER& w) {
    while (w.jobs.size() < 2 && !waiting.empty()) {
      const std::uint32_t j = static_cast<std::uint32_t>(waiting.front());
      w.jobs.push_back(waiting.front());
      waiting.pop_front();
      // A worker that died before taking it is found when its socket closes.
      send_all(w.fd, &j, sizeof j);
    }
  };
  const auto finish = [&](WORKER& w, std::vector<RECORD> records) {
    const std::size_t job = w.jobs.front();
    w.jobs.pop_front();
    --left;
    events.done(job, std::move(records));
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
        // The worker is gone: the job it was doing fails, those it had not
        // begun go to the others, and another takes its place while jobs
        // remain.
        close(w.fd);
        w.fd = -1;
        const std::string why = ending(w.pid);
        if (!w.jobs.empty()) {
          const std::size_t job = w.jobs.front();
          finish(w, {fail(job, why)});
          waiting.insert(waiting.begin(), w.jobs.begin(), w.jobs.end());
          w.jobs.clear();
        }
        if (!waiting.empty()) {
          start(w);
          give(w);
        }
        continue;
      }
      w.in.append(buf, static_cast<std::size_t>(got));
      while (w.in.size() >= 5) {
        const std::uint32_t len = u32(w.in, 1);
        if (w.in.size() < 5 + len) break;
        const char kind = w.in[0];
        const std::string body = w.in.substr(5, len);
        w.in.erase(0, 5 + len);
        if (body.size() < 4 || w.jobs.empty()) continue;
        if (events.page) events.page(u32(body, 0));
        if (kind != 'R') continue;
        std::vector<RECORD> records;
        if (!Unpack(body.substr(4), records)) records = {fail(w.jobs.front(), "Error: a worker's message was damaged")};
        finish(w, std::move(records));
        give(w);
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
