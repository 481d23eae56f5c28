// Alt+F: the log closed when one is open, else a name asked for and the log opened;
// row 25 shows which.
#include "platform/console.h"
#include "platform/dos_files.h"
#include "programs/terminal/popups.h"
#include "programs/terminal/screen.h"
#include "programs/terminal/ttylink.h"

namespace {

void ShowLog(const Ttylink& t) { ShowLogStatus(t.log.is_open() ? t.log.name() : std::string()); }

}  // namespace

void openCloseLogFile(Ttylink& t) {
  if (t.log.is_open()) {
    const std::string name = t.log.name();
    if (!t.log.Close()) Notice("\r\n<LOG FILE " + name + " NOT COMPLETE: " + t.log.failure() + ">\r\n");
    t.commParam.logActive = 0;
    ShowLog(t);
    return;
  }
  std::string name;
  {
    PopUp p(PopUp::Kind::kSmall, "Open Log File");
    pc::cputs("Please enter a log file name: ");
    name = ReadAnswer(3);
  }
  if (!name.empty()) {
    if (!pc::DosPathExists(name) || AskIfWantToDelete(name) == 0) {
      if (t.log.Open(name)) {
        t.commParam.logActive = 1;
      } else {
        errorWindow(name);
      }
    }
  }
  ShowLog(t);
}
