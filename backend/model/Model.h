#pragma once

// Every record, enumeration and error type of the back end's wire model.

#include "backend/model/ApiException.h"
#include "backend/model/CharacterRecords.h"
#include "backend/model/EncounterRecords.h"
#include "backend/model/Enums.h"
#include "backend/model/ErrorRecords.h"
#include "backend/model/FileParameter.h"
#include "backend/model/PortalRecords.h"
#include "backend/model/QuestRecords.h"
#include "backend/model/Result.h"
#include "backend/model/SettingsRecords.h"
#include "backend/model/UserRecords.h"
#include "backend/model/Wire.h"
