// The page's screen as pixels: a screenshot, decoded by the browser itself, sampled at points
// of the cells that the native cells say what to expect of. Blank cells must show their
// background's VGA colour; a full block (DBh) must fill its cell with its foreground's
// colour, and two blocks of one colour, one above the other, must meet without a seam;
// blinking text must be seen both shown and hidden (a blinking block is looked at only so).
import { kVgaPalette } from "./screens.mjs";

const kFullBlock = 0xdb;
const kBlankCharacters = new Set([0x00, 0x20, 0xff]);
const kTolerance = 2;  // per channel, for the scaled screen's filtering

// The colours (0xRRGGBB) at `points` ([x, y] in the page's CSS pixels) of a fresh screenshot.
async function samplePixels(page, points) {
  const png = await page.screenshot({ encoding: "base64", type: "png" });
  return page.evaluate(async (png, points) => {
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
    return points.map(([x, y]) => {
      const at = (Math.floor(y * scale) * image.width + Math.floor(x * scale)) * 4;
      return (pixels[at] << 16) | (pixels[at + 1] << 8) | pixels[at + 2];
    });
  }, png, points);
}

// Where cell (row, column), both from 0, lies: its left, top, width and height.
async function cellBox(page) {
  const box = await page.evaluate(() => {
    const { left, top, width, height } = document.querySelector(".xterm-screen").getBoundingClientRect();
    return { left, top, width, height };
  });
  const width = box.width / 80;
  const height = box.height / 25;
  return (row, column) => ({ left: box.left + column * width, top: box.top + row * height, width, height });
}

const near = (a, b) => [16, 8, 0].every(shift => Math.abs(((a >> shift) & 255) - ((b >> shift) & 255)) <= kTolerance);
const hex = value => "#" + value.toString(16).padStart(6, "0");

export async function checkPixels(page, cells) {
  const box = await cellBox(page);
  const probes = [];  // [x, y, colour, what]
  let blocks = 0;
  let seams = 0;
  cells.forEach((cell, index) => {
    const row = Math.floor(index / 80);
    const column = index % 80;
    const { left, top, width, height } = box(row, column);
    const where = `row ${row + 1} column ${column + 1}`;
    if (kBlankCharacters.has(cell.pc)) {
      probes.push([left + width / 2, top + height / 2, kVgaPalette[(cell.attribute >> 4) & 7], `blank cell ${where}`]);
    } else if (cell.pc === kFullBlock && (cell.attribute & 0x80) === 0) {
      blocks += 1;
      const colour = kVgaPalette[cell.attribute & 15];
      for (const [dx, dy] of [[0.5, 0.5], [0.2, 0.2], [0.8, 0.8], [0.2, 0.8], [0.8, 0.2]])
        probes.push([left + width * dx, top + height * dy, colour, `full block ${where}`]);
      const below = cells[index + 80];
      if (below && below.pc === kFullBlock && (below.attribute & 0x8f) === (cell.attribute & 0x8f)) {
        seams += 1;
        // Just above, on and just below the boundary with the cell beneath.
        for (const dy of [-0.6, 0, 0.4]) probes.push([left + width / 2, top + height + dy, colour, `seam below ${where}`]);
      }
    }
  });
  const failures = [];
  if (blocks === 0) failures.push("the screen has no full blocks to look at");
  if (seams === 0) failures.push("the screen has no blocks one above the other");
  const seen = await samplePixels(page, probes.map(([x, y]) => [x, y]));
  probes.forEach(([x, y, colour, what], i) => {
    if (!near(seen[i], colour)) failures.push(`${what}: ${hex(seen[i])} at (${Math.round(x)}, ${Math.round(y)}), not ${hex(colour)}`);
  });
  if (failures.length > 0) throw new Error(`${failures.length} pixels differ:\n  ${failures.slice(0, 8).join("\n  ")}`);
}

// The blinking cells' text must be seen drawn and, within a few blinks, hidden.
export async function checkBlinking(page, cells, milliseconds = 4000) {
  const box = await cellBox(page);
  const probes = [];  // points across each blinking character's cell, and its colour
  cells.forEach((cell, index) => {
    if ((cell.attribute & 0x80) === 0 || kBlankCharacters.has(cell.pc)) return;
    const { left, top, width, height } = box(Math.floor(index / 80), index % 80);
    for (let dy = 0.1; dy < 1; dy += 0.1)
      for (let dx = 0.1; dx < 1; dx += 0.1) probes.push([left + width * dx, top + height * dy, kVgaPalette[cell.attribute & 15]]);
  });
  if (probes.length === 0) throw new Error("the screen has no blinking text");
  let shown = false;
  let hidden = false;
  for (const until = Date.now() + milliseconds; Date.now() < until && !(shown && hidden);) {
    const seen = await samplePixels(page, probes.map(([x, y]) => [x, y]));
    const lit = seen.filter((colour, i) => near(colour, probes[i][2])).length;
    if (lit > 0) shown = true;
    else hidden = true;
    await new Promise(resolve => setTimeout(resolve, 120));
  }
  if (!shown || !hidden) throw new Error(`blinking text was ${shown ? "never hidden" : "never drawn"}`);
}
