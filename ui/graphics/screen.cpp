/*
 * Starts the graphics mode, publishes the screen's limits and colour facts in globals, and draws
 * framed windows from them. Initialize_Graphics has to succeed before FullPort or DrawWindow is
 * used, because the viewport is built from ScrMaxX and ScrMaxY, which are 0 until then. DrawWindow
 * resets the viewport first, so a window's corners are absolute screen pixels.
 */
#include "ui/graphics/screen.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/process.h"

std::int16_t ScrMaxX = 0;
std::int16_t ScrMaxY = 0;
std::int16_t GraphDriver = 0;
std::int16_t GraphMode = 0;
pc::palettetype palette{};
std::int16_t MaxColors = 0;
double AspectRatio = 1.0;

void Initialize_Graphics() {
  GraphDriver = pc::DETECT;
  pc::registerdriver(pc::kEgaVgaDriver);
  int driver = GraphDriver;
  int mode = GraphMode;
  pc::initgraph(&driver, &mode, "");
  GraphDriver = static_cast<std::int16_t>(driver);
  GraphMode = static_cast<std::int16_t>(mode);
  const int result = pc::graphresult();
  if (result != pc::grOk) {
    pc::StdPrintf(" Graphics System Error: %s\n", pc::grapherrormsg(result));
    pc::StdFlush();
    // What the program opened (the analog board's vector, a serial port) is closed by
    // its registered cleanups before the program ends.
    pc::Exit(1);
  }
  ScrMaxX = static_cast<std::int16_t>(pc::getmaxx());
  ScrMaxY = static_cast<std::int16_t>(pc::getmaxy());
  pc::getpalette(&palette);
  // getmaxcolor gives the highest colour number, so a highest colour of 15 means 16 colours.
  MaxColors = static_cast<std::int16_t>(pc::getmaxcolor() + 1);
  int xasp = 1, yasp = 1;
  pc::getaspectratio(&xasp, &yasp);
  // The cast comes before the division; dividing as ints would cut a ratio below 1 to 0.
  AspectRatio = static_cast<double>(xasp) / yasp;
}

void FullPort() { pc::setviewport(0, 0, ScrMaxX, ScrMaxY, 1); }

void DrawWindow(const WindowFrameType* w) {
  FullPort();
  pc::setfillstyle(pc::SOLID_FILL, w->FrameColor);
  pc::bar(w->X1, w->Y1, w->X2, w->Y2);
  pc::setfillstyle(pc::SOLID_FILL, w->TextBackground);
  pc::bar(w->X1, w->Y1, w->X2, w->Y1 + 16);
  pc::setcolor(w->BorderColor);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  pc::rectangle(w->X1, w->Y1, w->X2, w->Y2);
  // One zeroed byte more than Title, so 80 characters without a NUL still end in one.
  char title[sizeof w->Title + 1] = {};
  std::memcpy(title, w->Title, sizeof w->Title);  // drawn even when not terminated
  pc::setcolor(w->TextColor);
  pc::settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 1);
  pc::settextjustify(pc::CENTER_TEXT, pc::TOP_TEXT);
  pc::outtextxy(static_cast<std::int16_t>((w->X1 + w->X2) / 2), w->Y1 + 5, title);
}
