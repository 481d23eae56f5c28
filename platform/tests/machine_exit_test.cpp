#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/io.h"
#include "platform/machine.h"

namespace pc {
namespace {

// The machine built from the environment holds every device of the built-in
// description; it must come down cleanly at exit, before the devices' own registries.
TEST(MachineFromEnvironment, BuiltInMachineRunsAndExitsCleanly) {
  EXPECT_EXIT(
      {
        unsetenv("PCSIM_MACHINE");
        setenv("PCSIM_CLOCK", "virtual", 1);
        (void)inportb(0x300);
        delay(1);
        std::exit(inportb(0x3FD) == 0xFF ? 3 : 0);  // COM1 is there, unconnected
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pc
