// DOS file names on the host. Programs name files as DOS does: upper case, backslashes,
// perhaps a drive letter. A name resolves to a host path in which every component that
// matches an existing directory entry, regardless of case, takes that entry's spelling;
// a component that matches nothing keeps the spelling the program gave (so a new file is
// created with the name as given). A drive letter prefix ("C:") is dropped: every drive is
// the current directory's drive, and "C:\X" is "/X" only as "\X" is.
#pragma once

#include <string>
#include <string_view>

namespace pc {

std::string ResolveDosPath(std::string_view dos_name);

}  // namespace pc
