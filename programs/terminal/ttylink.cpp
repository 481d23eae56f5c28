#include "programs/terminal/ttylink.h"

#include "platform/console.h"
#include "platform/process.h"
#include "programs/terminal/screen.h"

int RunTtylink() {
  Ttylink t;
  t.commParam = LoadCommParam();
  // Every way out closes the log (what it gathered written) and the port.
  const int cleanup = pc::RegisterCleanup([&t] {
    t.log.Close();
    t.port.Close();
  });

  pc::clrscr();
  SetupScreen();
  Initializers(t);
  TerminalMode(t);

  t.port.Close();
  pc::window(1, 1, pc::kConsoleColumns, pc::kConsoleRows);
  pc::normvideo();
  pc::clrscr();

  t.log.Close();  // logActive stays as it is: 1 in the file when a log was open at exit
  t.commParam.fpLog = 0;
  t.commParam.fileNameLog = 0;
  SaveCommParam(t.commParam);  // a disk that takes nothing loses the settings, silently
  pc::UnregisterCleanup(cleanup);
  return 0;
}
