// The KelPc cards of one machine and the sync line between them: the running master of
// the lowest slot drives it, and every running slave restarts its pattern with it.
// Cards of another probe kind (another slot rate) do not follow each other.
#pragma once

#include <array>
#include <string>

#include "platform/kelpc/kelpc_card.h"

namespace pc {
class Machine;
}

namespace pc::kelpc {

class KelPcRack {
 public:
  KelPcRack() = default;
  KelPcRack(const KelPcRack&) = delete;
  KelPcRack& operator=(const KelPcRack&) = delete;

  void Attach(KelPcCard& card);
  void Detach(KelPcCard& card);
  KelPcCard* card(int slot) const { return slot >= 0 && slot < kSlots ? cards_[slot] : nullptr; }

  // The card whose restarts `slave` follows, or nullptr.
  const KelPcCard* SyncMaster(const KelPcCard& slave) const;
  // After `changed` changed its run or its mode: every other running slave takes up the
  // sync line as it now is.
  void Resync(const KelPcCard& changed);

 private:
  std::array<KelPcCard*, kSlots> cards_{};
};

// Creates the cards that the machine description's `card` entries name (and the rack
// they sit in). Returns an error text for a bad entry, a repeated slot or ports already
// taken, and installs nothing then; "" on success.
std::string InstallKelPcCards(Machine& machine);

// The card in `slot`, or nullptr when the slot is empty.
KelPcCard* FindKelPcCard(Machine& machine, int slot);

}  // namespace pc::kelpc
