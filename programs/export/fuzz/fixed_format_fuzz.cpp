// The exporters' number formatter against the C library's snprintf, value for value:
// the general forms at every width and precision up to 40, the column templates the
// tables use, a float column times the programs' factors (three at a time as one by
// one), and a time column stepped as the exporters step it.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "programs/export/jexread/fixed_format.h"
#include "test_support/fuzz/fuzz_input.h"

namespace {

__attribute__((format(printf, 1, 2))) std::string Printf(const char* format, ...) {
  char buf[jexport::kMaxFixedChars + 8];
  std::va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return std::string(buf, static_cast<std::size_t>(n));
}

// Formats into a buffer with guard bytes behind the room the formatter may use.
template <class Put>
std::string Format(std::size_t room, Put put) {
  char buf[jexport::kMaxFixedChars + 64];
  std::memset(buf, '#', sizeof buf);
  const char* end = put(buf);
  KEL_FUZZ_CHECK(end >= buf && static_cast<std::size_t>(end - buf) <= room, "stays in its room");
  return std::string(buf, static_cast<std::size_t>(end - buf));
}

void Same(const std::string& ours, const std::string& theirs, const char* what) {
  if (ours != theirs)
    kelfuzz::Fail("%s: \"%s\", printf gives \"%s\"", what, ours.c_str(), theirs.c_str());
}

double AnyDouble(FuzzedDataProvider& in) { return std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>()); }
float AnyFloat(FuzzedDataProvider& in) { return std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>()); }

template <int Width, int Prec>
void Template(double v) {
  Same(Format(jexport::kMaxFixedChars, [v](char* p) { return jexport::PutFixedT<Width, Prec>(p, v); }),
       Printf("%*.*f", Width, Prec, v), "a column template");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  while (in.remaining_bytes() > 0) {
    switch (in.ConsumeIntegralInRange(0, 6)) {
      case 0: {
        const int width = in.ConsumeIntegralInRange(0, 40);
        const int prec = in.ConsumeIntegralInRange(0, 40);
        const double v = AnyDouble(in);
        Same(Format(jexport::kMaxFixedChars, [&](char* p) { return jexport::PutFixed(p, v, width, prec); }),
             Printf("%*.*f", width, prec, v), "%*.*f");
        break;
      }
      case 1: {
        const int width = in.ConsumeIntegralInRange(0, 23);
        const auto u = in.ConsumeIntegral<std::uint32_t>();
        const auto i = in.ConsumeIntegral<std::int64_t>();
        Same(Format(24, [&](char* p) { return jexport::PutUnsigned(p, u, width); }), Printf("%*u", width, u), "%*u");
        Same(Format(24, [&](char* p) { return jexport::PutInt(p, i, width); }),
             Printf("%*lld", width, static_cast<long long>(i)), "%*lld");
        break;
      }
      case 2: {
        // The auxiliary columns, from the record's words as the exporters scale them.
        const auto word = in.ConsumeIntegral<std::int16_t>();
        Template<8, 1>(word * 0.1);
        Template<7, 2>(word * 0.01);
        const double v = AnyDouble(in);
        Template<8, 1>(v);
        Template<7, 2>(v);
        Template<9, 3>(v);
        Template<12, 3>(v);
        Template<10, 4>(v);
        break;
      }
      case 3: {
        const auto u = in.ConsumeIntegral<std::uint32_t>();
        Same(Format(24, [u](char* p) { return jexport::PutUnsignedT<4>(p, u); }), Printf("%4u", u), "%4u");
        Same(Format(24, [u](char* p) { return jexport::PutUnsignedT<6>(p, u); }), Printf("%6u", u), "%6u");
        Same(Format(24, [u](char* p) { return jexport::PutUnsignedT<2>(p, u); }), Printf("%2u", u), "%2u");
        break;
      }
      case 4: {
        // The velocity column: the programs' factors or any other that is a number (which
        // of two NaNs a product keeps is the compiler's choice).
        const int pick = in.ConsumeIntegralInRange(0, 2);
        float factor = pick == 0 ? 100.0f : pick == 1 ? 3.28084f : AnyFloat(in);
        if (std::isnan(factor)) factor = 1.0f;
        const jexport::FloatProductColumn<10, 4> column(factor);
        std::uint8_t bytes[16] = {};
        const std::string raw = in.ConsumeBytesAsString(12);
        std::memcpy(bytes, raw.data(), raw.size());
        std::string expected;
        for (int k = 0; k < 3; ++k) {
          std::uint32_t u;
          std::memcpy(&u, bytes + 4 * k, 4);
          const float f = std::bit_cast<float>(u);
          const std::string one = Format(jexport::kMaxFixedChars, [&](char* p) { return column.Put(p, f); });
          Same(one, Printf("%10.4f", static_cast<double>(f) * static_cast<double>(factor)), "float column");
          expected += one;
        }
        Same(Format(jexport::kMaxFixedChars, [&](char* p) { return column.Put3(p, bytes); }), expected,
             "three floats at once");
        break;
      }
      case 5: {
        // The time column: the middle of the first sample's interval, then a step a line.
        jexport::SteadyFixedColumn<12, 3> column;
        const double step = AnyDouble(in);
        double time = AnyDouble(in);
        const int lines = in.ConsumeIntegralInRange(1, 64);
        for (int k = 0; k < lines; ++k, time += step)
          Same(Format(jexport::kMaxFixedChars, [&](char* p) { return column.Put(p, time); }),
               Printf("%12.3f", time), "time column");
        break;
      }
      case 6: {
        // A rate as a program reads it from a header: a float, the step its inverse.
        jexport::SteadyFixedColumn<12, 3> column;
        const double rate = static_cast<double>(AnyFloat(in));
        const double step = 1.0 / rate;
        const auto first = in.ConsumeIntegralInRange<std::int64_t>(1, 999999999);
        double time = static_cast<double>(first - 1) * step + step / 2.0;
        for (int k = 0; k < 32; ++k, time += step)
          Same(Format(jexport::kMaxFixedChars, [&](char* p) { return column.Put(p, time); }),
               Printf("%12.3f", time), "time column");
        break;
      }
    }
  }
  return 0;
}
