# The media of online books: sound clips played through the audio ports, and the print run
# that formats what a window shows into a temporary file for the print dialog.
vordix_module(media DIRS locations/media USES audio print_ui books locations wf jmds
  LIBS PkgConfig::VORDIX_AUDIOFILE UI)
