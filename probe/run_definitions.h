// The optional run definitions, read at the acquisition program's start-up and set-up:
// the processing parameters "JEXPROC.SYS" (option p), the automatic recording files
// "JEXFILE.DEF" (option f) and the serial sample output "JEXSROUT.DEF" (option o).
// All three are DOS text files in the current directory (CR LF is a line end).
//
// JEXPROC.SYS: nine integers, one a line, a remark allowed behind each, in the order of
// JexProcParType; lines behind the ninth are ignored.
// JEXFILE.DEF, first line: <prefix> HOURLY | <prefix> SIZE <kilobytes>
// JEXSROUT.DEF, first line: <COM port 1-2> <baud rate> BINARY | ASCII
// Each loader returns 0, or 1 after appending one file error (probe/jex_io_errors.h).
#pragma once

#include <cstdint>

extern char DataFilePrefix[80];         // path and first characters of the file names
extern std::int16_t DataFilePartition;  // 0 HOURLY, 1 SIZE
extern std::int32_t MaxDataFileSize;    // bytes, with SIZE
extern std::int16_t OutputPort;         // COM port 1 or 2
extern std::int32_t OutputBaudRate;
extern std::int32_t OutputFormat;       // 0 BINARY, 1 ASCII

constexpr std::int16_t kMaxBoundaryNsamp = 200;  // the profile buffers' room
// The user setup's file-name field holds 39 characters; an automatic name is the
// prefix and 10 more ("######.JEX" before the run, then the time and ".JEX").
constexpr int kMaxRecordingPrefix = 39 - 10;

// Without option p: the defaults (SetDefaultJexProc), 0. With it: the nine values of
// JEXPROC.SYS into JexProc. Error 1002 for a missing file, a value missing or
// unreadable (the values read before stay), or a BoundaryNsamp above 200 (not taken).
int LoadJexProcPar();

// JEXFILE.DEF: DataFilePrefix (upper case), DataFilePartition and, with SIZE,
// MaxDataFileSize = kilobytes * 1024 (at least 100 kilobytes; a size beyond what 32 bits
// of bytes hold is taken as the largest that does). The prefix: at most 30 characters,
// at most 29 so that the file names fit the user setup, at most 2 characters behind its
// last backslash, and a file prefix + "000000.JEX" must be creatable.
int LoadDataRecordingDef();

// JEXSROUT.DEF: OutputPort, OutputBaudRate and OutputFormat. The port and rate must
// pass CheckSerialParams with no parity, 8 data bits and 2 stop bits, and the port must
// be 1 or 2.
int LoadSerialOutputDef();
