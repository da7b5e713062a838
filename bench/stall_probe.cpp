// A control beside the load benchmarks: a process that does nothing but wake on a 100 ms grid.
// When it wakes late, the machine itself was not running its programs (a stalled virtual
// machine, the kernel busy), and a late update pump in the same moment is not the program's.
// Prints each interval over 125 ms with the wall-clock millisecond it ended, and the longest
// interval when it is stopped (SIGTERM or SIGINT).
//   stall_probe
#include <csignal>
#include <cstdio>
#include <ctime>

namespace {
volatile std::sig_atomic_t stop = 0;
void Stop(int) { stop = 1; }

long long Ms(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}
}  // namespace

int main() {
  struct sigaction action {};
  action.sa_handler = Stop;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  timespec due{};
  clock_gettime(CLOCK_MONOTONIC, &due);
  long long last = Ms(CLOCK_MONOTONIC);
  long long longest = 0;
  while (!stop) {
    // On a fixed grid, as a repeating timer keeps it: one late wake-up does not shift the rest.
    due.tv_nsec += 100000000;
    if (due.tv_nsec >= 1000000000) {
      due.tv_nsec -= 1000000000;
      ++due.tv_sec;
    }
    if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) != 0) continue;
    const long long now = Ms(CLOCK_MONOTONIC);
    const long long interval = now - last;
    last = now;
    if (interval > longest) longest = interval;
    if (interval > 125) {
      std::printf("probe: interval %lld ms ending at %lld\n", interval, Ms(CLOCK_REALTIME));
      std::fflush(stdout);
    }
  }
  std::printf("probe: longest interval %lld ms\n", longest);
  return 0;
}
