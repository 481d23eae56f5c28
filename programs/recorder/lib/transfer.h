// The PC's side of the recorder transfer on SerPort: after a text command the
// instrument sends the ready byte 'c'; the PC answers 'a'; then each packet (frame:
// transfer_codec.h) is answered 'a' (taken: send the next) or 'b' (rejected: send it
// again). The two uses: the directory listing ("bdir") and the download of one file
// ("download NAME").
//
// Time-outs: the length field and the checksum of a packet may each take 5000 idle polls
// of 1 ms, its data 5000 plus the line time of those bytes at the port's rate, so a
// whole packet can come at 1200 baud. Before a rejection the PC waits until the line
// has been quiet for 5 ms (at least three character times), so the tail of the
// rejected packet cannot spoil the packet sent again; the flush before each transfer
// command waits the same way.
#pragma once

#include <cstdint>
#include <cstdio>

#include "programs/recorder/lib/transfer_codec.h"

// The configuration of the last listing's first packet, as its bytes came (a rejected
// packet leaves what it brought).
extern CardConfType GlobalCardConfig;
// Space used on the recorder after a complete listing, blocks x 65536; 0 without a
// block count.
extern std::uint32_t RecSpaceUsed;
// Entries of the last listing that did not fit the table (read and acknowledged to the
// end all the same, so that the transfer ends cleanly).
extern std::int32_t RecEntriesNotKept;

constexpr std::uint16_t kRecReadLimit = 5000;  // idle polls of 1 ms per read
constexpr std::uint8_t kRecReady = 'c';
constexpr std::uint8_t kRecAck = 'a';
constexpr std::uint8_t kRecAckBad = 'b';

// Waits until the line has been quiet for 5 ms (at least three character times; at most
// as long as the longest packet's read may take), then discards everything received and
// queued. Before a command it keeps the rest of an abandoned transfer from being taken
// for the echo.
void FlushQuietLine();
void RecSendAck();
// Waits for a quiet line, discards everything received and queued, sends 'b'.
void RecSendAckBad();
// Up to 20 bytes until 'c', each within the limit; 0 (and 'a' sent) or -1.
int RecWaitHostReady();
// One packet into buf (room for maxlength data bytes): its data length, or -1 for a
// time-out, a length field below 4, data longer than the room, or a wrong checksum.
// Sends nothing.
int GetDataPacket(std::uint8_t* buf, std::uint16_t maxlength);
// Up to three tries of GetDataPacket, each failed one answered 'b'. Never acknowledges
// a good packet: the caller does, once it has checked the length.
int RecorderGetPacket(std::uint8_t* buf, std::uint16_t maxlength);

// The listing into flist (max_items entries, years corrected): the number of entries
// stored; 0 when the configuration packet failed; -1 when the command or the ready byte
// failed. Entries beyond max_items are acknowledged and counted in RecEntriesNotKept.
int RecorderDir(RecFileDescType* flist, int max_items);

// Downloads `entry` into the PC file `filename` (a DOS name, created or cut to zero),
// showing the percentage into the text "(    )" the caller left at the cursor. The
// command names the entry's own name. A download whose size differs from the entry's
// is a failure; the file keeps what came. Returns 0, or -1 after its message, "ERROR"
// and a key press.
int RecorderDownLoadFile(const char* filename, const RecFileDescType& entry);

// The data packets of one file into fp up to the end packet; `size` serves the
// percentage only (0 to 999 whatever it is). 0 at the end packet, -1 when a packet
// failed (after one more 'b'), -2 when the file could not be written. `received` gets
// the bytes written.
int RecorderDownLoadLoop(std::FILE* fp, std::int32_t size, std::int64_t* received);

// The percentage shown for `count` bytes of `size`: truncated toward zero, held to
// 0..999; 0 for a size of 0 or less.
int DownloadPercentage(std::int64_t count, std::int32_t size);
