// Simulated machines for tests.
#pragma once

#include <string>

#include "platform/machine_description.h"

namespace testsupport {

// The machine description of `text` (entries as in a PCSIM_MACHINE file); an entry that
// does not parse fails the test.
pc::MachineDescription DescribeMachine(const std::string& text);

}  // namespace testsupport
