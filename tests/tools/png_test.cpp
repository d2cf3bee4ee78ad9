// shlkit screen to-png and render to .png: a 640x400 picture, each cell 8x16 pixels in the
// VGA palette; and a shlkit built without PNG output refuses both.
#include <gtest/gtest.h>

#if SHLKIT_PNG_OUTPUT
#include <png.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "tests/tools/tool_run.h"

namespace {

struct Rgb {
  int red;
  int green;
  int blue;
  bool operator==(const Rgb& other) const { return red == other.red && green == other.green && blue == other.blue; }
};

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
  return out << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}

// The VGA's sixteen text colours.
constexpr Rgb kVga[16] = {{0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
                          {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
                          {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
                          {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, row by row
  Rgb At(int x, int y) const {
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
};

constexpr char kWithoutPngOutput[] = "shlkit is built without PNG output (SHELL_PNG), or libansilove1 is missing";
constexpr char kWithPngOutput[] = "shlkit is built with PNG output (SHELL_PNG)";

// Only a build that makes pictures has libpng to read them back.
bool DecodePng([[maybe_unused]] const std::string& bytes, [[maybe_unused]] Picture& picture) {
#if !SHLKIT_PNG_OUTPUT
  return false;
#else
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
#endif
}

struct PaintedCell {
  const char* name;
  int column;  // 1-based
  int row;
  uint8_t character;
  uint8_t attribute;
  Rgb everyPixel;  // a full block or a blank shows one colour in all of its 128 pixels
};

TEST(ScreenPicture, IsSixHundredFortyByFourHundredInTheVgaPalette) {
  if (!ShlkitWritesPng()) GTEST_SKIP() << kWithoutPngOutput;
  const std::vector<PaintedCell> cells = {
      {"full block, light red", 1, 1, 0xDB, 0x0C, kVga[12]},
      {"blank on blue", 2, 1, ' ', 0x1E, kVga[1]},
      {"blank on brown", 40, 12, ' ', 0x60, kVga[6]},
      {"full block, yellow, last cell", 80, 25, 0xDB, 0x0E, kVga[14]},
      {"blinking blank: the background's three bits", 3, 1, ' ', 0xC7, kVga[4]},
      {"NUL shows the background", 1, 25, 0x00, 0x2F, kVga[2]},
  };
  std::string screen;
  for (int i = 0; i < 2000; ++i) screen += std::string(" ") + static_cast<char>(0x07);
  for (const PaintedCell& cell : cells) {
    const size_t at = ((cell.row - 1) * 80 + cell.column - 1) * 2;
    screen[at] = static_cast<char>(cell.character);
    screen[at + 1] = static_cast<char>(cell.attribute);
  }
  // A letter: both of its colours show up inside its cell.
  screen[((5 - 1) * 80 + 10 - 1) * 2] = 'W';
  screen[((5 - 1) * 80 + 10 - 1) * 2 + 1] = static_cast<char>(0x4F);

  const std::string folder = MakeTestFolder();
  const std::string scn = WriteTestFile(folder, "in.scn", ScreenImageFile(screen));
  const ToolResult result = RunShlkit({"screen", "to-png", scn, folder + "/out.png"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  Picture picture;
  ASSERT_TRUE(DecodePng(ReadTestFile(folder + "/out.png"), picture));
  RemoveTestFolder(folder);

  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  for (const PaintedCell& cell : cells) {
    SCOPED_TRACE(cell.name);
    const int left = (cell.column - 1) * 8;
    const int top = (cell.row - 1) * 16;
    for (int y = top; y < top + 16; ++y)
      for (int x = left; x < left + 8; ++x) ASSERT_EQ(picture.At(x, y), cell.everyPixel) << "pixel " << x << "," << y;
  }
  int white = 0;
  int red = 0;
  for (int y = 4 * 16; y < 5 * 16; ++y) {
    for (int x = 9 * 8; x < 10 * 8; ++x) {
      const Rgb pixel = picture.At(x, y);
      if (pixel == kVga[15]) ++white;
      else if (pixel == kVga[4]) ++red;
      else ADD_FAILURE() << "pixel " << x << "," << y << " is " << pixel;
    }
  }
  EXPECT_GT(white, 10);
  EXPECT_GT(red, 60);
  EXPECT_EQ(picture.At(0, 16 * 5), kVga[0]);  // an untouched blank of attribute 07
}

// Every pixel of a cell shows `colour`; the cell holds a blank or a full block.
void ExpectCellColour(const Picture& picture, int column, int row, const Rgb& colour) {
  for (int y = (row - 1) * 16; y < row * 16; ++y)
    for (int x = (column - 1) * 8; x < column * 8; ++x) ASSERT_EQ(picture.At(x, y), colour) << "pixel " << x << "," << y;
}

TEST(RenderPicture, ShowsAPageOverItsBackgroundAsTheShellDoes) {
  if (!ShlkitWritesPng()) GTEST_SKIP() << kWithoutPngOutput;
  const std::string folder = MakeTestFolder();
  const std::string text = WriteTestFile(folder, "bg.txt", "");
  const std::string background = folder + "/BKGND.SHL";
  ASSERT_EQ(RunShlkit({"screen", "from-text", text, background, "--attr", "17"}).exitCode, 0);
  const std::string document = WriteTestFile(folder, "DOC.SHL", "^BG4Hello\r\n^EP\r\n");
  const std::string png = folder + "/page.png";
  const ToolResult result = RunShlkit({"render", document, "--background", background, "--out", png});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  Picture picture;
  ASSERT_TRUE(DecodePng(ReadTestFile(png), picture));
  // The same screen as a ScreenImage, drawn by screen to-png, is the same picture.
  const std::string scn = folder + "/page.scn";
  ASSERT_EQ(RunShlkit({"render", document, "--background", background, "--out", scn}).exitCode, 0);
  ASSERT_EQ(RunShlkit({"screen", "to-png", scn, folder + "/again.png"}).exitCode, 0);
  EXPECT_EQ(ReadTestFile(folder + "/again.png"), ReadTestFile(png));
  RemoveTestFolder(folder);

  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  ExpectCellColour(picture, 5, 3, kVga[4]);    // the run's leading blank, on the document's red
  ExpectCellColour(picture, 11, 3, kVga[4]);   // the blank left by the line end
  ExpectCellColour(picture, 12, 3, kVga[1]);   // the background beyond the text
  ExpectCellColour(picture, 27, 25, kVga[4]);  // the any-key footer's leading blank, white on red
  ExpectCellColour(picture, 2, 25, kVga[1]);
  int black = 0;
  for (int y = 2 * 16; y < 3 * 16; ++y)
    for (int x = 5 * 8; x < 6 * 8; ++x) black += picture.At(x, y) == kVga[0] ? 1 : 0;
  EXPECT_GT(black, 10);  // the H, in the document's black
}

TEST(ScreenPicture, RefusesAShortScreenWithoutWritingOutput) {
  if (!ShlkitWritesPng()) GTEST_SKIP() << kWithoutPngOutput;
  const std::string folder = MakeTestFolder();
  const std::string shortImage = WriteTestFile(folder, "short.scn", ScreenImageFile(std::string(3999, 'x')));
  const std::string out = folder + "/out.png";
  const ToolResult result = RunShlkit({"screen", "to-png", shortImage, out});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("4006 bytes"), std::string::npos) << result.err;
  EXPECT_FALSE(TestFileExists(out));
  RemoveTestFolder(folder);
}

// Without PNG output, a picture is bad usage: one line says why, before any input is read,
// and no file is written. Every other output of the same commands still works.
TEST(PictureOutput, IsRefusedByAShlkitBuiltWithoutIt) {
  if (SHLKIT_PNG_OUTPUT) GTEST_SKIP() << kWithPngOutput;
  const std::string folder = MakeTestFolder();
  const std::string scn = WriteTestFile(folder, "in.scn", ScreenImageFile(std::string(4000, 'x')));
  const std::string document = WriteTestFile(folder, "DOC.SHL", "Hello\r\n^EP\r\n");
  const std::string png = folder + "/out.png";
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"screen to-png", {"screen", "to-png", scn, png}},
      {"render to .png", {"render", document, "--out", png}},
      {"render to .png of a missing document", {"render", folder + "/none.shl", "--out", png}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    const ToolResult result = RunShlkit(testCase.args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "shlkit: " + png + ": this shlkit was built without PNG output\n");
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(TestFileExists(png));
  }
  EXPECT_EQ(RunShlkit({"screen", "to-ansi", scn, folder + "/out.ans"}).exitCode, 0);
  EXPECT_EQ(RunShlkit({"render", document, "--out", folder + "/out.txt"}).exitCode, 0);
  const ToolResult help = RunShlkit({"screen", "--help"});
  EXPECT_NE(help.out.find("Note: this shlkit was built without PNG output."), std::string::npos) << help.out;
  RemoveTestFolder(folder);
}

}  // namespace
