// The page's printer: each document the shell prints arrives as the stream a print spooler
// would get (the PC's glyphs in UTF-8, CR LF line ends, a form feed after each sheet) and
// becomes a view of its sheets, 80 columns wide, with the browser's print dialog and a
// download of the stream.
const decoder = new TextDecoder("utf-8");

// The stream's sheets: the text before each form feed, and what follows the last one when
// there is any.
export function sheetsOf(text) {
  const sheets = text.split("\f");
  if (sheets.length > 1 && sheets[sheets.length - 1] === "") sheets.pop();
  return sheets;
}

export class Printouts {
  constructor(section) {
    this.section = section;
    this.count = 0;
  }

  add(bytes) {
    this.count += 1;
    const number = this.count;
    const text = decoder.decode(bytes);
    const printout = document.createElement("article");
    printout.className = "printout";
    const title = document.createElement("h3");
    title.textContent = `Document ${number}`;
    const actions = document.createElement("p");
    actions.className = "actions";
    const print = document.createElement("button");
    print.type = "button";
    print.textContent = "Print";
    print.addEventListener("click", () => this.print(printout));
    const download = document.createElement("a");
    download.href = URL.createObjectURL(new Blob([bytes], { type: "text/plain;charset=utf-8" }));
    download.download = `document-${number}.txt`;
    download.textContent = "Download as text";
    actions.append(print, " ", download);
    printout.append(title, actions);
    for (const sheetText of sheetsOf(text)) {
      const sheet = document.createElement("pre");
      sheet.className = "sheet";
      sheet.textContent = sheetText;
      printout.append(sheet);
    }
    this.section.append(printout);
    this.section.hidden = false;
  }

  // Only the chosen document goes to the print dialog, a sheet to a page.
  print(printout) {
    for (const other of this.section.querySelectorAll(".printout")) other.classList.toggle("chosen", other === printout);
    window.print();
  }
}
