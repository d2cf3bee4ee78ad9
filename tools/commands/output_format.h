// What shlkit writes to OUT: chosen by OUT's ending, by --format where OUT has none, and by the
// command's own default when OUT is standard output; and how a picture reaches a terminal.
#pragma once
#include <cstdint>
#include <string>

enum class OutputFormat { Unknown, Bin, Scn, Txt, Ans, Png, Prn };

// "bin", "scn", "txt", "ans", "png", "prn"; Unknown for anything else.
OutputFormat FormatNamed(const std::string& name);
// By the ending ".bin" ... ".png" (".prn" included); Unknown when OUT has none of them.
OutputFormat FormatOfEnding(const std::string& path);

// True when OUT is "-", /dev/stdout or /dev/fd/1.
bool NamesStandardOutput(const std::string& out);
// True when OUT names a descriptor (standard output among them) that is a terminal.
bool GoesToTerminal(const std::string& out);

// OUT's ending, else `option` (empty: no --format given), else `forStandardOutput` when OUT is
// standard output; Unknown when none of them says.
OutputFormat ChooseFormat(const std::string& out, const std::string& option, OutputFormat forStandardOutput);

// Text and ANSI pictures are meant to be looked at; every other format is refused on a terminal.
bool IsPicture(OutputFormat format);

// The message for binary output refused on a terminal.
std::string RefusedOnTerminal(const std::string& out);

// 80x25 cells as text (one line a row) or, with `colours`, as ANSI art (SGR colours, the
// colours reset at each row's end): in UTF-8, or, for a terminal, in its character set.
std::string CellsAsText(const uint8_t* cells, bool colours, bool forTerminal);
