// Alt+C: a command file sent byte by byte, what comes back shown and logged meanwhile.
#include "platform/console.h"
#include "programs/terminal/command_file.h"
#include "programs/terminal/popups.h"
#include "programs/terminal/ttylink.h"

namespace {

// Sends the file; after each byte shows and logs every byte that has come back (in the
// file's light cyan, whatever CrSent says), so that a long file with long replies cannot
// fill the receive ring while it is being sent.
void SendCommandFile(Ttylink& t, CommandFile& file) {
  pc::textcolor(pc::LIGHTCYAN);
  char c = 0;
  while (file.Next(&c)) {
    t.port.Send(CommandByteToSend(c));
    std::uint8_t byte = 0;
    while (t.port.Read(&byte) == 1) ShowAndLog(t, byte);
  }
}

}  // namespace

void uploadFromFile(Ttylink& t) {
  if (PortNotOpen(t)) return;
  std::string name;
  {
    PopUp p(PopUp::Kind::kSmall, "Upload ASCII Command File");
    pc::cputs("Please enter the name of the command file");
    pc::cputs("\r\nwithout extension (.CMD assumed): ");
    name = ReadAnswer(3);
  }
  if (name.empty()) return;
  name += kCommandFileExtension;
  CommandFile file;
  if (!file.Open(name)) {
    errorWindow(name);
    return;
  }
  SendCommandFile(t, file);
}
