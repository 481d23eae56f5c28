#include "platform/uart/pty_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "test_support/fd_read.h"

namespace pc {
namespace {

using testsupport::ReadUpTo;

std::string ReceiveAll(PtyLine& line, std::size_t n) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
    if (auto b = line.Receive()) {
      got += static_cast<char>(b->value);
    } else {
      usleep(500);
    }
  }
  return got;
}

TEST(PtyLine, CarriesRawBytesBothWaysAndDropsThemWhileNobodyHoldsTheFarEnd) {
  PtyLine line("COM1");
  ASSERT_TRUE(line.is_open());
  ASSERT_EQ(line.far_end().rfind("/dev/pts/", 0), 0u) << line.far_end();
  int far = open(line.far_end().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(far, 0);

  for (std::uint8_t b : {0x68, 0x69, 0x0D, 0xFF}) line.Transmit(b);  // "hi\r\xFF"
  EXPECT_EQ(ReadUpTo(far, 4), "hi\r\xFF");  // no CR translation, 8 bits
  ASSERT_EQ(write(far, "ok\n", 3), 3);
  EXPECT_EQ(ReceiveAll(line, 3), "ok\n");  // and no echo of what we sent

  close(far);
  EXPECT_FALSE(line.Receive().has_value());  // the far end hung up: not a failure
  line.Transmit('x');                        // nobody listens: dropped
  far = open(line.far_end().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(far, 0);
  EXPECT_FALSE(line.Receive().has_value());
  line.Transmit('y');
  EXPECT_EQ(ReadUpTo(far, 1), "y");  // an 'x' would come first
  close(far);
  EXPECT_EQ(line.failure_count(), 0);

  line.SetBreak(true);
  line.SetBreak(false);
  line.SetBreak(true);
  EXPECT_EQ(line.failure_count(), 1);  // said once that no break gets through
}

}  // namespace
}  // namespace pc
