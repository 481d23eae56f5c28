// The 16-colour graphics library: what the PC's EGA/VGA adapter and its graphics kernel
// give a DOS program. One screen of 640 by 480 pixels in 16 colour indices
// (platform/graphics/framebuffer.h), a viewport with origin and clipping, a current
// position, line, fill and text settings, image save and restore, an 8x8 bitmap font and
// two stroked fonts (triplex and small) read from font files.
//
// Coordinates are relative to the viewport's top-left corner. Every drawing call is
// clipped to the screen and, with clipping on, to the viewport. Calls made while the
// graphics mode is not open draw nothing and set the result code grNoInitGraph.
//
// The screen is shown in a window when a display is available, else kept headless
// (platform/graphics/display.h); a screenshot can be taken in both.
#pragma once

namespace pc {

// Drivers and modes.
constexpr int DETECT = 0;
constexpr int VGA = 9;
constexpr int VGAHI = 2;  // 640 x 480, 16 colours

// Result codes of graphresult().
constexpr int grOk = 0;
constexpr int grNoInitGraph = -1;
constexpr int grNotDetected = -2;
constexpr int grFileNotFound = -3;
constexpr int grInvalidDriver = -4;
constexpr int grNoLoadMem = -5;
constexpr int grError = -11;
constexpr int grFontNotFound = -8;
constexpr int grInvalidMode = -10;
constexpr int grIOerror = -12;
constexpr int grInvalidFont = -13;
constexpr int grInvalidFontNum = -14;

// Line styles and widths.
constexpr int SOLID_LINE = 0;
constexpr int DOTTED_LINE = 1;
constexpr int CENTER_LINE = 2;
constexpr int DASHED_LINE = 3;
constexpr int USERBIT_LINE = 4;
constexpr int NORM_WIDTH = 1;
constexpr int THICK_WIDTH = 3;

// Fill styles. 2 to 11 are hatch and dot patterns; USER_FILL is setfillpattern's.
constexpr int EMPTY_FILL = 0;
constexpr int SOLID_FILL = 1;
constexpr int USER_FILL = 12;

// Fonts, directions and justification.
constexpr int DEFAULT_FONT = 0;  // 8x8 bitmap
constexpr int TRIPLEX_FONT = 1;  // stroked
constexpr int SMALL_FONT = 2;    // stroked
constexpr int HORIZ_DIR = 0;
constexpr int VERT_DIR = 1;      // text runs upwards
constexpr int LEFT_TEXT = 0;
constexpr int CENTER_TEXT = 1;
constexpr int RIGHT_TEXT = 2;
constexpr int BOTTOM_TEXT = 0;
constexpr int TOP_TEXT = 2;

// Write modes of putimage (and, COPY_PUT and XOR_PUT, of lines).
constexpr int COPY_PUT = 0;
constexpr int XOR_PUT = 1;
constexpr int OR_PUT = 2;
constexpr int AND_PUT = 3;
constexpr int NOT_PUT = 4;

struct viewporttype {
  int left, top, right, bottom;
  int clip;
};

struct palettetype {
  unsigned char size;       // 16
  signed char colors[16];   // EGA values, bits rgbRGB
};

struct linesettingstype {
  int linestyle;
  unsigned upattern;
  int thickness;
};

struct fillsettingstype {
  int pattern;
  int color;
};

struct textsettingstype {
  int font, direction, charsize;
  int horiz, vert;
};

// The screen driver as data linked into the program, so that no driver file is needed.
struct GraphicsDriverImage {
  const char* name;
  int driver;
};
extern const GraphicsDriverImage kEgaVgaDriver;

// --- start and end -------------------------------------------------------------------

// Registers a driver linked into the program; returns its driver number, or
// grInvalidDriver for an image that is not one.
int registerdriver(const GraphicsDriverImage& image);
// Finds the adapter: VGA / VGAHI, or grNotDetected in *driver when the machine has none
// (PCSIM_VIDEO=none).
void detectgraph(int* driver, int* mode);
// Opens the graphics mode. *driver DETECT detects; VGA needs *mode VGAHI. `path` is
// where a driver file would be looked for; the EGA/VGA driver must have been registered
// (registerdriver) since no driver files exist here. On failure *driver holds the
// negative result code (also given by graphresult()) and nothing is opened. The bitmap
// font must be readable (see platform/graphics/fonts.h), else grFontNotFound.
void initgraph(int* driver, int* mode, const char* path);
// Back to text mode; safe when graphics is not open. PCSIM_SCREENSHOT names a PNG file
// that receives the last screen at every close.
void closegraph();
// The result code of the last failing call, then grOk again.
int graphresult();
// The text of a result code ("Unknown graphics error" for codes not listed).
const char* grapherrormsg(int code);
int getgraphmode();

int getmaxx();      // 639
int getmaxy();      // 479
int getmaxcolor();  // 15
void getaspectratio(int* xasp, int* yasp);  // square pixels: 10000, 10000

// --- palette -------------------------------------------------------------------------

// Palette register `colornum` (0-15) shows EGA value `color` (low 6 bits) from now on,
// recolouring what is on the screen. A colornum outside 0-15 sets grError.
void setpalette(int colornum, int color);
void getpalette(palettetype* palette);
void setallpalette(const palettetype* palette);  // entries of -1 are left unchanged
const palettetype* getdefaultpalette();
// Colour 0 shows the default palette's value of `color`.
void setbkcolor(int color);
int getbkcolor();

// --- viewport, position, colour --------------------------------------------------------

// A viewport outside the screen or with right < left or bottom < top sets grError and
// changes nothing. The current position goes to (0, 0).
void setviewport(int left, int top, int right, int bottom, int clip);
void getviewsettings(viewporttype* viewport);
void clearviewport();  // fills the viewport with colour 0; position to (0, 0)
void cleardevice();    // the whole screen; position to (0, 0)
void moveto(int x, int y);
void moverel(int dx, int dy);
int getx();
int gety();
void setcolor(int color);
int getcolor();

// --- pixels and lines ----------------------------------------------------------------

void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);  // 0 outside the screen
// `pattern` is used with USERBIT_LINE only, bit 15 first along the line. Thickness 0 is
// taken as NORM_WIDTH; other values than 1 and 3 set grError and change nothing.
void setlinestyle(int linestyle, unsigned pattern, int thickness);
void getlinesettings(linesettingstype* settings);
void setwritemode(int mode);  // COPY_PUT or XOR_PUT for lines
// A line's pattern starts again at each call; within one drawpoly it runs on across the
// corners, each corner drawn once.
void line(int x1, int y1, int x2, int y2);
void lineto(int x, int y);
void linerel(int dx, int dy);
void rectangle(int left, int top, int right, int bottom);
// `points` holds n (x, y) pairs; n - 1 connected lines, one pixel for n = 1.
void drawpoly(int n, const int* points);

// --- fills -----------------------------------------------------------------------------

void setfillstyle(int pattern, int color);
// An 8x8 pattern of 8 bytes, top row first, bit 7 leftmost; selects USER_FILL.
void setfillpattern(const char* pattern, int color);
void getfillsettings(fillsettingstype* settings);
// Fills the rectangle, corners in any order, without an outline.
void bar(int left, int top, int right, int bottom);

// --- images ----------------------------------------------------------------------------

// An image: width and height as two 16-bit little-endian words, then the rows top to
// bottom, two pixels a byte (left one in the high nibble), each row a whole number of
// bytes. imagesize gives 4 + ceil(w / 2) * h, or 0xFFFF when that does not fit 16 bits.
unsigned imagesize(int left, int top, int right, int bottom);
// Copies the rectangle into `bitmap` (imagesize bytes); pixels off the screen read 0.
// A rectangle too large for 16 bits sets grError and stores nothing.
void getimage(int left, int top, int right, int bottom, void* bitmap);
// Puts an image back with its top-left corner at (left, top), combining by `op`.
void putimage(int left, int top, const void* bitmap, int op);

// --- text ------------------------------------------------------------------------------

// Selects a font, direction and size (1 to 10; 0 is taken as 1). A stroked font is read
// from its file on first use; when that fails the result code is grFontNotFound (or
// grInvalidFont for a file that is not a font) and the bitmap font stays selected.
void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
void gettextsettings(textsettingstype* settings);
// Draws `text` (PC character set) at the current position; when it is justified left
// and horizontal, the position moves on by its width.
void outtext(const char* text);
void outtextxy(int x, int y, const char* text);
int textwidth(const char* text);
int textheight(const char* text);

}  // namespace pc
