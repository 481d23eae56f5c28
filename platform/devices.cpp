#include <cstdio>
#include <cstdlib>

#include "platform/das08/das08_board.h"
#include "platform/instrument/instrument_peer.h"
#include "platform/kelpc/card_rack.h"
#include "platform/machine.h"
#include "platform/uart/uarts.h"

namespace pc {

// Each device model adds its installation here, reading its own entries of the
// machine description. A description that names impossible hardware ends the program,
// as a bad description file does.
void InstallDevices(Machine& m) {
  if (std::string error = kelpc::InstallKelPcCards(m); !error.empty()) {
    std::fprintf(stderr, "machine description: %s\n", error.c_str());
    std::exit(1);
  }
  InstallDas08Board(m);
  // The simulated devices a serial port can be wired to (`comN peer=NAME`).
  if (!SerialPeerRegistered(instrument::kInstrumentPeerName)) instrument::RegisterInstrumentPeer();
  if (std::string error = InstallUarts(m); !error.empty()) {
    std::fprintf(stderr, "machine description: %s\n", error.c_str());
    std::exit(1);
  }
}

}  // namespace pc
