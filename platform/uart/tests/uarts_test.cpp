/*
 * Checks how a machine description becomes serial lines: which line each of the four COM ports
 * gets from its entry, and how an environment variable replaces that entry. Most tests build a
 * machine with its ports in place and look at them through FindUart. Those that expect an error
 * pass false to MachineScope and call InstallUarts themselves, since it returns the error text.
 */
#include "platform/uart/uarts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/uart/peer_line.h"
#include "platform/uart/tests/recording_peer.h"
#include "test_support/machine.h"

namespace pc {
namespace {

using testing::PeerMachine;

TEST(Uarts, TheDefaultMachineHasFourUnconnectedPortsAtTheirAddresses) {
  MachineScope scope;
  // Ports count from 1, the kComPorts table from 0.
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
      "com4 pty\n"
      "com4 none   # the last entry counts\n");
  Machine& m = pm.machine();
  EXPECT_EQ(FindUart(m, 1)->line().Describe(), "/dev/null");
  // Opening /dev/null works, but tcgetattr refuses it and the line closes it again; the path stays
  // as its description.
  EXPECT_EQ(FindUart(m, 1)->line().failure_count(), 1);
  EXPECT_NE(FindUart(m, 1)->line().last_failure().find("tcgetattr"), std::string::npos);
  EXPECT_EQ(FindUart(m, 2)->line().Describe(), "peer test");
  EXPECT_EQ(FindUart(m, 3)->line().Describe(), "unconnected");
  EXPECT_EQ(FindUart(m, 4)->line().Describe(), "unconnected");
}

TEST(Uarts, AMalformedEntryOrAnUnknownPeerIsAnErrorAndNothingIsInstalled) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"com1 pty extra\n", "line 1: COM1: expected none, pty, a device path or peer=NAME"},
      {"com2 tty\n", "line 1: COM2: expected"},
      {"clock virtual\ncom3\n", "line 2: COM3: expected"},
      {"com1 pty peer=x\n", "line 1: COM1: expected"},
      {"com4 peer=no-such-device\n", "line 1: COM4: no simulated device named \"no-such-device\""},
  };
  for (const Case& c : cases) {
    MachineScope scope(MachineDescription::Parse(c.text, nullptr), {2026, 6, 15, 12, 0, 0, 0}, false);
    const std::string error = InstallUarts(scope.machine());
    // rfind from position 0 matches only at the start, so the table can give just the beginning of
    // a message.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    // Holds for the COM4 case as well, where the three ports before it had nothing wrong.
    for (int com = 1; com <= 4; ++com) EXPECT_EQ(FindUart(scope.machine(), com), nullptr);
  }
}

TEST(Uarts, TheEnvironmentOverridesOnePort) {
  // Set before the machine is built, because the lines are chosen then.
  ASSERT_EQ(setenv("PCSIM_COM2", "peer=test", 1), 0);
  {
    PeerMachine pm("com1 peer=test\ncom2 none\n");
    EXPECT_EQ(FindUart(pm.machine(), 2)->line().Describe(), "peer test");
    EXPECT_EQ(FindUart(pm.machine(), 1)->line().Describe(), "peer test");
  }
  ASSERT_EQ(setenv("PCSIM_COM2", "pty pty", 1), 0);
  MachineScope scope({}, {2026, 6, 15, 12, 0, 0, 0}, false);
  // The error names the variable where a description error would name its line.
  EXPECT_EQ(InstallUarts(scope.machine()).rfind("PCSIM_COM2: COM2: expected", 0), 0u);
  // The environment belongs to the whole process, so later tests would see the bad value.
  unsetenv("PCSIM_COM2");
}

TEST(Uarts, APeerFactoryGetsTheEntryWithItsOwnOptions) {
  std::string seed;
  // Registered before the scope, which looks the name up while it builds its ports.
  ScopedSerialPeer reg("probe-sim", [&](Machine&, const DescriptionEntry& e) {
    seed = e.Option("seed");
    return std::make_unique<SerialPeer>();
  });
  MachineScope scope(testsupport::DescribeMachine("com3 peer=probe-sim seed=7\n"));
  EXPECT_EQ(seed, "7");
  EXPECT_EQ(FindUart(scope.machine(), 3)->line().Describe(), "peer probe-sim");
}

}  // namespace
}  // namespace pc
