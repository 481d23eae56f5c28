// The machine description and its device entries: the text parsed, each entry read by
// its device's own reader (cards with their water, the analog-input board, the serial
// ports), and a description whose entries read well installed on a virtual machine,
// whose analog inputs are then converted once each. Serial ports are checked but not
// connected (a pseudo-terminal or a host device is no business of a fuzzer).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/acoustic/water_settings.h"
#include "platform/das08/das08_board.h"
#include "platform/io.h"
#include "platform/kelpc/card_rack.h"
#include "platform/kelpc/card_settings.h"
#include "platform/machine.h"
#include "platform/machine_description.h"
#include "platform/uart/uarts.h"
#include "test_support/fuzz/fuzz_input.h"

namespace {

// Whether every entry reads well; a refused one must say why.
bool EntriesRead(const pc::MachineDescription& description) {
  bool good = true;
  for (const pc::DescriptionEntry& e : description.entries()) {
    std::string error;
    if (e.keyword == "card") {
      const auto card = pc::kelpc::ParseCardEntry(e, &error);
      pc::acoustic::WaterSettings water;
      if (card) error = pc::acoustic::ParseWaterOptions(e, water);
      if (card && error.empty()) KEL_FUZZ_CHECK(card->slot >= 0 && card->slot < pc::kelpc::kSlots, "card slot");
    } else if (e.keyword == "das08") {
      const auto board = pc::ParseDas08Entry(e, &error);
      if (board) KEL_FUZZ_CHECK(board->irq >= 2 && board->irq <= 7, "das08 irq");
    } else if (e.keyword.size() == 4 && e.keyword.starts_with("com") && e.keyword[3] >= '1' && e.keyword[3] <= '4') {
      error = pc::CheckComPortEntry(e, e.keyword[3] - '0');
    } else {
      continue;
    }
    if (!error.empty()) good = false;
  }
  return good;
}

void RunMachine(pc::MachineDescription description) {
  for (const char* com : {"com1", "com2", "com3", "com4"}) description.RemoveAll(com);
  const auto boards = description.All("das08");
  pc::MachineScope scope(description, {2026, 6, 15, 12, 0, 0, 0}, false);
  pc::Machine& m = scope.machine();
  const std::string error = pc::kelpc::InstallKelPcCards(m);
  if (!error.empty()) {
    for (int slot = 0; slot < pc::kelpc::kSlots; ++slot)
      KEL_FUZZ_CHECK(pc::kelpc::FindKelPcCard(m, slot) == nullptr, "a refused rack installs no card");
  }
  if (boards.size() != 1) return;
  std::string ignored;
  const auto config = pc::ParseDas08Entry(*boards[0], &ignored);
  for (std::uint16_t p = 0; p < pc::Das08Board::kPortCount; ++p)
    if (m.bus().DeviceAt(static_cast<std::uint16_t>(config->port + p)) != nullptr) return;  // would end the program
  pc::InstallDas08Board(m);
  pc::Das08Board* board = pc::FindDas08(m);
  KEL_FUZZ_CHECK(board != nullptr && board->ok(), "the board is installed");
  for (int ch = 0; ch < 8; ++ch) {
    pc::outportb(static_cast<std::uint16_t>(config->port + 2), static_cast<std::uint8_t>(ch));
    m.Delay(20 * pc::kMicro);
    pc::outportb(static_cast<std::uint16_t>(config->port + 1), 0);
    m.Delay(6 * pc::kMicro);
    const int low = pc::inportb(config->port);
    const int high = pc::inportb(static_cast<std::uint16_t>(config->port + 1));
    KEL_FUZZ_CHECK((low & 0x0F) == 0 && ((high << 4) | (low >> 4)) <= 4095, "a 12-bit conversion");
  }
  m.Delay(20 * pc::kMilli);  // the pacer and the cards' sync inputs run a while
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const pc::MachineDescription description = pc::MachineDescription::Parse(text, &error);
  if (!error.empty()) {
    KEL_FUZZ_CHECK(error.starts_with("line "), "a parse error names its line");
    return 0;
  }
  for (const pc::DescriptionEntry& e : description.entries()) {
    KEL_FUZZ_CHECK(!e.keyword.empty() && e.line >= 1, "an entry has a keyword and a line");
    for (char c : e.keyword) KEL_FUZZ_CHECK(!(c >= 'A' && c <= 'Z'), "keywords are lower case");
  }
  if (EntriesRead(description)) RunMachine(description);
  return 0;
}
