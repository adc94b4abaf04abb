/*
 * Defines the one counter that all holds share, starting at none.
 */
#include "vordix/models/SettingsHold.h"

int SettingsHold::_count = 0;
