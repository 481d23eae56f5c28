/*
 * Turns a parse error into a non-fatal test failure showing the text; the description is returned
 * regardless.
 */
#include "test_support/machine.h"

#include <gtest/gtest.h>

namespace testsupport {

pc::MachineDescription DescribeMachine(const std::string& text) {
  std::string error;
  pc::MachineDescription d = pc::MachineDescription::Parse(text, &error);
  EXPECT_EQ(error, "") << text;
  return d;
}

}  // namespace testsupport
