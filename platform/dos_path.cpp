#include "platform/dos_path.h"

#include <dirent.h>
#include <strings.h>

#include <vector>

namespace pc {

namespace {

// The entry of `dir` whose name equals `name` regardless of case; an exact match wins.
std::string MatchEntry(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return name;
  std::string found = name;
  bool exact = false;
  while (dirent* e = readdir(d)) {
    if (name == e->d_name) {
      exact = true;
      found = name;
      break;
    }
    if (strcasecmp(name.c_str(), e->d_name) == 0) found = e->d_name;
  }
  closedir(d);
  return exact ? name : found;
}

}  // namespace

std::string ResolveDosPath(std::string_view dos_name) {
  std::string name(dos_name);
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    name.erase(0, 2);
  for (char& c : name)
    if (c == '\\') c = '/';
  std::string out;
  if (!name.empty() && name[0] == '/') out = "/";
  std::size_t pos = 0;
  while (pos <= name.size()) {
    std::size_t slash = name.find('/', pos);
    if (slash == std::string::npos) slash = name.size();
    std::string part = name.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty()) continue;
    if (part != "." && part != "..") {
      std::string dir = out;
      if (!dir.empty() && dir.back() == '/' && dir.size() > 1) dir.pop_back();
      part = MatchEntry(dir, part);
    }
    if (!out.empty() && out.back() != '/') out += '/';
    out += part;
  }
  return out;
}

}  // namespace pc
