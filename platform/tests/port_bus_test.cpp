/*
 * Checks how a port bus routes byte and word accesses to the device that claimed the range, and
 * what an access outside any claim does. Claim returns a handle that owns the range: ok() tells
 * whether it was granted, and destroying it frees the ports, so the handle must live as long as
 * the device is to be reached.
 */
#include "platform/port_bus.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

// Reads answer with the low byte of the port, so the value itself proves which address arrived.
class Recorder : public PortDevice {
 public:
  std::uint8_t Read8(std::uint16_t port) override { return static_cast<std::uint8_t>(port & 0xFF); }
  void Write8(std::uint16_t port, std::uint8_t value) override {
    last_port = port;
    last_value = value;
    ++writes;
  }
  std::uint16_t last_port = 0;
  std::uint8_t last_value = 0;
  int writes = 0;
};

TEST(PortBus, UnclaimedPortsReadAllOnesAndIgnoreWrites) {
  PortBus bus;
  EXPECT_EQ(bus.Read8(0x300), 0xFF);
  EXPECT_EQ(bus.Read16(0x300), 0xFFFF);
  bus.Write8(0x300, 1);
  bus.Write16(0x300, 1);
}

TEST(PortBus, RoutesAccessesInsideTheClaimedRange) {
  PortBus bus;
  Recorder dev;
  PortClaim claim = bus.Claim(0x300, 4, dev);
  ASSERT_TRUE(claim.ok());
  EXPECT_EQ(bus.Read8(0x303), 0x03);
  EXPECT_EQ(bus.Read8(0x304), 0xFF);
  EXPECT_EQ(bus.Read8(0x2FF), 0xFF);
  // A word access defaults to two byte accesses, low byte first.
  EXPECT_EQ(bus.Read16(0x301), 0x0201);
  bus.Write16(0x300, 0xBEEF);
  // 0xEF goes to 0x300 first and 0xBE to 0x301 second, so the last write seen is the high byte.
  EXPECT_EQ(dev.writes, 2);
  EXPECT_EQ(dev.last_port, 0x301);
  EXPECT_EQ(dev.last_value, 0xBE);
}

TEST(PortBus, OverlappingClaimsAreRefusedAndChangeNothing) {
  PortBus bus;
  Recorder a, b;
  PortClaim ca = bus.Claim(0x300, 4, a);
  ASSERT_TRUE(ca.ok());
  struct Case { std::uint16_t first, count; bool ok; };
  for (Case c : {Case{0x2FE, 3, false}, Case{0x303, 1, false}, Case{0x301, 1, false},
                 Case{0x2FC, 4, true}, Case{0x304, 4, true}}) {
    // Freed at the end of each round, so the cases do not block one another. Three ports from
    // 0x2FE reach 0x300 and collide, while four from 0x2FC end at 0x2FF and fit.
    PortClaim cb = bus.Claim(c.first, c.count, b);
    EXPECT_EQ(cb.ok(), c.ok) << std::hex << c.first;
    EXPECT_EQ(bus.DeviceAt(0x300), &a);
  }
  // Two ports from 0xFFFF would run past the end of the 16-bit port range.
  EXPECT_FALSE(bus.Claim(0xFFFF, 2, b).ok());
}

TEST(PortBus, DestroyingTheClaimUnregisters) {
  PortBus bus;
  Recorder dev;
  {
    PortClaim claim = bus.Claim(0x3F8, 8, dev);
    PortClaim moved = std::move(claim);
    EXPECT_FALSE(claim.ok());  // NOLINT(bugprone-use-after-move): moved-from is empty
    EXPECT_EQ(bus.Read8(0x3F9), 0xF9);
  }
  EXPECT_EQ(bus.Read8(0x3F9), 0xFF);
  EXPECT_TRUE(bus.Claim(0x3F8, 8, dev).ok());
}

}  // namespace
}  // namespace pc
