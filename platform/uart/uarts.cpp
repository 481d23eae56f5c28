#include "platform/uart/uarts.h"

#include <cstdio>
#include <cstdlib>

#include "platform/machine.h"
#include "platform/uart/peer_line.h"
#include "platform/uart/pty_line.h"
#include "platform/uart/tty_line.h"

namespace pc {

namespace {

std::string PortName(int com) { return "COM" + std::to_string(com); }

std::string Where(const DescriptionEntry& e, int com) {
  if (e.line == 0) return "PCSIM_COM" + std::to_string(com);
  return "machine description line " + std::to_string(e.line);
}

}  // namespace

std::optional<DescriptionEntry> ComPortEntry(const MachineDescription& description, int com) {
  const std::string keyword = "com" + std::to_string(com);
  const std::string variable = "PCSIM_COM" + std::to_string(com);
  if (const char* env = std::getenv(variable.c_str()); env != nullptr && *env != '\0') {
    std::string error;
    MachineDescription parsed = MachineDescription::Parse(keyword + " " + env, &error);
    if (!parsed.entries().empty() && error.empty()) {
      DescriptionEntry e = parsed.entries().front();
      e.line = 0;
      return e;
    }
    std::fprintf(stderr, "%s: cannot read \"%s\"; the description decides\n", variable.c_str(), env);
  }
  const auto all = description.All(keyword);
  if (all.empty()) return std::nullopt;
  return *all.back();
}

std::unique_ptr<SerialLine> MakeSerialLine(Machine& machine, int com, const DescriptionEntry* entry) {
  const std::string label = PortName(com);
  if (entry == nullptr) return std::make_unique<UnconnectedLine>(label);
  const std::string peer = entry->Option("peer");
  if (!peer.empty() && entry->args.empty()) {
    if (auto p = MakeSerialPeer(peer, machine, *entry))
      return std::make_unique<PeerLine>(label, machine, peer, std::move(p));
    std::fprintf(stderr, "%s: %s: no simulated device named \"%s\"; the port is unconnected\n",
                 Where(*entry, com).c_str(), label.c_str(), peer.c_str());
    return std::make_unique<UnconnectedLine>(label);
  }
  if (peer.empty() && entry->args.size() == 1) {
    const std::string& what = entry->args[0];
    if (what == "none") return std::make_unique<UnconnectedLine>(label);
    if (what == "pty") return std::make_unique<PtyLine>(label);
    if (what.front() == '/') return std::make_unique<TtyLine>(label, what);
  }
  std::fprintf(stderr,
               "%s: %s: expected none, pty, a device path or peer=NAME; the port is unconnected\n",
               Where(*entry, com).c_str(), label.c_str());
  return std::make_unique<UnconnectedLine>(label);
}

void InstallUarts(Machine& machine) {
  for (int com = 1; com <= 4; ++com) {
    const std::optional<DescriptionEntry> entry = ComPortEntry(machine.description(), com);
    const ComPortAddress& at = kComPorts[com - 1];
    auto uart = std::make_unique<Uart8250>(machine, at.base, at.irq,
                                           MakeSerialLine(machine, com, entry ? &*entry : nullptr));
    if (!uart->claimed()) {
      std::fprintf(stderr, "%s: ports 0x%X-0x%X are taken; no UART there\n", PortName(com).c_str(),
                   at.base, at.base + Uart8250::kPortCount - 1);
      continue;
    }
    machine.Own(std::move(uart));
  }
}

Uart8250* FindUart(Machine& machine, int com) {
  if (com < 1 || com > 4) return nullptr;
  return dynamic_cast<Uart8250*>(machine.bus().DeviceAt(kComPorts[com - 1].base));
}

}  // namespace pc
