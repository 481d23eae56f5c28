// A machine on a virtual clock with simulated devices on COM1 and COM2, and the driver
// reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "drivers/serial/comm.h"
#include "platform/io.h"
#include "platform/uart/tests/recording_peer.h"
#include "platform/uart/uarts.h"

class CommTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCommDriverOptions({});
    InitCommPort();
  }
  void TearDown() override {
    for (int com = 1; com <= 4; ++com) CloseCommPort(com);
    SetCommDriverOptions({});
  }

  pc::testing::RecordingPeer& peer(int com = 1) { return pm_.peer(com); }
  pc::Uart8250& uart(int com = 1) { return *pc::FindUart(pm_.machine(), com); }
  pc::Machine& machine() { return pm_.machine(); }
  pc::Nanos now() { return pm_.clock().Now(); }

  // Everything ReadComm gives until `n` bytes have come or `ms` milliseconds passed.
  std::string Drain(int com, std::size_t n, unsigned ms = 1000) {
    std::string got;
    char buf[256];
    for (unsigned t = 0; t < ms && got.size() < n; ++t) {
      const int k = ReadComm(com, buf, sizeof buf);
      got.append(buf, static_cast<std::size_t>(k));
      if (k == 0) pc::delay(1);
    }
    return got;
  }

 private:
  pc::testing::PeerMachine pm_{"com1 peer=test\ncom2 peer=test\n"};
};
