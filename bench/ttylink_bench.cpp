// TTYLINK keeping up with a continuous stream at 115200 baud.
//
//   ttylink_bench [--seconds N] [--program PATH]
//
// Runs the built program as a user does: on a pseudo-terminal of 80 x 25 that this
// benchmark reads as fast as the program writes it (a terminal that keeps up), its COM1
// on a second pseudo-terminal (PCSIM_COM1=pty), settings of 115200 baud 8N1, a log file
// opened with Alt+F. The far end then writes N seconds' worth of text (default 20) at
// the line's rate, lines of 80 characters ended by CR LF, as fast as the line takes
// them. Printed: the bytes carried from the line to the screen and the log per second
// (from the first byte logged to the last) against the line's 11,520 bytes/s, the CPU
// share of one core the program used meanwhile, the bytes it sent to the terminal, and
// the bytes lost (the log compared with what was sent).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr double kLineRate = 11520.0;  // bytes/s at 115200 baud, 8N1

double WallNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// User and system time of process `pid` so far, in seconds.
double ProcessCpu(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string f;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::atoll(f.c_str());
    if (i == 15) stime = std::atoll(f.c_str());
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long long FileSize(const std::filesystem::path& p) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(p, ec);
  return ec ? -1 : static_cast<long long>(n);
}

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program's terminal: everything it writes is read at once and counted.
class Terminal {
 public:
  explicit Terminal(int master) : master_(master) {}
  // Reads for up to `ms` milliseconds.
  void Pump(int ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return;
    char buf[65536];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return;
    bytes_ += n;
    if (head_.size() < 4096) head_.append(buf, static_cast<std::size_t>(std::min<ssize_t>(n, 4096)));
  }
  void Type(const std::string& keys) {
    if (write(master_, keys.data(), keys.size()) < 0) std::perror("typing");
  }
  long long bytes() const { return bytes_; }
  const std::string& head() const { return head_; }

 private:
  int master_;
  long long bytes_ = 0;
  std::string head_;
};

}  // namespace

int main(int argc, char** argv) {
  int seconds = 20;
  std::string program = TTYLINK_PROGRAM;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
      program = argv[++i];
    } else {
      std::fprintf(stderr, "usage: ttylink_bench [--seconds N] [--program PATH]\n");
      return 2;
    }
  }

  char dir_template[] = "/tmp/ttylink_bench.XXXXXX";
  if (mkdtemp(dir_template) == nullptr) return 1;
  const std::filesystem::path dir = dir_template;
  // 115200 baud, no parity, 8 data bits, 1 stop bit, overwrite on, rings of 1024.
  const unsigned char settings[30] = {1, 0, 0x00, 0xC2, 0x01, 0, 0, 0, 8, 0, 1, 0, 1, 0, 0, 4, 0, 4};
  std::ofstream(dir / "TTYLINK.SET", std::ios::binary).write(reinterpret_cast<const char*>(settings), 30);

  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return 1;
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (chdir(dir.c_str()) != 0) _exit(120);
    setenv("PCSIM_COM1", "pty", 1);
    setenv("TERM", "xterm", 1);
    unsetenv("PCSIM_KEYS");
    unsetenv("PCSIM_CONSOLE");
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(122);
  }
  Terminal term(master);

  // The far end of COM1, as the program names it before its screen comes up.
  int com = -1;
  const char* named = "COM1: pseudo-terminal ";
  for (double until = WallNow() + 20; com < 0 && WallNow() < until;) {
    term.Pump(10);
    const std::size_t at = term.head().find(named);
    if (at == std::string::npos) continue;
    const std::size_t end = term.head().find_first_of("\r\n", at);
    if (end == std::string::npos) continue;
    const std::string path = term.head().substr(at + std::strlen(named), end - at - std::strlen(named));
    com = open(path.c_str(), O_RDWR | O_NOCTTY);
  }
  if (com < 0) {
    std::fprintf(stderr, "the program named no COM1 far end\n");
    kill(pid, SIGKILL);
    return 1;
  }
  termios raw{};
  tcgetattr(com, &raw);
  cfmakeraw(&raw);
  tcsetattr(com, TCSANOW, &raw);
  // Keys once the program reads the terminal key by key.
  for (double until = WallNow() + 20; WallNow() < until;) {
    termios t{};
    tcgetattr(slave, &t);
    if ((t.c_lflag & ICANON) == 0) break;
    term.Pump(10);
  }
  term.Type("\x1b" "f");
  for (double until = WallNow() + 1; WallNow() < until;) term.Pump(10);
  term.Type("BENCH.LOG\r");
  const std::filesystem::path log = dir / "BENCH.LOG";
  for (double until = WallNow() + 20; FileSize(log) < 0 && WallNow() < until;) term.Pump(10);

  std::string stream;
  for (int line = 0; stream.size() < static_cast<std::size_t>(kLineRate * seconds); ++line) {
    char text[128];
    std::snprintf(text, sizeof text, "%08d %-69.69s\r\n", line,
                  "the quick brown fox jumps over the lazy dog 0123456789 THE QUICK BROWN FOX");
    stream += text;
  }
  std::string expected;
  for (char c : stream) {
    if (c == '\n') expected += '\r';
    expected += c;
  }

  std::atomic<bool> written{false};
  std::thread writer([&] {
    std::size_t done = 0;
    while (done < stream.size()) {
      const ssize_t n = write(com, stream.data() + done, std::min<std::size_t>(4096, stream.size() - done));
      if (n > 0) done += static_cast<std::size_t>(n);
      if (n < 0 && errno != EINTR && errno != EAGAIN) break;
    }
    written = true;
  });

  // From the first byte logged to the last: the log complete, or no longer growing
  // (bytes were lost) for ten seconds.
  const double t_start = WallNow();
  double t_first = 0, cpu_first = 0, t_last = 0, cpu_last = 0;
  long long term_first = 0, term_last = 0;
  long long size = 0;
  for (;;) {
    term.Pump(5);
    const long long now_size = FileSize(log);
    const double now = WallNow();
    if (t_first == 0 && now_size > 0) {
      t_first = now;
      cpu_first = ProcessCpu(pid);
      term_first = term.bytes();
    }
    if (now_size > size) {
      size = now_size;
      t_last = now;
      cpu_last = ProcessCpu(pid);
      term_last = term.bytes();
    }
    if (size >= static_cast<long long>(expected.size())) break;
    if (t_first > 0 ? now - t_last > 10 : now - t_start > 30) break;
  }
  // The terminal is read on while the far end finishes, so that the program, whose
  // screen goes there, never waits on it.
  for (double until = WallNow() + 10; !written && WallNow() < until;) term.Pump(5);
  if (!written) {
    std::fprintf(stderr, "the program stopped taking the stream\n");
    kill(pid, SIGKILL);
    close(com);
  }
  writer.join();
  term.Type("\x1b" "f");
  for (double until = WallNow() + 0.5; WallNow() < until;) term.Pump(10);
  term.Type("\x1bx");
  int status = 0;
  for (double until = WallNow() + 20; WallNow() < until;) {
    term.Pump(10);
    if (waitpid(pid, &status, WNOHANG) == pid) break;
  }

  const std::string got = ReadAll(log);
  std::size_t same = 0;
  while (same < got.size() && same < expected.size() && got[same] == expected[same]) ++same;
  const long long lost = static_cast<long long>(expected.size()) - static_cast<long long>(got.size());
  const double wall = t_last - t_first;
  // The log holds a CR more for every line end: count the line's bytes.
  const double carried = static_cast<double>(stream.size()) * static_cast<double>(size) /
                         static_cast<double>(expected.size());
  const double rate = wall > 0 ? carried / wall : 0;
  std::printf("ttylink at 115200 baud, %d s of a continuous stream (%zu bytes)\n", seconds, stream.size());
  std::printf("  carried to screen and log: %.0f bytes/s = %.2f%% of the line's %.0f bytes/s\n", rate,
              100.0 * rate / kLineRate, kLineRate);
  std::printf("  program's CPU share: %.1f%% of one core\n", wall > 0 ? 100.0 * (cpu_last - cpu_first) / wall : 0);
  std::printf("  sent to the terminal: %.0f bytes/s\n", wall > 0 ? (term_last - term_first) / wall : 0);
  std::printf("  bytes lost: %lld%s\n", lost > 0 ? lost : 0,
              same == expected.size() && got.size() == expected.size() ? " (the log is what was sent)"
                                                                        : " (the log differs from what was sent)");
  std::printf("  exit status: %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  std::filesystem::remove_all(dir);
  return got == expected ? 0 : 1;
}
