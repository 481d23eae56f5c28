#include "platform/terminal_mode.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/process.h"

namespace pc {

namespace {

// One terminal at a time: the saved settings live where a signal handler can reach them.
termios g_saved{};
volatile std::sig_atomic_t g_saved_fd = -1;

constexpr int kFatalSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM,
                                 SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction g_previous[NSIG];
bool g_handlers_installed = false;

// The farewell, in a form a signal handler can write: a fixed buffer whose length is set
// to 0 while it is being changed.
char g_farewell[256];
volatile std::sig_atomic_t g_farewell_length = 0;
volatile std::sig_atomic_t g_farewell_fd = -1;

void WriteFarewell() {
  const int n = g_farewell_length;
  const int fd = g_farewell_fd;
  if (n <= 0 || fd < 0) return;
  g_farewell_length = 0;
  ssize_t ignored = write(fd, g_farewell, static_cast<std::size_t>(n));  // async-signal-safe
  (void)ignored;
}

void RestoreSaved() {
  const int fd = g_saved_fd;
  if (fd < 0) return;
  tcsetattr(fd, TCSAFLUSH, &g_saved);  // async-signal-safe
  g_saved_fd = -1;
}

extern "C" void OnFatalSignal(int sig, siginfo_t* info, void*) {
  RestoreSaved();
  WriteFarewell();
  sigaction(sig, &g_previous[sig], nullptr);
  // A fault returns to the faulting instruction, which faults again under the previous
  // action; a sent signal is sent again.
  const bool fault = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
  if (!fault || info == nullptr || info->si_code <= 0) raise(sig);
}

extern "C" void RestoreAtExit() { RestoreSaved(); }

void InstallHandlersOnce() {
  if (g_handlers_installed) return;
  g_handlers_installed = true;
  std::atexit(RestoreAtExit);
  for (int sig : kFatalSignals) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0) continue;
    if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) continue;  // nohup and friends
    g_previous[sig] = old;
    struct sigaction sa {};
    sa.sa_sigaction = OnFatalSignal;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
}

}  // namespace

void SetTerminalFarewell(int fd, const char* bytes, unsigned long n) {
  if (n > sizeof g_farewell) n = 0;
  g_farewell_length = 0;
  std::memcpy(g_farewell, bytes, n);
  g_farewell_fd = fd;
  InstallHandlersOnce();
  g_farewell_length = static_cast<std::sig_atomic_t>(n);
}

void ClearTerminalFarewell() { g_farewell_length = 0; }

RawTerminalMode::RawTerminalMode(int fd) {
  if (g_saved_fd >= 0 || !isatty(fd)) return;
  termios original{};
  if (tcgetattr(fd, &original) != 0) return;
  termios raw = original;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  g_saved = original;
  InstallHandlersOnce();
  g_saved_fd = fd;
  if (tcsetattr(fd, TCSANOW, &raw) != 0) {
    g_saved_fd = -1;
    return;
  }
  active_ = true;
  icrnl_ = (original.c_iflag & ICRNL) != 0;
  cleanup_token_ = RegisterCleanup([] { RestoreSaved(); });
}

RawTerminalMode::~RawTerminalMode() { Restore(); }

void RawTerminalMode::Restore() {
  if (!active_) return;
  active_ = false;
  UnregisterCleanup(cleanup_token_);
  RestoreSaved();
}

}  // namespace pc
