#ifndef PRINT_SLSYSVI_H
#define PRINT_SLSYSVI_H

// Private to the System V back end: its spool tree, lpstat's view of the printers and the
// user's option file.
//
// Spool tree (below the spool root setting): member/<printer> first line: the device, or
// "/dev/null" for a remote printer; interface/<printer>: assignments TYPE, NAME, HOSTNAME,
// HOSTPRINTER, NETTYPE; class/<class> first line: the first member; default first line:
// the default printer; settings/<printer>/<login or defaultSettings>: one -o option line.

#include "print/spoolI.h"

#include <string>

std::string _SLSysVSpoolPath(const std::string& relative);
// Whether the spool root holds a member directory; a scheduler that keeps its
// configuration to itself has none, and lpstat names the printers instead.
bool _SLSysVHasSpoolTree();
// The file's first line without its line end; false when it has none.
bool _SLSysVFirstLine(const std::string& path, std::string& line);
// The entry of a printer from its member and interface files; false when either is missing.
bool _SLSysVPrinterInfo(const char* name, SLPentry* entry);
// LPDEST, else the spool tree's default, else lpstat's; false when none or empty.
bool _SLSysVDefaultName(std::string& name);
// Appends the printers and classes lpstat names, for a scheduler without a spool tree.
void _SLSysVLpstatPrinters(SLPentry** list, int* count);
// The user's ".vqprc" in options form (all fields zero when it cannot be read).
void _SLSysVReadSpoolerOptions(SLSpoolerOptions* options);

#endif
