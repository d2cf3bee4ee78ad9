// The page's screen as pixels: a screenshot decoded by the browser itself, sampled cell by
// cell against the native cells. Blank cells must show their background's VGA colour; a full
// block (DBh) must fill its cell with its foreground's colour, and two blocks of one colour,
// one above the other, must meet without a seam.
import { kVgaPalette } from "./screens.mjs";

const kFullBlock = 0xdb;
const kBlankCharacters = [0x00, 0x20, 0xff];
const kTolerance = 2;  // per channel, for the scaled screen's filtering

export async function checkPixels(page, cells) {
  const shot = await page.screenshot({ encoding: "base64", type: "png" });
  const failures = await page.evaluate(async (png, cells, palette, blanks, fullBlock, tolerance) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const scale = image.width / window.innerWidth;
    const box = document.querySelector(".xterm-screen").getBoundingClientRect();
    const width = box.width / 80;
    const height = box.height / 25;
    const pixelAt = (x, y) => {
      const at = (Math.floor(y * scale) * image.width + Math.floor(x * scale)) * 4;
      return (pixels[at] << 16) | (pixels[at + 1] << 8) | pixels[at + 2];
    };
    const near = (a, b) => [16, 8, 0].every(shift => Math.abs(((a >> shift) & 255) - ((b >> shift) & 255)) <= tolerance);
    const found = [];
    const hex = value => "#" + value.toString(16).padStart(6, "0");
    const expect = (x, y, colour, what) => {
      const seen = pixelAt(x, y);
      if (!near(seen, colour)) found.push(`${what}: ${hex(seen)} at (${Math.round(x)}, ${Math.round(y)}), not ${hex(colour)}`);
    };
    let blocks = 0;
    let seams = 0;
    cells.forEach((cell, index) => {
      const row = Math.floor(index / 80);
      const column = index % 80;
      const left = box.left + column * width;
      const top = box.top + row * height;
      const where = `row ${row + 1} column ${column + 1}`;
      if (blanks.includes(cell.pc)) {
        expect(left + width / 2, top + height / 2, palette[(cell.attribute >> 4) & 7], `blank cell ${where}`);
      } else if (cell.pc === fullBlock) {
        blocks += 1;
        const colour = palette[cell.attribute & 15];
        for (const [dx, dy] of [[0.5, 0.5], [0.2, 0.2], [0.8, 0.8], [0.2, 0.8], [0.8, 0.2]])
          expect(left + width * dx, top + height * dy, colour, `full block ${where}`);
        const below = cells[index + 80];
        if (below && below.pc === fullBlock && (below.attribute & 15) === (cell.attribute & 15)) {
          seams += 1;
          // The last pixel row of this cell and the first of the one below.
          const boundary = top + height;
          for (const y of [boundary - 1 / scale, boundary, boundary + 0.5 / scale])
            expect(left + width / 2, y, colour, `seam below ${where}`);
        }
      }
    });
    if (blocks === 0) found.push("the screen has no full blocks to look at");
    if (seams === 0) found.push("the screen has no blocks one above the other");
    return found;
  }, shot, cells, kVgaPalette, kBlankCharacters, kFullBlock, kTolerance);
  if (failures.length > 0) throw new Error(`${failures.length} pixels differ:\n  ${failures.slice(0, 8).join("\n  ")}`);
}
