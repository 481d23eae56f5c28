// What PRBDIAG's tests share: the programs' scratch directories and file helpers, and a
// small file system that fills up.
#pragma once

#include "programs/export/tests/temp_dir.h"
#include "util/tests/small_file_system.h"

namespace diagtest {

using fixture::ReadFile;
using fixture::TempDir;
using fixture::WriteFile;

}  // namespace diagtest
