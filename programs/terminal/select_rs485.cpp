// Alt+F1: one instrument on the RS485 bus selected by its address.
#include "platform/console.h"
#include "platform/io.h"
#include "programs/terminal/popups.h"
#include "programs/terminal/rs485.h"
#include "programs/terminal/ttylink.h"

void SelectRS485device(Ttylink& t) {
  if (PortNotOpen(t)) return;
  std::string answer;
  {
    // The inner scope ends the pop-up once the answer is read, so the error window and the address
    // on row 24 are drawn without it.
    PopUp p(PopUp::Kind::kSmall, "Select system on RS485 bus");
    pc::cputs("Please enter the system address (1-15)");
    answer = ReadAnswer(3);
  }
  // "0", "16", "x" and an empty answer give no address and end in the error window, before
  // DeviceAddress or the bus is touched.
  const std::optional<int> address = ParseRs485Address(answer.c_str());
  if (!address) {
    errorWindow(answer);
    return;
  }
  t.DeviceAddress = static_cast<std::int16_t>(*address);
  const auto bytes = Rs485SelectionBytes(*address);
  // The gap falls only between bytes; address 3 goes out as F0, gap, E0, gap, F3.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) pc::delay(kRs485ByteGapMs);
    t.port.Send(bytes[i]);
  }
  ShowDeviceAddress(*address);
}
