#include "drivers/card/analog_board.h"

#include <memory>
#include <new>

#include "drivers/pic/pic_access.h"
#include "platform/io.h"

namespace {

// The memory block: control block at 0, the handler's binding at 64, the ring at 576,
// 4 bytes spare after the ring.
constexpr unsigned kDrvOffset = 64;
constexpr unsigned kRingOffset = 576;
constexpr unsigned kBlockExtra = 580;
constexpr unsigned kMinRing = 10;
constexpr unsigned kMaxRing = 63000;

constexpr std::uint8_t kControlInterruptOn = 0x08;
constexpr std::uint8_t kStatusBusy = 0x80;
constexpr int kConversionsPerChannel = 4;  // the multiplexer settles by the fourth
// A conversion takes a few microseconds; a board that never finishes one (none there, a
// stray interrupt on the line) must not hold the handler for ever.
constexpr int kMaxBusyPolls = 1000;

// What the handler is bound to.
struct AdDrvType {
  AdCtlType* ctl;
  std::uint16_t data_port;     // B
  std::uint16_t start_port;    // B + 1
  std::uint16_t control_port;  // B + 2
};

static_assert(sizeof(AdCtlType) <= kDrvOffset);
static_assert(kDrvOffset + sizeof(AdDrvType) <= kRingOffset);
static_assert(kMaxRing + kRingOffset <= 0xFFFF, "ring offsets are 16-bit");

std::int16_t AdPortOpen = 0;
int AdLine = 0;
bool AdLineWasMasked = false;
pc::InterruptVector AdOldVector;
std::unique_ptr<std::uint8_t[]> AdBuff;
unsigned AdBuffSize = 0;
AdCtlType* AdCtl = nullptr;
AdDrvType* AdDrv = nullptr;

void EmptyRing(AdCtlType& ctl) {
  ctl.write_offset = ctl.ring_start;
  ctl.read_offset = static_cast<std::uint16_t>(ctl.ring_end - 1);
  ctl.wrap_count = 0;
}

void WaitWhileConverting(std::uint16_t status_port) {
  for (int polls = 0; polls < kMaxBusyPolls; ++polls)
    if (!(pc::inportb(status_port) & kStatusBusy)) return;
}

// The board's interrupt: one scan of the eight channels into the ring, published in one
// store once it is complete.
void AdHandler(void* context) {
  const AdDrvType& drv = *static_cast<const AdDrvType*>(context);
  AdCtlType& ctl = *drv.ctl;
  std::uint16_t w = ctl.write_offset;
  for (std::uint8_t c = 0; c < 8; ++c) {
    pc::outportb(drv.control_port, c);  // select; the board's interrupt is off meanwhile
    for (int k = 0; k < kConversionsPerChannel; ++k) {
      pc::outportb(drv.start_port, 0);
      WaitWhileConverting(drv.control_port);
    }
    ctl.base[w] = static_cast<std::uint8_t>(pc::inportb(drv.data_port) | c);
    ctl.base[w + 1] = pc::inportb(drv.start_port);
    w = static_cast<std::uint16_t>(w + 2);
    if (w == ctl.ring_end) {
      w = ctl.ring_start;
      ++ctl.wrap_count;
    }
  }
  ctl.write_offset = w;
  pc::outportb(drv.control_port, kControlInterruptOn);
  pic::EndOfInterrupt();
}

}  // namespace

int OpenAdPort(std::uint16_t port, int line, unsigned ring_size) {
  if (AdPortOpen) return kAdAlreadyOpen;
  if (ring_size < kMinRing || ring_size > kMaxRing || ring_size % 2 != 0 || line < 0 || line > 7)
    return kAdBadArgument;
  const unsigned size = ring_size + kBlockExtra;
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[size]());
  if (!block) return kAdNoMemory;

  AdLine = line;
  AdCtl = new (block.get()) AdCtlType{};
  AdCtl->base = block.get();
  AdCtl->ring_start = static_cast<std::uint16_t>(kRingOffset);
  AdCtl->ring_end = static_cast<std::uint16_t>(kRingOffset + ring_size);
  EmptyRing(*AdCtl);
  AdDrv = new (block.get() + kDrvOffset) AdDrvType{
      AdCtl, port, static_cast<std::uint16_t>(port + 1), static_cast<std::uint16_t>(port + 2)};
  AdBuff = std::move(block);
  AdBuffSize = size;

  const std::uint8_t mask = pc::inportb(pic::kMaskPort);
  AdLineWasMasked = (mask & pic::LineBit(line)) != 0;
  AdOldVector = pc::getvect(pic::Vector(line));
  pc::setvect(pic::Vector(line), {&AdHandler, AdDrv});
  pc::outportb(pic::kMaskPort, static_cast<std::uint8_t>(mask & ~pic::LineBit(line)));

  pc::outportb(AdDrv->control_port, kControlInterruptOn);  // channel 0
  pic::EndOfInterrupt();
  AdPortOpen = 1;
  return kAdOpened;
}

void ResetAdPort() {
  if (!AdPortOpen) return;
  // The handler keeps its own write offset during a scan: hold the line off at the
  // 8259 meanwhile. A request that comes now waits there and is served afterwards.
  pic::LineHold hold(static_cast<unsigned>(AdLine));
  EmptyRing(*AdCtl);
}

unsigned ReadAd(std::uint8_t* bytes, unsigned n) {
  if (!AdPortOpen) return 0;
  AdCtlType& ctl = *AdCtl;
  const std::uint16_t end = ctl.write_offset;  // what the handler has published so far
  unsigned taken = 0;
  while (taken < n) {
    std::uint16_t next = static_cast<std::uint16_t>(ctl.read_offset + 1);
    if (next == ctl.ring_end) next = ctl.ring_start;
    if (next == end) break;
    bytes[taken++] = ctl.base[next];
    ctl.read_offset = next;
  }
  return taken;
}

int ReadAnlgSample(std::int16_t sample[8], std::int32_t MaxDelay) {
  if (!AdPortOpen) return kAdTimeOut;
  std::uint8_t bytes[kAdScanBytes];
  unsigned got = 0;
  std::int32_t waits = 0;
  for (;;) {
    const unsigned n = ReadAd(bytes + got, kAdScanBytes - got);
    got += n;
    if (got == kAdScanBytes) break;
    if (n == 0) {
      if (waits >= MaxDelay) return kAdTimeOut;
      ++waits;
      pc::delay(1);
    }
  }
  // Check the whole scan before handing any of it over.
  std::int16_t scan[8];
  for (int i = 0; i < 8; ++i) {
    const unsigned word = bytes[2 * i] | (unsigned{bytes[2 * i + 1]} << 8);
    if ((word & 0x0F) != static_cast<unsigned>(i)) return kAdTagOutOfOrder;
    scan[i] = static_cast<std::int16_t>(word >> 4);
  }
  for (int i = 0; i < 8; ++i) sample[i] = scan[i];
  return kAdScanRead;
}

void CloseAdPort() {
  if (!AdPortOpen) return;
  pc::outportb(AdDrv->control_port, 0);  // board interrupt off: no more requests
  pc::setvect(pic::Vector(AdLine), AdOldVector);
  if (AdLineWasMasked) pic::MaskLine(AdLine);
  AdPortOpen = 0;
  AdCtl = nullptr;
  AdDrv = nullptr;
  AdBuff.reset();
  AdBuffSize = 0;
}

const AdCtlType* AdControlBlock() { return AdPortOpen ? AdCtl : nullptr; }

unsigned AdBlockSize() { return AdPortOpen ? AdBuffSize : 0; }
