/*
 * Drives the modal parameter dialog with scripted keys and checks the result code, the stored
 * value, the warning tones, the files on disk and the pixels left behind. Ask and AskFile queue
 * the keys, run GetUserParam and then require the random background and an empty window stack
 * again. A result of 0 means the input was taken, and 1 means the dialog was left or refused.
 * Warnings are compared as pixels: WarningRow draws the expected last text row, and ShotRow cuts
 * the same row from a shot taken by the key script.
 */
#include "ui/graphics/param_dialog.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "test_support/temp_dir.h"
#include "ui/graphics/line_editor.h"
#include "ui/graphics/tests/toolkit_test_support.h"
#include "ui/graphics/window_text.h"

namespace toolkit_testing {
namespace {

namespace fs = std::filesystem;

// The dialog of the setup menu's temperature item, and of its recording file.
constexpr std::int16_t kX1 = 100, kY1 = 150, kX2 = 380, kY2 = 250;
constexpr std::int16_t kFileX1 = 60, kFileY1 = 310, kFileX2 = 460, kFileY2 = 400;

class ParamDialogTest : public PopUpTest {
 protected:
  // The base set-up comes first because drawing needs the graphics mode. The noise makes a badly
  // restored pixel show up, and before_ must be copied after it is drawn. Changing to the
  // temporary directory lets the tests use bare names such as DATA.JEX and check that nothing else
  // was made.
  void SetUp() override {
    PopUpTest::SetUp();
    RandomScreen(7);
    before_ = Pixels();
    old_dir_ = fs::current_path();
    fs::current_path(dir_.path());
  }
  // The old directory is restored here, while dir_ still exists, so the process is no longer
  // inside it when the member is destroyed.
  void TearDown() override {
    fs::current_path(old_dir_);
    PopUpTest::TearDown();
  }
  // Runs the dialog with the keys; the screen must come back as it was.
  int Ask(std::int16_t type, const std::string& keys, void* value, const void* min,
          const void* max, std::size_t size = 0, const char* text = "Water temperature") {
    Keys(keys);
    const int result = GetUserParam(kX1, kY1, kX2, kY2, type, "Temperature (C)", text, value,
                                    min, max, size);
    EXPECT_EQ(Pixels(), before_) << keys;
    // No window may be open before the call, or this count would not be 0 afterwards.
    EXPECT_EQ(PopUpWindowSaveStackPtr, 0);
    return result;
  }
  // For file names the pointers have other roles than for numbers: `max` carries the default name,
  // `min` is unused and null, and `value` brings the extension in and takes the finished name out.
  int AskFile(std::int16_t type, const std::string& keys, char* value, const char* default_name,
              std::size_t size) {
    Keys(keys);
    const int result = GetUserParam(kFileX1, kFileY1, kFileX2, kFileY2, type, "Data File Name",
                                    "Include PATH, but Not Extension", value, nullptr,
                                    default_name, size);
    EXPECT_EQ(Pixels(), before_) << keys;
    EXPECT_EQ(PopUpWindowSaveStackPtr, 0);
    return result;
  }
  // Checks the pitch and length of the tones logged so far and returns how many there were. The
  // log grows until it is cleared, so a test that counts per case clears it in its loop.
  static std::size_t Tones() {
    for (const pc::Tone& t : pc::SpeakerLog()) EXPECT_EQ(t, (pc::Tone{3000, 200}));
    return pc::SpeakerLog().size();
  }
  static std::string Contents(const char* name) { return testsupport::ReadFile(name); }
  // The last text row of a window with the dialog's corners as `message` leaves it on
  // an otherwise empty body, for comparison with a shot.
  std::vector<std::uint8_t> WarningRow(std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                       std::int16_t y2, const char* message) {
    PopUpWindowType w{"", x1, y1, x2, y2};
    EXPECT_EQ(PopUpWindow(&w), 0);
    SetWindowTextOutput(&w);
    const int base = Twin.y1 + (Twin.ny - 1) * Twin.dy;
    WarnBadPar(&w, message);
    // The dy - 1 pixel rows above the row's base line hold the message. The title bar and the rest
    // of the body stay out, since they differ from the real dialog.
    auto row = Region(Pixels(), Twin.x1, base - Twin.dy + 1, Twin.x2, base - 1);
    CloseLastPopUpWindow();
    // A tone sounded by the sample warning must not enter the test's own count, so call this
    // before the dialog whose tones are counted.
    pc::ClearSpeakerLog();
    return row;
  }
  std::vector<std::uint8_t> ShotRow(const std::string& shot, std::int16_t x1, std::int16_t y1,
                                    std::int16_t x2, std::int16_t y2) {
    PopUpWindowType w{"", x1, y1, x2, y2};
    // Opens no window; the call is needed only to set Twin to the text area that belongs to these
    // corners.
    SetWindowTextOutput(&w);
    const int base = Twin.y1 + (Twin.ny - 1) * Twin.dy;
    return Region(shots_.at(shot), Twin.x1, base - Twin.dy + 1, Twin.x2, base - 1);
  }
  std::vector<std::uint8_t> before_;
  testsupport::TempDir dir_;
  fs::path old_dir_;
};

// The limits have a little slack: with a maximum of 50, 50.0004 is taken and 50.001 is refused. A
// value inside the slack is stored as typed, not pulled back to the limit.
TEST_F(ParamDialogTest, RealsAreTakenWithinTheirTolerance) {
  const float min = -2.0f, max = 50.0f;
  const struct {
    const char* typed;
    float value;
  } accepted[] = {{"-2", -2.0f}, {"50", 50.0f}, {"50.0004", 50.0004f}, {"12abc", 12.0f},
                  {" 7.25 ", 7.25f}};
  for (const auto& c : accepted) {
    // 99 lies outside the limits, so it can't be mistaken for a value the dialog accepted.
    float v = 99.0f;
    EXPECT_EQ(Ask(kParamFloat, std::string("\"") + std::string(c.typed) + "\" <Enter>", &v, &min, &max), 0)
        << c.typed;
    EXPECT_EQ(v, c.value) << c.typed;
  }
  EXPECT_EQ(Tones(), 0u);
  // Trailing letters are ignored in 12abc, but 0x1p3 is refused as a whole, although both its
  // leading 0 and its hexadecimal value 8 lie within the limits. 1e999 is beyond the range of a
  // double.
  for (const char* typed : {"-2.001", "50.001", "nan", "inf", "0x1p3", "abc", "1e999"}) {
    pc::ClearSpeakerLog();
    float v = 99.0f;
    // A refusal keeps the dialog open, so the script needs <Esc> to end it.
    EXPECT_EQ(Ask(kParamFloat, std::string("\"") + std::string(typed) + "\" <Enter> <Enter> <Esc>",
                  &v, &min, &max), 1)
        << typed;
    EXPECT_EQ(v, 99.0f) << typed;
    EXPECT_EQ(Tones(), 2u) << typed;  // the value, and the empty field after it
  }
}

TEST_F(ParamDialogTest, ARefusedValueWarnsOnTheLastRowAndAsksAgain) {
  const double min = -2.0, max = 50.0;
  const auto warning = WarningRow(kX1, kY1, kX2, kY2, kInvalidValueWarning);
  double v = 0;
  // The shot falls between the refusal of nan and the typing of 20, while the warning is still on
  // the screen.
  EXPECT_EQ(Ask(kParamDouble, "\"nan\" <Enter> <shot warned> \"20\" <Enter>", &v, &min, &max), 0);
  EXPECT_EQ(v, 20.0);
  EXPECT_EQ(ShotRow("warned", kX1, kY1, kX2, kY2), warning);
  EXPECT_EQ(Tones(), 1u);
}

// Slack must widen the range on both sides of zero. Scaling a maximum of -2 by 1.00001 would give
// -2.00002 and shut out -2 itself, so the slack has to be added towards zero here.
TEST_F(ParamDialogTest, NegativeUpperLimitsTakeTheLimitItself) {
  const double min = -10.0, max = -2.0;
  for (const char* typed : {"-2", "-10", "-1.99999", "-10.00005"}) {
    double v = 0;
    EXPECT_EQ(Ask(kParamDouble, std::string("\"") + std::string(typed) + "\" <Enter>", &v, &min, &max), 0)
        << typed;
  }
  double v = 0;
  EXPECT_EQ(Ask(kParamDouble, "\"-1.999\" <Enter> <Esc>", &v, &min, &max), 1);
  // The log was not cleared after the loop, so this also shows that the four accepted values made
  // no sound.
  EXPECT_EQ(Tones(), 1u);
}

// Reading stops at the first character that can't belong to a whole number, so 55.9 gives 55 and
// is not rounded to 56.
TEST_F(ParamDialogTest, IntegersAreTakenWithinTheirLimits) {
  const std::int32_t min = 1, max = 100;
  const struct {
    const char* typed;
    std::int32_t value;
  } accepted[] = {{"1", 1}, {"100", 100}, {"12abc", 12}, {"55.9", 55}};
  for (const auto& c : accepted) {
    std::int32_t v = -1;
    EXPECT_EQ(Ask(kParamInt32, std::string("\"") + std::string(c.typed) + "\" <Enter>", &v, &min, &max), 0)
        << c.typed;
    EXPECT_EQ(v, c.value) << c.typed;
  }
  std::int32_t shown = 0;
  EXPECT_EQ(Ask(kParamInt32, "\"42\" <shot integer> <Enter>", &shown, &min, &max), 0);
  EXPECT_NE(shots_.at("integer"), before_);
  // 4294967297 would be 1 wrapped to 32 bits.
  for (const char* typed : {"0", "101", "abc", "4294967297", "-4294967295", ""}) {
    pc::ClearSpeakerLog();
    // -4294967295 would also wrap to 1. Both long numbers would pass the limits 1 to 100 if they
    // were narrowed before the check.
    std::int32_t v = -1;
    EXPECT_EQ(Ask(kParamInt32, std::string("\"") + std::string(typed) + "\" <Enter> <Esc>",
                  &v, &min, &max), 1)
        << typed;
    EXPECT_EQ(v, -1);
    EXPECT_EQ(Tones(), 1u) << typed;
  }
}

TEST_F(ParamDialogTest, SmallIntegersAreStoredInTheirOwnWidth) {
  const signed char cmin = -100, cmax = 100;
  signed char c = 0;
  EXPECT_EQ(Ask(kParamChar, "\"-100\" <Enter>", &c, &cmin, &cmax), 0);
  EXPECT_EQ(c, -100);
  const std::int16_t smin = -30000, smax = 30000;
  // The second element is a guard: storing four bytes through a 16-bit value's pointer would
  // change 0x5A5A.
  std::int16_t s[2] = {0, 0x5A5A};
  EXPECT_EQ(Ask(kParamInt16, "\"30001\" <Enter> \"-30000\" <Enter>", &s[0], &smin, &smax), 0);
  EXPECT_EQ(s[0], -30000);
  EXPECT_EQ(s[1], 0x5A5A);
  EXPECT_EQ(Tones(), 1u);
}

TEST_F(ParamDialogTest, TextsComePaddedToTheField) {
  char value[65] = "old";
  // The field starts with the default passed as `max`, not with the old contents of value. <End>
  // keeps that text and moves behind it; a character typed at once would replace it.
  EXPECT_EQ(Ask(kParamText, "<shot text> <End> \"!\" <Enter>", value, nullptr, "Run 3", sizeof value,
                "Comment for the run:"), 0);
  // The field spans the window's 33 cells.
  EXPECT_EQ(std::string(value), "Run 3!" + std::string(27, ' '));
  EXPECT_EQ(Ask(kParamText, "<Esc>", value, nullptr, "Run 3", sizeof value, ""), 1);
  EXPECT_EQ(std::string(value), "Run 3!" + std::string(27, ' '));
  // A Value of 8 bytes holds 7 characters: the padding is cut, a longer text refused.
  char small[8] = "x";
  // "Run 3" has 5 characters, so two blanks and the terminator fill the 8 bytes.
  EXPECT_EQ(Ask(kParamText, "<Enter>", small, nullptr, "Run 3", sizeof small, ""), 0);
  EXPECT_STREQ(small, "Run 3  ");
  // Eight letters and a terminator need 9 bytes. Only padding may be dropped, so the text is
  // refused and small keeps its earlier contents.
  EXPECT_EQ(Ask(kParamText, "\"ABCDEFGH\" <Enter> <Esc>", small, nullptr, "Run 3", sizeof small, ""), 1);
  EXPECT_STREQ(small, "Run 3  ");
  EXPECT_EQ(Tones(), 1u);
}

TEST_F(ParamDialogTest, NewFileAnsweredNoLeavesTheFileAndTheValue) {
  std::ofstream("DATA.JEX") << "keep";
  char value[40] = ".JEX";
  // The blank is removed from DA TA and the extension added, which gives the existing DATA.JEX and
  // brings up the question. The second <Enter> accepts the prefilled answer, which counts as no.
  EXPECT_EQ(AskFile(kParamNewFile, "<Enter> <shot overwrite> <Enter>", value, "DA TA", sizeof value), 1);
  EXPECT_STREQ(value, ".JEX");
  EXPECT_EQ(Contents("DATA.JEX"), "keep");
  ASSERT_EQ(shots_.count("overwrite"), 1u);
  EXPECT_NE(shots_["overwrite"], before_);
  // Anything but Y or y is no.
  EXPECT_EQ(AskFile(kParamNewFile, "<Enter> \"no\" <Enter>", value, "DATA", sizeof value), 1);
  // <Esc> overrides the Y already typed.
  EXPECT_EQ(AskFile(kParamNewFile, "<Enter> \"Y\" <Esc>", value, "DATA", sizeof value), 1);
  EXPECT_STREQ(value, ".JEX");
  EXPECT_EQ(Tones(), 0u);
}

TEST_F(ParamDialogTest, NewFileAnsweredYesTakesTheNameAndKeepsTheFile) {
  std::ofstream("DATA.JEX") << "keep";
  char value[40] = ".JEX";
  // Yes only releases the name. The dialog does not empty the file, so its contents are still
  // there when the caller gets the name.
  EXPECT_EQ(AskFile(kParamNewFile, "<Enter> \"y\" <Enter>", value, "DATA", sizeof value), 0);
  EXPECT_STREQ(value, "DATA.JEX");
  EXPECT_EQ(Contents("DATA.JEX"), "keep");
}

TEST_F(ParamDialogTest, ANewNameIsProvedByAnEmptyFile) {
  char value[40] = ".JEX";
  // Typing replaces the default DATA, and the blank in RUN 1 is dropped before .JEX is added.
  EXPECT_EQ(AskFile(kParamNewFile, "\"RUN 1\" <Enter>", value, "DATA", sizeof value), 0);
  EXPECT_STREQ(value, "RUN1.JEX");
  ASSERT_TRUE(fs::exists("RUN1.JEX"));
  EXPECT_EQ(fs::file_size("RUN1.JEX"), 0u);
}

TEST_F(ParamDialogTest, AnEmptyNameGivesAnEmptyValueAndNoFile) {
  char value[40] = ".JEX";
  // <Del> wipes the untouched default. The result is still 0, so a caller has to test for an empty
  // name as well as for the result.
  EXPECT_EQ(AskFile(kParamNewFile, "<Del> <Enter>", value, "DATA", sizeof value), 0);
  EXPECT_STREQ(value, "");
  EXPECT_TRUE(fs::is_empty("."));
}

TEST_F(ParamDialogTest, ANameTooLongForTheCallersFieldIsRefusedBeforeAnythingIsMade) {
  const auto warning = WarningRow(kFileX1, kFileY1, kFileX2, kFileY2, kInvalidValueWarning);
  char value[40] = ".JEX";
  const std::string name(36, 'N');  // 40 characters with ".JEX": one too many for 39
  EXPECT_EQ(AskFile(kParamNewFile, std::string("\"") + name + "\" <Enter> <shot long> <Esc>",
                    value, "", sizeof value), 1);
  EXPECT_STREQ(value, ".JEX");
  // The empty directory shows that the length is checked before the trial file is created.
  EXPECT_TRUE(fs::is_empty("."));
  EXPECT_EQ(ShotRow("long", kFileX1, kFileY1, kFileX2, kFileY2), warning);
  EXPECT_EQ(Tones(), 1u);
  // 35 characters fit.
  EXPECT_EQ(AskFile(kParamNewFile, std::string("\"") + name.substr(1) + "\" <Enter>",
                    value, "", sizeof value), 0);
  // 35 letters, 4 for .JEX and the terminator use exactly the 40 bytes.
  EXPECT_EQ(std::string(value), name.substr(1) + ".JEX");
}

TEST_F(ParamDialogTest, ADirectoryOfTheNameGetsTheOverwriteQuestion) {
  fs::create_directory("RUNS.JEX");
  char value[40] = ".JEX";
  // The question depends on the name existing, whatever it is; the second <Enter> then answers no.
  EXPECT_EQ(AskFile(kParamNewFile, "<Enter> <Enter>", value, "RUNS", sizeof value), 1);
  EXPECT_STREQ(value, ".JEX");
}

TEST_F(ParamDialogTest, ANameThatCannotBeCreatedIsAskedAgain) {
  const auto warning = WarningRow(kFileX1, kFileY1, kFileX2, kFileY2, kCannotCreateWarning);
  char value[40] = ".JEX";
  // There is no NODIR directory, so the trial file can't be made beneath it.
  EXPECT_EQ(AskFile(kParamNewFile, "\"NODIR\\\\X\" <Enter> <shot refused> <Esc>", value, "DATA",
                    sizeof value), 1);
  EXPECT_EQ(ShotRow("refused", kFileX1, kFileY1, kFileX2, kFileY2), warning);
  EXPECT_EQ(Tones(), 1u);
  EXPECT_TRUE(fs::is_empty("."));
  // Asked again with the default, which can be made.
  EXPECT_EQ(AskFile(kParamNewFile, "\"NODIR\\\\X\" <Enter> <Enter>", value, "DATA", sizeof value), 0);
  EXPECT_STREQ(value, "DATA.JEX");
  EXPECT_TRUE(fs::exists("DATA.JEX"));
}

TEST_F(ParamDialogTest, AnExistingFileIsLookedForAsTyped) {
  std::ofstream("DATA.JEX") << "x";
  fs::create_directory("SUB");
  const auto warning = WarningRow(kFileX1, kFileY1, kFileX2, kFileY2, kFileNotFoundWarning);
  char value[40] = "";
  // The search ignores case and finds DATA.JEX, yet the value keeps the spelling that was typed.
  // The empty value on entry means no extension is added.
  EXPECT_EQ(AskFile(kParamExistingFile, "\"data.jex\" <Enter>", value, "", sizeof value), 0);
  EXPECT_STREQ(value, "data.jex");
  // value is input as well as output: without this reset the name just returned would be taken as
  // the extension.
  std::strcpy(value, ".JEX");
  EXPECT_EQ(AskFile(kParamExistingFile, "<Enter>", value, "DA TA", sizeof value), 0);
  EXPECT_STREQ(value, "DATA.JEX");
  std::strcpy(value, "");
  EXPECT_EQ(AskFile(kParamExistingFile, "\"MISSING\" <Enter> <shot missing> \"SUB\" <Enter> <Esc>",
                    value, "", sizeof value), 1);
  EXPECT_EQ(ShotRow("missing", kFileX1, kFileY1, kFileX2, kFileY2), warning);
  EXPECT_EQ(Tones(), 2u);  // a directory is not a file either
}

TEST_F(ParamDialogTest, ARefusedWindowDrawsNothingAndLeavesTheCallersWindows) {
  PopUpWindowType big{"Caller", 0, 0, 280, 130};
  ASSERT_EQ(PopUpWindow(&big), 0);
  const auto with_caller = Pixels();
  const float min = 0, max = 1;
  float v = 0.5f;
  // 281 x 101 pixels and the shadow do not fit beside the caller's window.
  EXPECT_EQ(GetUserParam(0, 150, 280, 300, kParamFloat, "X", "", &v, &min, &max, 0), 1);
  EXPECT_EQ(Pixels(), with_caller);
  EXPECT_EQ(PopUpWindowSaveStackPtr, 1);
  EXPECT_EQ(v, 0.5f);
  EXPECT_EQ(CloseLastPopUpWindow(), 0);
  // Closing the caller's window brings back the noise beneath it, so the refused dialog did not
  // overwrite its saved strips.
  EXPECT_EQ(Pixels(), before_);
}

TEST_F(ParamDialogTest, UnknownTypesAndTextsWithoutRoomAreRefusedAtOnce) {
  char value[8] = "x";
  // No keys are queued for these calls, so both must return before any input is read.
  EXPECT_EQ(GetUserParam(kX1, kY1, kX2, kY2, 9, "X", "", value, nullptr, "a", sizeof value), 1);
  EXPECT_EQ(GetUserParam(kX1, kY1, kX2, kY2, kParamText, "X", "", value, nullptr, "a", 0), 1);
  EXPECT_EQ(Pixels(), before_);
}

}  // namespace
}  // namespace toolkit_testing
