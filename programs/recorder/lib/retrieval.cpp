/*
 * Copies the marked recorder entries to files on the PC. RetrieveFiles leads: it counts the marks,
 * asks for a destination, creates and checks it, then checks each marked name, asks before
 * overwriting and calls RecorderDownLoadFile. The marks and entries come from the menu's globals
 * and are left unchanged. Each pop-up holds a ConsoleStateGuard, declared before its window opens,
 * so the console state returns after the window has closed.
 */
#include "programs/recorder/lib/retrieval.h"

#include <filesystem>

#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/dos_path.h"
#include "programs/recorder/lib/menu.h"
#include "programs/recorder/lib/text_screens.h"
#include "programs/recorder/lib/transfer.h"
#include "ui/text/text_input.h"
#include "util/files.h"

using namespace pc;

namespace {

constexpr int kPathField = 54;  // the input line's last column

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// An unknown type adds nothing, so the file keeps the recorder's name as it is.
const char* SysTypeExtension(int sys_type) {
  switch (sys_type) {
    case 0:
      return ".JXR";
    case 1:
      return ".QOR";
    case 2:
      return ".VYN";
    default:
      return "";
  }
}

// "C:\data\run1" tries "C:", "C:\data" and then the whole path. A separator at position 0 is
// skipped, as no text stands before it. A result of 0 can also mean that everything existed, so
// RetrieveFiles ignores the count and asks DestinationIsDirectory.
int MakePath(const char* path) {
  const std::string p(path);
  int made = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (IsSeparator(p[i]) && i > 0 && DosMakeDirectory(p.substr(0, i))) ++made;
  }
  if (!p.empty() && DosMakeDirectory(p)) ++made;
  return made;
}

std::string JoinDestination(const std::string& path, const std::string& file) {
  // The empty test comes first because back() needs at least one character.
  if (path.empty() || IsSeparator(path.back())) return path + file;
  return path + "\\" + file;
}

bool DestinationIsDirectory(const std::string& path) {
  if (path.empty()) return true;
  std::error_code ec;
  // With the error code overload a failing lookup gives false instead of throwing.
  return std::filesystem::is_directory(ResolveDosPath(path), ec);
}

int AskDestination(char* path) {
  ConsoleStateGuard guard;
  TextWindowType w = DestinationWindow();
  OpenPopUp(w);
  textcolor(WHITE);
  const int result = GetInputString(1, kPathField, 1, path);
  CloseTextWindow(&w);
  return result;
}

int AskIfWantToOverWrite(const char* Fname) {
  ConsoleStateGuard guard;
  TextWindowType w = QuestionWindow();
  OpenPopUp(w);
  textcolor(WHITE);
  cprintf("%s already exists. Do you want to overwrite\n\r", Fname);
  cputs("this file?");
  cputs("\r\n\r\n[Y]es  [N]o  Yes to [A]ll\n\r");
  Beep();
  const int c = ReadOneKey();
  CloseTextWindow(&w);
  // Esc or any key other than these four means no, so a stray key keeps the existing file.
  if (c == 'Y' || c == 'y') return 1;
  if (c == 'A' || c == 'a') return 2;
  return -1;
}

void ShowNoFilesMarkedMsg() {
  ConsoleStateGuard guard;
  TextWindowType w = ErrorWindow();
  OpenPopUp(w);
  cputs("      No files Marked");
  cputs("\r\n\r\n Press ANY key to proceed");
  Beep();
  ReadOneKey();
  CloseTextWindow(&w);
}

void ShowBadPathMsg(const char* path) {
  ConsoleStateGuard guard;
  TextWindowType w = ErrorWindow();
  OpenPopUp(w);
  cputs(" CANNOT Create directory:");
  cprintf("\r\n%s", path);
  cputs("\r\n\r\n  Press ANY key to proceed");
  Beep();
  ReadOneKey();
  CloseTextWindow(&w);
}

void RetrieveDeployment() { RetrieveFiles(); }

void RetrieveFiles() {
  int marked = 0;
  // Counting first means the destination is not asked for when there is nothing to retrieve.
  for (int i = 0; i < DepList.Nfiles; ++i) marked += DepList.Selected[i] ? 1 : 0;
  if (marked == 0) {
    ShowNoFilesMarkedMsg();
    return;
  }
  char path[kPathField + 2] = {};
  if (AskDestination(path) != 0) return;
  MakePath(path);
  if (!DestinationIsDirectory(path)) {
    ShowBadPathMsg(path);
    return;
  }

  ConsoleStateGuard guard;
  TextWindowType w = RetrievalWindow();
  OpenPopUp(w);
  bool over_all = false;
  for (int i = 0; i < DepList.Nfiles; ++i) {
    if (!DepList.Selected[i]) continue;
    const RecFileDescType& entry = DeploymentDesc[i];
    textcolor(w.TextColor);
    // The name is checked before it enters a PC path or a command. The check also proves a
    // terminator within the 13 bytes, which the std::string built from it below needs.
    if (const NameCheck check = CheckRecorderName(entry.FileName); check != NameCheck::kOk || !DownloadCommand(entry.FileName)) {
      cprintf("Not retrieved: \"%s\", %s.\n\r", PrintableName(entry.FileName).c_str(),
              check != NameCheck::kOk ? NameCheckText(check) : "name too long for a command");
      continue;
    }
    const std::string pc_name = std::string(entry.FileName) + SysTypeExtension(SysType);
    const std::string full = JoinDestination(path, pc_name);
    if (!over_all && FileAlreadyExists(full.c_str())) {
      // The place in the retrieval window is noted and set again after SetWindow, so the next line
      // continues where the text stopped.
      const int x = wherex();
      const int y = wherey();
      const int answer = AskIfWantToOverWrite(full.c_str());
      SetWindow(&w);
      gotoxy(x, y);
      textcolor(w.TextColor);
      textbackground(w.TextBackgroundColor);
      // Yes to all holds until this call ends; the next retrieval asks again. A no skips just this
      // file.
      if (answer == 2) over_all = true;
      if (answer < 0) continue;
    }
    // The four blanks and the closing bracket are the five characters that the download steps back
    // over to write its percentage.
    cprintf("Retrieving file: %-10s (    )", pc_name.c_str());
    // A failed download has already shown its message and waited for a key, so the loop goes on
    // with the next mark.
    RecorderDownLoadFile(full.c_str(), entry);
    textcolor(w.TextColor);
    cputs("\n\r");
  }
  CloseTextWindow(&w);
}
