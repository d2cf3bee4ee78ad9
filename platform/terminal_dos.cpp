#include "platform/terminal_dos.h"

#include "platform/dos_host.h"

namespace {

// A stand-in that is itself a DOS program would need the DOS machine all the same.
bool IsNativeProgram(const std::string& path) {
  return !path.empty() && IsExecutableFile(path) && !IsDosProgram(path, ReadProgramFile(path));
}

}  // namespace

ExecPlan PlanExec(const std::string& path, const std::vector<std::string>& args, const std::string& dosStandIn,
                  const DosHost& host) {
  ExecPlan plan;
  plan.program = path;
  plan.argv = args;
  if (!IsDosProgram(path, ReadProgramFile(path))) return plan;
  // The stand-in keeps to the terminal and reads its files where the caller is.
  if (IsNativeProgram(dosStandIn)) {
    plan.program = dosStandIn;
    return plan;
  }
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  plan.folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
  DosStart start = PlanDosStart(name, args, host);
  plan.refusal = start.refusal;
  plan.ownWindow = true;
  plan.program = start.argv.empty() ? std::string() : start.argv.front();
  plan.argv = std::move(start.argv);
  return plan;
}
