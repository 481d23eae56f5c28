// JEXSROUT.DEF: port, baud rate and format, and the exact error texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drivers/errors/jex_err_msg.h"
#include "probe/run_definitions.h"
#include "test_support/temp_dir.h"

namespace {

TEST(SerialOutputDef, PortRateAndFormat) {
  testsupport::ScratchDir dir;
  struct Case {
    const char* line;
    std::int16_t port;
    std::int32_t baud, format;
  };
  // Format 1 is ASCII and 0 is BINARY, in capitals or not. The lines also show that leading
  // blanks, a remark behind the format and a missing line end are accepted.
  for (Case c : {Case{"2 9600 ascii\r\n", 2, 9600, 1}, Case{"1 115200 BINARY remark\n", 1, 115200, 0},
                 Case{"  1 300 Binary", 1, 300, 0}}) {
    ClearJexErrMsg();
    dir.Write("JEXSROUT.DEF", c.line);
    ASSERT_EQ(LoadSerialOutputDef(), 0) << c.line << JexErrMsg;
    EXPECT_EQ(OutputPort, c.port);
    EXPECT_EQ(OutputBaudRate, c.baud);
    EXPECT_EQ(OutputFormat, c.format);
  }
}

TEST(SerialOutputDef, ErrorTexts) {
  testsupport::ScratchDir dir;
  const std::string pre = "\n\n*** JEX Error (1002): INVALID ENTRY\nLine: ";
  const std::string port = "\nInvalid COM port #, or Baudrate ";
  const std::string format = "\nInvalid format specification. Use BINARY or ASCII";
  struct Case {
    std::string text;  // "-": no file
    std::string errors;
  };
  // Ports 0 and 3 lie just outside the accepted 1 and 2. 14400 is a number but not an accepted
  // rate, and 99999999999 is beyond 32 bits and must be refused, not wrapped into some other rate.
  // Port and rate share one message; the format has its own, also used when the word is absent.
  const std::vector<Case> cases = {
      {"-", "\n\n*** JEX Error (1000): CANNOT OPEN FILE\nFile: JEXSROUT.DEF"
            "\nThis file specifies COM port and baudrate for serial data output"},
      {"", "\n\n*** JEX Error (1001): EMPTY FILE\nFile: JEXSROUT.DEF"},
      {"3 9600 BINARY\r\n", pre + "3 9600 BINARY\n" + port},
      {"1 14400 BINARY\r\n", pre + "1 14400 BINARY\n" + port},
      {"0 9600 BINARY\r\n", pre + "0 9600 BINARY\n" + port},
      {"COM1 9600 BINARY\r\n", pre + "COM1 9600 BINARY\n" + port},
      {"1 99999999999 BINARY\r\n", pre + "1 99999999999 BINARY\n" + port},
      {"1 9600\r\n", pre + "1 9600\n" + format},
      {"1 9600 HEX\r\n", pre + "1 9600 HEX\n" + format},
  };
  for (const Case& c : cases) {
    ClearJexErrMsg();
    // Without this the "-" case could find an earlier file. The directory serves all cases, so
    // each one starts by removing what the last one wrote.
    std::filesystem::remove(dir.path() / "JEXSROUT.DEF");
    if (c.text != "-") dir.Write("JEXSROUT.DEF", c.text);
    EXPECT_EQ(LoadSerialOutputDef(), 1) << c.text;
    EXPECT_EQ(std::string(JexErrMsg), c.errors) << c.text;
  }
}

}  // namespace
