/*
 * Turns a DOS file name into a host path one component at a time. ResolveDosPath cleans up the
 * name, then passes each component to MatchEntry with the path built so far, so a component is
 * looked up inside the directory that its predecessors resolved to.
 */
#include "platform/dos_path.h"

#include <dirent.h>

#include <cstddef>

namespace pc {

namespace {

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

// The entry of `dir` that `name` names regardless of case; `name` itself when none does.
std::string MatchEntry(const std::string& dir, const std::string& name) {
  // An empty `dir` means the first component of a relative name.
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  // A directory that cannot be opened, say below a component that matched nothing, leaves the name
  // as given.
  if (d == nullptr) return name;
  std::string found;
  bool any = false;
  while (const dirent* e = readdir(d)) {
    const std::string_view entry = e->d_name;
    if (entry == name) {
      found = name;
      any = true;
      break;
    }
    if (SameIgnoringCase(entry, name) && (!any || entry < found)) {
      found = entry;
      any = true;
    }
  }
  closedir(d);
  return any ? found : name;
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
  // push_back rather than assigning "/": GCC 12 at -O3 warns falsely (-Wrestrict) there.
  if (!name.empty() && name[0] == '/') out.push_back('/');
  std::size_t pos = 0;
  // "C:\DATA\X" has become "/DATA/X" here and splits into "", "DATA" and "X". Empty parts are
  // skipped, so doubled or trailing separators vanish.
  while (pos <= name.size()) {
    std::size_t slash = name.find('/', pos);
    if (slash == std::string::npos) slash = name.size();
    std::string part = name.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty()) continue;
    if (part != "." && part != "..") {
      std::string dir = out;
      if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
      part = MatchEntry(dir, part);
    }
    if (!out.empty() && out.back() != '/') out += '/';
    out += part;
  }
  return out;
}

}  // namespace pc
