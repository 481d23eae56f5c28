// The steps of the transmit and receive rings, which the driver and its interrupt
// handler share through the control block's positions.
#pragma once

#include <cstdint>

#include "drivers/serial/comm.h"

namespace comm {

inline std::uint16_t NextXmt(const CommCtlType& c, std::uint16_t pos) {
  return ++pos == c.XmtBuffEnd ? c.XmtBuffStart : pos;
}

inline std::uint16_t NextRec(const CommCtlType& c, std::uint16_t pos) {
  return ++pos == c.RecBuffEnd ? c.RecBuffStart : pos;
}

}  // namespace comm
