# The element renderer: lays out book elements with their resolved styles through client
# callbacks only, so it needs neither X nor a display.
vordix_module(engine_render DIRS engine/render USES engine_styles engine_book)
