# The program's help-request functions live in its class library; nothing in the program calls
# them (the framework does, through the library), so the linker is told to take them in. The
# exported executable then replaces the library's fallbacks of the same names.
if(TARGET vordix_program)
  target_link_options(vordix_program PRIVATE
    LINKER:--undefined=KWBHelpInit LINKER:--undefined=KWBHelpMsg
    LINKER:--undefined=KWBHelpIndexMsg)
endif()
