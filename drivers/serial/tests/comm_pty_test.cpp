// A round trip through a real pseudo-terminal, with a second process on its far end
// that answers like an instrument: it echoes every byte in capitals until a '.'.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "drivers/serial/comm.h"
#include "platform/io.h"
#include "platform/machine.h"
#include "platform/uart/pty_line.h"
#include "platform/uart/uarts.h"
#include "test_support/machine.h"

namespace {

[[noreturn]] void FarEnd(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) _exit(2);
  for (;;) {
    char b;
    if (read(fd, &b, 1) != 1) _exit(3);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (write(fd, &b, 1) != 1) _exit(4);
    if (b == '.') _exit(0);
  }
}

TEST(CommOverPty, ARoundTripThroughAnotherProcess) {
  pc::MachineScope scope(testsupport::DescribeMachine("com1 pty\n"));
  auto* line = dynamic_cast<pc::PtyLine*>(&pc::FindUart(scope.machine(), 1)->line());
  ASSERT_NE(line, nullptr);
  ASSERT_FALSE(line->far_end().empty());
  InitCommPort();
  ASSERT_EQ(OpenCommPort(1, 9600, kParityNone, 8, 1, 1, 256, 256), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) FarEnd(line->far_end());

  EXPECT_EQ(SendCommInt(1, "hello, ", 7), 7);
  pc::delay(10);  // polled sending waits for an idle transmitter
  EXPECT_EQ(SendComm(1, "far end.", 8), 8);
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (got.size() < 15 && std::chrono::steady_clock::now() < deadline) {
    char buf[32];
    const int n = ReadComm(1, buf, sizeof buf);
    got.append(buf, static_cast<std::size_t>(n));
    if (n == 0) {
      pc::delay(1);
      usleep(200);  // the far end runs in real time
    }
  }
  EXPECT_EQ(got, "HELLO, FAR END.");
  CloseCommPort(1);

  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    usleep(1000);
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
