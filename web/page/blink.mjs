// Blinking text, as a VGA screen shows attribute bit 7 and the terminal backend sends it
// (SGR 5): the terminal draws no blink of its own, so every half second the blinking cells'
// text is hidden (drawn in its background colour) and shown again.
const kHalfPeriodMs = 500;

// Runs of blinking cells on the screen: [row, first column, count, background as #rrggbb].
function blinkingRuns(terminal) {
  const runs = [];
  const buffer = terminal.buffer.active;
  const cell = buffer.getNullCell();
  for (let row = 0; row < terminal.rows; ++row) {
    const line = buffer.getLine(buffer.viewportY + row);
    if (!line) continue;
    let run = null;
    for (let column = 0; column < terminal.cols; ++column) {
      line.getCell(column, cell);
      const background = cell.isBgRGB() ? "#" + cell.getBgColor().toString(16).padStart(6, "0") : null;
      if (cell.isBlink() && background !== null) {
        if (run && run[3] === background && run[1] + run[2] === column) run[2] += 1;
        else runs.push((run = [row, column, 1, background]));
      } else {
        run = null;
      }
    }
  }
  return runs;
}

export function startBlinking(terminal) {
  let runs = [];
  let hidden = [];
  let phaseHidden = false;
  const show = () => {
    for (const { marker, decoration } of hidden) {
      decoration?.dispose();
      marker?.dispose();
    }
    hidden = [];
  };
  const hide = () => {
    const buffer = terminal.buffer.active;
    const cursorLine = buffer.baseY + buffer.cursorY;
    for (const [row, column, count, background] of runs) {
      const marker = terminal.registerMarker(buffer.viewportY + row - cursorLine);
      const decoration = marker && terminal.registerDecoration({ marker, x: column, width: count, foregroundColor: background });
      hidden.push({ marker, decoration });
    }
  };
  terminal.onWriteParsed(() => {
    runs = blinkingRuns(terminal);
    if (phaseHidden) {
      show();
      hide();
    }
  });
  setInterval(() => {
    phaseHidden = !phaseHidden && runs.length > 0;
    show();
    if (phaseHidden) hide();
  }, kHalfPeriodMs);
}
