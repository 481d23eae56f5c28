#include "ui/graphics/popup_window.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "platform/graphics/graphics.h"
#include "ui/graphics/screen.h"
#include "util/byte_order.h"

std::int16_t PWFrameColor = 15;
std::int16_t PWShadowColor = 0;
std::int16_t PWTitleColor = 15;
std::int16_t PWTitleBackground = 0;
std::int16_t PWTextColor = 0;
std::int16_t PWTextBackground = 15;
std::int16_t PWUserTextColor = 15;
std::int16_t PWUserTextBackground = 0;
std::int16_t PWCursorColor = 15;
std::int16_t PWShadowSize = 10;

std::uint8_t* PopUpWindowSaveArea = nullptr;
std::int32_t PopUpWindowSaveAreaPtr = 0;
std::uint8_t* PopUpWindowSaveBuffer = nullptr;
std::int32_t PopUpWindowSaveStack[kPopUpMaxWindows] = {};
std::int16_t PopUpWindowSaveStackPtr = 0;

namespace {

// The strip rule aims at this many image bytes a strip, at half a byte a pixel.
constexpr std::int32_t kStripTargetBytes = 2100;
constexpr std::int32_t kEndOfStrips = -1;

// A strip header: three int32.
namespace strip {
constexpr int kSize = 0;  // image bytes; kEndOfStrips after a window's last strip
constexpr int kX = 4;     // the strip's top-left corner
constexpr int kY = 8;
}  // namespace strip
static_assert(strip::kY + 4 == kPopUpStripHeaderBytes);

void ClearStack() {
  PopUpWindowSaveStackPtr = 0;
  for (std::int32_t& entry : PopUpWindowSaveStack) entry = 0;
}

// The bytes an image of w x h pixels takes in the library's format: a 4-byte header,
// then each row in whole bytes of two pixels.
std::int32_t ImageBytes(std::int32_t w, std::int32_t h) { return 4 + (w + 1) / 2 * h; }

bool SaveHeader(std::int32_t size, std::int32_t x, std::int32_t y) {
  std::uint8_t header[kPopUpStripHeaderBytes];
  PutLeI32(header + strip::kSize, size);
  PutLeI32(header + strip::kX, x);
  PutLeI32(header + strip::kY, y);
  return SaveArea(header, kPopUpStripHeaderBytes) == kPopUpStripHeaderBytes;
}

// One strip: header and image. Refused before anything is stored when the image would
// not fit the strip buffer.
bool SaveStrip(std::int32_t x1, std::int32_t ya, std::int32_t x2, std::int32_t yb,
               std::int32_t& total) {
  const auto size = static_cast<std::uint16_t>(pc::imagesize(x1, ya, x2, yb));
  if (size > kPopUpStripBufferBytes) return false;
  if (!SaveHeader(size, x1, ya)) return false;
  pc::getimage(x1, ya, x2, yb, PopUpWindowSaveBuffer);
  if (SaveArea(PopUpWindowSaveBuffer, static_cast<std::int16_t>(size)) != size) return false;
  total += kPopUpStripHeaderBytes + size;
  return true;
}

}  // namespace

std::int16_t InitPopUpWindows() {
  ClearStack();
  if (PopUpWindowSaveBuffer == nullptr)
    PopUpWindowSaveBuffer = new (std::nothrow) std::uint8_t[kPopUpStripBufferBytes];
  if (PopUpWindowSaveBuffer == nullptr) return 1;
  if (PopUpWindowSaveArea == nullptr)
    PopUpWindowSaveArea = new (std::nothrow) std::uint8_t[kPopUpSaveAreaBytes];
  if (PopUpWindowSaveArea == nullptr) return 1;
  PopUpWindowSaveAreaPtr = 0;
  return 0;
}

std::int16_t FiniPopUpWindows() {
  ClearStack();
  delete[] PopUpWindowSaveBuffer;
  delete[] PopUpWindowSaveArea;
  PopUpWindowSaveBuffer = nullptr;
  PopUpWindowSaveArea = nullptr;
  PopUpWindowSaveAreaPtr = 0;
  return 0;
}

std::int16_t SaveArea(const void* bytes, std::int16_t n) {
  if (PopUpWindowSaveArea == nullptr) return 0;
  const auto* from = static_cast<const std::uint8_t*>(bytes);
  std::int16_t copied = 0;
  while (copied < n && PopUpWindowSaveAreaPtr < kPopUpSaveAreaBytes)
    PopUpWindowSaveArea[PopUpWindowSaveAreaPtr++] = from[copied++];
  return copied;
}

std::int16_t RetrieveArea(void* buffer, std::int16_t n) {
  if (PopUpWindowSaveArea == nullptr) return 0;
  auto* to = static_cast<std::uint8_t*>(buffer);
  std::int16_t copied = 0;
  while (copied < n && PopUpWindowSaveAreaPtr < kPopUpSaveAreaBytes)
    to[copied++] = PopUpWindowSaveArea[PopUpWindowSaveAreaPtr++];
  return copied;
}

std::int32_t LSeekArea(std::int32_t p) {
  if (p < 0 || p >= kPopUpSaveAreaBytes) return -1;
  PopUpWindowSaveAreaPtr = p;
  return p;
}

std::int32_t SaveScreenFrame(std::int16_t x1, std::int16_t y1, std::int16_t x2,
                             std::int16_t y2) {
  if (x2 < x1 || y2 < y1 || PopUpWindowSaveBuffer == nullptr) return -1;
  // About kStripTargetBytes a strip at half a byte a pixel; y2 - y1, not the number of
  // rows, is divided into the strips.
  const std::int32_t area = std::int32_t{(x2 - x1 + 1) / 2} * (y2 - y1 + 1);
  const std::int32_t strips = area / kStripTargetBytes + 1;
  const std::int32_t dy = (y2 - y1) / strips;
  std::int32_t total = 0;
  std::int32_t ya = y1;
  if (dy > 0) {
    for (std::int32_t yb = y1 + dy - 1; yb < y2; ya += dy, yb += dy)
      if (!SaveStrip(x1, ya, x2, yb, total)) return -1;
  }
  if (ya <= y2 && !SaveStrip(x1, ya, x2, y2, total)) return -1;
  if (!SaveHeader(kEndOfStrips, x1, ya)) return -1;
  return total + kPopUpStripHeaderBytes;
}

std::int16_t RestoreScreenFrame() {
  if (PopUpWindowSaveBuffer == nullptr) return -1;
  for (;;) {
    std::uint8_t header[kPopUpStripHeaderBytes];
    if (RetrieveArea(header, kPopUpStripHeaderBytes) < kPopUpStripHeaderBytes) return -1;
    const std::int32_t size = GetLeI32(header + strip::kSize);
    const std::int32_t x = GetLeI32(header + strip::kX);
    const std::int32_t y = GetLeI32(header + strip::kY);
    if (size > kPopUpStripBufferBytes) return 1;
    if (size < 0) return 0;
    if (RetrieveArea(PopUpWindowSaveBuffer, static_cast<std::int16_t>(size)) < size) return -1;
    if (size == 0) continue;
    // An image whose own width and height ask for other than its size would be read
    // beyond what was stored.
    const std::int32_t w = size >= 4 ? GetLe16(PopUpWindowSaveBuffer) : 0;
    const std::int32_t h = size >= 4 ? GetLe16(PopUpWindowSaveBuffer + 2) : 0;
    if (size < 4 || ImageBytes(w, h) != size) return 1;
    pc::putimage(x, y, PopUpWindowSaveBuffer, pc::COPY_PUT);
  }
}

void DrawPopUpWindow(const PopUpWindowType* w) {
  const int s = PWShadowSize;
  FullPort();
  pc::setfillstyle(pc::SOLID_FILL, PWShadowColor);
  pc::bar(w->X2, w->Y1 + s, w->X2 + s, w->Y2 + s);
  pc::bar(w->X1 + s, w->Y2, w->X2 + s, w->Y2 + s);
  pc::setfillstyle(pc::SOLID_FILL, PWFrameColor);
  pc::bar(w->X1, w->Y1, w->X2, w->Y2);
  pc::setfillstyle(pc::SOLID_FILL, PWTitleBackground);
  pc::bar(w->X1 + 3, w->Y1 + 3, w->X2 - 3, w->Y1 + 19);
  pc::setcolor(PWFrameColor);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  for (int row : {14, 17, 20}) pc::line(w->X1, w->Y1 + row, w->X2, w->Y1 + row);
  pc::setfillstyle(pc::SOLID_FILL, PWTextBackground);
  pc::bar(w->X1 + 3, w->Y1 + 21, w->X2 - 3, w->Y2 - 3);
  char title[sizeof w->Title + 1] = {};
  std::memcpy(title, w->Title, sizeof w->Title);  // drawn even when not terminated
  pc::settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 1);
  pc::settextjustify(pc::CENTER_TEXT, pc::TOP_TEXT);
  pc::setcolor(PWTitleColor);
  pc::outtextxy((w->X1 + w->X2) / 2, w->Y1 + 5, title);
}

std::int16_t PopUpWindow(PopUpWindowType* w) {
  FullPort();
  const std::int16_t depth = PopUpWindowSaveStackPtr;
  if (depth >= kPopUpMaxWindows) return 1;
  if (LSeekArea(PopUpWindowSaveStack[depth]) < 0) return 1;
  const std::int32_t stored =
      SaveScreenFrame(w->X1, w->Y1, static_cast<std::int16_t>(w->X2 + PWShadowSize),
                      static_cast<std::int16_t>(w->Y2 + PWShadowSize));
  if (stored < 0) return 1;
  DrawPopUpWindow(w);
  if (depth + 1 < kPopUpMaxWindows)
    PopUpWindowSaveStack[depth + 1] = PopUpWindowSaveStack[depth] + stored;
  PopUpWindowSaveStackPtr = static_cast<std::int16_t>(depth + 1);
  return 0;
}

std::int16_t CloseLastPopUpWindow() {
  FullPort();
  if (PopUpWindowSaveStackPtr <= 0) return 1;
  const std::int16_t depth = --PopUpWindowSaveStackPtr;
  if (LSeekArea(PopUpWindowSaveStack[depth]) < 0) return 1;
  if (RestoreScreenFrame() != 0) return 1;
  // The entry above is where the closed window's successor would have begun; the tenth
  // window has none.
  if (depth + 1 < kPopUpMaxWindows) PopUpWindowSaveStack[depth + 1] = 0;
  return 0;
}
