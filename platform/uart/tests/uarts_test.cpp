#include "platform/uart/uarts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/uart/peer_line.h"
#include "platform/uart/tests/recording_peer.h"

namespace pc {
namespace {

using testing::PeerMachine;

TEST(Uarts, TheDefaultMachineHasFourUnconnectedPortsAtTheirAddresses) {
  MachineScope scope;
  for (int com = 1; com <= 4; ++com) {
    Uart8250* uart = FindUart(scope.machine(), com);
    ASSERT_NE(uart, nullptr) << com;
    EXPECT_EQ(uart->base(), kComPorts[com - 1].base);
    EXPECT_EQ(uart->irq(), kComPorts[com - 1].irq);
    EXPECT_EQ(uart->line().Describe(), "unconnected");
  }
  EXPECT_EQ(kComPorts[0].base, 0x3F8);
  EXPECT_EQ(kComPorts[1].irq, 3);
  EXPECT_EQ(kComPorts[2].irq, 7);
  EXPECT_EQ(kComPorts[3].base, 0x2E8);
}

TEST(Uarts, DescriptionEntriesChooseEachPortsLine) {
  PeerMachine pm(
      "com1 /dev/null\n"          // a path, but not a terminal: reported, unconnected
      "com2 peer=test\n"
      "com3 peer=no-such-device\n"
      "com4 pty\n"
      "com4 none   # the last entry counts\n");
  Machine& m = pm.machine();
  EXPECT_EQ(FindUart(m, 1)->line().Describe(), "/dev/null");
  EXPECT_EQ(FindUart(m, 1)->line().failure_count(), 1);
  EXPECT_EQ(FindUart(m, 2)->line().Describe(), "peer test");
  EXPECT_EQ(FindUart(m, 3)->line().Describe(), "unconnected");
  EXPECT_EQ(FindUart(m, 4)->line().Describe(), "unconnected");
}

TEST(Uarts, MalformedEntriesLeaveThePortUnconnected) {
  for (const char* text : {"com1 pty extra\n", "com1 tty\n", "com1\n", "com1 pty peer=test\n"}) {
    PeerMachine pm(text);
    EXPECT_EQ(FindUart(pm.machine(), 1)->line().Describe(), "unconnected") << text;
  }
}

TEST(Uarts, TheEnvironmentOverridesOnePort) {
  ASSERT_EQ(setenv("PCSIM_COM2", "peer=test", 1), 0);
  PeerMachine pm("com1 peer=test\ncom2 none\n");
  unsetenv("PCSIM_COM2");
  EXPECT_EQ(FindUart(pm.machine(), 2)->line().Describe(), "peer test");
  EXPECT_EQ(FindUart(pm.machine(), 1)->line().Describe(), "peer test");
}

TEST(Uarts, APeerFactoryGetsTheEntryWithItsOwnOptions) {
  std::string seed;
  ScopedSerialPeer reg("probe-sim", [&](Machine&, const DescriptionEntry& e) {
    seed = e.Option("seed");
    return std::make_unique<SerialPeer>();
  });
  MachineScope scope(MachineDescription::Parse("com3 peer=probe-sim seed=7\n", nullptr));
  EXPECT_EQ(seed, "7");
  EXPECT_EQ(FindUart(scope.machine(), 3)->line().Describe(), "peer probe-sim");
}

}  // namespace
}  // namespace pc
