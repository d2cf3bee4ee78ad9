// The commands of shlkit, the authors' kit, and their tables. Each command takes the
// arguments after its own name, reads them by its table (tools/commands/command_line.h) and
// returns the exit code: 0 done, 1 bad input, 2 bad usage.
#pragma once

struct CommandSpec;

extern const CommandSpec kPackCommand;
extern const CommandSpec kUnpackCommand;
extern const CommandSpec kRenderCommand;
extern const CommandSpec kShowCommand;
extern const CommandSpec kPrintCommand;
extern const CommandSpec kLibCommand;
extern const CommandSpec kScreenCommand;
extern const CommandSpec kCheckCommand;
extern const CommandSpec kInitCommand;
extern const CommandSpec kConvertCommand;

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
