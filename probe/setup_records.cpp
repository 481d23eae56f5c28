/*
 * Holds the program's three setup records and converts them to and from packed little-endian
 * bytes, one field at a time. Loading reads a file into a byte array, decodes it into a local
 * record and checks that record before it replaces the global one; if any step fails, the defaults
 * are taken. Saving encodes the global record and hands the bytes to SaveConf. The user setup has
 * one more step on loading: its recording file name moves to OldRecordingFile and the record is
 * set back to not recording. The processing parameters have defaults and a stored form, but no
 * load or save here.
 */
#include "probe/setup_records.h"

#include <array>
#include <cstring>

#include "probe/sound_speed.h"
#include "probe/value_lists.h"
#include "util/byte_order.h"
#include "util/setup_file.h"

UserSetupType UserSetup;
DisplaySetupType DisplaySetup;
JexProcParType JexProc;
char OldRecordingFile[40] = {};

namespace {

constexpr const char* kUserSetupFile = "JEXUSER.SET";
constexpr const char* kDisplaySetupFile = "DISPLAY.SET";
constexpr const char* kNotRecording = "NOT RECORDING";
// Characters in kNotRecording without the terminator; the two must change together.
constexpr std::size_t kNotRecordingLength = 13;
constexpr std::size_t kExtensionLength = 4;  // ".JEX"

// Stored offsets, each field following the last without a gap.
namespace user {
// Kept apart from the struct's own layout, where the compiler may put padding after UN to align
// Temp. Each offset is the previous one plus that field's stored size: Itm at 26 plus 2 puts RF at
// 28.
constexpr std::size_t UN = 0, Temp = UN + 2, Sal = Temp + 4, Cw = Sal + 4, SR = Cw + 4,
                      Ivr = SR + 4, Isy = Ivr + 2, AdOn = Isy + 2, Icomp = AdOn + 2,
                      Itm = Icomp + 2, RF = Itm + 2, FC1 = RF + 40, FC2 = FC1 + 60,
                      FC3 = FC2 + 60, End = FC3 + 60;
static_assert(RF == 28 && FC1 == 68 && FC2 == 128 && FC3 == 188);
static_assert(End == kUserSetupBytes);
// PutText and GetText copy a whole array, so a text field that outgrew its stored space would
// overwrite the next one.
static_assert(sizeof(UserSetupType::RF) == FC1 - RF && sizeof(UserSetupType::FC1) == FC2 - FC1 &&
              sizeof(UserSetupType::FC2) == FC3 - FC2 && sizeof(UserSetupType::FC3) == End - FC3);
}  // namespace user

namespace display {
// SampPerRun takes four bytes, which puts Its at 6; the other fields take two each.
constexpr std::size_t RecordingMode = 0, SampPerRun = RecordingMode + 2, Its = SampPerRun + 4,
                      Idp = Its + 2, Ivs = Idp + 2, Idf = Ivs + 2, Iad = Idf + 2, Itr = Iad + 2,
                      IscrCol = Itr + 2, End = IscrCol + 2;
static_assert(Its == 6 && IscrCol == 18);
static_assert(End == kDisplaySetupBytes);
}  // namespace display

constexpr std::size_t kJexProcFields = 9;
// Each field is a 16-bit integer, so nine of them fill the 18 bytes.
static_assert(kJexProcFields * 2 == kJexProcParBytes);

// The fields of JexProcParType in stored order.
constexpr std::int16_t JexProcParType::*kJexProcOrder[kJexProcFields] = {
    &JexProcParType::BoundaryNping,    &JexProcParType::BoundaryNsamp,
    &JexProcParType::LagPeakTreshold,  &JexProcParType::LagNoiseTreshold,
    &JexProcParType::LagBackBlank,     &JexProcParType::LagForwardBlank,
    &JexProcParType::LagXmtBlank,      &JexProcParType::BoundaryTreshold,
    &JexProcParType::CorrTreshold};

template <std::size_t N>
void PutText(std::uint8_t* out, const char (&field)[N]) {
  // Copies the whole field, including the terminator and whatever follows it.
  std::memcpy(out, field, N);
}
template <std::size_t N>
void GetText(char (&field)[N], const std::uint8_t* in) {
  // The bytes are taken as they come, possibly without a terminator. UserSetupIsUsable must pass
  // before the text is used as a string.
  std::memcpy(field, in, N);
}

// Sets a text field to `text`, cut to fit, the rest of the field cleared.
template <std::size_t N>
void SetText(char (&field)[N], const char* text) {
  // Clears the last byte too, which strncpy never writes here, so the text ends within the field
  // however long the source is. `text` must not point into `field`, since it would be wiped first.
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}

template <std::size_t N>
bool Terminated(const char (&field)[N]) {
  // Looks no further than the field itself, where strlen could run on past its end.
  return std::memchr(field, '\0', N) != nullptr;
}

// `highest` is the last valid index, not the number of entries.
bool InList(std::int16_t index, int highest) { return index >= 0 && index <= highest; }

}  // namespace

void EncodeUserSetup(const UserSetupType& s, std::span<std::uint8_t, kUserSetupBytes> out) {
  std::uint8_t* p = out.data();
  PutLeI16(p + user::UN, s.UN);
  PutLeF32(p + user::Temp, s.Temp);
  PutLeF32(p + user::Sal, s.Sal);
  PutLeF32(p + user::Cw, s.Cw);
  PutLeF32(p + user::SR, s.SR);
  PutLeI16(p + user::Ivr, s.Ivr);
  PutLeI16(p + user::Isy, s.Isy);
  PutLeI16(p + user::AdOn, s.AdOn);
  PutLeI16(p + user::Icomp, s.Icomp);
  PutLeI16(p + user::Itm, s.Itm);
  PutText(p + user::RF, s.RF);
  PutText(p + user::FC1, s.FC1);
  PutText(p + user::FC2, s.FC2);
  PutText(p + user::FC3, s.FC3);
}

// Converts without judging the values; LoadUserSetup checks the result before using it.
UserSetupType DecodeUserSetup(std::span<const std::uint8_t, kUserSetupBytes> in) {
  const std::uint8_t* p = in.data();
  UserSetupType s;
  s.UN = GetLeI16(p + user::UN);
  s.Temp = GetLeF32(p + user::Temp);
  s.Sal = GetLeF32(p + user::Sal);
  s.Cw = GetLeF32(p + user::Cw);
  s.SR = GetLeF32(p + user::SR);
  s.Ivr = GetLeI16(p + user::Ivr);
  s.Isy = GetLeI16(p + user::Isy);
  s.AdOn = GetLeI16(p + user::AdOn);
  s.Icomp = GetLeI16(p + user::Icomp);
  s.Itm = GetLeI16(p + user::Itm);
  GetText(s.RF, p + user::RF);
  GetText(s.FC1, p + user::FC1);
  GetText(s.FC2, p + user::FC2);
  GetText(s.FC3, p + user::FC3);
  return s;
}

void EncodeDisplaySetup(const DisplaySetupType& s, std::span<std::uint8_t, kDisplaySetupBytes> out) {
  std::uint8_t* p = out.data();
  PutLeI16(p + display::RecordingMode, s.RecordingMode);
  PutLeI32(p + display::SampPerRun, s.SampPerRun);
  PutLeI16(p + display::Its, s.Its);
  PutLeI16(p + display::Idp, s.Idp);
  PutLeI16(p + display::Ivs, s.Ivs);
  PutLeI16(p + display::Idf, s.Idf);
  PutLeI16(p + display::Iad, s.Iad);
  PutLeI16(p + display::Itr, s.Itr);
  PutLeI16(p + display::IscrCol, s.IscrCol);
}

DisplaySetupType DecodeDisplaySetup(std::span<const std::uint8_t, kDisplaySetupBytes> in) {
  const std::uint8_t* p = in.data();
  DisplaySetupType s;
  s.RecordingMode = GetLeI16(p + display::RecordingMode);
  s.SampPerRun = GetLeI32(p + display::SampPerRun);
  s.Its = GetLeI16(p + display::Its);
  s.Idp = GetLeI16(p + display::Idp);
  s.Ivs = GetLeI16(p + display::Ivs);
  s.Idf = GetLeI16(p + display::Idf);
  s.Iad = GetLeI16(p + display::Iad);
  s.Itr = GetLeI16(p + display::Itr);
  s.IscrCol = GetLeI16(p + display::IscrCol);
  return s;
}

void EncodeJexProc(const JexProcParType& proc, std::span<std::uint8_t, kJexProcParBytes> out) {
  // Field i lies at byte 2 * i, so CorrTreshold, the ninth, takes bytes 16 and 17. The order of
  // kJexProcOrder is therefore the stored format.
  for (std::size_t i = 0; i < kJexProcFields; ++i) PutLeI16(out.data() + 2 * i, proc.*kJexProcOrder[i]);
}

JexProcParType DecodeJexProc(std::span<const std::uint8_t, kJexProcParBytes> in) {
  JexProcParType proc;
  for (std::size_t i = 0; i < kJexProcFields; ++i) proc.*kJexProcOrder[i] = GetLeI16(in.data() + 2 * i);
  return proc;
}

// RF is tested for its terminator before strlen reads it. The length must exceed 4 because
// LoadUserSetup takes the extension off by subtraction, which would wrap round on a shorter name.
bool UserSetupIsUsable(const UserSetupType& s) {
  return InList(s.UN, 1) && InList(s.Ivr, VRMaxIVal) && InList(s.Isy, SYMaxIVal) &&
         InList(s.AdOn, ADMaxIVal) && InList(s.Icomp, CMPMaxIVal) && InList(s.Itm, TMMaxIVal) &&
         Terminated(s.RF) && std::strlen(s.RF) > kExtensionLength && Terminated(s.FC1) &&
         Terminated(s.FC2) && Terminated(s.FC3);
}

bool DisplaySetupIsUsable(const DisplaySetupType& s) {
  constexpr int kHighestSlot = 7;
  return InList(s.RecordingMode, RMMaxIVal) && InList(s.Its, TSMaxIVal) &&
         InList(s.Idp, kHighestSlot) && InList(s.Ivs, VSMaxIVal) && InList(s.Idf, DFMaxIVal) &&
         InList(s.Iad, MaxAdChan) && InList(s.Itr, TRMaxIVal);
}

void SetDefaultUserSetup() {
  // Also clears the three comments, which get no default of their own below.
  UserSetup = UserSetupType{};
  UserSetup.UN = 0;
  UserSetup.Temp = 20.0f;
  UserSetup.Sal = 0.0f;
  // Worked out from the temperature and salinity just set, so it has to follow them.
  UserSetup.Cw = static_cast<float>(GetSoundSpeed(UserSetup.Sal, UserSetup.Temp, 0.0));
  UserSetup.SR = 10.0f;
  UserSetup.Ivr = 4;
  UserSetup.Isy = 0;
  UserSetup.AdOn = 0;
  UserSetup.Icomp = 1;
  UserSetup.Itm = 0;
  SetText(UserSetup.RF, kNotRecording);
  SetText(OldRecordingFile, "");
}

void SetDefaultDisplaySetup() {
  DisplaySetup = DisplaySetupType{};
  DisplaySetup.RecordingMode = 0;
  DisplaySetup.SampPerRun = 1200;
  DisplaySetup.Its = 1;
  DisplaySetup.Idp = 0;
  DisplaySetup.Ivs = 5;
  DisplaySetup.Idf = 1;
  DisplaySetup.Iad = 8;
  DisplaySetup.Itr = 0;
  DisplaySetup.IscrCol = 24;
}

void SetDefaultJexProc() {
  JexProc.BoundaryNping = 40;
  JexProc.BoundaryNsamp = 200;
  JexProc.LagPeakTreshold = 10;
  JexProc.LagNoiseTreshold = 10;
  JexProc.LagBackBlank = 5;
  JexProc.LagForwardBlank = 1;
  JexProc.LagXmtBlank = 24;
  JexProc.BoundaryTreshold = 15;
  JexProc.CorrTreshold = 50;
}

// The setup is either the complete stored record or the complete defaults, never a mixture. The
// recording name is handled after that choice, so both cases end with RF saying that nothing is
// recorded.
void LoadUserSetup() {
  std::array<std::uint8_t, kUserSetupBytes> raw{};
  bool loaded = false;
  if (LoadConf(kUserSetupFile, raw.data(), static_cast<std::int16_t>(raw.size())) == 0) {
    UserSetupType s = DecodeUserSetup(raw);
    // A damaged record with a matching checksum is no better than a bad checksum: an
    // index outside its list or an unterminated text must never reach the program.
    if (UserSetupIsUsable(s)) {
      UserSetup = s;
      loaded = true;
    }
  }
  if (!loaded) SetDefaultUserSetup();

  // Zeroes the whole buffer, which supplies the terminator that the memcpy below does not copy.
  SetText(OldRecordingFile, "");
  if (std::strncmp(UserSetup.RF, kNotRecording, kNotRecordingLength) != 0) {
    // "RUN7.JEX" has 8 characters, so 4 are kept and "RUN7" is offered next time. RF holds at most
    // 39 characters, so the 35 that can remain fit OldRecordingFile.
    std::size_t keep = std::strlen(UserSetup.RF) - kExtensionLength;
    std::memcpy(OldRecordingFile, UserSetup.RF, keep);
  }
  // Must wait until the old name has been taken from RF.
  SetText(UserSetup.RF, kNotRecording);
}

// Decodes into a local record, so DisplaySetup is not touched by one that fails the check.
void LoadDisplaySetup() {
  std::array<std::uint8_t, kDisplaySetupBytes> raw{};
  if (LoadConf(kDisplaySetupFile, raw.data(), static_cast<std::int16_t>(raw.size())) == 0) {
    DisplaySetupType s = DecodeDisplaySetup(raw);
    if (DisplaySetupIsUsable(s)) {
      DisplaySetup = s;
      return;
    }
  }
  SetDefaultDisplaySetup();
}

// RF is stored as it stands at this moment, and the next LoadUserSetup derives the offered name
// from it. Saved while it says "NOT RECORDING", it leaves no name to offer.
int SaveUserSetup() {
  std::array<std::uint8_t, kUserSetupBytes> raw{};
  EncodeUserSetup(UserSetup, raw);
  return SaveConf(kUserSetupFile, raw.data(), static_cast<std::int16_t>(raw.size())) == 0 ? 0 : 1;
}

int SaveDisplaySetup() {
  std::array<std::uint8_t, kDisplaySetupBytes> raw{};
  EncodeDisplaySetup(DisplaySetup, raw);
  // Any nonzero result of SaveConf becomes 1.
  return SaveConf(kDisplaySetupFile, raw.data(), static_cast<std::int16_t>(raw.size())) == 0 ? 0 : 1;
}
