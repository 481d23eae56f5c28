/*
 * Keeps received bytes at the front of a heap buffer, with BuffPtr as both their count and the
 * next write position. InitDataBuff must succeed before the others are used, and CloseDataBuff
 * releases the memory. Filling appends; synchronising discards what precedes the mark, which makes
 * room for the next fill.
 */
#include "programs/recorder/lib/data_buff.h"

#include <cstring>
#include <new>

#include "drivers/serial/comm.h"
#include "programs/recorder/lib/comm_errors.h"

int InitDataBuff(DataBuffType* Buff, int Iport, std::int8_t SyncChar, std::int16_t Size) {
  Buff->Data = Size > 0 ? new (std::nothrow) std::uint8_t[static_cast<std::size_t>(Size)]() : nullptr;
  if (Buff->Data == nullptr) {
    AddErrMsg("InitDataBuffer", "Unsufficient memory");
    return 1;
  }
  Buff->Size = Size;
  Buff->Iport = static_cast<std::int16_t>(Iport);
  Buff->SyncChar = SyncChar;
  Buff->BuffPtr = 0;
  Buff->Nread = 0;
  return 0;
}

void CloseDataBuff(DataBuffType* Buff) {
  delete[] Buff->Data;
  Buff->Data = nullptr;
}

int FillDataBuff(DataBuffType* Buff) {
  if (Buff->BuffPtr >= Buff->Size) return Buff->BuffPtr;
  const int n = ReadComm(Buff->Iport, Buff->Data + Buff->BuffPtr, Buff->Size - Buff->BuffPtr);
  Buff->BuffPtr = static_cast<std::int16_t>(Buff->BuffPtr + n);
  Buff->Nread = static_cast<std::int16_t>(Buff->Nread + n);
  return n;
}

void SyncDataBuff(DataBuffType* Buff, int StartPtr) {
  if (Buff->BuffPtr <= 0) return;
  if (StartPtr < 0) StartPtr = 0;
  for (int i = StartPtr; i < Buff->BuffPtr; ++i) {
    // SyncChar is signed and Data is not: a mark of 0xA5 is held as -91 and would never equal 165
    // without the cast.
    if (Buff->Data[i] == static_cast<std::uint8_t>(Buff->SyncChar)) {
      const int kept = Buff->BuffPtr - i;
      // Source and destination may overlap, which memcpy does not allow.
      std::memmove(Buff->Data, Buff->Data + i, static_cast<std::size_t>(kept));
      Buff->BuffPtr = static_cast<std::int16_t>(kept);
      return;
    }
  }
  Buff->BuffPtr = 0;
}
