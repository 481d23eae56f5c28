// The probe control's side of each card's DSP: taking the data RAM from the DSP and
// giving it back, waiting for the end of an ensemble, loading the control and parameter
// blocks (dsp_blocks.h), starting the DSP, and, for velocity collection, setting every
// ready card up, starting them together and reading one ensemble of every ready probe.
//
// Handshake: the host takes the RAM (DisableDsp) before it touches the data RAM of a
// card whose DSP runs, notes the page that was selected (GetDspPage), restores it and
// gives the RAM back (EnableDsp); the DSP signals a finished ensemble or run by the
// data-ready status bit, which the host clears (card address 0x3415) once it has read
// the newest ensemble record.
//
// Failures append an entry to JexErrMsg (AddKelPcErrMsg) and return 1.
#pragma once

#include <cstdint>

#include "probe/dsp_blocks.h"
#include "probe/jex_conf.h"
#include "probe/jex_ctl.h"
#include "probe/jex_dat.h"
#include "probe/jex_sys.h"
#include "probe/probe_tables.h"

// One ensemble of every probe, filled by GetDspData.
extern JexDatType JexDat[kProbeSlots];
// The ring index (0 to 255) of the next ensemble record the host reads; the acquisition
// program sets it to 0 when it prepares a run, GetDspData advances it.
extern std::int16_t LastEnsSeqNum;
// Set by GetDspData for every ready slot: 1 when that card's record was not read in the
// pass (no data ready in time, or the pass gave up before or at that slot), so its
// JexDat entry holds zeros rather than a measurement; 0 when it was read.
extern std::int16_t DspDataMissing[kProbeSlots];

// Word 8191 of the page the page register selects now: that page's number.
std::int16_t GetDspPage(int card);
// 1 when the card's data-ready status bit is set, else 0.
int DspDataIsAvailable(int card);
// Checks the data-ready bit up to MaxDelay times, DelayMicroSec(20) after each check
// that finds it clear. 0 as soon as it is set; otherwise (also for MaxDelay 0 or less)
// the entry "WaitForDspData" / "Timeout waiting for data" and 1.
int WaitForDspData(int card, std::int32_t MaxDelay);
// Reads the control block: 1 unless PCDspErr is 0 and PCDspFini is 1. The page register
// is left as it was found. No error entry.
int CheckDspFiniErr(int card);
// Stops the timing, sets the timing-RAM address to 0, empties the FIFO, timing mode 1,
// trigger set, then lets the DSP run with the card's mode byte. PingMode 0 releases the
// trigger again after 5 us (one ping); any other value leaves it set.
void StartKelPcDsp(int card, int PingMode);
// Asks the DSP for the RAM (the card's mode byte with bit 0 clear) and waits for it with
// the driver's GainPcAccess: 1 with "EnablePcAccess" / "Unable to gain access to KelPc
// Card" when none of the first 999 status reads finds bit 0 clear.
int DisableDsp(int card);
// Gives the RAM back to the DSP (the card's mode byte with bit 0 set).
void EnableDsp(int card);
// Ends a task-10 run: WaitForDspData, DisableDsp, StopKelPc, CheckDspFiniErr; 1 at the
// first that fails (the last adds no entry of its own).
int FiniEnsemble(int card, std::int32_t MaxDelay);
// Sets PCDspGo 1, PCDspErr 0, PCDspFini 0 in `ctl`, writes the control block and the
// parameter block to page 0 and each page's number to its word 8191, each with verify.
// A failed write adds "SetupDsp" / "Loading DSP Parameters".
int SetupDsp(int card, DspCtlType& ctl, const DspParType& par);
// The task-11 blocks (MakeVelocityBlocks) loaded with SetupDsp. Blocks whose scale words
// do not fit are not loaded: "SetupDspForVelDataCollection" / the reason, and 1.
int SetupDspForVelDataCollection(int card, const JexSysParType& sys, const JexConfType& conf,
                                 const JexCtlType& ctl, int SyncMode, int Slave);
// For every ready probe in slot order: reset, receiver on, reference DACs, the velocity
// ping with dump, the task-11 blocks. A failure adds "InitializeDataCollection" /
// "Cannot Configure JEX(s)" (as card 0) and returns 1; else a 30 ms pause and 0.
int InitializeDataCollection(int SyncMode);
// StartKelPcDsp(p, 1) for every ready probe in slot order; returns 0.
int StartDataCollection();
// Loads an amplitude run of `run`'s pattern into card `p`: reset, receiver on, `run`'s
// reference DACs, the amplitude ping, the task-10 blocks (AmplitudeRunCtl, `par`).
// 1 when the pattern or the blocks cannot be loaded, else 0.
int LoadAmplitudeRun(int p, JexCtlType& run, const DspParType& par);
// The amplitude runs of the noise and boundary measurements, once every ready probe is
// set up: a 30 ms pause, StartDataCollection, then for each ready probe in slot order
// FiniEnsemble with `MaxDelay` and a reset of its card. The slot of the first probe
// that did not finish (its card is then not reset, nor any after it), or -1.
int RunReadyAmplitudeProfiles(std::int32_t MaxDelay);
// Reads ensemble record LastEnsSeqNum from every ready probe into JexDat, then advances
// LastEnsSeqNum (mod 256). Each card gets a time limit of at least one ping (JexSys) for
// its data-ready bit; a card that stays silent gets zeros in JexDat and its
// DspDataMissing flag, and the others are still read. 1 when the RAM cannot be taken
// ("GetDspData" entry) or a DSP reports an error or a finish (shown on the console,
// waiting for Enter; the index is not advanced then): that slot and every ready slot
// after it then hold zeros with their DspDataMissing flag set. Else 0.
int GetDspData();

// How long GetDspData waits for one card's data ready, in microseconds: one ping of
// the run (JexSys.RamCyclesPerPing ticks at twice RAM_FREQUENCY) plus 100, at least 1000.
std::int32_t DspDataWaitMicros();
