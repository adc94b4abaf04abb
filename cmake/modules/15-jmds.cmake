# Strings, growable arrays and text patterns. Its argument lists hold toolkit values.
vordix_module(jmds DIRS jmds USES ostrel LIBS PkgConfig::VORDIX_XT UI)
