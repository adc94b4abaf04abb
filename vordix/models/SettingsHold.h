// While a hold lives, code waits in the event loop with something the settings own in hand: a
// source manager or the locations it made, the results, a structure model or the history.
// Applying the settings again would delete them under it, so the navigator puts a re-apply off
// until no hold is left.
#ifndef SETTINGSHOLD_H
#define SETTINGSHOLD_H

class SettingsHold {
public:
    SettingsHold() { ++_count; }
    ~SettingsHold() { --_count; }
    SettingsHold(const SettingsHold&) = delete;
    SettingsHold& operator=(const SettingsHold&) = delete;

    static bool any() { return _count > 0; }

private:
    static int _count;
};

#endif
