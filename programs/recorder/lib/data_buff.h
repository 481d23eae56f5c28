// A small receive buffer over a serial port with a synchronisation byte: filled from
// the receive ring without waiting, and moved so that it starts at the first
// synchronisation byte. Part of the dialogue's interface; no program calls it.
#pragma once

#include <cstdint>

struct DataBuffType {
  std::int16_t Iport = 0;    // serial port
  std::int16_t BuffPtr = 0;  // bytes held
  std::int16_t Nread = 0;    // bytes read in all
  std::int16_t Size = 0;     // capacity
  std::int8_t SyncChar = 0;
  std::uint8_t* Data = nullptr;
};

// Takes Size bytes (1 to 32767) for Data, filled with 0; 1 with an entry "Unsufficient
// memory" from "InitDataBuffer" when there is no room, else 0.
int InitDataBuff(DataBuffType* Buff, int Iport, std::int8_t SyncChar, std::int16_t Size);
void CloseDataBuff(DataBuffType* Buff);
// Reads what the receive ring holds behind the bytes held, up to the room left; the
// count read, or BuffPtr when the buffer was full.
int FillDataBuff(DataBuffType* Buff);
// Moves the first SyncChar at or after StartPtr, and all behind it, to the front; with
// none, empties the buffer.
void SyncDataBuff(DataBuffType* Buff, int StartPtr);
