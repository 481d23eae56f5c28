/*
 * Routes each port access to the device whose claimed range holds the port, and ties a claim's
 * life to its PortClaim. Ranges are keyed by first port and never overlap, so one upper_bound step
 * finds the only candidate. The bus keeps plain pointers: bus and device must both outlive the
 * claim.
 */
#include "platform/port_bus.h"

namespace pc {

std::uint16_t PortDevice::Read16(std::uint16_t port) {
  const std::uint16_t lo = Read8(port);
  const std::uint16_t hi = Read8(static_cast<std::uint16_t>(port + 1));
  return static_cast<std::uint16_t>(lo | (hi << 8));
}

void PortDevice::Write16(std::uint16_t port, std::uint16_t value) {
  Write8(port, static_cast<std::uint8_t>(value & 0xFF));
  Write8(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

PortClaim::PortClaim(PortClaim&& other) noexcept : bus_(other.bus_), first_(other.first_) {
  // Emptying the source keeps its destructor from unclaiming the range now held here.
  other.bus_ = nullptr;
}

PortClaim& PortClaim::operator=(PortClaim&& other) noexcept {
  if (this != &other) {
    // The range held so far goes back before bus_ and first_ are overwritten, or nothing could
    // unclaim it.
    Release();
    bus_ = other.bus_;
    first_ = other.first_;
    other.bus_ = nullptr;
  }
  return *this;
}

PortClaim::~PortClaim() { Release(); }

void PortClaim::Release() {
  if (bus_ != nullptr) bus_->Unclaim(first_);
  bus_ = nullptr;
}

PortClaim PortBus::Claim(std::uint16_t first, std::uint16_t count, PortDevice& device) {
  if (count == 0) return {};
  // 32 bits keep the sum from wrapping: first 0xFFFF with count 2 gives 0x10000, which is refused.
  const std::uint32_t last = std::uint32_t{first} + count - 1;
  if (last > 0xFFFF) return {};
  // The nearest range starting at or below `last` is the only one that can overlap.
  auto it = ranges_.upper_bound(static_cast<std::uint16_t>(last));
  if (it != ranges_.begin()) {
    --it;
    // With 0x20-0x21 claimed, a claim of two ports at 0x21 meets last 0x21 >= 0x21.
    if (it->second.last >= first) return {};
  }
  ranges_.emplace(first, Range{last, &device});
  return PortClaim(this, first);
}

PortDevice* PortBus::DeviceAt(std::uint16_t port) const {
  auto it = ranges_.upper_bound(port);
  if (it == ranges_.begin()) return nullptr;
  --it;
  return port <= it->second.last ? it->second.device : nullptr;
}

std::uint8_t PortBus::Read8(std::uint16_t port) {
  PortDevice* d = DeviceAt(port);
  return d ? d->Read8(port) : 0xFF;
}

void PortBus::Write8(std::uint16_t port, std::uint8_t value) {
  if (PortDevice* d = DeviceAt(port)) d->Write8(port, value);
}

std::uint16_t PortBus::Read16(std::uint16_t port) {
  PortDevice* d = DeviceAt(port);
  return d ? d->Read16(port) : 0xFFFF;
}

void PortBus::Write16(std::uint16_t port, std::uint16_t value) {
  if (PortDevice* d = DeviceAt(port)) d->Write16(port, value);
}

}  // namespace pc
