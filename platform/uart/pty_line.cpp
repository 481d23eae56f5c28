/*
 * Makes a pseudo-terminal and leaves reading and writing on its master side to FdLine. The
 * constructor goes through its steps in order, and the first failure is reported and closes the
 * descriptor, after which the line acts as unconnected.
 */
#include "platform/uart/pty_line.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>

#include <cerrno>
#include <cstdio>

namespace pc {

PtyLine::PtyLine(std::string label) : FdLine(std::move(label), TtySystem::Host()) {
  fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    ReportCallFailed("posix_openpt", errno);
    return;
  }
  char name[128];
  if (grantpt(fd_) != 0) {
    ReportCallFailed("grantpt", errno);
  } else if (unlockpt(fd_) != 0) {
    ReportCallFailed("unlockpt", errno);
  } else if (int e = ptsname_r(fd_, name, sizeof name); e != 0) {
    // ptsname_r returns its error number, so errno is not used here.
    ReportCallFailed("ptsname_r", e);
  } else {
    // Raw on the far side too: its default line discipline would echo our bytes back.
    termios t{};
    if (sys_.GetAttr(fd_, &t) != 0) {
      ReportCallFailed("tcgetattr", errno);
    } else {
      cfmakeraw(&t);
      if (sys_.SetAttr(fd_, &t) != 0) {
        ReportCallFailed("tcsetattr", errno);
      } else {
        // Set after the last step that can fail, so an empty path means that there is no line.
        far_end_ = name;
        std::fprintf(stderr, "%s: pseudo-terminal %s\n", this->label().c_str(), name);
        return;
      }
    }
  }
  CloseDescriptor();
}

void PtyLine::SetBreak(bool on) {
  if (!on || fd_ < 0 || break_reported_) return;
  break_reported_ = true;
  ReportFailure("a pseudo-terminal cannot carry a break; the far end sees none");
}

// On Linux, reading the master gives EIO once the last holder of the other end has closed it.
bool PtyLine::IsHangUp(int error) const { return error == EIO; }

}  // namespace pc
