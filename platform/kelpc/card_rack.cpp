/*
 * Keeps a table of card pointers by slot, works out from it which card drives the sync line, and
 * builds the cards from the machine description. Installation parses the entries, checks the ports
 * and only then creates anything, so an error return leaves the machine as it was. The table owns
 * nothing: the rack and the cards are handed to the machine.
 */
#include "platform/kelpc/card_rack.h"

#include <memory>
#include <vector>

#include "platform/kelpc/firmware_install.h"
#include "platform/machine.h"

namespace pc::kelpc {

void KelPcRack::Attach(KelPcCard& card) { cards_[card.slot()] = &card; }

void KelPcRack::Detach(KelPcCard& card) {
  // The comparison keeps a card from clearing the entry of another card that has since taken its
  // slot.
  if (cards_[card.slot()] == &card) cards_[card.slot()] = nullptr;
}

const KelPcCard* KelPcRack::SyncMaster(const KelPcCard& slave) const {
  for (const KelPcCard* c : cards_) {
    if (c == nullptr || c == &slave || c->IsSlave()) continue;
    if (c->tick_nanos() != slave.tick_nanos()) continue;
    if (c->RunningAt(c->NowTick())) return c;
  }
  return nullptr;
}

void KelPcRack::Resync(const KelPcCard& changed) {
  for (KelPcCard* c : cards_) {
    if (c == nullptr || c == &changed || !c->IsSlave() || !c->stretch().running) continue;
    c->Settle();
    // The running flag was read before settling, so the card is asked again at its current tick
    // before its pattern is rebased and its hook scheduled.
    if (!c->RunningAt(c->NowTick())) continue;
    c->Rebase(false);
    c->ScheduleHook();
  }
}

std::string InstallKelPcCards(Machine& machine) {
  std::vector<CardSettings> wanted;
  std::vector<acoustic::WaterSettings> waters;
  bool taken[kSlots] = {};
  for (const DescriptionEntry* e : machine.description().All("card")) {
    std::string error;
    auto s = ParseCardEntry(*e, &error);
    if (!s) return error;
    acoustic::WaterSettings water;
    if (std::string bad = acoustic::ParseWaterOptions(*e, water); !bad.empty()) return bad;
    if (taken[s->slot])
      return "line " + std::to_string(e->line) + ": card: slot " + std::to_string(s->slot) +
             " is already described";
    // Absent cards claim their slot here too, so a second entry for that slot is still an error.
    taken[s->slot] = true;
    if (!s->absent) {
      wanted.push_back(*s);
      waters.push_back(water);
    }
  }
  if (wanted.empty()) return "";
  for (const CardSettings& s : wanted) {
    // Four ports per slot: slot 2 covers 0x308 to 0x30B.
    const auto base = static_cast<std::uint16_t>(kBasePort + 4 * s.slot);
    for (std::uint16_t p = base; p < base + 4; ++p)
      if (machine.bus().DeviceAt(p) != nullptr)
        return "card: the ports of slot " + std::to_string(s.slot) + " are taken by another device";
  }
  // The rack comes first because each card is constructed with a reference to it.
  KelPcRack& rack = machine.Own(std::make_unique<KelPcRack>());
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    KelPcCard& card = machine.Own(std::make_unique<KelPcCard>(machine, rack, wanted[i]));
    if (!wanted[i].dsp_silent) InstallKelDsp(machine, card, waters[i]);
  }
  return "";
}

KelPcCard* FindKelPcCard(Machine& machine, int slot) {
  if (slot < 0 || slot >= kSlots) return nullptr;
  // The cast also yields nullptr when no device, or one of another type, answers at the slot's
  // first port.
  return dynamic_cast<KelPcCard*>(machine.bus().DeviceAt(static_cast<std::uint16_t>(kBasePort + 4 * slot)));
}

}  // namespace pc::kelpc
