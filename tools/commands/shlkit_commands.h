// The commands of shlkit, the authors' kit. Each takes the arguments after its own name and
// returns the exit code: 0 done, 1 bad input, 2 bad usage.
#pragma once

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
