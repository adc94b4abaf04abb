# The menu model (menu items and their lists) and the plug-in pool: they draw nothing, so they
# stay behind the fence; the menus that show them are jqr_menus.
vordix_module(engine_menumodel DIRS engine/plugin engine/menuitem USES engine_base)
