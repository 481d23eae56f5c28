// The shared temporary directory and whole-file helpers (test_support/temp_dir.h) under
// the names the export tests use.
#pragma once

#include "test_support/temp_dir.h"

namespace fixture {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

}  // namespace fixture
