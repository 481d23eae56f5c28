#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/io.h"
#include "platform/machine.h"
#include "platform/process.h"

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

// An owner made before its first cleanup is registered is destroyed after the cleanup
// list would be; its unregistering at exit must still find the list.
TEST(Cleanups, AnOwnerMayUnregisterFromItsDestructorAtExit) {
  struct Owner {
    int token = 0;
    ~Owner() { UnregisterCleanup(token); }
  };
  EXPECT_EXIT(
      {
        static Owner owner;
        owner.token = RegisterCleanup([] {});
        std::exit(5);
      },
      ::testing::ExitedWithCode(5), "");
}

}  // namespace
}  // namespace pc
