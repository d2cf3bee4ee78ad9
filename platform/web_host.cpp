// The page's side of dos_host.h: the programs "beside" the running one are those of the web
// runtime the page loaded, which holds every program of the system.
#include "platform/dos_host.h"

std::string ProgramBesideThisOne(const std::string& name) { return name; }
