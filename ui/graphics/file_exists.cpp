/*
 * Tests a name by actually opening it read-only, so permission counts as well as presence, and
 * then rules out directories.
 */
#include "ui/graphics/file_exists.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos_path.h"

std::int16_t FileExists(const char* name) {
  const std::string path = pc::ResolveDosPath(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st {};
  const bool is_directory = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  ::close(fd);
  return is_directory ? 0 : 1;
}
