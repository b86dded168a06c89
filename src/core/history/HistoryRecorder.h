#pragma once

#include <QString>
#include <functional>

class CheckRun;
class HistoryWriter;
class SettingsStore;

// Hooks a check run to the history.
namespace HistoryRecorder {

// The days a name found taken stays taken without being asked again: the
// setting `ReuseTakenDays` (30 by default; 0 turns it off).
int reuseDays(const SettingsStore &settings);

// Records every entry's end of `run` in `history`, with `source()` (the list
// or source the names come from) in each row; with `reuseDays` > 0, a name
// found taken within that many days is filed taken from the history without
// any query. Nothing is recorded while `history` is not working.
void attach(CheckRun *run, HistoryWriter *history, int reuseDays, std::function<QString()> source);

} // namespace HistoryRecorder
