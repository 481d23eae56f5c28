// DOS file names on the host. Programs name files as DOS does: upper case, backslashes,
// perhaps a drive letter. A name resolves to a host path in which every component that
// matches an existing directory entry, regardless of case (ASCII letters only), takes
// that entry's spelling; a component that matches nothing keeps the spelling the
// program gave (so a new file is created with the name as given). Both '\' and '/'
// separate components. When several entries match one component (a host directory may
// hold "DATA" and "Data"), an entry spelt exactly as given wins, else the first in byte
// order ("DATA" before "Data" before "data"), so the choice never depends on the order
// in which the host lists them. A drive letter prefix ("C:") is dropped: every drive is
// the host's file system seen from the current directory, so "C:X" is "X" and "C:\X" is
// "/X", just as "\X" is.
#pragma once

#include <string>
#include <string_view>

namespace pc {

std::string ResolveDosPath(std::string_view dos_name);

}  // namespace pc
