// The retrieval of the marked deployments into a destination directory of the PC, with
// its questions: the destination, whether to overwrite a file, and the messages for no
// marks and a destination that is not a directory. The destination is joined to each
// file name; the program never changes its current directory, and a name from the
// instrument that could leave the destination is shown and skipped.
#pragma once

#include <string>

#include "programs/recorder/lib/deployment_list.h"
#include "programs/recorder/lib/transfer_codec.h"

// F3: RetrieveFiles.
void RetrieveDeployment();
// Downloads every marked entry of DepList into the destination the user gives.
void RetrieveFiles();

// Creates every directory of `path` (parts separated by '\' or '/'): for each separator
// the directory named by the text before it, then the whole path. The number created;
// existing ones and names that are not directories simply fail.
int MakePath(const char* path);
// The DOS name of `file` in the destination `path` as typed: nothing between them when
// the path is empty or ends in a separator, else one backslash.
std::string JoinDestination(const std::string& path, const std::string& file);
// True when `path` (empty: the current directory) names a directory.
bool DestinationIsDirectory(const std::string& path);
// The extension of retrieved files for a system type: ".JXR", ".QOR", ".VYN", or none.
const char* SysTypeExtension(int sys_type);

// The pop-ups. AskDestination: 0 Enter (blanks removed), 1 Esc (path empty).
int AskDestination(char* path);
// 1 for 'Y'/'y', 2 for 'A'/'a' (yes to all), -1 for any other key.
int AskIfWantToOverWrite(const char* Fname);
void ShowNoFilesMarkedMsg();
void ShowBadPathMsg(const char* path);
