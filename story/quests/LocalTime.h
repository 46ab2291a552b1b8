#pragma once
// The device's current local time with its UTC offset, as the quest records carry it.

#include "backend/model/DateTimeOffset.h"

namespace StoryTime {
OmbrelApi::DateTimeOffset LocalNow();
}
