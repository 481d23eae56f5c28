// The serial port driver: COM1 to COM4 on 8250/16450 UARTs, each open port with an
// interrupt-fed transmit ring and receive ring in one memory block of its own.
//
// Every call takes the port number `Icom` (1 to 4). A call on a port that is not open,
// or on a number outside 1 to 4, is harmless: reads give nothing (ReadCommNbytes times
// out at once), sends send nothing, the others do nothing.
//
// The calls that work on the rings of an open port hold the port's interrupt off at the
// 8259 meanwhile; those port accesses make every such call a service point of the
// machine, so a program loop that only calls ReadComm or SendCommInt still lets the
// handler run.
//
// Block layout (offsets from CommBuff, the first 16-byte boundary after the block's
// start, 16 bytes in when the start lies on one; the block has XmtBuffSize +
// RecBuffSize + 672 bytes):
//   0                          CommCtlType (CommCtl[port] points to it)
//   0x80                       512 bytes where the DOS build kept its handler copy
//   0x280                      transmit ring, XmtBuffSize bytes
//   0x280 + XmtBuffSize + 1    receive ring, RecBuffSize bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform/interrupts.h"

// Parity codes, the same throughout the system.
constexpr int kParityNone = 0;
constexpr int kParityOdd = 1;
constexpr int kParityEven = 2;
constexpr int kParityMark = 3;   // parity bit always 1
constexpr int kParitySpace = 4;  // parity bit always 0

// Results of OpenCommPort.
constexpr int kCommOpened = 0;
constexpr int kCommBadParams = 1;
constexpr int kCommAlreadyOpen = 2;
constexpr int kCommBadRingSizes = 3;
constexpr int kCommNoMemory = 4;

struct CommPortType {
  std::uint16_t PortOpen = 0;  // 1 while open
  std::uint16_t PortAddr = 0;  // the UART's base port
  std::uint16_t PortIRQ = 0;   // 0 to 7 on the master 8259
  std::int16_t DataBits = 0;
  std::int16_t Parity = 0;
  std::int16_t StopBits = 0;
  std::int32_t BaudRate = 0;
  std::uint8_t LineCtrlReg = 0;       // as programmed at open; restored after a break
  std::uint8_t OldIntController = 0;  // the port's 8259 mask bit before the open
  std::uint16_t MaxByteDelay = 0;     // line status polls per byte of SendComm
  pc::InterruptVector OldIntVector;   // what the open replaced
};

// The block the driver shares with the port's interrupt handler. Ring positions are
// offsets within the block; each is written by one side only, except that the program
// also takes the first byte of a transmission, and reads and resets with the port's
// interrupt held off (the handler moves RecRdPtr when it drops the oldest byte).
struct CommCtlType {
  std::uint16_t XmtRecRegAddr;   // data register port
  std::uint16_t IntrStatusAddr;  // interrupt identification register port
  std::uint16_t LineStatusAddr;  // line status register port
  std::uint16_t CommBuffSeg;     // the DOS segment of the block; 0 here
  std::uint16_t XmtBuffStart;
  std::uint16_t XmtBuffEnd;      // behind the transmit ring's last position
  std::uint16_t RecBuffStart;
  std::uint16_t RecBuffEnd;
  std::uint16_t OverWriteEnable;  // bit 0: a full receive ring drops its oldest byte
  std::uint16_t XmtWrPtr;         // next free transmit position (program)
  std::uint16_t XmtRdPtr;         // next transmit position to send (handler; program at start)
  std::uint16_t RecWrPtr;         // next free receive position (handler)
  std::uint16_t RecRdPtr;         // receive position last taken (program; handler on overwrite)
  std::uint16_t WrapCount;        // times RecWrPtr went back to the ring's start
  std::uint16_t OverRunFlag;      // 1 once a byte arrived at a full receive ring
  std::uint16_t XmtInProgress;    // 1 while the handler sends from the transmit ring
  std::uint16_t IIRval;           // not used
  std::int16_t LSRval;            // not used
  std::uint8_t* XRBuff;           // the block (CommBuff), through which the rings are reached
};

constexpr std::uint16_t kCommCtlOffset = 0;
constexpr std::uint16_t kCommHandlerOffset = 0x80;
constexpr std::uint16_t kCommHandlerBytes = 512;
constexpr std::uint16_t kCommRingsOffset = 0x280;
constexpr std::uint32_t kCommBlockOverhead = 672;
constexpr std::uint32_t kCommMinRing = 10;
constexpr std::uint32_t kCommMaxRings = 63000;  // both rings together
static_assert(sizeof(CommCtlType) <= kCommHandlerOffset, "the control block fits before the handler");
static_assert(kCommHandlerOffset + kCommHandlerBytes == kCommRingsOffset);
// The block's worst alignment (16 bytes in), the rings and the gap between them fit.
static_assert(16 + kCommRingsOffset + 1 <= kCommBlockOverhead);

extern CommPortType CommPort[4];
extern CommCtlType* CommCtl[4];
extern std::uint8_t* CommBuff[4];

// How the driver behaves in each program. FDQ and PRBDIAG hold a break as 1-ms rounds;
// TTYLINK's open ends with an end of interrupt; LOGFETCH uses the defaults.
struct CommDriverOptions {
  bool eoi_after_open = false;
  bool break_in_ms_rounds = false;
  // Bytes that the blocks of all open ports may take together: the heap that a DOS
  // program had left. An open beyond it returns 4.
  std::size_t memory_limit = std::numeric_limits<std::size_t>::max();
};

// Sets the options for the calls that follow; programs set them once at start.
void SetCommDriverOptions(const CommDriverOptions& options);

// Marks all four ports closed with their fixed addresses (COM1 0x3F8 IRQ 4, COM2 0x2F8
// IRQ 3, COM3 0x3E8 IRQ 7, COM4 0x2E8 IRQ 5), then waits 0 ms. Ports still open are not
// closed: their handlers stay installed and their blocks stay allocated.
void InitCommPort();

// 0 when the port (1-4), baud rate (300, 600, 1200, 2400, 4800, 9600, 19200, 38400,
// 57600, 115200), parity (0-4), data bits (7, 8) and stop bits (1, 2) are valid, else 1.
int CheckSerialParams(int Icom, std::int32_t BaudRate, int Parity, int DataBits, int StopBits);

// Opens the port: allocates and lays out its block, programs the UART, installs the
// handler on interrupt PortIRQ + 8 and unmasks the line; receive interrupts only until
// something is sent. 0 open; 1 invalid parameters; 2 already open; 3 a ring below 10
// bytes or both above 63000; 4 no memory for the block. Nothing changes on 1 to 4.
int OpenCommPort(int Icom, std::int32_t BaudRate, int Parity, int DataBits, int StopBits,
                 int OverWriteEnable, std::uint16_t XmtBuffSize, std::uint16_t RecBuffSize);

// Closes an open port: interrupts of the UART off, the old vector back, the mask bit as
// it was before the open, the block released, an end of interrupt. The modem control
// register stays as the open set it.
void CloseCommPort(int Icom);

// Empties both rings, ends the transmission in progress, clears the counters.
void ResetCommPort(int Icom);

// Takes up to NBytes received bytes into Buff; returns how many. Never waits.
int ReadComm(int Icom, void* Buff, int NBytes);

// Reads until NBytes bytes have come or MaxDelay polls that found nothing (each followed
// by a 1-ms wait) have been counted in all: 0 all bytes read, 1 time-out (what did come
// stays in Buff).
int ReadCommNbytes(int Icom, void* Buff, int NBytes, std::uint16_t MaxDelay);

// Queues bytes for the handler to send and starts it when it is idle. Returns the bytes
// queued: the ring keeps one or two positions free, and what does not fit is not queued.
int SendCommInt(int Icom, const void* Buff, int NBytes);

// Sends polled, for a port whose transmit ring is not used: for each byte, polls the line
// status up to MaxByteDelay + 1 times for an empty transmitter, writes the byte and
// waits 1 ms. Returns the bytes sent; fewer when the polls ran out.
int SendComm(int Icom, const void* Buff, int NBytes);

// Holds the line at space for BreakLength ms, then restores the line control.
void SendBreak(int Icom, int BreakLength);

// Status[0] open; for an open port [1] transmission in progress, [2] bytes waiting to be
// sent, [3] unread bytes received, [4] wrap count, [5] the overrun flag (then cleared).
// A closed port gives zeros; a number outside 1-4 leaves Status as it is.
void GetCommPortStatus(int Icom, int Status[6]);

// The port's interrupt handler, bound to its control block (the vector's context).
void CommInterruptHandler(void* context);
