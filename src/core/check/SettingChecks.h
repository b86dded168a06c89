#pragma once

#include "core/util/SettingsTable.h"

#include <QString>

// Why a text cannot be the value of a setting, read as the program reads it
// (RunOptions, WhoisEndpoint); an empty text when it can. The reasons are
// shown beside the value as it is typed.
QString settingRefusal(Setting key, const QString &text);
