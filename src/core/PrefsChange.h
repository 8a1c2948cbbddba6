#pragma once

#include <QString>

// How the preferences note a changed setting in the action log.
namespace PrefsChange {

// One line: the action, "Old:'<old>' New:'<now>'", the logged-in user, status "2".
void log(const QString& action, const QString& old, const QString& now);

// Compares a key's stored text with the form's value and logs a difference.
// A missing key reads as def. Returns whether it differed.
bool logKey(const QString& key, const QString& now, const QString& action, const QString& def);
// The same for a key read without a default: a missing key always counts as
// changed, whatever the form holds.
bool logKey(const QString& key, const QString& now, const QString& action);

} // namespace PrefsChange
