// FDQ's three setup records (the user setup, the display setup and the processing
// parameters), their defaults, and the two setup files "JEXUSER.SET" and "DISPLAY.SET"
// in the current directory that keep the user and display setups between runs.
//
// The C++ structs hold the values; their stored form is the packed little-endian layout
// below, written and read field by field by the Encode/Decode functions (the data file
// stores the same bytes). Floats are IEEE single precision.
//
//   UserSetupType (248 bytes)          DisplaySetupType (20 bytes)
//     0 UN      int16   28 RF  char[40]    0 RecordingMode int16  10 Ivs     int16
//     2 Temp    float   68 FC1 char[60]    2 SampPerRun    int32  12 Idf     int16
//     6 Sal     float  128 FC2 char[60]    6 Its           int16  14 Iad     int16
//    10 Cw      float  188 FC3 char[60]    8 Idp           int16  16 Itr     int16
//    14 SR      float                                             18 IscrCol int16
//    18 Ivr, 20 Isy, 22 AdOn, 24 Icomp, 26 Itm: int16
//
//   JexProcParType (18 bytes): nine int16 in the order of the struct.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct UserSetupType {
  std::int16_t UN = 0;     // units shown: 0 metric, 1 English
  float Temp = 0;          // water temperature, always °C
  float Sal = 0;           // salinity, parts per thousand
  float Cw = 0;            // speed of sound, m/s
  float SR = 0;            // sampling rate, Hz
  std::int16_t Ivr = 0;    // velocity range index into VRListM/VRListE
  std::int16_t Isy = 0;    // external synchronisation, SYList
  std::int16_t AdOn = 0;   // external analog data, ADList
  std::int16_t Icomp = 0;  // coordinate system, CMPList
  std::int16_t Itm = 0;    // temperature mode, TMList
  char RF[40] = {};        // recording file name with ".JEX", or "NOT RECORDING"
  char FC1[60] = {};       // three comment lines of at most 59 characters
  char FC2[60] = {};
  char FC3[60] = {};
};

struct DisplaySetupType {
  std::int16_t RecordingMode = 0;  // RMList: 0 continuous, 1 burst
  std::int32_t SampPerRun = 0;     // samples per burst
  std::int16_t Its = 0;            // TSList: time span of the traces
  std::int16_t Idp = 0;            // card slot of the probe shown
  std::int16_t Ivs = 0;            // VSListM/VSListE: full scale of the velocity traces
  std::int16_t Idf = 0;            // DFList: display averaging time
  std::int16_t Iad = 0;            // AdChannelList: analog channel shown, 8 none
  std::int16_t Itr = 0;            // TRListX/TRListE: velocity traces drawn
  std::int16_t IscrCol = 0;        // EGA palette value of colour 1
};

struct JexProcParType {
  std::int16_t BoundaryNping = 0;
  std::int16_t BoundaryNsamp = 0;
  std::int16_t LagPeakTreshold = 0;
  std::int16_t LagNoiseTreshold = 0;
  std::int16_t LagBackBlank = 0;
  std::int16_t LagForwardBlank = 0;
  std::int16_t LagXmtBlank = 0;
  std::int16_t BoundaryTreshold = 0;
  std::int16_t CorrTreshold = 0;
};

inline constexpr std::size_t kUserSetupBytes = 248;
inline constexpr std::size_t kDisplaySetupBytes = 20;
inline constexpr std::size_t kJexProcParBytes = 18;

void EncodeUserSetup(const UserSetupType& setup, std::span<std::uint8_t, kUserSetupBytes> out);
UserSetupType DecodeUserSetup(std::span<const std::uint8_t, kUserSetupBytes> in);
void EncodeDisplaySetup(const DisplaySetupType& setup, std::span<std::uint8_t, kDisplaySetupBytes> out);
DisplaySetupType DecodeDisplaySetup(std::span<const std::uint8_t, kDisplaySetupBytes> in);
void EncodeJexProc(const JexProcParType& proc, std::span<std::uint8_t, kJexProcParBytes> out);
JexProcParType DecodeJexProc(std::span<const std::uint8_t, kJexProcParBytes> in);

// Whether a record can be used as it is: every index field within its value list
// (value_lists.h), every text terminated within its field, and RF a name longer than
// its four-character extension (or "NOT RECORDING").
bool UserSetupIsUsable(const UserSetupType& setup);
bool DisplaySetupIsUsable(const DisplaySetupType& setup);

// The program's records, alive for the whole run.
extern UserSetupType UserSetup;
extern DisplaySetupType DisplaySetup;
extern JexProcParType JexProc;
// The last recording file name without its extension, offered as the next default;
// not stored in the user setup.
extern char OldRecordingFile[40];

// Defaults: metric, 20.0 °C, salinity 0.0, Cw = GetSoundSpeed(0, 20, 0), 10.0 Hz, Ivr 4,
// Isy 0, AdOn 0, Icomp 1, Itm 0, RF "NOT RECORDING", empty comments; also empties
// OldRecordingFile.
void SetDefaultUserSetup();
// Defaults: continuous, 1200 samples per burst, Its 1, Idp 0, Ivs 5, Idf 1, Iad 8, Itr 0,
// IscrCol 24.
void SetDefaultDisplaySetup();
// Defaults: 40, 200, 10, 10, 5, 1, 24, 15, 50.
void SetDefaultJexProc();

// Loads UserSetup from "JEXUSER.SET"; a missing, short or damaged file, or a record that
// is not usable, gives the defaults instead, silently. Then OldRecordingFile becomes the
// loaded RF without its extension (empty for "NOT RECORDING"), and RF "NOT RECORDING",
// so a recording file is chosen again for every run.
void LoadUserSetup();
// Loads DisplaySetup from "DISPLAY.SET", or takes the defaults as LoadUserSetup does.
void LoadDisplaySetup();
// Save the records to their files; 0 on success, 1 when the save failed (the old file
// then stays as it was).
int SaveUserSetup();
int SaveDisplaySetup();
