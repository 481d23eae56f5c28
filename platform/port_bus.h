// The PC's I/O port space. Device models claim port ranges; drivers reach them only
// through 8- and 16-bit reads and writes. An unclaimed port reads all ones and ignores
// writes, as an empty ISA bus does.
#pragma once

#include <cstdint>
#include <map>

namespace pc {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual std::uint8_t Read8(std::uint16_t port) = 0;
  virtual void Write8(std::uint16_t port, std::uint8_t value) = 0;
  // A 16-bit access at `port`. By default two byte accesses, low byte at `port`;
  // devices with 16-bit registers override these.
  virtual std::uint16_t Read16(std::uint16_t port);
  virtual void Write16(std::uint16_t port, std::uint16_t value);
};

class PortBus;

// Owns a claimed port range; destroying it gives the range back.
class PortClaim {
 public:
  PortClaim() = default;
  PortClaim(PortClaim&& other) noexcept;
  PortClaim& operator=(PortClaim&& other) noexcept;
  PortClaim(const PortClaim&) = delete;
  PortClaim& operator=(const PortClaim&) = delete;
  ~PortClaim();

  // False when the claim was refused (the range overlaps another one).
  bool ok() const { return bus_ != nullptr; }
  void Release();

 private:
  friend class PortBus;
  PortClaim(PortBus* bus, std::uint16_t first) : bus_(bus), first_(first) {}
  PortBus* bus_ = nullptr;
  std::uint16_t first_ = 0;
};

class PortBus {
 public:
  PortBus() = default;
  PortBus(const PortBus&) = delete;
  PortBus& operator=(const PortBus&) = delete;

  // Claims ports first .. first + count - 1 for `device`. A range that overlaps a
  // claimed one is refused: the result is not ok() and nothing changes.
  [[nodiscard]] PortClaim Claim(std::uint16_t first, std::uint16_t count, PortDevice& device);

  std::uint8_t Read8(std::uint16_t port);
  void Write8(std::uint16_t port, std::uint8_t value);
  std::uint16_t Read16(std::uint16_t port);
  void Write16(std::uint16_t port, std::uint16_t value);

  PortDevice* DeviceAt(std::uint16_t port) const;

 private:
  friend class PortClaim;
  struct Range {
    std::uint32_t last;
    PortDevice* device;
  };
  void Unclaim(std::uint16_t first) { ranges_.erase(first); }
  std::map<std::uint16_t, Range> ranges_;  // keyed by first port
};

}  // namespace pc
