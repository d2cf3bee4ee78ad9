// The commands of shlkit, the authors' kit, and their tables. Each command takes the
// arguments after its own name, reads them by its table (tools/commands/command_line.h) and
// returns the exit code: 0 done, 1 bad input, 2 bad usage.
#pragma once

struct CommandTable;

extern const CommandTable kPackCommand;
extern const CommandTable kUnpackCommand;
extern const CommandTable kRenderCommand;
extern const CommandTable kShowCommand;
extern const CommandTable kPrintCommand;
extern const CommandTable kLibCommand;
extern const CommandTable kScreenCommand;
extern const CommandTable kCheckCommand;
extern const CommandTable kInitCommand;
extern const CommandTable kConvertCommand;
extern const CommandTable kWebCommand;

int CmdPack(int argc, char** argv);
int CmdUnpack(int argc, char** argv);
int CmdRender(int argc, char** argv);
int CmdPrint(int argc, char** argv);
int CmdLib(int argc, char** argv);
int CmdScreen(int argc, char** argv);
int CmdCheck(int argc, char** argv);
int CmdConvert(int argc, char** argv);
int CmdShow(int argc, char** argv);
int CmdInit(int argc, char** argv);
int CmdWeb(int argc, char** argv);
